// The random looks of the sixteen enemy designs, drawn at start-up into the
// art record (art.enemy_designs); an enemy's gene slot chooses its design.
#pragma once
#include "core/art.h"
#include "core/random.h"
#include "world/rotation_table.h"

enemy_design make_enemy_design(random_generator &random, progress_callback progress);

// Fills art.enemy_designs, in order; progress (may be null) is called once
// for each picture made.
void prepare_enemy_designs(random_generator &random, progress_callback progress);
void release_enemy_designs();
