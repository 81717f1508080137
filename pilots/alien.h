// Enemy ships, each flown by one gene of the game's pool.
//
// An enemy moves its position directly at the constant speed of its gene
// (vx and vy stay 0), turns by its rules' votes, fires only when another
// ship is dead ahead and close, and trades and repairs next to planets.
// Destroyed ships stay in the enemy list until their next update, which
// drops their money and cargo as treasure and asks for removal.
#pragma once
#include "pilots/gene.h"
#include "pilots/rule_trace.h"
#include "world/item.h"
#include "world/rotation_table.h"
#include "world/sensing_ship.h"

class alien : public sensing_ship {
public:
    rotation_table *design = nullptr;
    int money = 100;
    int cargo = 0;
    int speed_shift = 4;
    int turn_step = 1;
    int shields = 0;
    gene *pilot_gene = nullptr;
    gene_pool *pool = nullptr;
    int fire_cooldown = 0;
    int design_slot = 0;
    // Set by whoever watches this ship's pilot (the trace tool, the pilot
    // inspector), filled on every tick; it never changes what the ship does.
    rule_trace *trace = nullptr;

    explicit alien(gene_pool *pool);
    ~alien() override;
    int update() override;
    void collide(item *other) override;
};

// Closest range at which an enemy opens fire and at which it trades, in
// world units: below 100 and below 40 pixels.
constexpr world_pos ENEMY_FIRE_RANGE = 100 * PIXEL - 1;
constexpr world_pos ENEMY_TRADE_RANGE = 40 * PIXEL - 1;
