/*
 * Draws from the shared program_random, which each test resets first, to show that a reset repeats
 * the sequence and that the low three bits are evenly spread.
 */
#include <gtest/gtest.h>
#include "core/random.h"
#include "shell/game_loop.h"

TEST(Random, SameSequenceAfterReset)
{
    program_random = random_generator{};
    int first[8];
    for (int &v : first)
        v = game_random(program_random);
    program_random = random_generator{};
    for (int v : first)
        EXPECT_EQ(game_random(program_random), v);
}

TEST(Random, LowBitsAreEvenlySpread)
{
    program_random = random_generator{};
    int counts[8] = {};
    for (int i = 0; i < 8000; i++) {
        int v = game_random(program_random);
        ASSERT_GE(v, 0);
        counts[v & 7]++;
    }
    // 8000 draws over 8 values average 1000 each.
    for (int c : counts)
        EXPECT_NEAR(c, 1000, 150);
}
