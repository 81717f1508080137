// Passes of the game loop run by hand, without the timer: set-up, what a
// pass does with zero, some and too many ticks, the ways out, clean-up.
#include <gtest/gtest.h>

#include "cockpit/screen_update.h"
#include "cockpit/sound_effects.h"
#include "cockpit/world_view.h"
#include "pilots/gene.h"
#include "shell/commands.h"
#include "shell/game_loop.h"
#include "shell/input.h"
#include "tests/unit/loop_fixture.h"
#include "world/game_state.h"
#include "world/player_ship.h"
#include "world/projectiles.h"
#include "world/world.h"

namespace {

int refreshes = 0;
void count_refreshes() { refreshes++; }

// Space goes down on the third look at the keys, as a player answering
// the too-slow message would press it.
void press_space_later()
{
    refreshes++;
    input_feed_key(KEY_SPACE, refreshes >= 3);
}

int refuse_pilot(gene_pool *) { return 0; }

// Whether the text stands on the screen at (x, y) in the colour: every pixel
// the font inks is that colour there (the background may hold stars).
bool text_shown(const char *text, int x, int y, int colour)
{
    BITMAP *want = create_bitmap(text_length(font, text), text_height(font));
    clear(want);
    textout_ex(want, font, text, 0, 0, colour, -1);
    bool shown = true;
    for (int j = 0; j < want->h; j++)
        for (int i = 0; i < want->w; i++)
            if (getpixel(want, i, j) == colour && getpixel(screen, x + i, y + j) != colour)
                shown = false;
    destroy_bitmap(want);
    return shown;
}

class one_game : public ::testing::Test {
protected:
    fake_game_data data;

    void SetUp() override
    {
        refreshes = 0;
        input_feed(count_refreshes);
        ASSERT_TRUE(game_setup());
    }

    void TearDown() override
    {
        game_cleanup();
        input_feed(nullptr);
        rect_list_clear(&drawn_rects);
        rect_list_clear(&update_rects);
    }
};

}  // namespace

TEST_F(one_game, set_up_populates_the_world_and_resets_game_state)
{
    ASSERT_NE(game_world->player, nullptr);
    EXPECT_EQ(game_world->planet_list->count, 32);
    EXPECT_EQ(game_world->enemy_list->count, 16);
    EXPECT_EQ(game_world->projectile_list->count, 0);
    EXPECT_EQ(game_world->effect_list->count, 0);
    EXPECT_EQ(game_world->treasure_list->count, 0);
    EXPECT_EQ(game_world->player->gear.money, 1000);
    EXPECT_EQ(flash, 0);
    EXPECT_EQ(game_world->game_over, 0);
    EXPECT_EQ(pending_ticks.load(), 0);
    EXPECT_EQ(game_world->message, nullptr);
    // redraw_all put the whole back buffer on the screen, panel included.
    EXPECT_GT(count_colour(screen, 560, 75, 639, 479, FAKE_PANEL_COLOUR), 0);
    EXPECT_GT(count_colour(screen, 560, 81, 639, 88, 234), 0);   // "$1000"
}

TEST_F(one_game, a_pass_without_ticks_still_draws_and_reads_the_keys)
{
    world_pos x = game_world->player->x, y = game_world->player->y;
    int before = refreshes;
    game_world->message = "Hello there";
    EXPECT_TRUE(game_pass(0));
    EXPECT_GT(refreshes, before);
    EXPECT_EQ(game_world->player->x, x);
    EXPECT_EQ(game_world->player->y, y);
    EXPECT_GT(count_colour(screen, 0, 12, 559, 19, 60), 0);   // the message reached the screen
    EXPECT_EQ(game_world->message, nullptr);                              // for this pass only
    EXPECT_TRUE(game_pass(0));
    EXPECT_EQ(count_colour(screen, 0, 12, 559, 19, 60), 0);
}

TEST_F(one_game, thirty_two_ticks_are_simulated_in_one_pass)
{
    game_world->player->vx = PIXEL;
    world_pos x = game_world->player->x;
    EXPECT_TRUE(game_pass(32));
    EXPECT_NE(game_world->player->x, x);
    EXPECT_EQ(game_world->enemy_list->count, 16);
}

TEST_F(one_game, thirty_three_ticks_stop_the_game_with_the_apology)
{
    refreshes = 0;
    input_feed(press_space_later);
    world_pos x = game_world->player->x;
    game_world->player->vx = PIXEL;
    EXPECT_FALSE(game_pass(33));
    EXPECT_EQ(game_world->player->x, x);   // the backlog was not simulated
    EXPECT_GE(refreshes, 3);   // it waited for Space
    // Four lines of the built-in font in colour 255 at x = 16, y = 20 to 57.
    for (int line = 0; line < 4; line++)
        EXPECT_GT(count_colour(screen, 16, 20 + 10 * line, 639, 27 + 10 * line, 255), 0) << line;
    EXPECT_EQ(count_colour(screen, 0, 60, 639, 479, 255), 0);
}

TEST_F(one_game, quitting_and_game_over_end_the_loop_at_the_top_of_a_pass)
{
    quit_requested = -1;
    EXPECT_FALSE(game_pass(1));
    quit_requested = 0;
    game_world->game_over = -1;
    EXPECT_FALSE(game_pass(1));
    game_world->game_over = 0;
    EXPECT_TRUE(game_pass(1));
}

TEST_F(one_game, a_fatal_hit_flashes_until_the_final_explosion_ends_the_game)
{
    bullet *shot = new matter_cannon(*game_world, 0, 0, 0, nullptr);
    shot->damage = 1000;
    list_add_at(game_world->projectile_list, shot, game_world->player->x, game_world->player->y);
    game_world->player->collide(*game_world, *shot);
    play_world_events(*game_world);
    ASSERT_EQ(game_world->player->damage, 100);
    ASSERT_TRUE(flash);

    int passes = 0;
    while (game_pass(1)) {
        passes++;
        ASSERT_LT(passes, 200);
    }
    // The final explosion's 80th tick sets game_over; the next pass leaves.
    EXPECT_EQ(passes, 80);
    EXPECT_TRUE(game_world->game_over);
    // One flash tick per elapsed tick: black has turned nearly white.
    EXPECT_EQ(flash_palette[0].r, 62);
    EXPECT_EQ(flash_palette[0].g, 63);
    EXPECT_EQ(flash_palette[0].b, 63);

    game_world->player->kills = 3;
    refreshes = 0;
    input_feed(press_space_later);
    end_of_game_screen();
    EXPECT_GE(refreshes, 3);   // it waited for a key
    EXPECT_TRUE(text_shown("Kills:", 640 / 3, 240 + 32, 160));
    EXPECT_TRUE(text_shown("3", 640 / 3 + 64, 240 + 32, 160));
    EXPECT_TRUE(text_shown("Money:", 640 / 3, 240 + 64, 160));
    EXPECT_TRUE(text_shown("$1000", 640 / 3 + 64, 240 + 64, 160));
    EXPECT_GT(count_colour(screen, 0, 0, 639, 479, 90), 0);   // the game-over picture
    game_world->game_over = 0;
}

TEST_F(one_game, radar_is_copied_after_more_than_eight_steps)
{
    game_world->carried.radar_age = 8;
    game_pass(0);
    EXPECT_EQ(game_world->carried.radar_age, 8);
    game_world->carried.radar_age = 9;
    game_pass(0);
    EXPECT_EQ(game_world->carried.radar_age, 0);
}

TEST(game_setup, a_refused_pilot_creates_nothing)
{
    fake_game_data data;
    pilot_chooser = refuse_pilot;
    EXPECT_FALSE(game_setup());
    EXPECT_EQ(game_world, nullptr);
}

TEST(game_tick, counts_only_while_not_frozen)
{
    pending_ticks = 0;
    frozen = 0;
    game_tick();
    game_tick();
    frozen = -1;
    game_tick();
    frozen = 0;
    EXPECT_EQ(pending_ticks.exchange(0), 2);
}

// The live loop runs a pass with no tick only when it would change
// something; otherwise it rests. Each row starts from two settled passes
// with nothing held.
TEST_F(one_game, a_pass_without_ticks_runs_only_when_it_would_change_something)
{
    struct row {
        const char *what;
        void (*change)();
        void (*undo)();
        int runs;
    };
    static const char *const held_message = "No planet within range";
    const row rows[] = {
        {"nothing new", [] {}, [] {}, 0},
        {"an enemy is missing", [] { object_list *enemies = game_world->enemy_list; delete enemies->items[--enemies->count]; },
         [] { game_pass(0); }, -1},
        {"a message to draw", [] { game_world->message = "Hello there"; }, [] { game_world->message = nullptr; }, -1},
        {"the panel to redraw", [] { panel_dirty = -1; }, [] { panel_dirty = 0; }, -1},
        {"the game is over", [] { game_world->game_over = -1; }, [] { game_world->game_over = 0; }, -1},
        {"Esc was read", [] { quit_requested = -1; }, [] { quit_requested = 0; }, -1},
        {"a key went down", [] { key[KEY_LEFT] = -1; }, [] { key[KEY_LEFT] = 0; }, -1},
        {"a character was typed", [] { simulate_keypress(KEY_A << 8 | 'a'); },
         [] { clear_keybuf(); }, -1},
        // A cheat letter or the inspector's key may change the next picture.
        {"a character was taken", [] {
             simulate_keypress(KEY_A << 8 | 'a');
             game_pass(0);
             clear_keybuf();   // without a keyboard, readkey leaves it in the buffer
         }, [] { game_pass(0); }, -1},
        // Enter held far from planets: each pass sets the message the last drew.
        {"the message drawn is set again", [] {
             game_world->message = held_message;
             game_pass(0);
             game_world->message = held_message;
         }, [] { game_world->message = nullptr; game_pass(0); game_pass(0); }, 0},
    };
    input_feed(nullptr);
    for (const row &r : rows) {
        ASSERT_TRUE(game_pass(0)) << r.what;
        ASSERT_TRUE(game_pass(0)) << r.what;
        r.change();
        EXPECT_EQ(pass_without_tick_changes_something(), r.runs) << r.what;
        r.undo();
    }
    // Fed input has news on every look: only its feeder knows what comes.
    input_feed(count_refreshes);
    EXPECT_EQ(pass_without_tick_changes_something(), -1);
}
