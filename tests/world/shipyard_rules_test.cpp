// The shipyard's rules: docking, trading, loading and repair.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/datafile_ids.h"
#include "core/game_data.h"
#include "world/events.h"
#include "world/game_state.h"
#include "world/object_list.h"
#include "world/planet.h"
#include "world/player_ship.h"
#include "world/shipyard_rules.h"
#include "world/world.h"

namespace {

// What the shipyard may change: the ship's gear and its damage.
struct holding {
    loadout gear;
    int damage = 0;
};

// The base of each holding in the tables. Gear that is not named here keeps the values of a
// default loadout, so a before and an after differ only where a case says so.
holding goods(int money, int cargo = 0, int damage = 0)
{
    holding h;
    h.gear.money = money;
    h.gear.cargo = cargo;
    h.damage = damage;
    return h;
}

// Takes the holding by value and returns the changed copy, so calls can be nested around goods().
// The cases write -1 for owned and 0 for not owned, and each call sets all three flags.
holding owning(holding h, int proton, int cannon, int afterburner)
{
    h.gear.has_proton_gun = proton;
    h.gear.has_matter_cannon = cannon;
    h.gear.has_afterburner = afterburner;
    return h;
}

// The counts are totals, not additions: a purchase that goes from 99 missiles to 100 needs both
// numbers spelled out. All four are set, so a kind that a case does not use must be given as 0.
holding with_ammo(holding h, int shields, int missiles, int torpedoes, int mines)
{
    h.gear.shields = shields;
    h.gear.missiles = missiles;
    h.gear.torpedoes = torpedoes;
    h.gear.mines = mines;
    return h;
}

// Turns a holding into one line of text, so that a single comparison covers the damage and
// whatever visit_loadout reports, and a failure prints names with values. A loadout field that
// visit_loadout leaves out would not be compared.
std::string show(const holding &h)
{
    std::string text = "damage " + std::to_string(h.damage);
    visit_loadout(h.gear, [&text](const char *name, int value) {
        text += std::string(" ") + name + " " + std::to_string(value);
    });
    return text;
}

// A player's ship without pictures, holding what a case gives it.
struct docked_ship {
    world w;   // of its own: the trades' events go there
    playership ship{start_loadout, nullptr, nullptr, nullptr};

    explicit docked_ship(const holding &h)
    {
        // Replaces the whole starting loadout, so nothing of start_loadout's gear leaks into a
        // case.
        ship.gear = h.gear;
        ship.damage = h.damage;
    }
    holding now() const { return {ship.gear, ship.damage}; }
};

struct trade_case {
    char key;          // 'b' or 's'
    int item;
    int price;         // the planet's cargo price
    holding before;
    holding after;
    const char *message;   // null: no message
};

const char *const afford = "You can't afford that";

// Each row runs on a ship of its own, so the order of rows does not matter. Limits come in pairs:
// 8000 buys the proton gun and leaves 0, 7999 is refused. Where two answers could apply, a row
// settles which one wins: a full hold with 50 money at price 100 hears about the money, while an
// undamaged ship with no money gets no message at all.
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
    for (const trade_case &c : trades) {
        docked_ship d(c.before);
        const char *message = c.key == 'b' ? shipyard_buy(d.w, d.ship, c.item, c.price)
                                           : shipyard_sell(d.w, d.ship, c.item, c.price);
        // Built from the row's before, since the trade may already have changed the ship.
        std::string where = std::string(1, c.key) + " on item " + std::to_string(c.item) +
                            " with " + show(c.before);
        // For a refusal, before and after are the same, so this also checks that a refused trade
        // takes nothing.
        EXPECT_EQ(show(d.now()), show(c.after)) << where;
        // Compares the text, not the pointers, and accepts null only against null, so an
        // unexpected message fails as well as a missing one.
        EXPECT_STREQ(message, c.message) << where;
    }
}

TEST(shipyard_rules, cargo_bought_cheap_and_sold_dear_earns_99_per_10_percent)
{
    // Buying at 1 leaves 999 money and 10 percent cargo; selling that at 100 gives 1099 and an
    // empty hold.
    docked_ship d(goods(1000));
    EXPECT_EQ(shipyard_buy(d.w, d.ship, YARD_CARGO, 1), nullptr);
    EXPECT_EQ(shipyard_sell(d.w, d.ship, YARD_CARGO, 100), nullptr);
    EXPECT_EQ(d.ship.gear.money, 1099);
    EXPECT_EQ(d.ship.gear.cargo, 0);
}

// The price the screen's help line shows is the price the rules take.
TEST(shipyard_rules, the_price_shown_is_the_price_paid)
{
    // Relies on the item numbers from YARD_SHIELDS up to YARD_ITEMS being consecutive. Repairs
    // could not be tested this way: an undamaged ship pays nothing, so its money would not drop to
    // 0.
    for (int item = YARD_SHIELDS; item < YARD_ITEMS; item++) {
        const int price = shipyard_price(item, 100);
        // Exactly the price must be enough and leave 0; one less, below, must be refused. Together
        // they pin the price from both sides.
        docked_ship rich(goods(price));
        EXPECT_EQ(shipyard_buy(rich.w, rich.ship, item, 100), nullptr) << "item " << item;
        EXPECT_EQ(rich.ship.gear.money, 0) << "item " << item;
        docked_ship poor(goods(price - 1));
        EXPECT_STREQ(shipyard_buy(poor.w, poor.ship, item, 100), afford) << "item " << item;
    }
    // Only cargo follows the planet's price; repairs cost a flat 1000, and money has no price.
    EXPECT_EQ(shipyard_price(YARD_CARGO, 37), 37);
    EXPECT_EQ(shipyard_price(YARD_REPAIRS, 37), 1000);
    EXPECT_EQ(shipyard_price(YARD_MONEY, 37), 0);
}

// Planets without pictures: their box is their point, widened by the
// docking reach of 31 pixels.
class docking_reach : public ::testing::Test {
protected:
    // The entries are value-initialized, so their data pointers are null. The extra entry keeps
    // DAT_OBJECT_COUNT itself a valid index.
    std::vector<DATAFILE> no_pictures = std::vector<DATAFILE>(DAT_OBJECT_COUNT + 1);
    // art is shared with the rest of the program, so its pointer is kept here and put back after
    // each test.
    DATAFILE *saved_data = nullptr;
    world w;   // a new planet takes the next planet type of this world
    object_list *planets = nullptr;

    void SetUp() override
    {
        saved_data = art.data;
        // Must come before any planet is created, so that no planet meets the real pictures.
        art.data = no_pictures.data();
        planets = list_create();
    }
    void TearDown() override
    {
        list_destroy(planets);
        // Comes after the list is destroyed, and must not be skipped: no_pictures dies with the
        // fixture and art.data would be left dangling.
        art.data = saved_data;
    }
    void add_planet(int type, int x_pixels)
    {
        planet *p = new planet(w);
        // Overrides the type the planet took from the world, so a case can choose its own.
        p->planet_type = type;
        list_add_at(planets, p, x_pixels * PIXEL, 1000 * PIXEL);
    }
};

TEST_F(docking_reach, the_planet_within_31_pixels_decides)
{
    // The planet stands at x 1000. Ships at 970 and 1030, 30 pixels away, reach it; those at 969
    // and 1031, 31 away, do not, so the limit itself is out of range. Type 3 is in range but
    // refuses with a different message, and each refusal goes with price 0.
    struct {
        int planet_type, ship_x;
        int price;
        const char *refusal;
    } cases[] = {
        {1, 1000, 100, nullptr},
        {0, 1030, 1, nullptr},
        {4, 970, 100, nullptr},
        {1, 1031, 0, "No planet within range"},
        {1, 969, 0, "No planet within range"},
        {3, 1000, 0, "No shipyards here"},
        {3, 1030, 0, "No shipyards here"},
    };
    for (const auto &c : cases) {
        // Starts each case with an empty list, so that only its own planet can answer. The last
        // list is left to TearDown.
        list_destroy(planets);
        planets = list_create();
        add_planet(c.planet_type, 1000);
        playership ship(start_loadout, nullptr, nullptr, nullptr);
        ship.x = c.ship_x * PIXEL;
        // The same height as the planet, so only the x distance decides.
        ship.y = 1000 * PIXEL;
        const docking d = dock_at(ship, *planets);
        EXPECT_EQ(d.price, c.price) << c.planet_type << " at " << c.ship_x;
        EXPECT_STREQ(d.refusal, c.refusal) << c.planet_type << " at " << c.ship_x;
    }
}

}  // namespace
