// The title's flame band, run on memory bitmaps.
#include <gtest/gtest.h>
#include <allegro.h>
#include <algorithm>
#include <cstdlib>

#include "cockpit/title_picture.h"
#include "core/random.h"
#include "shell/game_loop.h"

namespace {
// The band covers the bottom of the 200-row targets, so band row y is target row 72 + y: row 0
// lands on 72 and row 127 on 199.
const int BAND = 128;

struct title_flame_band : ::testing::Test {
    BITMAP *target = nullptr;
    title_flames flames;

    // Resetting the shared generator gives the test the same random sequence whatever ran before.
    // Colour 7 marks pixels the flames have not written; it is odd and heat is even, so the two
    // cannot be confused. A failed assert in here leaves only make, not the calling test.
    void make(int width)
    {
        program_random = random_generator{};
        target = create_bitmap_ex(8, width, 200);
        clear_to_color(target, 7);
        title_flames_create(&flames, target, width, BAND, program_random);
        ASSERT_NE(flames.bitmap, nullptr);
    }
    void TearDown() override
    {
        // GoogleTest runs this after a failed assert too. The flames go first, while the target
        // they were created on still exists.
        title_flames_destroy(&flames);
        if (target)
            destroy_bitmap(target);
    }
    int bottom(int x) const { return flames.bitmap->line[BAND - 1][x]; }
};

TEST_F(title_flame_band, first_frame_shows_exactly_two_sources_and_lights_a_third)
{
    make(640);
    EXPECT_EQ(flames.active, 2);
    flames.spots[0] = 100;
    flames.spots[1] = 400;
    flames.spots[2] = 250;   // not yet burning
    // The step has to draw the burning sources before it lights the next one: afterwards three are
    // active, yet spot 250 has left no heat.
    title_flames_step(&flames);
    EXPECT_EQ(flames.active, 3);
    for (int x = 0; x < 640; x++) {
        int expected = 0;
        // A source heats 24 columns to its left and 23 to its right by twice the distance: for
        // 100, column 76 gets 48, column 100 itself 0 and column 123 gets 46.
        if (x >= 76 && x < 124)
            expected = 2 * std::abs(100 - x);
        if (x >= 376 && x < 424)
            expected = 2 * std::abs(400 - x);
        ASSERT_EQ(bottom(x), expected) << "column " << x;
    }
    // The frame is shown in the bottom 128 rows of the target.
    EXPECT_EQ(getpixel(target, 76, 200 - 1), 48);
    // Band row 0 is dark but must still be sent, replacing the 7; the row just above the band must
    // keep it.
    EXPECT_EQ(getpixel(target, 76, 200 - BAND), 0);
    EXPECT_EQ(getpixel(target, 76, 200 - BAND - 1), 7);
}

TEST(title_flame_profile, v_shape_around_the_source)
{
    BITMAP *heat = create_bitmap_ex(8, 200, 4);
    clear_to_color(heat, 0);
    flames_add_source(heat, 100);
    // This points into the bitmap, so it shows the later additions as well, and must not be read
    // once heat is destroyed.
    const unsigned char *row = heat->line[3];
    struct { int column; int heat; } cases[] = {
        {75, 0}, {76, 48}, {77, 46}, {99, 2}, {100, 0}, {101, 2}, {123, 46}, {124, 0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(row[c.column], c.heat) << "column " << c.column;
    // Overlapping sources add up, cut at 255 with the lowest bit cleared.
    for (int i = 0; i < 8; i++)
        flames_add_source(heat, 100);
    // Nine sources now lie on one spot. Column 76 would reach 9 * 48 = 432 and is held at 254;
    // column 90 gets 9 * 20 = 180, below the cut.
    EXPECT_EQ(row[76], 254);
    EXPECT_EQ(row[100], 0);
    EXPECT_EQ(row[90], 180);
    destroy_bitmap(heat);
}

TEST(title_flame_profile, is_cut_at_the_edges_not_wrapped)
{
    BITMAP *heat = create_bitmap_ex(8, 640, 4);
    clear_to_color(heat, 0);
    flames_add_source(heat, 636);
    flames_add_source(heat, 3);
    const unsigned char *row = heat->line[3];
    EXPECT_EQ(row[639], 6);     // right of the source at 636
    EXPECT_EQ(row[612], 48);
    // Heat from 636 that wrapped round would add 2 * 4 = 8 here and give 14.
    EXPECT_EQ(row[0], 6);       // only the source at 3 reaches column 0
    EXPECT_EQ(row[26], 46);
    EXPECT_EQ(row[27], 0);
    destroy_bitmap(heat);
}

TEST(title_flame_source, moves_three_left_to_four_right_and_wraps)
{
    // The move is the random value modulo 8, less 3: 9 counts as 1 and moves 100 to 98. Past an
    // edge the width is added or taken off, so 638 + 4 = 642 becomes 2 and 1 - 3 = -2 becomes 638.
    struct { int spot, random_value, moved; } cases[] = {
        {100, 0, 97}, {100, 7, 104}, {100, 3, 100}, {100, 8 + 1, 98},
        {639, 4, 0}, {638, 7, 2}, {1, 0, 638}, {0, 2, 639},
    };
    for (const auto &c : cases)
        EXPECT_EQ(flames_move_source(c.spot, c.random_value, 640), c.moved)
            << c.spot << " with " << c.random_value;
}

TEST_F(title_flame_band, scrolling_cools_by_two_per_row_and_keeps_row_zero_dark)
{
    make(64);
    flames.active = 1;
    flames.spots[0] = 32;
    title_flames_step(&flames);
    flames.active = 0;   // no more heat: watch the first frame rise
    for (int frame = 1; frame <= 3; frame++) {
        title_flames_step(&flames);
        // Only columns 8 to 55 were heated by the source at 32. Column 8 starts at 48 and holds
        // 46, 44 and 42 as it rises; column 31 starts at 2 and must stop at 0.
        for (int x = 8; x < 56; x++)
            ASSERT_EQ(flames.bitmap->line[BAND - 1 - frame][x],
                      std::max(0, 2 * std::abs(32 - x) - 2 * frame)) << x;
        for (int x = 0; x < 64; x++)
            ASSERT_EQ(bottom(x), 0);
    }
}

TEST_F(title_flame_band, sources_grow_to_one_per_16_columns)
{
    make(640);
    int frame = 0;
    // The frame limit ends the loop if the sources stop growing before 40.
    while (flames.active < 40 && frame < 1000) {
        title_flames_step(&flames);
        frame++;
    }
    // The count fits one new source on the first frame and another every 9 frames: 38 are needed
    // beyond the first two, and 1 + 37 * 9 = 334.
    EXPECT_EQ(frame, 334);
    for (int i = 0; i < 200; i++)
        title_flames_step(&flames);
    EXPECT_EQ(flames.active, 40);
    // Every heat in the buffer is even after hundreds of frames.
    for (int y = 0; y < BAND; y++)
        for (int x = 0; x < 640; x++)
            ASSERT_EQ(flames.bitmap->line[y][x] & 1, 0) << x << "," << y;
    for (int x = 0; x < 640; x++)
        ASSERT_EQ(flames.bitmap->line[0][x], 0);
}

// Each frame after the first sends only the rows that changed: the target
// must still hold every frame whole, from a band that started dirty, while
// the flames grow, burn high and die down again.
TEST_F(title_flame_band, target_holds_every_frame_though_only_changes_are_sent)
{
    make(640);
    // Reports the first differing pixel and gives up, so that one bad frame does not print
    // thousands of failures.
    auto band_matches = [&](int frame) {
        for (int y = 0; y < BAND; y++)
            for (int x = 0; x < 640; x++)
                if (getpixel(target, x, 200 - BAND + y) != flames.bitmap->line[y][x]) {
                    ADD_FAILURE() << "frame " << frame << " differs at " << x << "," << y;
                    return false;
                }
        return true;
    };
    // The smallest row number that ever held heat; BAND means none yet.
    int highest = BAND;
    for (int frame = 0; frame < 700; frame++) {
        if (frame == 550)
            flames.active = 0;   // no source burns: the band goes dark row by row
        title_flames_step(&flames);
        ASSERT_TRUE(band_matches(frame));
        for (int y = 0; y < BAND && y < highest; y++)
            for (int x = 0; x < 640; x++)
                if (flames.bitmap->line[y][x])
                    highest = y;
    }
    // Rows that stay dark throughout would match even if they were never sent again, so the flames
    // must have reached the upper half.
    EXPECT_LT(highest, BAND / 2) << "the flames never rose high enough to test the rows above them";
}

TEST_F(title_flame_band, never_more_than_64_sources_on_a_wide_target)
{
    make(2048);
    // One source per 16 columns would allow 128 here, and 1000 frames are enough to pass 64, so
    // only the fixed limit can hold the count.
    for (int i = 0; i < 1000; i++)
        title_flames_step(&flames);
    EXPECT_EQ(flames.active, 64);
}

TEST(title_flames_without_buffer, still_lights_sources_and_draws_nothing)
{
    BITMAP *target = create_bitmap_ex(8, 640, 200);
    clear_to_color(target, 7);
    title_flames flames;
    title_flames_create(&flames, target, 640, BAND, program_random);
    // The real buffer is freed before its pointer is cleared, or it would leak. From here on both
    // the step and the final destroy have to cope with a null bitmap.
    destroy_bitmap(flames.bitmap);
    flames.bitmap = nullptr;   // as when create_bitmap fails
    for (int i = 0; i < 20; i++)
        title_flames_step(&flames);
    EXPECT_EQ(flames.active, 5);
    EXPECT_EQ(getpixel(target, 320, 199), 7);
    title_flames_destroy(&flames);
    destroy_bitmap(target);
}
}
