/*
 * Restarts the game's generator and checks that its sequence repeats and that its low three bits
 * fall within 15% of an even spread.
 */
#include <gtest/gtest.h>
#include "core/random.h"

TEST(Random, SameSequenceAfterReset)
{
    reset_random();
    int first[8];
    for (int &v : first)
        v = game_random();
    reset_random();
    for (int v : first)
        EXPECT_EQ(game_random(), v);
}

TEST(Random, LowBitsAreEvenlySpread)
{
    reset_random();
    int counts[8] = {};
    for (int i = 0; i < 8000; i++) {
        int v = game_random();
        ASSERT_GE(v, 0);
        counts[v & 7]++;
    }
    for (int c : counts)
        EXPECT_NEAR(c, 1000, 150);
}
