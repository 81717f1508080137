// A fingerprint of the whole world, for replays and determinism tests.
//
// It covers every object of the five lists with all its fields, the
// player's ship, the pass counters and the other values a game carries, the
// cheat switches and the generator. Pointers are taken by what they point
// at, never by address: a picture as "table t, picture j", an enemy's gene
// as its slot, an enemy's design as its number. A shot's owner counts as
// "none", "the player" or "an enemy", and the last mine as set or not:
// those two are only compared and may outlive what they point at, and
// whether a new object then sits at the old address differs from build to
// build. So the same game gives the same hash on every run and every build.
//
// Left out on purpose: the background stars (the view's, not the world's),
// the one-pass message, the dirty rectangles and the palettes (drawing, not
// the world).
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>

struct world;

// Of a world, with the shell's and the cockpit's few values that decide
// how the game goes on (the pause, the flash, the quit, the panel's redraw).
// Zero for a world without a player's ship.
std::uint64_t world_state_hash(const world &w);
// Of the game on screen; zero when no game is running.
std::uint64_t world_state_hash();

// The hash as 16 lower-case hex digits.
std::string state_hash_text(std::uint64_t hash);

// Every value the hash takes, one "name value" line each, in hashing order:
// two dumps that differ show where two runs went apart.
void dump_world_state(std::FILE *out);
