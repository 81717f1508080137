// The four preset pilots must be a ladder: each level does more harm than
// the one below, both to a player's ship that sits still and to one that
// flies, jinks and shoots back, and the upper levels also trade, repair and
// keep their ships off the planets. The world runs headless, exactly as the
// game steps it, one tick per pass (50 ticks are a second of play).
//
// VOIDRAKE_LADDER_TICKS=N runs longer games and prints the table;
// VOIDRAKE_PRESET_DIR=DIR reads the four scripts from DIR, for tuning them;
// VOIDRAKE_LADDER_SEED=S plays the worlds of seeds S, S + 1 and S + 2.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

#include "core/random.h"
#include "pilots/alien.h"
#include "pilots/script_parser.h"
#include "shell/commands.h"
#include "shell/input.h"
#include "tests/unit/test_support.h"
#include "world/controls.h"
#include "world/game_state.h"
#include "world/planet.h"
#include "world/player_ship.h"
#include "world/projectiles.h"
#include "world/sprites.h"
#include "world/world.h"
#include "world/world_step.h"

namespace {

const char *const preset_files[] = {"NOVICE.BRN", "PILOT.BRN", "MASTER.BRN", "GURU.BRN"};

std::string read_preset(const char *name)
{
    const char *dir = std::getenv("VOIDRAKE_PRESET_DIR");
    std::string path = std::string(dir ? dir : VOIDRAKE_SOURCE_DIR "/assets/pilots") + "/" + name;
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

struct arena_result {
    long player_damage = 0;   // what the enemies did to the player's ship: shots and rams
    long planet_damage = 0;   // the player's own bumps into planets, not counted above
    long ram_damage = 0;      // bumps into enemy ships, counted above too
    int crashed = 0;          // enemy ships lost on planets
    int sells = 0;            // cargo sold at planets
    int repairs = 0;          // ticks on which an enemy bought a repair
    int kills = 0;            // by the player's shots
    int enemy_hits = 0;       // the player's shots that struck an enemy

    void add(const arena_result &o)
    {
        player_damage += o.player_damage;
        planet_damage += o.planet_damage;
        ram_damage += o.ram_damage;
        crashed += o.crashed;
        sells += o.sells;
        repairs += o.repairs;
        kills += o.kills;
        enemy_hits += o.enemy_hits;
    }
};

struct ship_state {
    int cargo, damage;
};

std::map<const alien *, ship_state> snapshot()
{
    std::map<const alien *, ship_state> states;
    for (int i = 0; i < enemy_list->count; i++) {
        const alien *a = static_cast<const alien *>(enemy_list->items[i]);
        states[a] = {a->cargo, a->damage};
    }
    return states;
}

// An enemy that tells what destroyed it.
int crashes_seen = 0;
int player_hits_seen = 0;   // the player's shots that struck an enemy

class tracked_alien : public alien {
public:
    using alien::alien;
    void collide(item *other) override
    {
        int was_flying = damage <= 99;
        if (other->kind == KIND_PROJECTILE && static_cast<bullet *>(other)->owner == player)
            player_hits_seen++;
        alien::collide(other);
        if (was_flying && damage > 99)
            if (other->kind == KIND_PLANET)
                crashes_seen++;
    }
};

void count_changes(const std::map<const alien *, ship_state> &before, arena_result &r)
{
    for (int i = 0; i < enemy_list->count; i++) {
        const alien *a = static_cast<const alien *>(enemy_list->items[i]);
        auto was = before.find(a);
        if (was == before.end())
            continue;
        const ship_state &b = was->second;
        if (a->damage < b.damage)
            r.repairs++;
        if (b.cargo > 0 && a->cargo == 0)
            r.sells++;
    }
}

// How the player's ship behaves. It never dies: its damage is taken away
// after every tick and summed, so a run measures a rate of harm.
enum player_role {
    SITTING_DUCK,   // visible, does nothing
    HIDDEN,         // cloaked: the enemies fly and trade undisturbed
    DOGFIGHTER,     // flies as a careful beginner does: see dogfight_input
    ARMOURED        // the same with two shields and the matter cannon
};

// The player's ship also tells what hurt it, so that its own bumps into
// planets are kept apart from what the enemies did.
long planet_harm_seen = 0;
long ram_harm_seen = 0;

class tracked_player : public playership {
public:
    using playership::playership;
    void collide(item *other) override
    {
        int before = damage;
        playership::collide(other);
        if (other->kind == KIND_PLANET)
            planet_harm_seen += damage - before;
        if (other->kind == KIND_SHIP)
            ram_harm_seen += damage - before;
    }
};

int pixels(world_pos d) { return d / PIXEL; }

// Heading (0 up, 64 right, 256 a turn) from the player's ship towards an item.
int bearing_to(const item *target)
{
    int dx = pixels(wrap_diff(target->x, player->x));
    int dy = pixels(wrap_diff(target->y, player->y));
    // itofix shifts, which a negative offset must not meet: multiply instead.
    return fixtoi(fixatan2(dx * (1 << 16), -dy * (1 << 16))) & 255;
}

// Signed turn from the ship's heading to a bearing, -128 to 127.
int turn_towards(int bearing) { return static_cast<signed char>((bearing - player->heading) & 255); }

int gap_to(const item *target)
{
    int dx = std::abs(pixels(wrap_diff(target->x, player->x)));
    int dy = std::abs(pixels(wrap_diff(target->y, player->y)));
    return std::max(dx, dy) - target->radius - player->radius;
}

// The scripted player: it keeps to a moderate speed, swerves away from a
// planet ahead, jinks hard left or right for half a second in every three
// seconds, and otherwise turns towards the nearest enemy (as the radar
// shows it), letting the engine rest once it is close and turning off before
// it rams it, firing all the time. Nothing cleverer: a real player does at least this well.
int flight_tick = 0;
int flight_weapon_key = KEY_1;
void dogfight_input()
{
    int t = flight_tick++;
    int speed = pixels(std::abs(player->vx) + std::abs(player->vy));
    int turn = 0;
    int cruise = 5;   // pixels per tick
    const item *planet_ahead = nullptr;
    for (int i = 0; i < planet_list->count; i++) {
        const item *p = planet_list->items[i];
        if (gap_to(p) < 90 && std::abs(turn_towards(bearing_to(p))) < 56)
            planet_ahead = p;
    }
    if (planet_ahead) {
        turn = turn_towards(bearing_to(planet_ahead)) > 0 ? -1 : 1;
    } else if (t % 150 < 25) {
        turn = (t / 150) % 2 ? 1 : -1;
    } else {
        const item *nearest = nullptr;
        for (int i = 0; i < enemy_list->count; i++) {
            const item *e = enemy_list->items[i];
            if (!nearest || gap_to(e) < gap_to(nearest))
                nearest = e;
        }
        if (nearest && gap_to(nearest) < 40) {
            int off = turn_towards(bearing_to(nearest));
            turn = off > 0 ? -1 : 1;
        } else if (nearest) {
            int off = turn_towards(bearing_to(nearest));
            turn = off > 3 ? 1 : off < -3 ? -1 : 0;
            if (gap_to(nearest) < 150)
                cruise = 2;   // no more speed while aiming
        }
    }
    input_feed_key(KEY_LEFT, turn < 0);
    input_feed_key(KEY_RIGHT, turn > 0);
    input_feed_key(KEY_UP, speed < cruise && !planet_ahead);
    input_feed_key(flight_weapon_key, true);
    input_feed_key(KEY_SPACE, true);
}

void no_input() {}

arena_result run_arena(const std::string &text, std::uint64_t seed, int ticks, player_role role)
{
    arena_result r;
    crashes_seen = player_hits_seen = 0;
    planet_harm_seen = ram_harm_seen = 0;
    flight_tick = 0;
    gene_pool pool;
    if (!parse_script(&pool, text.data(), text.size()))
        return r;
    // The same world for every preset, whatever ran before in this process.
    set_random_state(seed);
    carried.planet_type_counter = 1;
    carried.player_pass_counter = 0;
    carried.enemy_pass_counter = 0;
    int flies = role == DOGFIGHTER || role == ARMOURED;
    flight_weapon_key = role == ARMOURED ? KEY_3 : KEY_1;
    input_feed(flies ? dogfight_input : no_input);
    create_world(new tracked_player(start_loadout, ship_thrust_images, ship_afterburner_images,
                                     ship_idle_images));
    if (role == ARMOURED) {
        player->shields = 2;
        player->has_matter_cannon = -1;
    }
    reset_cheats();
    cloak = role == HIDDEN ? -1 : 0;
    for (int i = 0; i < 32; i++)
        list_add_random(planet_list, new planet, player);
    while (enemy_list->count < 16)
        list_add_random(enemy_list, new tracked_alien(&pool), player);

    for (int t = 0; t < ticks; t++) {
        input_refresh();
        player_controls = read_controls();
        auto before = snapshot();
        world_step(1);
        count_changes(before, r);
        if (player->damage > 0) {
            r.player_damage += player->damage - planet_harm_seen;
            r.planet_damage += planet_harm_seen;
            r.ram_damage += ram_harm_seen;
            player->damage = 0;
        }
        planet_harm_seen = ram_harm_seen = 0;
        if (enemy_list->count < 16)
            list_add_random(enemy_list, new tracked_alien(&pool), player);
    }

    r.crashed = crashes_seen;
    r.kills = player->kills;
    r.enemy_hits = player_hits_seen;
    destroy_world();
    cloak = 0;
    input_feed_release_all();
    input_feed(nullptr);
    return r;
}

// Per minute of play (3000 ticks) over all the runs of one kind.
long per_minute(long amount, long ticks) { return amount * 3000 / ticks; }
// Seconds until an unshielded ship has taken 100 damage at that rate.
long survival_seconds(long damage, long ticks) { return damage ? 100 * ticks / 50 / damage : 99999; }

void print_table(const arena_result *duck, const arena_result *hidden, const arena_result *flying,
                 const arena_result *armoured, long ticks)
{
    std::printf("per minute: damage to the player (shots and rams), kills by the player (per 10 min), "
                "hits on enemies;\nsurvival in seconds; kills per life (in tenths) of the flying ship; "
                "trade, crashes and repairs over %ld s\n", ticks / 50);
    std::printf("%-10s | sitting: %6s %5s | flying: %6s %5s %5s %5s %5s %5s %6s | armoured: %6s %5s %5s | "
                "hidden: %4s %5s | %4s\n",
                "preset", "damage", "survl", "damage", "survl", "k/10m", "k/lif", "hits", "rams", "planet",
                "damage", "survl", "k/10m", "sell", "crash", "rep");
    for (int level = 0; level < 4; level++) {
        const arena_result &d = duck[level], &f = flying[level], &a = armoured[level], &h = hidden[level];
        std::printf("%-10s | sitting: %6ld %5ld | flying: %6ld %5ld %5ld %5ld %5ld %5ld %6ld | armoured: %6ld %5ld "
                    "%5ld | hidden: %4d %5d | %4d\n",
                    preset_files[level], per_minute(d.player_damage, ticks), survival_seconds(d.player_damage, ticks),
                    per_minute(f.player_damage, ticks), survival_seconds(f.player_damage, ticks),
                    per_minute(10 * f.kills, ticks), f.player_damage ? 1000L * f.kills / f.player_damage : 0,
                    per_minute(f.enemy_hits, ticks), per_minute(f.ram_damage, ticks),
                    per_minute(f.planet_damage, ticks), per_minute(a.player_damage, ticks),
                    survival_seconds(a.player_damage, ticks), per_minute(10 * a.kills, ticks), h.sells, h.crashed,
                    d.repairs + h.repairs + f.repairs + a.repairs);
    }
}

TEST(preset_ladder, each_level_is_harder_than_the_one_below)
{
    require_sprites();
    const char *env = std::getenv("VOIDRAKE_LADDER_TICKS");
    int ticks = env ? std::atoi(env) : 3000;
    const char *first_seed = std::getenv("VOIDRAKE_LADDER_SEED");
    std::uint64_t seed0 = first_seed ? std::strtoull(first_seed, nullptr, 10) : 1;
    const std::uint64_t seeds[] = {seed0, seed0 + 1, seed0 + 2};
    arena_result duck[4], hidden[4], flying[4], armoured[4];
    for (int level = 0; level < 4; level++) {
        std::string text = read_preset(preset_files[level]);
        ASSERT_FALSE(text.empty()) << preset_files[level];
        for (std::uint64_t seed : seeds) {
            duck[level].add(run_arena(text, seed, ticks, SITTING_DUCK));
            hidden[level].add(run_arena(text, seed, ticks, HIDDEN));
            flying[level].add(run_arena(text, seed, ticks, DOGFIGHTER));
            armoured[level].add(run_arena(text, seed, ticks, ARMOURED));
        }
    }
    long all_ticks = static_cast<long>(ticks) * 3;
    if (env)
        print_table(duck, hidden, flying, armoured, all_ticks);
    for (int level = 1; level < 4; level++) {
        SCOPED_TRACE(preset_files[level]);
        EXPECT_GT(duck[level].player_damage, duck[level - 1].player_damage);
        EXPECT_GT(flying[level].player_damage, flying[level - 1].player_damage);
        // Better pilots keep clear of planets and trade when left alone.
        EXPECT_LT(hidden[level].crashed, hidden[0].crashed);
        EXPECT_GT(hidden[level].sells, hidden[0].sells);
    }
    // Yet every level can be played: a beginner outlives the Novices for
    // minutes and shoots some of them down, and even the Gurus leave a ship
    // that keeps moving more than a few seconds (about half a minute as tuned).
    EXPECT_GE(survival_seconds(flying[0].player_damage, all_ticks), 120);
    EXPECT_GT(flying[0].kills, 0);
    EXPECT_GE(survival_seconds(flying[3].player_damage, all_ticks), 10);
    // The player's laser wins more fights against the lowest level than
    // against the highest, for the same harm taken.
    EXPECT_GT(static_cast<long>(flying[0].kills) * flying[3].player_damage,
              static_cast<long>(flying[3].kills) * flying[0].player_damage);
}

}  // namespace
