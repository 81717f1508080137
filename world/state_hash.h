// A fingerprint of the whole world, for replays and determinism tests.
//
// It covers every object of the five lists with all its fields, the
// player's ship, the pass counters and the other values a game carries, the
// cheat switches and the generator. Pointers are taken by what they point
// at, never by address: a picture as "table t, picture j", an enemy's gene
// as its slot, a shot's owner as "the player", "enemy #k" (its place in the
// enemy list), "none" or "gone" (no longer in the world). So the same game
// gives the same hash on every run and every build.
//
// Left out on purpose: the background stars (how the view scrolls, which
// hangs on the screen's width), the one-pass message, the dirty rectangles
// and the palettes (drawing, not the world).
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>

// Zero when no game is running (no player's ship).
std::uint64_t world_state_hash();

// The hash as 16 lower-case hex digits.
std::string state_hash_text(std::uint64_t hash);

// Every value the hash takes, one "name value" line each, in hashing order:
// two dumps that differ show where two runs went apart.
void dump_world_state(std::FILE *out);
