// The headless driver plays real games without a window or a timer.
#include <gtest/gtest.h>

#include <allegro.h>

#include <cstring>

#include "core/screen_geometry.h"

#include "core/random.h"
#include "shell/commands.h"
#include "shell/game_loop.h"
#include "shell/headless.h"
#include "shell/input.h"
#include "tests/unit/test_support.h"
#include "world/game_state.h"
#include "world/player_ship.h"
#include "world/world.h"

namespace {

// Starts the driver before each test and stops it after; a test begins and ends its own game. If
// the ASSERT in SetUp fails, googletest skips the test body.
class headless_game : public ::testing::Test {
protected:
    void SetUp() override
    {
        require_sprites();
        ASSERT_TRUE(headless_start(nullptr));
        headless_use_preset(3);
    }
    void TearDown() override { headless_stop(); }
};

struct ship_view {
    world_pos x, y;
    int heading, money, enemies;
};

ship_view view_of_world()
{
    return {game_world->player->x, game_world->player->y, game_world->player->heading, game_world->player->gear.money, game_world->enemy_list->count};
}

TEST_F(headless_game, a_pass_without_ticks_leaves_the_world_as_it_was)
{
    // From a start of its own: a pass tops up a missing enemy, ticks or
    // none, and whether one goes in the first ticks depends on the start.
    program_random.state = 0x5eed;
    ASSERT_TRUE(headless_begin_game());
    headless_hold(KEY_UP, true);
    ASSERT_TRUE(headless_pass(3));
    ship_view before = view_of_world();
    std::uint64_t generator = carried_state_now().random;
    ASSERT_TRUE(headless_pass(0));
    ship_view after = view_of_world();
    EXPECT_EQ(before.x, after.x);
    EXPECT_EQ(before.y, after.y);
    EXPECT_EQ(generator, carried_state_now().random);
    EXPECT_EQ(3, headless_ticks());
    headless_end_game();
    EXPECT_EQ(nullptr, game_world);
}

// The picture of every pass lands on the driver's own bitmap, whole panel
// included; Allegro's `screen` is never touched.
TEST(headless_display, passes_are_shown_on_its_own_bitmap_and_screen_is_left_alone)
{
    // This test does without the fixture because it must see `screen` before the driver starts and
    // the display after it stops.
    require_sprites();
    BITMAP *allegro_screen = screen;
    ASSERT_TRUE(headless_start(nullptr));
    EXPECT_EQ(screen, allegro_screen);
    BITMAP *shown = headless_display();
    ASSERT_NE(shown, nullptr);
    ASSERT_TRUE(headless_begin_game());
    ASSERT_TRUE(headless_pass(2));
    int panel_pixels = 0;
    for (int y = 0; y < shown->h; y++)
        for (int x = WORLD_VIEW_WIDTH; x < shown->w; x++)
            panel_pixels += getpixel(shown, x, y) != 0;
    // Counts the non-black pixels right of the world view; more than half the panel must be
    // filled, so a few stray pixels would not pass.
    EXPECT_GT(panel_pixels, COCKPIT_WIDTH * SCREEN_HEIGHT / 2);
    EXPECT_EQ(screen, allegro_screen);
    headless_end_game();
    headless_stop();
    EXPECT_EQ(headless_display(), nullptr);
    EXPECT_EQ(screen, allegro_screen);
}

TEST_F(headless_game, held_keys_reach_the_ship_and_esc_ends_the_game)
{
    ASSERT_TRUE(headless_begin_game());
    int heading = game_world->player->heading;
    headless_hold(KEY_RIGHT, true);
    ASSERT_TRUE(headless_pass(2));
    EXPECT_EQ((heading + 8) & 255, game_world->player->heading);   // 4 angle units a tick
    headless_hold(KEY_ESC, true);
    ASSERT_TRUE(headless_pass(1));    // the ship copies Esc on its tick ...
    EXPECT_FALSE(headless_pass(1));   // ... and the next pass ends the game
    headless_end_game();
}

TEST_F(headless_game, typed_cheat_words_arrive_one_character_a_pass)
{
    ASSERT_TRUE(headless_begin_game());
    for (const char *c = "cloaky"; *c; c++)
        headless_type(*c);
    for (int i = 0; i < 5; i++) {
        ASSERT_TRUE(headless_pass(1));
        EXPECT_FALSE(game_world->cloak);
    }
    ASSERT_TRUE(headless_pass(1));
    EXPECT_TRUE(game_world->cloak);
    headless_end_game();
}

// Pause and a too-slow pass both wait for keys; the default input gets out.
TEST_F(headless_game, modal_loops_inside_a_pass_find_their_way_out)
{
    ASSERT_TRUE(headless_begin_game());
    headless_hold(KEY_P, true);
    ASSERT_TRUE(headless_pass(1));
    // A count above zero proves that the pause loop really ran inside the pass, rather than the
    // key being missed.
    EXPECT_GT(headless_nested_refreshes(), 0);
    EXPECT_FALSE(frozen.load());
    headless_hold(KEY_P, false);
    // One tick over the limit makes the pass give up on the game, so it returns false.
    EXPECT_FALSE(headless_pass(MAX_TICKS_PER_PASS + 1));
    headless_end_game();
}

TEST_F(headless_game, the_same_start_and_keys_give_the_same_game)
{
    const carried_state start = carried_state_now();
    auto play = [&start]() {
        restore_carried_state(start);
        EXPECT_TRUE(headless_begin_game());
        headless_hold(KEY_UP, true);
        headless_hold(KEY_SPACE, true);
        for (int i = 0; i < 300 && headless_pass(1 + i % 7); i++)
            headless_hold(KEY_LEFT, i % 40 < 10);
        ship_view seen = view_of_world();
        std::uint64_t generator = carried_state_now().random;
        headless_end_game();
        return std::make_pair(seen, generator);
    };
    auto first = play();
    auto second = play();
    EXPECT_EQ(0, std::memcmp(&first.first, &second.first, sizeof first.first));
    EXPECT_EQ(first.second, second.second);
}

TEST_F(headless_game, a_script_that_does_not_parse_begins_no_game)
{
    const char bad[] = "Speed=9\n";
    headless_use_script(bad, sizeof bad - 1);
    EXPECT_FALSE(headless_begin_game());
    EXPECT_EQ(nullptr, game_world);
    EXPECT_FALSE(headless_pass(1));
}

}  // namespace
