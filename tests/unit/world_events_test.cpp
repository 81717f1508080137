// What the world tells about a step besides its sounds: hits, kills,
// treasure taken and trades, each once, with its fields, in the order they
// happened.
#include <string>
#include <vector>

#include "pilots/alien.h"
#include "pilots/script_parser.h"
#include "shell/game_loop.h"
#include "tests/unit/player_fixture.h"
#include "tests/unit/test_support.h"
#include "world/game_state.h"
#include "world/shipyard_rules.h"
#include "world/treasure.h"
#include "world/world_step.h"

namespace {

// Events are provoked by calling collide(), update() or the shipyard functions directly, and in
// the last test by a whole world step. The fixture turns the world's event list into short
// sentences, so a test can compare kinds, fields and order in one go. Objects appear in them under
// the words registered in names, which are matched by address, so an object has to be registered
// before the events are read. The event list is emptied after setting up, so that only the action
// under test is told.
const char idle_script[] = "Speed=0\r\nTurnSpeed=0\r\nWeapon=0\r\nShields=0\r\nRuleCount=0\r\n";

struct named {
    const item *object;
    const char *name;
};

// Indexed by the weapon number, so the words must stay in the order of the WEAPON_ constants.
const char *const weapon_words[WEAPON_COUNT] = {"laser", "proton", "cannon", "missile", "torpedo", "mine"};
const char *const trade_words[] = {"buy", "sell", "repair"};

class WorldEvents : public flight_world {
protected:
    gene_pool pool;
    // A bare item marked as a planet is enough for a collision.
    item rock;
    std::vector<named> names;

    void SetUp() override
    {
        flight_world::SetUp();
        // The length leaves out the terminating zero that sizeof counts.
        ASSERT_TRUE(parse_script(&pool, idle_script, sizeof idle_script - 1));
        rock.kind = KIND_PLANET;
        // The null entry gives events without an originator, such as a mine's hit, the word "none"
        // instead of "?".
        names = {{ship, "player"}, {&rock, "planet"}, {nullptr, "none"}};
        game_world->events.clear();
    }

    alien *enemy(const char *name)
    {
        alien *a = new alien(*game_world, &pool);
        list_add_at(game_world->enemy_list, a, ship->x + 10 * PIXEL, ship->y);
        // Several enemies may share a name, since the lookup goes by address. The tests use this
        // where it doesn't matter which one is meant.
        names.push_back({a, name});
        return a;
    }

    std::string name_of(const item *o) const
    {
        for (const named &n : names)
            if (n.object == o)
                return n.name;
        // An object nobody registered shows up as "?" and fails the comparison in plain sight.
        return "?";
    }

    std::string with(const world_event &e) const
    {
        // This has to come before the lookup below: a bump carries no shot, and its weapon value
        // is a marker without an entry in weapon_words.
        if (!e.shot)
            return e.weapon == BY_BUMP ? "bump" : "a weapon without a shot";
        return name_of(e.shot) + "/" + weapon_words[e.weapon];
    }

    // Every event but the sounds and the panel's changes, as words.
    std::vector<std::string> told() const
    {
        std::vector<std::string> lines;
        for (const world_event &e : game_world->events) {
            switch (e.kind) {
            case EVENT_HIT:
                lines.push_back("hit " + name_of(e.whom) + " by " + name_of(e.by) + " with " + with(e) +
                                " " + std::to_string(e.amount));
                break;
            case EVENT_KILL:
                lines.push_back("kill " + name_of(e.whom) + " by " + name_of(e.by) + " with " + with(e));
                break;
            case EVENT_PICK_UP:
                lines.push_back("pick-up by " + name_of(e.by) + " $" + std::to_string(e.money) + " " +
                                std::to_string(e.amount) + "%");
                break;
            case EVENT_TRADE:
                lines.push_back(std::string(trade_words[e.trade]) + " by " + name_of(e.by) + " " +
                                std::to_string(e.amount) + "% $" + std::to_string(e.money));
                break;
            case EVENT_TUNE: lines.push_back("tune"); break;
            case EVENT_FLASH: lines.push_back("flash"); break;
            case EVENT_GAME_OVER: lines.push_back("game over"); break;
            case EVENT_SOUND:
            case EVENT_PANEL: break;
            }
        }
        return lines;
    }
};

// Where a list of lines stands inside EXPECT_EQ it is wrapped in parentheses, because the
// preprocessor would otherwise split the macro's arguments at the commas between the braces.
typedef std::vector<std::string> lines;

TEST_F(WorldEvents, AShotAtAnEnemyIsAHitAndTheHitThatDestroysItAKill)
{
    struct row {
        const char *what;
        int owner;          // 0 the player, 1 the other enemy, 2 none (a mine)
        int weapon;
        int damage_before;
        lines expected;
    };
    // An enemy is destroyed when its damage reaches 100: 70 + 35 = 105 and 95 + 8 = 103 both bring
    // a kill, while 0 + 8 is only a hit. The last row starts at 100, already a wreck, so the hit
    // is told but no second kill.
    const row rows[] = {
        {"a laser only damages", 0, WEAPON_LASER, 0, {"hit enemy by player with shot/laser 8"}},
        {"the hit that destroys is followed by its kill", 0, WEAPON_MATTER_CANNON, 70,
         {"hit enemy by player with shot/cannon 35", "kill enemy by player with shot/cannon"}},
        {"another enemy's kill is told as well", 1, WEAPON_LASER, 95,
         {"hit enemy by other with shot/laser 8", "kill enemy by other with shot/laser"}},
        {"a mine has no owner", 2, WEAPON_MINE, 0,
         {"hit enemy by none with shot/mine 100", "kill enemy by none with shot/mine"}},
        {"a shot into the wreck is no second kill", 0, WEAPON_LASER, 100,
         {"hit enemy by player with shot/laser 8"}},
    };
    const alien *other = enemy("other");
    // The order matches the owner codes of the rows: 0, 1 and 2.
    const item *owners[] = {ship, other, nullptr};
    for (const row &r : rows) {
        alien *a = enemy("enemy");
        a->damage = r.damage_before;
        bullet *shot = make_shot(*game_world, r.weapon, 0, 0, 0, owners[r.owner]);
        names.push_back({shot, "shot"});
        game_world->events.clear();
        a->collide(*game_world, *shot);
        a->collide(*game_world, *shot);   // spent: it hits once
        EXPECT_EQ(told(), r.expected) << r.what;
        // The shot was registered last, so this removes its entry. It must go before the next
        // round, when a new object could be given the freed address and be found under the old
        // name.
        names.pop_back();
        delete shot;
    }
}

TEST_F(WorldEvents, APlanetDestroysAnEnemyOnce)
{
    alien *a = enemy("enemy");
    a->damage = 30;
    a->collide(*game_world, *&rock);
    a->collide(*game_world, *&rock);
    // A planet does whatever damage is still missing, 100 - 30 = 70, and the second contact with
    // the wreck tells nothing.
    EXPECT_EQ(told(), (lines{"hit enemy by planet with bump 70", "kill enemy by planet with bump"}));
}

TEST_F(WorldEvents, ThePlayersShipIsHitByShotsAndBumpsAndKilledOnce)
{
    alien *a = enemy("enemy");
    ship->vx = 4 * PIXEL;   // a bump at this speed does 8 % damage
    ship->collide(*game_world, *a);
    laser first(*game_world, 0, 0, 0, a);
    names.push_back({&first, "shot"});
    ship->collide(*game_world, *&first);
    EXPECT_EQ(told(), (lines{"hit player by enemy with bump 8", "hit player by enemy with shot/laser 8"}));

    game_world->events.clear();
    // A laser's 8 on top of 95 passes 100. For the player a kill is followed by the tune and the
    // flash, in that order.
    ship->damage = 95;
    laser second(*game_world, 0, 0, 0, a);
    names.push_back({&second, "second"});
    ship->collide(*game_world, *&second);
    EXPECT_EQ(told(), (lines{"hit player by enemy with second/laser 8", "kill player by enemy with second/laser",
                             "tune", "flash"}));
}

TEST_F(WorldEvents, TreasureTakenIsTold)
{
    require_game_data();   // the player's pick-up shows its pop-up text
    alien *a = enemy("enemy");
    // The first number is cargo in percent and the second is money. The spent one has no life
    // left, so neither ship may pick it up.
    treasure first(30, 200), second(0, 50), spent(10, 10);
    spent.life = 0;
    a->collide(*game_world, *&first);
    ship->collide(*game_world, *&second);
    a->collide(*game_world, *&spent);
    ship->collide(*game_world, *&spent);
    EXPECT_EQ(told(), (lines{"pick-up by enemy $200 30%", "pick-up by player $50 0%"}));
}

TEST_F(WorldEvents, AnEnemysTradesAreToldInTheOrderItMakesThem)
{
    require_game_data();   // the trades show their pop-up texts
    struct row {
        const char *what;
        int buy, sell;
        int money, cargo, damage;
        lines expected;
    };
    // Repairs cost $100 a percent, so $1020 mends 10 of the 20 points and leaves $20, of which $10
    // fills the hold. In the last row there is damage to mend and the buy flag is set, but no
    // money and no room, so nothing is told.
    const row rows[] = {
        {"repair, then buy", -1, 0, 1020, 0, 20, {"repair by enemy 10% $1000", "buy by enemy 100% $10"}},
        {"a full hold sells for 1000", 0, -1, 100, 100, 0, {"sell by enemy 100% $1000"}},
        {"nothing to do is no trade", -1, 0, 0, 100, 5, {}},
    };
    for (const row &r : rows) {
        alien *a = enemy("enemy");
        // The frame is filled in by hand, so that update() finds a planet 20 pixels away and the
        // flags just as the row gives them.
        a->frame.planet_gap = 20 * PIXEL;
        a->frame.buy_flag = r.buy;
        a->frame.sell_flag = r.sell;
        a->money = r.money;
        a->cargo = r.cargo;
        a->damage = r.damage;
        game_world->events.clear();
        a->update(*game_world);
        EXPECT_EQ(told(), r.expected) << r.what;
    }
}

TEST_F(WorldEvents, ThePlayersShipyardTradesAreTold)
{
    ship->gear.money = 5000;
    ship->gear.cargo = 95;
    ship->damage = 5;
    // A purchase is cut to the room left: from 95 only 5 percent fits, yet the full price of $12
    // is told. The sale afterwards takes 10 percent.
    shipyard_buy(*game_world, *ship, YARD_CARGO, 12);
    shipyard_sell(*game_world, *ship, YARD_CARGO, 30);
    // The price passed for repairs is 0, but the event tells $1000 for the 5 percent mended.
    shipyard_buy(*game_world, *ship, YARD_REPAIRS, 0);
    shipyard_buy(*game_world, *ship, YARD_REPAIRS, 0);   // nothing left to repair
    EXPECT_EQ(told(), (lines{"buy by player 5% $12", "sell by player 10% $30", "repair by player 5% $1000"}));
}

// One world step: the player's shot reaches two enemies and a treasure lies
// between the player and them; the shot hits one, the treasure goes to the
// player, whose contact comes first.
TEST_F(WorldEvents, AWorldStepTellsEachThingOnce)
{
    require_game_data();
    // Equal boxes and radii for everything leave the positions to decide which objects touch.
    auto sized = [](item *o) {
        o->half_w = o->half_h = 8 * PIXEL;
        o->radius = 8;
    };
    alien *first = enemy("enemy");
    // Both enemies stand on the same spot, so the shot reaches both and must be spent on the
    // first.
    alien *second = enemy("enemy");
    sized(first);
    sized(second);
    sized(ship);
    laser *shot = new laser(*game_world, 0, 0, 0, ship);
    sized(shot);
    list_add_at(game_world->projectile_list, shot, first->x, first->y);
    names.push_back({shot, "shot"});
    treasure *loot = new treasure(0, 50);
    sized(loot);
    // The treasure lies 5 pixels from the player and 5 from the enemies, within reach of either
    // side.
    list_add_at(game_world->treasure_list, loot, ship->x + 5 * PIXEL, ship->y);
    game_world->carried.player_pass_counter = 0;   // the player meets treasure this step
    game_world->carried.enemy_pass_counter = 1;    // and so do the enemies
    world_step(*game_world, controls{}, 1);
    // The order counts as well: the player's contacts are settled before the shots', so the
    // pick-up is told first.
    EXPECT_EQ(told(), (lines{"pick-up by player $50 0%", "hit enemy by player with shot/laser 8"}));
}

}  // namespace
