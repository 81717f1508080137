// Planets, treasure, explosions and pop-up texts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/game_data.h"
#include "shell/game_loop.h"
#include "tests/unit/loop_fixture.h"
#include "tests/unit/test_support.h"
#include "world/effects.h"
#include "world/game_state.h"
#include "world/planet.h"
#include "world/sprites.h"
#include "world/treasure.h"

// One world serves both games because the type counter lives in it. Each new planet moves the
// sequence on by one, and 0 follows 4.
TEST(planet, types_cycle_on_from_one_game_to_the_next)
{
    fake_game_data data;
    world w;   // its counter as at program start
    std::vector<int> first_game;
    for (int i = 0; i < 32; i++) {
        planet p(w);
        first_game.push_back(p.planet_type);
    }
    const std::vector<int> expected = {1, 2, 3, 4, 0, 1, 2, 3, 4, 0, 1, 2, 3, 4, 0, 1,
                                       2, 3, 4, 0, 1, 2, 3, 4, 0, 1, 2, 3, 4, 0, 1, 2};
    EXPECT_EQ(first_game, expected);
    // The first game began at type 1 and built 32 planets, so the next type is (1 + 32) % 5 = 3. A
    // count restarted for each game would give 1 again.
    planet next_game_first(w);
    EXPECT_EQ(next_game_first.planet_type, 3);
}

TEST(planet, takes_picture_and_radar_colour_of_its_type)
{
    fake_game_data data;
    world w;
    const int colours[PLANET_TYPES] = {236, 217, 15, 15, 217};
    for (int t = 0; t < PLANET_TYPES; t++) {
        w.carried.planet_type_counter = t;
        planet p(w);
        EXPECT_EQ(p.kind, KIND_PLANET);
        EXPECT_EQ(p.image, data_bitmap(DAT_PLANET_IMAGE + t)) << t;
        EXPECT_EQ(p.radar_colour, colours[t]) << t;
        // The fixture makes each type's picture 2 pixels wider than the one before, so type 3 is
        // 46 wide with a half width of 23 pixels. A picture of the wrong type would fail here too.
        EXPECT_EQ(p.half_w, ((40 + 2 * t) / 2) << PIXEL_SHIFT) << t;
        EXPECT_EQ(p.half_h, 20 << PIXEL_SHIFT) << t;
    }
}

TEST(treasure, spins_one_picture_per_eight_ticks_and_fades_after_1000)
{
    world w;   // a world of its own: what the update is handed
    fake_game_data data;
    treasure t(10, 100);
    EXPECT_EQ(t.kind, KIND_TREASURE);
    EXPECT_EQ(t.radius, art.treasure_radius);
    EXPECT_EQ(t.image, data.treasure_table.images[0]);
    EXPECT_EQ(t.half_w, (FAKE_TREASURE_SIZE / 2) << PIXEL_SHIFT);

    // Update k shows the picture of spin k - 1, the nearest of 32.
    struct spin_case {
        // The fixture's table has a half step of 4 and a shift of 3. Update 4 is spin 3 and (3 +
        // 4) >> 3 = 0, while update 5 is spin 4 and gives 1. Update 253 is spin 252, where 256 >>
        // 3 = 32 wraps round to picture 0.
        int updates, picture;
    } cases[] = {{1, 0}, {4, 0}, {5, 1}, {12, 1}, {13, 2}, {20, 2}, {21, 3}, {252, 31}, {253, 0}, {256, 0}};
    // The count runs on through all the rows, since one treasure is stepped throughout. The rows
    // must therefore stay in rising order of updates.
    int done = 0;
    for (const spin_case &c : cases) {
        for (; done < c.updates; done++)
            ASSERT_EQ(t.update(w), 0);
        EXPECT_EQ(t.image, data.treasure_table.images[c.picture]) << c.updates;
    }
    for (; done < 999; done++)
        ASSERT_EQ(t.update(w), 0) << done;
    EXPECT_NE(t.update(w), 0);
}

TEST(treasure, picked_up_goes_at_its_next_update)
{
    world w;   // a world of its own: what the update is handed
    fake_game_data data;
    treasure t(0, 5);
    ASSERT_EQ(t.update(w), 0);
    // Clearing life by hand stands in for the pick-up. The update before it returned 0, so the
    // treasure was not about to go by itself.
    t.life = 0;
    EXPECT_NE(t.update(w), 0);
}

TEST(explosion, shows_80_frames_and_only_the_final_one_ends_the_game)
{
    fake_game_data data;
    world_on_screen on_screen;
    for (int final : {0, -1}) {
        game_world->game_over = 0;
        explosion e(art.explosion_frames, final);
        EXPECT_EQ(e.image, art.explosion_frames[0]);
        EXPECT_EQ(e.half_w, 40 << PIXEL_SHIFT);
        EXPECT_EQ(e.radius, 0);
        // The constructor already shows frame 0, so updates 1 to 79 show frames 1 to 79. The 80th
        // has no frame left and returns nonzero.
        for (int tick = 1; tick < EXPLOSION_FRAMES; tick++) {
            ASSERT_EQ(e.update(*game_world), 0) << tick;
            ASSERT_EQ(e.image, art.explosion_frames[tick]) << tick;
        }
        EXPECT_EQ(game_world->game_over, 0);
        EXPECT_NE(e.update(*game_world), 0);
        EXPECT_EQ(game_world->game_over != 0, final != 0);
    }
}

TEST(yippee, renders_its_text_in_a_bitmap_eight_pixels_per_letter)
{
    world w;   // a world of its own: what the update is handed
    fake_game_data data;
    yippee money("$%d", 100);
    ASSERT_NE(money.image, nullptr);
    EXPECT_EQ(money.image->w, 32);
    EXPECT_EQ(money.image->h, 8);
    EXPECT_EQ(money.half_w, 16 << PIXEL_SHIFT);
    EXPECT_EQ(money.radius, 0);

    BITMAP *want = create_bitmap(32, 8);
    clear(want);
    // The 100 in the string is the amount, the 100 after the position is the colour. Background 0
    // matches the cleared bitmap, so only the letters count as ink.
    textout_ex(want, font, "$100", 0, 0, 100, 0);
    int ink = count_colour(want, 0, 0, 31, 7, 100);
    EXPECT_GT(ink, 0);
    EXPECT_EQ(count_colour(money.image, 0, 0, 31, 7, 100), ink);
    // Ink and background must add up to all 256 pixels, which rules out a third colour.
    EXPECT_EQ(count_colour(money.image, 0, 0, 31, 7, 0), 32 * 8 - ink);
    destroy_bitmap(want);

    for (int tick = 1; tick < 64; tick++)
        ASSERT_EQ(money.update(w), 0) << tick;
    EXPECT_NE(money.update(w), 0);
}

TEST(yippee, long_and_empty_texts_stay_within_bounds)
{
    fake_game_data data;
    const std::string long_text(300, 'x');
    yippee cut("%s", long_text.c_str());
    EXPECT_EQ(cut.image->w, 8 * 63);
    yippee sell("SELL");
    EXPECT_EQ(sell.image->w, 32);
    yippee empty("%s", "");
    // An empty text still gets a bitmap one letter wide, with all of its 8 x 8 pixels at 0.
    EXPECT_EQ(empty.image->w, 8);
    EXPECT_EQ(count_colour(empty.image, 0, 0, 7, 7, 0), 64);
}
