// The palette flash of the dying ship, the fade back down, and the numbers
// of the end-of-game screen. set_palette needs a graphics mode, so the
// palette arithmetic is tested on its own.
#include <gtest/gtest.h>

#include <cstring>

#include "cockpit/screen_update.h"
#include "tests/unit/loop_fixture.h"
#include "world/game_state.h"

namespace {

// Components are on Allegro's palette scale of 0 to 63. The casts are needed because braces do not
// allow an int variable to narrow to a byte.
RGB colour(int r, int g, int b)
{
    return RGB{static_cast<unsigned char>(r), static_cast<unsigned char>(g),
               static_cast<unsigned char>(b), 0};
}

// Sets all PAL_SIZE entries alike, so a test can look at any one entry to judge the whole palette.
void fill(RGB *palette, RGB c)
{
    for (int i = 0; i < PAL_SIZE; i++)
        palette[i] = c;
}

}  // namespace

TEST(flash_palette_tick, moves_red_then_green_or_blue_by_red_bit_one)
{
    // Red goes up by 2 while that keeps it within 63, and the new red picks which other component
    // goes up by 1. From 10 it becomes 12 (binary 1100, bit 1 clear), so blue moves; from 9 it
    // becomes 11 (1011, bit 1 set), so green does.
    struct flash_case {
        RGB before, after;
    } cases[] = {
        {colour(10, 20, 30), colour(12, 20, 31)},   // new red 12 has bit 1 clear: blue moves
        {colour(9, 20, 30), colour(11, 21, 30)},    // 11 has bit 1 set: green moves
        {colour(62, 10, 63), colour(62, 11, 63)},   // red topped out: both climb, blue stays at 63
        {colour(61, 63, 0), colour(63, 63, 0)},     // green at 63 is not raised
        {colour(63, 63, 63), colour(63, 63, 63)},
    };
    for (const flash_case &c : cases) {
        PALETTE p;
        fill(p, c.before);
        flash_palette_tick(p);
        EXPECT_EQ(p[0].r, c.after.r) << int(c.before.r);
        EXPECT_EQ(p[0].g, c.after.g) << int(c.before.r);
        EXPECT_EQ(p[0].b, c.after.b) << int(c.before.r);
        // Compares the three colour bytes of the first and last entries, leaving out the filler
        // byte, to show that the tick reaches the end of the palette.
        EXPECT_EQ(std::memcmp(&p[0], &p[PAL_SIZE - 1], 3), 0);
    }
}

TEST(flash_palette_tick, black_reaches_near_white_after_79_ticks)
{
    PALETTE p;
    fill(p, colour(0, 0, 0));
    // Red needs 31 ticks to reach 62, and meanwhile green gets 16 steps and blue 15. After that
    // both climb on each tick, so blue stands at 15 + 47 = 62 after 78 ticks and at 63 after 79.
    for (int t = 0; t < 78; t++)
        flash_palette_tick(p);
    EXPECT_EQ(p[0].b, 62);   // not there one tick early
    flash_palette_tick(p);
    EXPECT_EQ(p[0].r, 62);
    EXPECT_EQ(p[0].g, 63);
    EXPECT_EQ(p[0].b, 63);
}

TEST(flash_alarm, sounds_on_every_third_pass)
{
    fake_game_data data;
    carried_counters carried;
    int seen[6];
    // The sound is not observed here; the countdown kept in carried shows the rhythm. It goes back
    // to 2 on the pass that finds it at 0.
    for (int &s : seen) {
        flash_alarm(carried);
        s = carried.alarm_countdown;
    }
    const int expected[6] = {2, 1, 0, 2, 1, 0};
    EXPECT_EQ(std::memcmp(seen, expected, sizeof seen), 0);
}

TEST(fade_sweep, lowers_towards_the_target_and_never_raises)
{
    PALETTE working, target;
    fill(working, colour(10, 2, 40));
    fill(target, colour(8, 5, 40));
    // True means that something was still lowered: red goes 10, 9, 8 in two sweeps and the third
    // finds nothing to do. Green, at 2, is already below its target of 5 and stays.
    EXPECT_TRUE(fade_sweep(working, target));
    EXPECT_TRUE(fade_sweep(working, target));
    EXPECT_FALSE(fade_sweep(working, target));
    EXPECT_EQ(working[7].r, 8);
    EXPECT_EQ(working[7].g, 2);
    EXPECT_EQ(working[7].b, 40);
}

TEST(fade_sweep, a_brighter_target_changes_nothing_in_one_sweep)
{
    PALETTE working, target, before;
    fill(working, colour(20, 20, 20));
    working[3] = colour(0, 0, 0);
    std::memcpy(before, working, sizeof before);
    fill(target, colour(63, 63, 63));
    EXPECT_FALSE(fade_sweep(working, target));
    EXPECT_EQ(std::memcmp(working, before, sizeof before), 0);
}

TEST(draw_number, writes_prefix_value_and_suffix_as_one_text)
{
    fake_game_data data;
    // A prefix or suffix of 0 stands for no character. The lowest int is written as a difference
    // because 2147483648 does not fit an int. The longest texts have 12 characters of 8 pixels, 96
    // in all, and fit the 120 pixel bitmaps.
    struct number_case {
        char prefix;
        int value;
        char suffix;
        const char *text;
    } cases[] = {
        {'$', 100, 0, "$100"},
        {0, 7, 0, "7"},
        {0, -2147483647 - 1, '%', "-2147483648%"},
        {'$', 2147483647, '!', "$2147483647!"},
    };
    BITMAP *got = create_bitmap(120, 8);
    BITMAP *want = create_bitmap(120, 8);
    for (const number_case &c : cases) {
        clear(got);
        clear(want);
        draw_number(got, 0, 0, c.prefix, c.value, c.suffix);
        textout_ex(want, font, c.text, 0, 0, 160, -1);
        // Without this, two blank bitmaps would pass as the same.
        EXPECT_GT(count_colour(got, 0, 0, 119, 7, 160), 0) << c.text;
        bool same = true;
        for (int y = 0; y < 8; y++)
            for (int x = 0; x < 120; x++)
                same = same && getpixel(got, x, y) == getpixel(want, x, y);
        EXPECT_TRUE(same) << c.text;
    }
    destroy_bitmap(got);
    destroy_bitmap(want);
}
