// The shipyard screen: its selection moves, its joystick rule, its texts
// and its drawing (its rules: tests/world/shipyard_rules_test.cpp).
#include <gtest/gtest.h>
#include <allegro.h>

#include <cstdio>
#include <string>
#include <vector>

#include "cockpit/shipyard.h"
#include "core/game_data.h"
#include "shell/input.h"
#include "shell/shipyard_screen.h"
#include "world/player_ship.h"
#include "tests/unit/test_support.h"

namespace {
TEST(shipyard_selection, moves_and_stops_at_the_edges)
{
    // The items lie in two columns, even ones left and odd ones right, so up and down move by 2
    // and left and right by 1. The result is held within 0 to 9: up from 1 gives 0 and down from 8
    // gives 9. Other keys leave the selection alone.
    struct { int from, key, to; } cases[] = {
        {0, KEY_LEFT, 0}, {1, KEY_LEFT, 0}, {9, KEY_RIGHT, 9}, {8, KEY_RIGHT, 9}, {4, KEY_RIGHT, 5},
        {1, KEY_UP, 0}, {0, KEY_UP, 0}, {5, KEY_UP, 3}, {8, KEY_DOWN, 9}, {9, KEY_DOWN, 9},
        {2, KEY_DOWN, 4}, {3, KEY_A, 3}, {3, KEY_B, 3},
    };
    for (const auto &c : cases)
        EXPECT_EQ(shipyard_move(c.from, c.key), c.to) << c.from << " key " << c.key;
}

// Does nothing, because the tests set the stick themselves with input_feed_joy; it is there to
// give input_feed a function that is not null.
void no_feed() {}

// Puts the feed in place for each joystick test and takes it out again afterwards, so that tests
// which run later do not inherit it.
struct shipyard_joystick_rule : ::testing::Test {
    void SetUp() override { input_feed(no_feed); }
    void TearDown() override { input_feed(nullptr); }
};

// One joystick movement or press gives exactly one command.
TEST_F(shipyard_joystick_rule, joystick_gives_one_command_per_movement)
{
    struct pass {
        int held;        // a joy_control, or -1 for a stick at rest
        int key;         // key read from the buffer in this pass
        int command;     // the key the pass acts on
        int wait_after;
    };
    // The rows form one sequence, as wait is carried from each to the next, so they cannot be
    // reordered freely. A wait of -1 means the stick must come to rest before it gives another
    // command, and 0 means it may give one.
    const pass passes[] = {
        {JOY_RIGHT, 0, 0, -1},            // still held from before the screen opened
        {-1, 0, 0, 0},                    // at rest: the wait ends, no command
        {JOY_RIGHT, 0, KEY_RIGHT, -1},
        {JOY_RIGHT, 0, 0, -1},            // held: nothing more
        {JOY_RIGHT, KEY_S, KEY_S, -1},    // keys still work while waiting
        {-1, 0, 0, 0},
        {JOY_RIGHT, KEY_S, KEY_RIGHT, -1},  // the stick replaces a key of the same pass
        {-1, 0, 0, 0},
        {JOY_BUTTON0, 0, KEY_B, -1},
        {-1, 0, 0, 0},
        {JOY_BUTTON1, 0, KEY_ESC, -1},
        {-1, 0, 0, 0},
        {JOY_UP, 0, KEY_UP, -1},
        {-1, 0, 0, 0},
        {JOY_DOWN, 0, KEY_DOWN, -1},
        {-1, 0, 0, 0},
        {JOY_LEFT, 0, KEY_LEFT, -1},
    };
    int wait = -1;
    int n = 0;
    for (const pass &p : passes) {
        // Lets go of what the previous row held, so that a pass has at most one control down.
        input_feed_release_all();
        if (p.held >= 0)
            input_feed_joy(static_cast<joy_control>(p.held), true);
        joystick_reading r = shipyard_joystick(&wait, p.key);
        EXPECT_EQ(r.scancode, p.command) << "pass " << n;
        EXPECT_EQ(wait, p.wait_after) << "pass " << n;
        n++;
    }
}

TEST_F(shipyard_joystick_rule, joystick_order_is_left_right_up_down_then_buttons)
{
    // Starts at 0, ready for a command, so the result depends only on which of the three held
    // controls is looked at first.
    int wait = 0;
    input_feed_joy(JOY_BUTTON0, true);
    input_feed_joy(JOY_DOWN, true);
    input_feed_joy(JOY_RIGHT, true);
    EXPECT_EQ(shipyard_joystick(&wait, 0).scancode, KEY_RIGHT);
}

TEST(shipyard_texts, values_and_help_lines)
{
    // The fields are filled by position and come back as the texts below: 1234 as the money, 30 as
    // the cargo percentage, then four counts, then three yes or no fields where -1 reads as Yes
    // and 0 as No. The repairs value, 40%, is not among them; it comes from the 40 passed to
    // shipyard_value_text.
    const loadout g = {1234, 30, 2, 5, 6, 7, -1, 0, -1};
    const char *values[YARD_ITEMS] = {"$1234", "30%", "40%", "2", "5", "6", "7", "Yes", "No", "Yes"};
    char text[80];
    for (int i = 0; i < YARD_ITEMS; i++) {
        shipyard_value_text(g, 40, i, text, sizeof text);
        EXPECT_STREQ(text, values[i]) << "item " << i;
    }
    const char *help[YARD_ITEMS] = {
        "", "Cargo is $100 per 10%: b=buy, s=sell", "No damage to repair", "Shields cost $10000 each: b=buy",
        "Missiles cost $100 each: b=buy", "Torpedoes cost $250 each: b=buy", "Mines cost $50 each: b=buy",
        "Proton gun costs $8000: b=buy", "Matter cannon costs $20000: b=buy", "Afterburner costs $3000: b=buy",
    };
    for (int i = 0; i < YARD_ITEMS; i++) {
        // The first argument is the damage, here 0, so the repairs line says there is nothing to
        // repair. The third is the cargo price, which only the cargo line shows.
        shipyard_help_line(0, i, 100, text, sizeof text);
        EXPECT_STREQ(text, help[i]) << "item " << i;
    }
    shipyard_help_line(5, YARD_REPAIRS, 100, text, sizeof text);
    EXPECT_STREQ(text, "Repairs cost $1000 per 10%: b=buy");
    shipyard_help_line(5, YARD_CARGO, 1, text, sizeof text);
    EXPECT_STREQ(text, "Cargo is $1 per 10%: b=buy, s=sell");
}

// Tells whether at least one pixel of the box, edges included, has the colour. That is enough to
// find text without tying the test to the shapes of its letters.
bool has_colour_in(BITMAP *b, int x1, int y1, int x2, int y2, int colour)
{
    for (int y = y1; y <= y2; y++)
        for (int x = x1; x <= x2; x++)
            if (getpixel(b, x, y) == colour)
                return true;
    return false;
}

TEST(shipyard_drawing, underline_values_and_text_line_go_where_they_belong)
{
    world_on_screen on_screen;
    require_game_data();
    BITMAP *b = create_bitmap_ex(8, 640, 480);
    // The panel is 320x200 and centred on the 640x480 bitmap: (640 - 320) / 2 = 160 and (480 -
    // 200) / 2 = 140. The other positions in this test are relative to that corner.
    const int x0 = 160, y0 = 140;
    // The underline lies 24 pixels lower for each row, and a row holds two items: item 3 is in row
    // 1, right column, so y is 73 + 24 = 97 and left is 245.
    struct { int item, left, y; } cases[] = {{0, 105, 73}, {3, 245, 97}, {8, 105, 169}, {9, 245, 169}};
    for (const auto &c : cases) {
        // Wipes the underline of the case before, which could otherwise satisfy the checks for
        // this one.
        clear_to_color(b, 1);
        draw_shipyard(b, game_world->player, c.item, 100, nullptr);
        for (int x = c.left; x <= c.left + 30; x++)
            ASSERT_EQ(getpixel(b, x0 + x, y0 + c.y), 70) << "item " << c.item << " x " << x;
        // The second line of the underline is one pixel shorter at both ends, so its corners are
        // not checked.
        for (int x = c.left + 1; x <= c.left + 29; x++)
            ASSERT_EQ(getpixel(b, x0 + x, y0 + c.y + 1), 70) << "item " << c.item << " x " << x;
    }
    // Values in colour 160 beside each label; nothing of the panel outside its rectangle.
    clear_to_color(b, 1);
    draw_shipyard(b, game_world->player, 0, 100, "Can't sell that");
    for (int row = 0; row < 5; row++) {
        EXPECT_TRUE(has_colour_in(b, x0 + 108, y0 + 57 + 24 * row, x0 + 140, y0 + 72 + 24 * row, 160)) << row;
        EXPECT_TRUE(has_colour_in(b, x0 + 248, y0 + 57 + 24 * row, x0 + 280, y0 + 72 + 24 * row, 160)) << row;
    }
    // "Can't sell that" is 15 characters of 8 pixels, centred on the panel.
    EXPECT_TRUE(has_colour_in(b, x0 + 100, y0 + 192, x0 + 107, y0 + 199, 70));
    // The text is 120 pixels wide and starts at (320 - 120) / 2 = 100, so its last column is 219
    // and nothing in its colour may follow. Together with the check on the first character this
    // pins the centring from both sides.
    EXPECT_FALSE(has_colour_in(b, x0 + 221, y0 + 192, x0 + 300, y0 + 199, 70));
    // These two pixels lie diagonally just outside the panel's top-left and bottom-right corners
    // and must keep the background colour 1.
    EXPECT_EQ(getpixel(b, x0 - 1, y0 - 1), 1);
    EXPECT_EQ(getpixel(b, x0 + 320, y0 + 200), 1);
    destroy_bitmap(b);
}
}
