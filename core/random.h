// The game's one random generator sequence. It is never seeded, so every run
// of the program draws the same sequence on every machine. The generator is
// a value: the program keeps one between games and a running game's world
// carries it (world.random), so two games in one process never share one.
#pragma once
#include <cstdint>

struct random_generator {
    // The state at program start.
    static constexpr std::uint64_t START = 0x853c49e6748fea9bULL;
    std::uint64_t state = START;
};

// A 64-bit linear congruential step; the output, uniform in 0 .. 2^31 - 1,
// is taken from the high bits, whose low bits are as evenly spread as the
// high ones.
inline int game_random(random_generator &generator)
{
    generator.state = generator.state * 6364136223846793005ULL + 1442695040888963407ULL;
    return static_cast<int>(generator.state >> 33);
}
