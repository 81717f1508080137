// The shipyard's trading rules, its selection moves and its joystick rule.
#include <gtest/gtest.h>
#include <allegro.h>

#include <cstdio>
#include <string>
#include <vector>

#include "cockpit/shipyard.h"
#include "core/game_data.h"
#include "shell/input.h"
#include "shell/shipyard_screen.h"
#include "tests/unit/test_support.h"

namespace {
ship_goods goods(int money, int cargo = 0, int damage = 0)
{
    ship_goods g;
    g.money = money;
    g.cargo = cargo;
    g.damage = damage;
    return g;
}

ship_goods owning(ship_goods g, int proton, int cannon, int afterburner)
{
    g.has_proton_gun = proton;
    g.has_matter_cannon = cannon;
    g.has_afterburner = afterburner;
    return g;
}

ship_goods with_ammo(ship_goods g, int shields, int missiles, int torpedoes, int mines)
{
    g.shields = shields;
    g.missiles = missiles;
    g.torpedoes = torpedoes;
    g.mines = mines;
    return g;
}

std::string show(const ship_goods &g)
{
    char text[200];
    std::snprintf(text, sizeof text, "$%d cargo %d damage %d shields %d m %d t %d mines %d guns %d %d %d",
                  g.money, g.cargo, g.damage, g.shields, g.missiles, g.torpedoes, g.mines,
                  g.has_proton_gun, g.has_matter_cannon, g.has_afterburner);
    return text;
}

struct trade_case {
    char key;          // 'b' or 's'
    int item;
    int price;         // the planet's cargo price
    ship_goods before;
    ship_goods after;
    const char *message;   // null: no message
};

const char *const afford = "You can't afford that";

const trade_case trades[] = {
    // Money and cargo.
    {'b', YARD_MONEY, 100, goods(5000), goods(5000), "You can't buy money, stupid!"},
    {'s', YARD_MONEY, 100, goods(5000), goods(5000), "Can't sell that"},
    {'b', YARD_CARGO, 1, goods(10, 0), goods(9, 10), nullptr},
    {'b', YARD_CARGO, 100, goods(100, 40), goods(0, 50), nullptr},               // exact money
    {'b', YARD_CARGO, 100, goods(99, 40), goods(99, 40), afford},
    {'b', YARD_CARGO, 100, goods(50, 100), goods(50, 100), afford},             // full and poor
    {'b', YARD_CARGO, 100, goods(500, 100), goods(500, 100), "Your cargo hold is full"},
    {'b', YARD_CARGO, 1, goods(500, 95), goods(499, 100), nullptr},              // filled for full price
    {'s', YARD_CARGO, 100, goods(0, 10), goods(100, 0), nullptr},
    {'s', YARD_CARGO, 100, goods(7, 5), goods(107, 0), nullptr},                 // 5 % earns the full price
    {'s', YARD_CARGO, 100, goods(7, 0), goods(7, 0), "You don't have any cargo to sell"},
    // Repairs.
    {'b', YARD_REPAIRS, 100, goods(1000, 0, 35), goods(0, 0, 25), nullptr},
    {'b', YARD_REPAIRS, 100, goods(1500, 0, 5), goods(500, 0, 0), nullptr},      // 5 % costs 1000
    {'b', YARD_REPAIRS, 100, goods(999, 0, 50), goods(999, 0, 50), afford},
    {'b', YARD_REPAIRS, 100, goods(5000, 0, 0), goods(5000, 0, 0), nullptr},     // silent: nothing to do
    {'b', YARD_REPAIRS, 100, goods(0, 0, 0), goods(0, 0, 0), nullptr},
    {'s', YARD_REPAIRS, 100, goods(0, 0, 50), goods(0, 0, 50), "Can't sell that"},
    // Counted goods, with no upper limit.
    {'b', YARD_SHIELDS, 1, goods(10000), with_ammo(goods(0), 1, 0, 0, 0), nullptr},
    {'b', YARD_SHIELDS, 1, goods(9999), goods(9999), afford},
    {'b', YARD_MISSILES, 1, with_ammo(goods(150), 0, 99, 0, 0), with_ammo(goods(50), 0, 100, 0, 0), nullptr},
    {'b', YARD_MISSILES, 1, goods(99), goods(99), afford},
    {'b', YARD_TORPEDOES, 1, goods(250), with_ammo(goods(0), 0, 0, 1, 0), nullptr},
    {'b', YARD_TORPEDOES, 1, goods(249), goods(249), afford},
    {'b', YARD_MINES, 1, with_ammo(goods(60), 0, 0, 0, 7), with_ammo(goods(10), 0, 0, 0, 8), nullptr},
    {'b', YARD_MINES, 1, goods(49), goods(49), afford},
    {'s', YARD_MINES, 1, with_ammo(goods(0), 0, 0, 0, 7), with_ammo(goods(0), 0, 0, 0, 7), "Can't sell that"},
    // Guns and the afterburner: owning is told before the price.
    {'b', YARD_PROTON_GUN, 1, goods(8000), owning(goods(0), -1, 0, 0), nullptr},
    {'b', YARD_PROTON_GUN, 1, goods(7999), goods(7999), afford},
    {'b', YARD_PROTON_GUN, 1, owning(goods(0), -1, 0, 0), owning(goods(0), -1, 0, 0),
     "You already have a proton gun"},
    {'b', YARD_MATTER_CANNON, 1, goods(20000), owning(goods(0), 0, -1, 0), nullptr},
    {'b', YARD_MATTER_CANNON, 1, goods(19999), goods(19999), afford},
    {'b', YARD_MATTER_CANNON, 1, owning(goods(90000), 0, -1, 0), owning(goods(90000), 0, -1, 0),
     "You already have a matter cannon"},
    {'b', YARD_AFTERBURNER, 1, goods(3000), owning(goods(0), 0, 0, -1), nullptr},
    {'b', YARD_AFTERBURNER, 1, goods(2999), goods(2999), afford},
    {'b', YARD_AFTERBURNER, 1, owning(goods(0), 0, 0, -1), owning(goods(0), 0, 0, -1),
     "You already have an afterburner"},
    {'s', YARD_AFTERBURNER, 1, owning(goods(0), 0, 0, -1), owning(goods(0), 0, 0, -1), "Can't sell that"},
};

TEST(shipyard_rules, every_trade_and_refusal)
{
    world_on_screen on_screen;
    for (const trade_case &c : trades) {
        ship_goods g = c.before;
        const char *message = c.key == 'b' ? shipyard_buy(*game_world, &g, c.item, c.price)
                                           : shipyard_sell(*game_world, &g, c.item, c.price);
        std::string where = std::string(1, c.key) + " on item " + std::to_string(c.item) +
                            " with " + show(c.before);
        EXPECT_EQ(show(g), show(c.after)) << where;
        EXPECT_STREQ(message, c.message) << where;
    }
}

TEST(shipyard_rules, cargo_bought_cheap_and_sold_dear_earns_99_per_10_percent)
{
    world_on_screen on_screen;
    ship_goods g = goods(1000);
    EXPECT_EQ(shipyard_buy(*game_world, &g, YARD_CARGO, 1), nullptr);
    EXPECT_EQ(shipyard_sell(*game_world, &g, YARD_CARGO, 100), nullptr);
    EXPECT_EQ(g.money, 1099);
    EXPECT_EQ(g.cargo, 0);
}

TEST(shipyard_selection, moves_and_stops_at_the_edges)
{
    struct { int from, key, to; } cases[] = {
        {0, KEY_LEFT, 0}, {1, KEY_LEFT, 0}, {9, KEY_RIGHT, 9}, {8, KEY_RIGHT, 9}, {4, KEY_RIGHT, 5},
        {1, KEY_UP, 0}, {0, KEY_UP, 0}, {5, KEY_UP, 3}, {8, KEY_DOWN, 9}, {9, KEY_DOWN, 9},
        {2, KEY_DOWN, 4}, {3, KEY_A, 3}, {3, KEY_B, 3},
    };
    for (const auto &c : cases)
        EXPECT_EQ(shipyard_move(c.from, c.key), c.to) << c.from << " key " << c.key;
}

void no_feed() {}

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
    int wait = 0;
    input_feed_joy(JOY_BUTTON0, true);
    input_feed_joy(JOY_DOWN, true);
    input_feed_joy(JOY_RIGHT, true);
    EXPECT_EQ(shipyard_joystick(&wait, 0).scancode, KEY_RIGHT);
}

TEST(shipyard_texts, values_and_help_lines)
{
    ship_goods g = owning(with_ammo(goods(1234, 30, 0), 2, 5, 6, 7), -1, 0, -1);
    const char *values[YARD_ITEMS] = {"$1234", "30%", "0%", "2", "5", "6", "7", "Yes", "No", "Yes"};
    char text[80];
    for (int i = 0; i < YARD_ITEMS; i++) {
        shipyard_value_text(g, i, text, sizeof text);
        EXPECT_STREQ(text, values[i]) << "item " << i;
    }
    const char *help[YARD_ITEMS] = {
        "", "Cargo is $100 per 10%: b=buy, s=sell", "No damage to repair", "Shields cost $10000 each: b=buy",
        "Missiles cost $100 each: b=buy", "Torpedoes cost $250 each: b=buy", "Mines cost $50 each: b=buy",
        "Proton gun costs $8000: b=buy", "Matter cannon costs $20000: b=buy", "Afterburner costs $3000: b=buy",
    };
    for (int i = 0; i < YARD_ITEMS; i++) {
        shipyard_help_line(g, i, 100, text, sizeof text);
        EXPECT_STREQ(text, help[i]) << "item " << i;
    }
    g.damage = 5;
    shipyard_help_line(g, YARD_REPAIRS, 100, text, sizeof text);
    EXPECT_STREQ(text, "Repairs cost $1000 per 10%: b=buy");
    shipyard_help_line(g, YARD_CARGO, 1, text, sizeof text);
    EXPECT_STREQ(text, "Cargo is $1 per 10%: b=buy, s=sell");
}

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
    const int x0 = 160, y0 = 140;
    struct { int item, left, y; } cases[] = {{0, 105, 73}, {3, 245, 97}, {8, 105, 169}, {9, 245, 169}};
    for (const auto &c : cases) {
        clear_to_color(b, 1);
        draw_shipyard(b, *game_world, c.item, 100, nullptr);
        for (int x = c.left; x <= c.left + 30; x++)
            ASSERT_EQ(getpixel(b, x0 + x, y0 + c.y), 70) << "item " << c.item << " x " << x;
        for (int x = c.left + 1; x <= c.left + 29; x++)
            ASSERT_EQ(getpixel(b, x0 + x, y0 + c.y + 1), 70) << "item " << c.item << " x " << x;
    }
    // Values in colour 160 beside each label; nothing of the panel outside its rectangle.
    clear_to_color(b, 1);
    draw_shipyard(b, *game_world, 0, 100, "Can't sell that");
    for (int row = 0; row < 5; row++) {
        EXPECT_TRUE(has_colour_in(b, x0 + 108, y0 + 57 + 24 * row, x0 + 140, y0 + 72 + 24 * row, 160)) << row;
        EXPECT_TRUE(has_colour_in(b, x0 + 248, y0 + 57 + 24 * row, x0 + 280, y0 + 72 + 24 * row, 160)) << row;
    }
    // "Can't sell that" is 15 characters of 8 pixels, centred on the panel.
    EXPECT_TRUE(has_colour_in(b, x0 + 100, y0 + 192, x0 + 107, y0 + 199, 70));
    EXPECT_FALSE(has_colour_in(b, x0 + 221, y0 + 192, x0 + 300, y0 + 199, 70));
    EXPECT_EQ(getpixel(b, x0 - 1, y0 - 1), 1);
    EXPECT_EQ(getpixel(b, x0 + 320, y0 + 200), 1);
    destroy_bitmap(b);
}
}
