// A soak: whole games played in process, faster than real time, by a random
// player against every preset pilot and some generated scripts, with 0 to
// 32 ticks per pass. After every pass the invariants the game relies on are
// checked; the sanitizer build (errors fatal, leaks checked at exit) catches
// any object read after it was destroyed and any undefined arithmetic.
//
// The test command runs a short soak. A long one, e.g. a million ticks:
//
//     VOIDRAKE_SOAK_TICKS=1000000 out/sanitize/tests/voidrake_tests --gtest_filter='Soak.*'
//
// VOIDRAKE_SOAK_SEED picks another random player (the seed is printed when
// an invariant breaks, so a failure can be replayed).
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/datafile_ids.h"
#include "core/game_data.h"
#include "pilots/alien.h"
#include "pilots/gene.h"
#include "pilots/script_parser.h"
#include "shell/commands.h"
#include "shell/game_loop.h"
#include "shell/headless.h"
#include "shell/input.h"
#include "shell/pictures.h"
#include "tests/unit/test_support.h"
#include "world/cargo_price.h"
#include "world/planet.h"
#include "world/player_ship.h"
#include "world/sprites.h"
#include "world/world.h"

namespace {

// The player's own dice, apart from the game's generator so that the world
// sees the same random sequence whatever the player does.
struct dice {
    std::uint64_t state;

    std::uint32_t next()
    {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return static_cast<std::uint32_t>(state >> 16);
    }
    int below(int n) { return static_cast<int>(next() % static_cast<std::uint32_t>(n)); }
    bool one_in(int n) { return below(n) == 0; }
};

long env_number(const char *name, long fallback)
{
    const char *text = std::getenv(name);
    if (!text || !*text)
        return fallback;
    return std::strtol(text, nullptr, 10);
}

// --- generated pilot scripts -------------------------------------------------

const char *const sensor_words[] = {
    "TreasureDir", "PlanetDir", "ShipDir", "PlayerDir", "LaserDir", "MissileDir",
    "TreasureDist", "PlanetDist", "ShipDist", "PlayerDist", "LaserDist", "MissileDist",
    "BuyPlanet", "SellPlanet", "Money", "Cargo", "Damage", "V1", "V2",
};
const char *const steer_words[] = {"Treasure", "Planet", "Ship", "Player", "Laser", "Missile"};
const char *const vote_words[] = {"Left", "Right", "Forwards", "Fire"};
const char operators[] = "=!><}{@";

std::string any_number(dice &d)
{
    static const char *const extremes[] = {"-2147483648", "2147483647", "99999999999", "-1", "0"};
    if (d.one_in(6))
        return extremes[d.below(5)];
    return std::to_string(d.below(400) - 100);
}

std::string operand(dice &d)
{
    return d.one_in(3) ? any_number(d) : sensor_words[d.below(19)];
}

std::string condition_text(dice &d)
{
    return operand(d) + (d.one_in(2) ? " " : "") + operators[d.below(7)] + operand(d);
}

std::string action_text(dice &d)
{
    switch (d.below(3)) {
    case 0: return std::string(vote_words[d.below(4)]) + "=" + any_number(d);
    case 1: return std::string(steer_words[d.below(6)]) + "+" + std::to_string(d.below(8)) + "=" + any_number(d);
    default:
        return std::string(d.one_in(2) ? "V1" : "V2") + "=" +
               (d.one_in(3) ? "-1" : std::to_string(d.below(10)));
    }
}

// A valid script of 1 to 16 genes, the extremes of every range included.
std::string generated_script(dice &d)
{
    std::string text;
    int genes = 1 + d.below(16);
    for (int g = 0; g < genes; g++) {
        int rules = d.one_in(8) ? 99 : d.below(12);
        text += "Speed=" + std::to_string(d.below(3)) + "\r\nTurnSpeed=" + std::to_string(d.below(3)) +
                "\r\nWeapon=" + std::to_string(d.below(3)) + "\r\nShields=" +
                (d.one_in(8) ? std::string("2147483647") : std::to_string(d.below(5))) +
                "\r\nRuleCount=" + std::to_string(rules) + "\r\n";
        for (int r = 0; r < rules; r++) {
            std::string line = condition_text(d);
            if (d.one_in(2))
                line += " & " + condition_text(d);
            for (int a = d.below(4); a > 0; a--)
                line += " " + action_text(d);
            text += line + "\r\n";
        }
    }
    return text;
}

// --- the random player ---------------------------------------------------------

const int weapon_keys[] = {KEY_1, KEY_2, KEY_3, KEY_4, KEY_5, KEY_6};
const char *const cheat_words[] = {"cloaky", "goldrushes", "bravepilots"};
const int shipyard_keys[] = {KEY_LEFT, KEY_RIGHT, KEY_UP, KEY_DOWN, KEY_B, KEY_B, KEY_S};

struct random_player {
    dice d;
    bool held[KEY_MAX] = {};
    bool joy[JOY_CONTROLS] = {};
    int typed = 0;               // typed at the start of the next pass, when nonzero
    std::string typing;          // characters still to type, one per pass
    int nested = 0;              // refreshes inside the current modal loop
    int yard_keys = 0;           // keys to type in that loop before leaving it
    long docked = 0, paused = 0, purchases = 0;
};

random_player *current_player = nullptr;

int readkey_of(char ch)
{
    int scancode = 0;
    if (ch >= 'a' && ch <= 'z')
        scancode = KEY_A + (ch - 'a');
    return scancode << 8 | ch;
}

// Every refresh of input goes through here.
void player_input(int pass_start)
{
    random_player &p = *current_player;
    if (pass_start) {
        p.nested = 0;
        p.yard_keys = p.d.below(12);
        for (int k = 1; k < KEY_MAX; k++)
            input_feed_key(k, p.held[k]);
        for (int c = 0; c < JOY_CONTROLS; c++)
            input_feed_joy(static_cast<joy_control>(c), p.joy[c]);
        if (p.typed)
            input_feed_typed(p.typed);
        p.typed = 0;
        return;
    }
    // Inside a modal loop: let go, type some shipyard keys (buying and
    // selling when docked; ignored by the pause), then get out the way a
    // player does, with Space held and typed, let go again.
    p.nested++;
    if (p.nested == 1) {
        input_feed_release_all();
        return;
    }
    if (p.nested <= 1 + p.yard_keys) {
        int key = shipyard_keys[p.d.below(7)];
        if (key == KEY_B || key == KEY_S)
            p.purchases++;
        input_feed_typed(key << 8);
        return;
    }
    input_feed_release_all();
    if (p.nested % 2 == 0) {
        input_feed_key(KEY_SPACE, true);
        input_feed_typed(KEY_SPACE << 8 | ' ');
    }
}

// A planet with a shipyard near the ship, to dock at now and then.
void park_at_a_shipyard(dice &d)
{
    for (int tries = 0; tries < game_world->planet_list->count; tries++) {
        planet *p = static_cast<planet *>(game_world->planet_list->items[d.below(game_world->planet_list->count)]);
        if (cargo_price(p) > 0) {
            game_world->player->x = p->x;
            game_world->player->y = p->y;
            return;
        }
    }
}

// What the player does before one pass: held keys change now and then.
void choose_input(random_player &p, bool allow_escape)
{
    dice &d = p.d;
    auto hold = [&p](int key, bool down) { p.held[key] = down; };
    if (d.one_in(4)) hold(KEY_LEFT, d.one_in(3));
    if (d.one_in(4)) hold(KEY_RIGHT, d.one_in(3));
    if (d.one_in(4)) hold(KEY_UP, d.one_in(2));
    if (d.one_in(3)) hold(KEY_SPACE, d.one_in(2));
    for (int key : weapon_keys)
        hold(key, false);
    if (d.one_in(10))
        hold(weapon_keys[d.below(6)], true);
    if (d.one_in(6)) p.joy[d.below(JOY_CONTROLS)] = d.one_in(2);
    if (d.one_in(3)) p.joy[JOY_BUTTON1] = false;   // docks: rarely held
    hold(KEY_P, false);
    hold(KEY_ENTER, false);
    hold(KEY_ESC, false);
    if (d.one_in(150)) {
        hold(KEY_P, true);
        p.paused++;
    }
    if (d.one_in(60)) {
        if (d.one_in(2))
            park_at_a_shipyard(d);
        hold(KEY_ENTER, true);
        p.docked++;
    }
    if (allow_escape && d.one_in(4000))
        hold(KEY_ESC, true);
    if (p.typing.empty() && d.one_in(40))
        p.typing = d.one_in(4) ? std::string(1, static_cast<char>('a' + d.below(26))) : cheat_words[d.below(3)];
    if (!p.typing.empty()) {
        p.typed = readkey_of(p.typing[0]);
        p.typing.erase(0, 1);
    }
}

// --- the invariants ------------------------------------------------------------

std::string list_order_fault(const char *name, const object_list *list)
{
    for (int i = 1; i < list->count; i++)
        if (list->items[i - 1]->x > list->items[i]->x)
            return std::string(name) + " list out of x order at " + std::to_string(i);
    return "";
}

std::string ship_fault(const char *who, int damage, int cargo, int money)
{
    if (damage < 0 || damage > 100)
        return std::string(who) + " damage " + std::to_string(damage);
    if (cargo < 0 || cargo > 100)
        return std::string(who) + " cargo " + std::to_string(cargo);
    if (money < 0)
        return std::string(who) + " money " + std::to_string(money);
    return "";
}

// Empty while everything holds after a pass.
std::string invariant_fault(int ticks, int enemies_before)
{
    const struct {
        const char *name;
        const object_list *list;
    } lists[] = {{"enemy", game_world->enemy_list}, {"planet", game_world->planet_list}, {"projectile", game_world->projectile_list},
                 {"effect", game_world->effect_list}, {"treasure", game_world->treasure_list}};
    for (const auto &l : lists) {
        std::string fault = list_order_fault(l.name, l.list);
        if (!fault.empty())
            return fault;
    }
    std::string fault = ship_fault("player", game_world->player->damage, game_world->player->gear.cargo, game_world->player->gear.money);
    for (int i = 0; fault.empty() && i < game_world->enemy_list->count; i++) {
        const alien *a = static_cast<const alien *>(game_world->enemy_list->items[i]);
        fault = ship_fault("enemy", a->damage, a->cargo, a->money);
    }
    if (!fault.empty())
        return fault;
    if (game_world->enemy_list->count < 1 || game_world->enemy_list->count > 16)
        return "enemy count " + std::to_string(game_world->enemy_list->count);
    // A pass without ticks removes nobody and adds one enemy while fewer
    // than sixteen fly: losses are made good one per pass.
    int expected = enemies_before < 16 ? enemies_before + 1 : 16;
    if (ticks == 0 && game_world->enemy_list->count != expected)
        return "enemy count " + std::to_string(game_world->enemy_list->count) + " after a pass without ticks, not " +
               std::to_string(expected);
    if (game_world->planet_list->count != 32)
        return "planet count " + std::to_string(game_world->planet_list->count);
    return "";
}

struct soak_totals {
    long ticks = 0, passes = 0, games = 0, deaths = 0, escapes = 0, trades = 0, too_slow = 0;
};

// What the shipyard changes, to tell that a docking bought or sold.
long goods_sum(const playership &p)
{
    long sum = -p.damage;
    visit_loadout(p.gear, [&sum](const char *, int value) { sum += value; });
    return sum;
}

// Plays games in turn against the pilots (presets 0..3, then the scripts)
// until total_ticks have been simulated, checking the invariants after every
// pass. headless_start must have been called.
void play_games(random_player &player_dice, const std::vector<std::string> &scripts, long total_ticks,
                std::uint64_t seed, soak_totals &done)
{
    const int pilots = 4 + static_cast<int>(scripts.size());
    // Each game runs until the ship is destroyed, Esc, or its share of ticks.
    const long ticks_per_game = total_ticks / (2 * pilots) + 1;
    for (int pilot = 0; done.ticks < total_ticks; pilot = (pilot + 1) % pilots) {
        SCOPED_TRACE("pilot " + std::to_string(pilot) + ", game " + std::to_string(done.games) + ", seed " +
                     std::to_string(seed));
        if (pilot < 4) {
            headless_use_preset(pilot);
        } else {
            headless_use_script(scripts[pilot - 4].data(), scripts[pilot - 4].size());
        }
        ASSERT_TRUE(headless_begin_game());
        headless_set_input_hook(player_input);
        done.games++;
        long game_ticks = 0;
        for (;;) {
            choose_input(player_dice, game_ticks > 500);
            // Passes with no elapsed tick are the most common in the game;
            // now and then the machine falls more than 32 ticks behind, and
            // the game stops with its apology.
            int ticks = player_dice.d.one_in(4) ? 0 : 1 + player_dice.d.below(32);
            if (player_dice.d.one_in(20000))
                ticks = MAX_TICKS_PER_PASS + 1;
            int enemies_before = game_world->enemy_list->count;
            long goods_before = goods_sum(*game_world->player);
            long yard_keys_before = player_dice.purchases;
            if (!headless_pass(ticks)) {
                if (ticks > MAX_TICKS_PER_PASS)
                    done.too_slow++;
                else if (quit_requested)
                    done.escapes++;
                else
                    done.deaths++;
                break;
            }
            ASSERT_LE(ticks, MAX_TICKS_PER_PASS) << "a pass of " << ticks << " ticks did not end the game";
            done.passes++;
            done.ticks += ticks;
            if (player_dice.purchases != yard_keys_before && goods_sum(*game_world->player) != goods_before)
                done.trades++;
            game_ticks += ticks;
            std::string fault = invariant_fault(ticks, enemies_before);
            ASSERT_EQ(fault, "") << "after pass " << done.passes << " (" << ticks << " ticks)";
            if (game_ticks >= ticks_per_game || done.ticks >= total_ticks)
                break;
        }
        headless_set_input_hook(nullptr);
        headless_end_game();
    }
}

}  // namespace

TEST(Soak, RandomPlayerAgainstEveryPilotKeepsTheWorldSound)
{
    require_sprites();
    ASSERT_TRUE(headless_start(nullptr));
    // Also when an assertion ends the test early.
    struct stop_at_end {
        ~stop_at_end()
        {
            headless_set_input_hook(nullptr);
            headless_stop();
            current_player = nullptr;
        }
    } stop;

    // A few minutes at most in the sanitizer build; the long soak is
    // VOIDRAKE_SOAK_TICKS=1000000.
    const long total_ticks = env_number("VOIDRAKE_SOAK_TICKS", 300000);
    const std::uint64_t seed = static_cast<std::uint64_t>(env_number("VOIDRAKE_SOAK_SEED", 20261222));
    // Every run of the test the same, whatever ran before it: a fresh
    // player, and the games' generator as at program start.
    static random_player player_dice;
    player_dice = random_player();
    player_dice.d.state = seed ? seed : 1;
    restore_carried_state(carried_state{});
    current_player = &player_dice;
    headless_set_input_hook(nullptr);

    std::vector<std::string> scripts;
    for (int i = 0; i < 3; i++) {
        scripts.push_back(generated_script(player_dice.d));
        gene_pool pool;
        int parsed = parse_script(&pool, scripts.back().data(), scripts.back().size());
        ASSERT_TRUE(parsed) << scripts.back();
    }

    soak_totals done;
    const int pilots = 4 + static_cast<int>(scripts.size());
    play_games(player_dice, scripts, total_ticks, seed, done);
    if (HasFatalFailure())
        return;
    std::printf("soak: %ld ticks in %ld passes, %ld games (%ld destroyed, %ld left with Esc, %ld too slow), "
                "%ld dockings, %ld pauses, %ld shipyard buy/sell keys, %ld visits that traded\n",
                done.ticks, done.passes, done.games, done.deaths, done.escapes, done.too_slow, player_dice.docked,
                player_dice.paused, player_dice.purchases, done.trades);
    // The soak must have reached what it is for.
    EXPECT_GE(done.games, pilots);
    EXPECT_GT(player_dice.docked, 0);
    EXPECT_GT(player_dice.paused, 0);
    EXPECT_GT(done.trades, 0);
}

namespace {

// The pictures the sprite preparation turns and measures and the world
// draws at any place: the data file check accepts them at any size.
const int free_sized_pictures[] = {
    DAT_LASER_IMAGE, DAT_PROTON_IMAGE, DAT_CANNON_IMAGE, DAT_MISSILE_IMAGE, DAT_TORPEDO_IMAGE,
    DAT_MINE_IMAGE, DAT_GAME_OVER_IMAGE, DAT_PLANET_IMAGE, DAT_PLANET_IMAGE + 1, DAT_PLANET_IMAGE + 2,
    DAT_PLANET_IMAGE + 3, DAT_PLANET_IMAGE + 4, DAT_SHIP_AFTERBURNER, DAT_SHIP_THRUST, DAT_SHIP_IDLE,
    DAT_TREASURE_IMAGE,
};

// While one exists, every free-sized picture of the loaded data file is a
// plain one of the given size and colour (0 is transparent), and the
// picture sets are prepared from them; the real ones come back after.
class odd_pictures {
public:
    odd_pictures(int w, int h, int colour)
    {
        release_sprites();
        for (int n : free_sized_pictures) {
            BITMAP *picture = create_bitmap(w, h);
            clear_to_color(picture, colour);
            saved.push_back(art.data[n].dat);
            art.data[n].dat = picture;
        }
        random_generator from_the_start;
        prepare_sprites(from_the_start);
    }
    ~odd_pictures()
    {
        release_sprites();
        for (std::size_t i = 0; i < saved.size(); i++) {
            destroy_bitmap(static_cast<BITMAP *>(art.data[free_sized_pictures[i]].dat));
            art.data[free_sized_pictures[i]].dat = saved[i];
        }
        random_generator from_the_start;   // the pictures of start-up again
        prepare_sprites(from_the_start);
    }
    odd_pictures(const odd_pictures &) = delete;
    odd_pictures &operator=(const odd_pictures &) = delete;

private:
    std::vector<void *> saved;
};

}  // namespace

TEST(Soak, GamesWithPicturesOfOddSizesStillPlay)
{
    require_sprites();
    struct {
        const char *what;
        int w, h, colour;
    } const shapes[] = {
        {"one pixel", 1, 1, 5},
        {"a tall line", 1, 97, 5},
        {"a wide line", 97, 1, 5},
        {"all transparent", 32, 32, 0},
        {"larger than the world view", 700, 500, 5},
    };
    for (const auto &shape : shapes) {
        SCOPED_TRACE(shape.what);
        odd_pictures pictures(shape.w, shape.h, shape.colour);
        ASSERT_TRUE(headless_start(nullptr));
        struct stop_at_end {
            ~stop_at_end()
            {
                headless_set_input_hook(nullptr);
                headless_stop();
                current_player = nullptr;
            }
        } stop;
        static random_player player_dice;
        player_dice = random_player{};
        player_dice.d.state = 7;
        current_player = &player_dice;
        soak_totals done;
        play_games(player_dice, {}, env_number("VOIDRAKE_SOAK_TICKS", 300000) / 20, 7, done);
        if (HasFatalFailure())
            return;
        EXPECT_GE(done.games, 4);
    }
}
