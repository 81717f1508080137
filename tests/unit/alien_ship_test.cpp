// Enemy ships: construction, the per-tick rules of flight, fire and trade,
// and what touching projectiles, planets and treasure does to them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/datafile_ids.h"
#include "pilots/alien.h"
#include "pilots/enemy_design.h"
#include "pilots/script_parser.h"
#include "shell/game_loop.h"
#include "tests/unit/emitted_sounds.h"
#include "tests/unit/test_support.h"
#include "world/effects.h"
#include "world/game_state.h"
#include "world/player_ship.h"
#include "world/projectiles.h"
#include "world/sprites.h"
#include "world/treasure.h"
#include "world/world.h"
#include "world/world_step.h"

namespace {

// The sounds the ships give, read in the order they were made: the second audible hit of a test is
// sounds[1], each with the sample it plays and its frequency.
emitted_sounds sounds;

std::vector<std::string> script_errors;
// The unnamed last argument receives error.silent and is ignored, so an error marked silent is
// recorded like the others and fails the test just the same.
void record_script_error(int line, const char *text, int)
{
    script_errors.push_back(std::to_string(line) + ": " + text);
}

// A one-gene script: the five header values and the rule lines given.
std::string script(int speed, int turn_speed, int weapon, int shields, const std::vector<std::string> &rules)
{
    // RuleCount comes from the vector's size, so the header cannot disagree with the rule lines
    // that follow. The text ends in a line break, which lets two scripts be joined with + into one
    // text of two genes.
    std::string text = "Speed=" + std::to_string(speed) + "\r\nTurnSpeed=" + std::to_string(turn_speed) +
                       "\r\nWeapon=" + std::to_string(weapon) + "\r\nShields=" + std::to_string(shields) +
                       "\r\nRuleCount=" + std::to_string(rules.size()) + "\r\n";
    for (const std::string &r : rules)
        text += r + "\r\n";
    return text;
}

// Effects of several types share one list, so the predicate picks them apart by their dynamic
// type. Tests that add effects over several rows take the count before and after and compare the
// difference.
int count_of_kind(const object_list *list, bool (*is)(const item *))
{
    int n = 0;
    for (int i = 0; i < list->count; i++)
        n += is(list->items[i]) ? 1 : 0;
    return n;
}

bool is_yippee(const item *i) { return dynamic_cast<const yippee *>(i) != nullptr; }
bool is_explosion(const item *i) { return dynamic_cast<const explosion *>(i) != nullptr; }

// A small world: the five lists and a player's ship next to the enemies, so
// that every sound is loud enough to be heard.
class enemy_world : public ::testing::Test {
protected:
    // Ships keep a raw pointer into the pool's slots (pilot_gene), so the pool must outlive them.
    // As a fixture member it does: TearDown deletes the world before the fixture's own members are
    // destroyed.
    gene_pool pool;

    void SetUp() override
    {
        script_errors.clear();
        game_world = new world;
        // The null image tables let the ship be built without the data file's sprites. Tests that
        // need contact by overlap must therefore give it a size themselves.
        game_world->player = new playership(start_loadout, nullptr, nullptr, nullptr);
        game_world->player->x = 1000 * PIXEL;
        game_world->player->y = 1000 * PIXEL;
    }

    void TearDown() override
    {
        delete game_world;
        // game_world is shared by the whole program; clearing it leaves no pointer to the deleted
        // world until the next SetUp makes a new one.
        game_world = nullptr;
    }

    // An enemy flying the given script, placed near the player, seeing no
    // planet and no ship.
    alien *enemy(const std::string &text)
    {
        script_error error;
        EXPECT_TRUE(parse_script(&pool, text.data(), text.size(), &error)) << text;
        // The message is examined apart from the return value, so a script that parses but still
        // leaves a complaint fails the test too.
        if (error.text[0])
            record_script_error(error.line, error.text, error.silent);
        EXPECT_TRUE(script_errors.empty());
        alien *a = new alien(*game_world, &pool);
        // The constructor picks a random heading; the fixed place and the heading set below make
        // the results repeatable. The ship is 10 pixels right of the player. The enemy list holds
        // it from here on, so callers must not delete it.
        list_add_at(game_world->enemy_list, a, 1010 * PIXEL, 1000 * PIXEL);
        a->heading = 100;
        return a;
    }

    // With no rules nothing votes to turn or fire, so whatever happens to such a ship comes from
    // the fields a test sets or the objects it meets. It is not at rest, though: speed 0 still
    // moves it 1 pixel per tick.
    alien *idle_enemy(int shields = 0) { return enemy(script(0, 0, 0, shields, {})); }
};

// Slots are handed out from 1, not 0, and the genes repeat through them. With two genes, slot 1
// holds the second one (speed 2, turn speed 1, shields 7) and slot 2 the first again. The header
// values become a speed_shift of 4 + speed, so 6 and 4, and a turn_step of turn speed + 1, so 2.
TEST_F(enemy_world, first_enemy_flies_slot_one_and_looks_like_design_one)
{
    enemy_design saved[ENEMY_DESIGNS];
    rotation_table tables[ENEMY_DESIGNS];
    for (int k = 0; k < ENEMY_DESIGNS; k++) {
        // The designs are program-wide art, so they are saved before being pointed at local
        // tables, which die with this test. They go back as soon as both ships exist: each ship
        // took its table pointer and radar colour when it was built, and the checks below read the
        // ships.
        saved[k] = art.enemy_designs[k];
        art.enemy_designs[k].table = &tables[k];
        art.enemy_designs[k].radar_colour = 100 + k;
    }
    std::string two_genes = script(0, 0, 0, 0, {}) + script(2, 1, 2, 7, {});
    ASSERT_TRUE(parse_script(&pool, two_genes.data(), two_genes.size()));

    alien first(*game_world, &pool);
    alien second(*game_world, &pool);
    for (int k = 0; k < ENEMY_DESIGNS; k++)
        art.enemy_designs[k] = saved[k];

    EXPECT_EQ(first.design_slot, 1);
    EXPECT_EQ(first.pilot_gene, pool.slots[1].get());
    EXPECT_EQ(first.design, &tables[1]);
    EXPECT_EQ(first.radar_colour, 101);
    EXPECT_EQ(first.kind, KIND_SHIP);
    EXPECT_EQ(first.speed_shift, 6);
    EXPECT_EQ(first.turn_step, 2);
    EXPECT_EQ(first.shields, 7);
    EXPECT_EQ(first.money, 100);
    EXPECT_EQ(first.cargo, 0);
    EXPECT_EQ(first.fire_cooldown, 0);
    EXPECT_EQ(first.frame.v1, 0);
    EXPECT_EQ(first.frame.v2, 0);
    EXPECT_EQ(first.frame.planet_gap, UNBOUNDED);
    EXPECT_GE(first.heading, 0);
    EXPECT_LE(first.heading, 255);

    EXPECT_EQ(second.design_slot, 2);
    EXPECT_EQ(second.pilot_gene, pool.slots[2].get());
    EXPECT_EQ(second.speed_shift, 4);
    EXPECT_EQ(second.radar_colour, 102);
}

TEST_F(enemy_world, turns_by_the_votes_with_the_tie_rules)
{
    struct row {
        int left, right, forwards;
        int turn;   // -1 left, +1 right, 0 straight on
    };
    const row rows[] = {
        {5, 5, 0, +1},    // left and right tie above forwards: right
        {0, 5, 5, 0},     // right and forwards tie: straight on
        {0, 0, 0, 0},     // no votes: straight on
        {6, 5, 5, -1},    // left beats both strictly
        {5, 0, 5, 0},     // left only ties forwards
        {0, 6, 5, +1},
        {-3, -2, -1, 0},  // all negative, forwards highest
    };
    for (const row &r : rows) {
        std::string rule = "0=0 Left=" + std::to_string(r.left) + " Right=" + std::to_string(r.right) +
                           " Forwards=" + std::to_string(r.forwards);
        alien *a = enemy(script(0, 2, 0, 0, {rule}));
        // Turn speed 2 gives a step of 3. Starting at 1 makes a left turn cross zero: 1 - 3 = -2,
        // and -2 & 255 = 254, so the row with a left turn also checks that headings wrap within 0
        // to 255.
        a->heading = 1;
        EXPECT_EQ(a->update(*game_world), 0);
        EXPECT_EQ(a->heading, (1 + 3 * r.turn) & 255) << rule;
    }
}

TEST_F(enemy_world, flies_its_speed_along_its_heading)
{
    const int pixels_per_tick[] = {1, 2, 4};
    for (int speed = 0; speed < 3; speed++) {
        alien *a = enemy(script(speed, 0, 0, 0, {}));
        // A full turn is 256 headings, so 64 is a quarter turn and the whole movement falls on x.
        // Speeds 0, 1 and 2 double each time: 1, 2 and 4 pixels.
        a->heading = 64;   // right: the sine is exactly 1
        world_pos x0 = a->x, y0 = a->y;
        a->update(*game_world);
        EXPECT_EQ(wrap_diff(a->x, x0), pixels_per_tick[speed] * PIXEL) << speed;
        EXPECT_EQ(a->y, y0);
        EXPECT_EQ(a->vx, 0);
    }
}

TEST_F(enemy_world, fires_only_at_a_ship_dead_ahead_below_100_pixels)
{
    struct row {
        int weapon;
        int fire_vote;
        int ship_dir;
        world_pos ship_gap;
        int cooldown_before;
        int shots;
        int cooldown_after;
    };
    // Gaps are cut down to whole pixels before the comparison, so one unit less than 100 pixels
    // still fires. A shot sets the cooldown in full, with nothing taken off in the same tick. A
    // ship that starts at 1 counts down to 0 and has to wait for the next tick to fire.
    const row rows[] = {
        {0, 1, 0, 100 * PIXEL - 1, 0, 1, 10},   // reads 99 pixels: fires a laser
        {1, 1, 0, 100 * PIXEL - 1, 0, 1, 5},    // proton gun
        {2, 1, 0, 100 * PIXEL - 1, 0, 1, 8},    // matter cannon
        {0, 1, 0, 100 * PIXEL, 0, 0, 0},        // 100 pixels: too far
        {0, 1, 1, 10 * PIXEL, 0, 0, 0},         // slightly to the right: not dead ahead
        {0, 0, 0, 10 * PIXEL, 0, 0, 0},         // no positive fire vote
        {0, -4, 0, 10 * PIXEL, 0, 0, 0},
        {0, 1, 0, 10 * PIXEL, 3, 0, 2},         // still cooling down
        {0, 1, 0, 10 * PIXEL, 1, 0, 0},         // the last tick of cooling fires nothing
    };
    for (const row &r : rows) {
        int before = game_world->projectile_list->count;
        alien *a = enemy(script(0, 0, r.weapon, 0, {"0=0 Fire=" + std::to_string(r.fire_vote)}));
        // update() takes what the pilot sees from the frame, so the target is set here by hand; no
        // real ship has to stand at that place.
        a->frame.ship_dir = r.ship_dir;
        a->frame.ship_gap = r.ship_gap;
        a->fire_cooldown = r.cooldown_before;
        a->update(*game_world);
        EXPECT_EQ(game_world->projectile_list->count - before, r.shots) << "weapon " << r.weapon << " dir " << r.ship_dir;
        EXPECT_EQ(a->fire_cooldown, r.cooldown_after);
        if (r.shots) {
            // New projectiles go to the end of the list, and with no world step run the shots of
            // earlier rows are still in front of it.
            bullet *shot = static_cast<bullet *>(game_world->projectile_list->items[game_world->projectile_list->count - 1]);
            EXPECT_EQ(shot->owner, a);
        }
    }
}

TEST_F(enemy_world, repairs_buys_and_sells_next_to_a_planet)
{
    require_game_data();   // the floating texts use the data file's font
    struct row {
        const char *what;
        world_pos planet_gap;
        int buy, sell;
        int money, cargo, damage;
        int money_after, cargo_after, damage_after;
        int texts;
    };
    const world_pos near = 20 * PIXEL;
    // A repair costs 1000 for 10 damage, needs more than 1010 in hand and at least 10 damage, and
    // repeats within one tick: 2100 pays for two, taking damage from 35 to 15. Cargo is bought at
    // 1 dollar per 10 % and sold at 10 dollars per 1 %. In "repair, then buy", 1020 - 1000 leaves
    // 20, and ten lots fill the hold and leave 10. A tick that buys does not also sell, and each
    // completed trade shows one text.
    const row rows[] = {
        {"1010 buys no repair", near, 0, 0, 1010, 0, 10, 1010, 0, 10, 0},
        {"1011 repairs 10 %", near, 0, 0, 1011, 0, 10, 11, 0, 0, 0},
        {"repairs while money lasts", near, 0, 0, 2100, 0, 35, 100, 0, 15, 0},
        {"damage 9 is never repaired", near, 0, 0, 5000, 0, 9, 5000, 0, 9, 0},
        {"3 dollars buy 30 %", near, -1, 0, 3, 0, 0, 0, 30, 0, 1},
        {"a hold filled to 95 % buys nothing", near, -1, 0, 100, 95, 0, 100, 95, 0, 0},
        {"no money buys nothing", near, -1, 0, 0, 0, 0, 0, 0, 0, 0},
        {"a full hold sells for 1000", near, 0, -1, 100, 100, 0, 1100, 0, 0, 1},
        {"an empty hold sells nothing", near, 0, -1, 100, 0, 0, 100, 0, 0, 0},
        {"buying comes first", near, -1, -1, 100, 50, 0, 95, 100, 0, 1},
        {"repair, then buy", near, -1, 0, 1020, 0, 20, 10, 100, 10, 1},
        {"39 pixels away still trades", 40 * PIXEL - 1, 0, -1, 0, 50, 0, 500, 0, 0, 1},
        {"40 pixels away is too far", 40 * PIXEL, 0, -1, 0, 50, 40, 0, 50, 40, 0},
    };
    for (const row &r : rows) {
        int texts_before = count_of_kind(game_world->effect_list, is_yippee);
        alien *a = idle_enemy();
        a->frame.planet_gap = r.planet_gap;
        a->frame.buy_flag = r.buy;
        a->frame.sell_flag = r.sell;
        a->money = r.money;
        a->cargo = r.cargo;
        a->damage = r.damage;
        a->update(*game_world);
        EXPECT_EQ(a->money, r.money_after) << r.what;
        EXPECT_EQ(a->cargo, r.cargo_after) << r.what;
        EXPECT_EQ(a->damage, r.damage_after) << r.what;
        EXPECT_EQ(count_of_kind(game_world->effect_list, is_yippee) - texts_before, r.texts) << r.what;
    }
}

TEST_F(enemy_world, shields_divide_the_damage_of_a_hit)
{
    struct row {
        int shields;
        int damage_added;
    };
    // The results fit 8 / (shields / 2 + 1) in whole numbers, so shields count in pairs: 2 and 3
    // both give 8 / 2 = 4, and 4 gives 8 / 3 = 2. The largest int is there because adding 1 to it
    // before halving would overflow.
    const row rows[] = {{0, 8}, {1, 8}, {2, 4}, {3, 4}, {4, 2}, {15, 1}, {2147483647, 0}};
    for (const row &r : rows) {
        alien *a = idle_enemy(r.shields);
        laser shot(*game_world, 0, 0, 0, game_world->player);
        a->collide(*game_world, *&shot);
        EXPECT_EQ(a->damage, r.damage_added) << "shields " << r.shields;
        EXPECT_EQ(shot.life, 0);
    }
}

TEST_F(enemy_world, kills_count_only_for_the_players_shots_and_mines)
{
    alien *other = idle_enemy();
    struct row {
        const char *what;
        const item *owner;   // nullptr: a mine
        int damage_before;
        int kills;
    };
    // A laser hit adds 8 to an unshielded ship, and a ship is destroyed above 99: 95 becomes 103,
    // a kill, while 50 becomes 58. The last row starts at 100, already a wreck, so the hit does
    // not cross the limit and counts nothing.
    const row rows[] = {
        {"the player's shot destroys", game_world->player, 95, 1},
        {"a mine destroys", nullptr, 95, 1},
        {"another enemy's shot destroys", other, 95, 0},
        {"the player's shot only damages", game_world->player, 50, 0},
        {"a shot at a wreck is no second kill", game_world->player, 100, 0},
    };
    for (const row &r : rows) {
        alien *a = idle_enemy();
        a->damage = r.damage_before;
        game_world->player->kills = 0;
        bullet shot(*game_world, WEAPON_LASER, 0, r.owner);
        a->collide(*game_world, *&shot);
        EXPECT_EQ(game_world->player->kills, r.kills) << r.what;
    }
}

TEST_F(enemy_world, its_own_shot_does_nothing)
{
    alien *a = idle_enemy();
    laser shot(*game_world, 0, 0, 0, a);
    a->collide(*game_world, *&shot);
    EXPECT_EQ(a->damage, 0);
    // The full life shows that the shot flies on: a ship does not use up its own shot, which
    // starts out where the ship is.
    EXPECT_EQ(shot.life, 48);
    EXPECT_EQ(game_world->effect_list->count, 0);
    EXPECT_TRUE(sounds.empty());
}

TEST_F(enemy_world, hits_during_the_hit_delay_are_silent_unless_they_destroy)
{
    alien *a = idle_enemy();
    laser first(*game_world, 0, 0, 0, game_world->player);
    a->collide(*game_world, *&first);
    EXPECT_EQ(a->hit_delay, 12);
    EXPECT_EQ(count_of_kind(game_world->effect_list, is_explosion), 1);
    ASSERT_EQ(sounds.size(), 1u);
    EXPECT_EQ(sounds[0].object, DAT_MINE_SOUND);
    EXPECT_EQ(sounds[0].frequency, 350);

    // Any value above zero mutes the next hit. Using 5 instead of the 12 just set shows that a
    // muted hit does not restart the delay, though its damage still counts: 8 + 8 = 16.
    a->hit_delay = 5;
    laser second(*game_world, 0, 0, 0, game_world->player);
    a->collide(*game_world, *&second);
    EXPECT_EQ(a->damage, 16);
    EXPECT_EQ(second.life, 0);
    EXPECT_EQ(a->hit_delay, 5);
    EXPECT_EQ(count_of_kind(game_world->effect_list, is_explosion), 1);
    EXPECT_EQ(sounds.size(), 1u);

    matter_cannon finish(*game_world, 0, 0, 0, game_world->player);
    // The delay is still 5 here, so the second explosion and sound come from the destruction
    // alone, which the delay does not hold back.
    a->damage = 90;
    a->collide(*game_world, *&finish);
    EXPECT_EQ(count_of_kind(game_world->effect_list, is_explosion), 2);
    ASSERT_EQ(sounds.size(), 2u);
    EXPECT_EQ(sounds[1].object, DAT_EXPLOSION_SOUND);
    EXPECT_EQ(sounds[1].frequency, 1000);
}

TEST_F(enemy_world, the_hit_delay_counts_down_once_per_tick)
{
    alien *a = idle_enemy();
    a->hit_delay = 2;
    a->update(*game_world);
    EXPECT_EQ(a->hit_delay, 1);
    a->update(*game_world);
    // The third update starts at 0 and must leave it there rather than go below.
    a->update(*game_world);
    EXPECT_EQ(a->hit_delay, 0);
}

TEST_F(enemy_world, a_planet_destroys_it_with_an_explosion)
{
    alien *a = idle_enemy();
    // A bare item with its kind set is enough, because the ship tells what it touched by kind. The
    // explosion comes at the contact; the following update() then returns -1, where a living ship
    // returns 0.
    item rock;
    rock.kind = KIND_PLANET;
    a->collide(*game_world, *&rock);
    EXPECT_EQ(a->damage, 100);
    EXPECT_EQ(count_of_kind(game_world->effect_list, is_explosion), 1);
    ASSERT_EQ(sounds.size(), 1u);
    EXPECT_EQ(sounds[0].object, DAT_EXPLOSION_SOUND);
    EXPECT_EQ(a->update(*game_world), -1);
}

TEST_F(enemy_world, picks_up_treasure_into_a_hold_of_at_most_100)
{
    alien *a = idle_enemy();
    a->cargo = 70;
    // The arguments are cargo, then money. 70 + 50 is cut to 100 and the other 20 is lost, since
    // the treasure is used up whole; the money has no such limit here, 100 + 320 = 420.
    treasure loot(50, 320);
    a->collide(*game_world, *&loot);
    EXPECT_EQ(a->cargo, 100);
    EXPECT_EQ(a->money, 420);
    EXPECT_EQ(loot.life, 0);
}

// Two enemies on one laser, a treasure between the player and one of them:
// in one world step the shot hits once and the treasure pays once, to the
// player, whose contact comes first.
TEST_F(enemy_world, a_used_up_shot_or_taken_treasure_acts_no_more_in_its_step)
{
    require_game_data();   // the player's pick-up shows its pop-up text
    // Sizes are set by hand so that contact does not depend on artwork. With 8 pixels each way the
    // treasure at 1005 overlaps both the player at 1000 and the enemies at 1010, and the enemies'
    // drift of 1 pixel in the step does not part them.
    auto sized = [](item *o) {
        o->half_w = o->half_h = 8 * PIXEL;
        o->radius = 8;
    };
    alien *first = idle_enemy();
    alien *second = new alien(*game_world, &pool);   // flies the same gene
    list_add_at(game_world->enemy_list, second, first->x, first->y);
    sized(first);
    sized(second);
    sized(game_world->player);
    // The shot and the treasure are allocated because they go into the world's lists, and the step
    // takes them out once they are spent. The local shots of the other tests are handed straight
    // to collide() and never enter a list.
    laser *shot = new laser(*game_world, 0, 0, 0, game_world->player);
    sized(shot);
    list_add_at(game_world->projectile_list, shot, 1010 * PIXEL, 1000 * PIXEL);
    treasure *loot = new treasure(0, 50);
    sized(loot);
    list_add_at(game_world->treasure_list, loot, 1005 * PIXEL, 1000 * PIXEL);
    const int player_money = game_world->player->gear.money, enemy_money = first->money + second->money;

    game_world->carried.player_pass_counter = 0;   // the player meets treasure this step
    game_world->carried.enemy_pass_counter = 1;    // and so do the enemies
    world_step(*game_world, controls{}, 1);

    // The sum is checked because it does not matter which enemy the shot strikes: one laser hit
    // adds 8, two would give 16.
    EXPECT_EQ(first->damage + second->damage, 8);
    EXPECT_EQ(game_world->player->gear.money, player_money + 50);
    EXPECT_EQ(first->money + second->money, enemy_money);
    EXPECT_EQ(game_world->projectile_list->count, 0);
    EXPECT_EQ(game_world->treasure_list->count, 0);
}

TEST_F(enemy_world, a_wreck_leaves_treasure_only_when_it_carried_something)
{
    struct row {
        int money, cargo;
        int treasures;
    };
    const row rows[] = {{0, 0, 0}, {100, 0, 1}, {0, 40, 1}, {5, 60, 1}};
    for (const row &r : rows) {
        int before = game_world->treasure_list->count;
        alien *a = idle_enemy();
        a->damage = 100;
        a->money = r.money;
        a->cargo = r.cargo;
        // The wreck stays in the enemy list, as update() reports the end by its return value and
        // does not delete the ship, so its fields can still be read below.
        EXPECT_NE(a->update(*game_world), 0);
        ASSERT_EQ(game_world->treasure_list->count - before, r.treasures);
        if (r.treasures) {
            treasure *t = static_cast<treasure *>(game_world->treasure_list->items[game_world->treasure_list->count - 1]);
            EXPECT_EQ(t->money, r.money);
            EXPECT_EQ(t->cargo, r.cargo);
            EXPECT_EQ(t->x >> PIXEL_SHIFT, a->x >> PIXEL_SHIFT);
        }
        // The load moves into the treasure rather than being copied, so a wreck updated again
        // would have nothing left to drop.
        EXPECT_EQ(a->money, 0);
        EXPECT_EQ(a->cargo, 0);
    }
}

TEST_F(enemy_world, rules_see_money_cargo_and_damage_of_this_tick)
{
    // Turns right only while the copies in the frame say what the ship has.
    alien *a = enemy(script(0, 0, 0, 0, {"Money=77 & Cargo=30 Right=1", "Damage=12 Right=1", "Money=77 V1=9"}));
    a->money = 77;
    a->cargo = 30;
    a->damage = 12;
    a->heading = 10;
    a->update(*game_world);
    // Both of the first two rules vote right, yet the ship turns by a single step, 1 at turn speed
    // 0: votes choose the direction, not the amount.
    EXPECT_EQ(a->heading, 11);
    // The test set the ship's own money, not the frame's, so the 77 here was copied in by update()
    // before the rules ran.
    EXPECT_EQ(a->frame.money, 77);
    EXPECT_EQ(a->frame.v1, 9);
}

}  // namespace
