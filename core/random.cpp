#include "core/random.h"

namespace {
const std::uint64_t initial_state = 0x853c49e6748fea9bULL;
std::uint64_t state = initial_state;
}

// A 64-bit linear congruential step; the output is taken from the high bits,
// whose low bits are as evenly spread as the high ones.
int game_random()
{
    state = state * 6364136223846793005ULL + 1442695040888963407ULL;
    return static_cast<int>(state >> 33);
}

std::uint64_t random_state() { return state; }
void set_random_state(std::uint64_t s) { state = s; }
void reset_random() { state = initial_state; }
