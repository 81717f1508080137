// Enemy ships, each flown by one gene of the game's pool.
#pragma once
#include "world/item.h"
#include "world/rotation_table.h"
#include "pilots/gene.h"
#include "pilots/sensor_frame.h"

class alien : public spaceship {
public:
    rotation_table *design = nullptr;
    int money = 100;
    int cargo = 0;
    int speed_shift = 4;
    int turn_step = 1;
    int shields = 0;
    gene *pilot_gene = nullptr;
    gene_pool *pool = nullptr;
    sensor_frame frame;
    int fire_cooldown = 0;
    int design_slot = 0;

    explicit alien(gene_pool *pool);
    int update() override;
    void collide(item *other) override;
};

// Plays a sample as heard from the player's ship: quieter with distance,
// panned by the horizontal offset; nothing when too far away.
void play_positional_sample(const item *source, SAMPLE *sample, int frequency);
