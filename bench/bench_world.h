// A world under a steady load for the benchmarks: a Guru game whose enemy
// and projectile counts are topped up after every tick, so the cost of a
// step can be measured at a known number of objects.
#pragma once
#include <string>

// Standard load is scale 1: 16 enemies, 32 planets, 30 projectiles; scale
// k has k times the enemies and projectiles (the planets stay 32).
struct world_load {
    int enemies;
    int projectiles;
};
world_load load_at_scale(int scale);

// Starts the headless driver once (the data file of the build).
void bench_start();
// Begins a game at that load; the player's ship is invulnerable, so the
// world runs on whatever happens.
void begin_loaded_world(world_load load);
// One world step of one tick, then the counts topped up again.
void loaded_world_tick(world_load load);
void top_up_world(world_load load);
void end_loaded_world();

// The Guru's rules repeated to 99, as one gene's script.
std::string script_with_99_rules();
