// The game's one random generator. It is never seeded, so every run of the
// program draws the same sequence on every machine; tests may reset it.
#pragma once
#include <cstdint>

int game_random();                       // uniform, 0 .. 2^31 - 1
std::uint64_t random_state();
void set_random_state(std::uint64_t state);
void reset_random();                     // back to the state at program start
