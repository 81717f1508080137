// A world under a steady load for the benchmarks: a Guru game whose counts
// are topped up after every tick, so the cost of a step can be measured at
// a known number of objects; or a natural Guru fight at its most crowded.
#pragma once
#include <string>

// What a named load holds. Lost enemies come back anywhere, planets are
// added up to the count, and the shots topped up are the player's, anywhere,
// in every direction, one in missile_one_in a missile (0: lasers only; the
// enemies fire lasers, protons and cannon shells of their own). Effects and
// treasure are what the fighting leaves, the oldest taken away beyond the
// load's share: a crowded world would otherwise pile up wrecks far beyond
// its name. A busy load is neither topped up nor thinned: it is the game at
// the most crowded moment of its first busy_scan ticks, the player's ship
// turning and firing all the while.
struct world_load {
    const char *name;
    int enemies;
    int planets;
    int projectiles;
    int missile_one_in;
    int effects_most;
    int treasure_most;
    int busy_scan;
};

extern const world_load world_loads[];
extern const int world_load_count;
// Null when no load has that name.
const world_load *find_load(const std::string &name);

struct world_census {
    int enemies, planets, projectiles, missiles, effects, treasure;
};
world_census count_world();
// "16 enemies, 32 planets, 30 shots (6 missiles), 12 effects, 3 treasure".
std::string census_text(const world_census &c);

// Starts the headless driver once (the data file of the build).
void bench_start();
// Begins a game at that load; the player's ship is invulnerable, so the
// world runs on whatever happens.
void begin_loaded_world(const world_load &load);
// One world step of one tick, then the counts topped up again.
void loaded_world_tick(const world_load &load);
void top_up_world(const world_load &load);
void end_loaded_world();

// The Guru's rules repeated to 99, as one gene's script.
std::string script_with_99_rules();
