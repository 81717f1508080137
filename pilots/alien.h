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

// What a pilot asks of its ship on one tick: the totals of its rules' votes.
struct enemy_command {
    action_totals votes;
};

class alien : public sensing_ship {
public:
    rotation_table *design = nullptr;
    int money = 100;
    int cargo = 0;
    int speed_shift = 4;
    int turn_step = 1;
    int shields = 0;
    const gene *pilot_gene = nullptr;
    const gene_pool *pool = nullptr;
    int fire_cooldown = 0;
    int design_slot = 0;
    // Set by whoever watches this ship's pilot (the trace tool, the pilot
    // inspector), filled on every tick; it never changes what the ship does.
    rule_trace *trace = nullptr;

    // Flown by the gene of the pool's next slot (w.gene_cursor moves on),
    // on a random heading drawn from w's generator.
    alien(world &w, const gene_pool *pool);
    // A copy flies as the original would; nobody watches it (neither its
    // trace nor what it senses is kept).
    item *clone() const override;
    // The pilot's command for this tick, then the flight by it.
    int update(world &w) override;
    void collide(world &w, item &other) override;
    void leave(world &w) override;
    // One tick flown by a command: turning by the votes, firing, trading and
    // repairing next to planets, moving on.
    void fly(world &w, const enemy_command &command);
};

// The pilot's evaluation of its rules against the ship's sensors (the
// memory values may change): all that the pilot hands its ship.
enemy_command pilot_command(alien &ship);

// Closest range at which an enemy opens fire and at which it trades, in
// world units: below 100 and below 40 pixels.
constexpr world_pos ENEMY_FIRE_RANGE = 100 * PIXEL - 1;
constexpr world_pos ENEMY_TRADE_RANGE = 40 * PIXEL - 1;
