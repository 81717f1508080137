// An arena game's world, as voidrake-arena plays it and its recordings play
// back: the player's ship at the origin flown by one of the autopilot's
// behaviours and repaired after every tick, 32 planets, and 16 enemies that
// fly the genes of one pool (slot k, gene k).
//
//     w.random.state = seed;                       // or a recording's start
//     arena_world_begin(w, pool, invisible, invulnerable);
//     controls flight;                             // nothing held on the first tick
//     for (long tick = 0; ...; tick++) {
//         world_step(w, flight, 1);
//         ...what a tool counts of the step...
//         flight = arena_world_tick_rest(w, pool, behaviour, tick + 1);
//     }
#pragma once
#include "world/controls.h"

struct gene_pool;
struct world;

enum { ARENA_PLANETS = 32, ARENA_ENEMIES = 16 };

// Fills a new world whose generator is set: the ship, the planets, the
// enemies, and the ship hidden from the pilots or harmed by them or not.
void arena_world_begin(world &w, const gene_pool &pool, bool invisible, bool invulnerable);

// The rest of a tick after its world step: the step's events dropped, the
// player's ship repaired, its controls for the next tick chosen by the
// behaviour from the world before the top-up, and one enemy added when
// fewer than 16 fly, as a pass of the game adds them. ticks_done counts
// this tick.
controls arena_world_tick_rest(world &w, const gene_pool &pool, int behaviour, long ticks_done);
