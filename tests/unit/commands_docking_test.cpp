// Docking, the shipyard behind it, and the pause, run in process with fed
// input on the stand-in data: the keys a player would hold and type are
// scripted by the number of times the game looks at them.
#include <gtest/gtest.h>

#include <functional>

#include "cockpit/screen_update.h"
#include "cockpit/shipyard.h"
#include "core/game_data.h"
#include "shell/commands.h"
#include "shell/game_loop.h"
#include "shell/input.h"
#include "tests/unit/loop_fixture.h"
#include "world/cargo_price.h"
#include "world/game_state.h"
#include "world/planet.h"
#include "world/player_ship.h"
#include "world/world.h"

namespace {
// The script of one test: called on every input_refresh() with its count.
std::function<void(int)> script;
int looks = 0;
int frozen_seen = 0;   // frozen was set during some look at the keys

void run_script()
{
    looks++;
    if (frozen)
        frozen_seen = -1;
    if (script)
        script(looks);
}

int typed(int scancode, int ch = 0) { return scancode << 8 | ch; }

class commands_docked_game : public ::testing::Test {
protected:
    fake_game_data data;
    BITMAP *backdrop = nullptr;
    BITMAP *panel = nullptr;

    void SetUp() override
    {
        // The stand-in data has no shipyard pictures; give it plain ones.
        backdrop = create_bitmap(640, 480);
        clear_to_color(backdrop, 3);
        panel = create_bitmap(YARD_PANEL_W, YARD_PANEL_H);
        clear_to_color(panel, 5);
        art.data[DAT_BACKDROP].dat = backdrop;
        art.data[DAT_SHIPYARD_PANEL].dat = panel;
        looks = 0;
        frozen_seen = 0;
        script = nullptr;
        input_feed(run_script);
        ASSERT_TRUE(game_setup());
    }

    void TearDown() override
    {
        game_cleanup();
        input_feed(nullptr);
        script = nullptr;
        rect_list_clear(&drawn_rects);
        rect_list_clear(&update_rects);
        art.data[DAT_BACKDROP].dat = nullptr;
        art.data[DAT_SHIPYARD_PANEL].dat = nullptr;
        destroy_bitmap(backdrop);
        destroy_bitmap(panel);
    }

    // Puts the ship on the first planet of the type; returns its price.
    int park_at_planet_of_type(int type)
    {
        for (int k = 0; k < game_world->planet_list->count; k++) {
            planet *p = static_cast<planet *>(game_world->planet_list->items[k]);
            if (p->planet_type != type)
                continue;
            game_world->player->x = p->x;
            game_world->player->y = p->y;
            if (list_find_in_box(game_world->planet_list, p->x, p->y, 31 * PIXEL) == p)
                return cargo_price(p);
        }
        ADD_FAILURE() << "no lone planet of type " << type;
        return 0;
    }

    // A place more than 31 pixels outside every planet's box.
    void park_in_empty_space()
    {
        for (int step = 0; step < 4096; step += 8) {
            game_world->player->x = step * PIXEL;
            game_world->player->y = (step * 3 % 4096) * PIXEL;
            if (!list_find_in_box(game_world->planet_list, game_world->player->x, game_world->player->y, 31 * PIXEL))
                return;
        }
        FAIL() << "no empty space";
    }
};

TEST_F(commands_docked_game, enter_opens_the_shipyard_where_missiles_are_bought)
{
    ASSERT_EQ(park_at_planet_of_type(1), 100);
    input_feed_key(KEY_ENTER, true);
    int panel_shown = 0, backdrop_shown = 0, outside_kept = 0;
    script = [&](int n) {
        if (n == 1)
            input_feed_typed(typed(KEY_ENTER, 13));   // the docking press, also in the buffer
        if (n == 3)
            input_feed_key(KEY_ENTER, false);
        if (n == 5) {
            panel_shown = getpixel(screen, 320, 240) == 5;
            backdrop_shown = getpixel(screen, 10, 10) == 3;
            putpixel(screen, 10, 10, 9);
            for (int k : {typed(KEY_DOWN), typed(KEY_DOWN), typed(KEY_B, 'b'), typed(KEY_B, 'b'),
                          typed(KEY_S, 's'), typed(KEY_ESC, 27)})
                input_feed_typed(k);
        }
        if (n == 9)
            outside_kept = getpixel(screen, 10, 10) == 9;   // only the panel is copied after a key
    };
    handle_commands();
    EXPECT_TRUE(panel_shown);
    EXPECT_TRUE(backdrop_shown);
    EXPECT_TRUE(outside_kept);
    EXPECT_EQ(game_world->player->gear.missiles, 2);
    EXPECT_EQ(game_world->player->gear.money, 800);
    EXPECT_TRUE(frozen_seen);
    EXPECT_EQ(frozen, 0);
    EXPECT_EQ(game_world->message, nullptr);
    EXPECT_FALSE(typed_ready());
}

// One joystick press is one command; the button that docked does not count,
// and play resumes only once it has been let go after leaving.
TEST_F(commands_docked_game, joystick_docks_trades_and_leaves)
{
    ASSERT_EQ(park_at_planet_of_type(1), 100);
    input_feed_joy(JOY_BUTTON1, true);
    script = [](int n) {
        struct { int look; joy_control control; bool down; } moves[] = {
            {7, JOY_BUTTON1, false},
            {9, JOY_BUTTON0, true}, {11, JOY_BUTTON0, false},    // buy money: refused
            {13, JOY_RIGHT, true}, {15, JOY_RIGHT, false},       // to cargo
            {17, JOY_BUTTON0, true}, {19, JOY_BUTTON0, false},   // buy 10 % cargo
            {21, JOY_BUTTON1, true}, {25, JOY_BUTTON1, false},   // leave, held a while
        };
        for (const auto &m : moves)
            if (m.look == n)
                input_feed_joy(m.control, m.down);
    };
    handle_commands();
    EXPECT_EQ(game_world->player->gear.cargo, 10);
    EXPECT_EQ(game_world->player->gear.money, 900);
    EXPECT_GE(looks, 25);
    EXPECT_EQ(frozen, 0);
}

TEST_F(commands_docked_game, docking_refused_away_from_shipyards_and_to_a_wreck)
{
    struct { int planet_type, price, damage; const char *message; } cases[] = {
        {-1, 0, 0, "No planet within range"},
        {3, 0, 0, "No shipyards here"},
        {1, 100, 100, nullptr},   // destroyed, its final explosion under way
    };
    for (const auto &c : cases) {
        if (c.planet_type < 0)
            park_in_empty_space();
        else
            ASSERT_EQ(park_at_planet_of_type(c.planet_type), c.price);
        game_world->player->damage = c.damage;
        game_world->message = nullptr;
        const int money = game_world->player->gear.money;
        input_feed_release_all();
        input_feed_key(KEY_ENTER, true);
        script = [](int) {   // a shipyard opened by mistake is left at once
            input_feed_key(KEY_ENTER, false);
            input_feed_typed(typed(KEY_ESC, 27));
        };
        handle_commands();
        EXPECT_STREQ(game_world->message, c.message);
        EXPECT_EQ(looks, 0) << "no screen was opened";
        EXPECT_EQ(game_world->player->gear.money, money);
        EXPECT_EQ(game_world->player->damage, c.damage);
        EXPECT_EQ(frozen, 0);
    }
}

TEST_F(commands_docked_game, pause_shows_its_text_and_ends_with_space_or_p)
{
    for (int ending_key : {KEY_SPACE, KEY_P}) {
        looks = 0;
        frozen_seen = 0;
        int text_pixels = 0;
        input_feed_release_all();
        input_feed_key(KEY_P, true);
        input_feed_typed('x');
        input_feed_typed('y');
        script = [&](int n) {
            if (n == 3)
                input_feed_key(KEY_P, false);
            if (n == 5)
                text_pixels = count_colour(screen, 200, 12, 360, 20, 64);
            if (n == 6)
                input_feed_key(ending_key, true);
            if (n == 9)
                input_feed_key(ending_key, false);
        };
        handle_commands();
        EXPECT_GT(text_pixels, 20) << "\"Game Paused\" on the screen";
        EXPECT_EQ(looks, 9) << "play resumes once the ending key is let go";
        EXPECT_TRUE(frozen_seen);
        EXPECT_EQ(frozen, 0);
        // One typed character per pass; the other waits for the next pass.
        ASSERT_TRUE(typed_ready());
        EXPECT_EQ(typed_read(), 'y');
    }
}
}
