// The random looks of the sixteen enemy designs, drawn at start-up; an
// enemy's gene slot chooses its design.
#pragma once
#include "world/rotation_table.h"

enum { ENEMY_DESIGNS = 16 };

struct enemy_design {
    rotation_table *table = nullptr;
    int radar_colour = 0;
};

extern enemy_design enemy_designs[ENEMY_DESIGNS];

enemy_design make_enemy_design(progress_callback progress);

// Fills enemy_designs, in order; progress (may be null) is called once for
// each picture made.
void prepare_enemy_designs(progress_callback progress);
void release_enemy_designs();
