// The four preset pilots must be a ladder: each level does more harm than
// the one below to a player's ship flown by every autopilot behaviour (sit,
// cruise, circle, flee, fight), each level's shots need about the time of
// its band to deal an unshielded ship 100 damage, a ship that fights back
// shoots the lower levels down more often, and the upper levels also trade
// and keep their ships off the planets. The world runs headless, exactly as
// the game steps it, one tick per pass (50 ticks are a second of play).
// A few short games per behaviour keep the test quick: the bands below are
// docs/playing.md's, widened for that; voidrake-arena --player all --seeds 8
// measures the real table.
//
// VOIDRAKE_LADDER_TICKS=N runs longer games and prints the table;
// VOIDRAKE_PRESET_DIR=DIR reads the four scripts from DIR, for tuning them;
// VOIDRAKE_LADDER_SEED=S plays the worlds of seeds S to S + 3.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

#include "cockpit/star_field.h"
#include "core/random.h"
#include "pilots/alien.h"
#include "pilots/script_parser.h"
#include "shell/autopilot.h"
#include "shell/commands.h"
#include "shell/game_loop.h"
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
    long player_damage = 0;   // what the enemies' shots did to the player's ship
    int crashed = 0;          // enemy ships lost on planets
    int sells = 0;            // cargo sold at planets
    int repairs = 0;          // ticks on which an enemy bought a repair
    int kills = 0;            // by the player's shots
    int enemy_hits = 0;       // the player's shots that struck an enemy

    void add(const arena_result &o)
    {
        player_damage += o.player_damage;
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

std::map<const alien *, ship_state> snapshot(const world &w)
{
    std::map<const alien *, ship_state> states;
    for (int i = 0; i < w.enemy_list->count; i++) {
        const alien *a = static_cast<const alien *>(w.enemy_list->items[i]);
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
    void collide(world &w, item &touched) override
    {
        const item *other = &touched;
        int was_flying = damage <= 99;
        if (other->kind == KIND_PROJECTILE && static_cast<const bullet *>(other)->owner == w.player)
            player_hits_seen++;
        alien::collide(w, touched);
        if (was_flying && damage > 99)
            if (other->kind == KIND_PLANET)
                crashes_seen++;
    }
};

void count_changes(const world &w, const std::map<const alien *, ship_state> &before, arena_result &r)
{
    for (int i = 0; i < w.enemy_list->count; i++) {
        const alien *a = static_cast<const alien *>(w.enemy_list->items[i]);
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

// How the player's ship behaves: one of the autopilot's behaviours, or
// cloaked and sitting, so that the enemies fly and trade undisturbed. It
// never dies: its damage is taken away after every tick and summed, so a
// run measures a rate of harm.
enum { HIDDEN = PLAYER_BEHAVIOURS };

// The player's ship also tells what hurt it: only the enemies' shots count,
// not its own bumps into planets and ships, whose damage comes from its own
// speed.
long shot_harm_seen = 0;

class tracked_player : public playership {
public:
    using playership::playership;
    void collide(world &w, item &other) override
    {
        int before = damage;
        playership::collide(w, other);
        if (other.kind == KIND_PROJECTILE)
            shot_harm_seen += damage - before;
    }
};



arena_result run_arena(const std::string &text, std::uint64_t seed, int ticks, int role)
{
    arena_result r;
    crashes_seen = player_hits_seen = 0;
    shot_harm_seen = 0;
    int flight_behaviour = role == HIDDEN ? PLAYER_SIT : role;
    gene_pool pool;
    if (!parse_script(&pool, text.data(), text.size()))
        return r;
    // The same world for every preset, whatever ran before in this process.
    world w;
    w.random.state = seed;
    w.player = new tracked_player(start_loadout, art.ship_thrust_images, art.ship_afterburner_images,
                                  art.ship_idle_images);
    scatter_stars(&view_stars, *w.player, w.random);   // its draws, as a game's start makes them
    w.cloak = role == HIDDEN ? -1 : 0;
    for (int i = 0; i < 32; i++)
        list_add_random(w, w.planet_list, new planet(w), w.player);
    while (w.enemy_list->count < 16)
        list_add_random(w, w.enemy_list, new tracked_alien(w, &pool), w.player);

    for (int t = 0; t < ticks; t++) {
        // The autopilot flies the ship, filling the controls a person's keys would.
        controls flight = autopilot_step(flight_behaviour, w, t);
        auto before = snapshot(w);
        world_step(w, flight, 1);
        w.events.clear();
        count_changes(w, before, r);
        r.player_damage += shot_harm_seen;
        shot_harm_seen = 0;
        w.player->damage = 0;
        if (w.enemy_list->count < 16)
            list_add_random(w, w.enemy_list, new tracked_alien(w, &pool), w.player);
    }

    r.crashed = crashes_seen;
    r.kills = w.player->kills;
    r.enemy_hits = player_hits_seen;
    return r;
}

// Seconds until an unshielded ship has taken 100 damage at that rate.
long survival_seconds(long damage, long ticks) { return damage ? 100 * ticks / 50 / damage : 99999; }
// Kills per ten minutes of play (30000 ticks).
long kills_per_10_minutes(long kills, long ticks) { return kills * 30000 / ticks; }

// docs/playing.md's bands of seconds to 100 damage, for sit, cruise, circle and
// fight, and the fewest kills per ten minutes of a ship that fights.
struct level_band {
    long shortest, longest;
    long fight_kills;
};
const level_band bands[4] = {{8 * 60, 30 * 60, 20}, {150, 300, 10}, {60, 150, 3}, {25, 60, 0}};

void print_table(const arena_result (*runs)[PLAYER_BEHAVIOURS + 1], long ticks)
{
    std::printf("seconds to 100 damage (kills per 10 minutes) by behaviour; trade and crashes when hidden\n");
    for (int level = 0; level < 4; level++) {
        std::printf("%-10s", preset_files[level]);
        for (int b = 0; b < PLAYER_BEHAVIOURS; b++)
            std::printf(" | %s %5ld (%3ld)", player_behaviour_name(b),
                        survival_seconds(runs[level][b].player_damage, ticks),
                        kills_per_10_minutes(runs[level][b].kills, ticks));
        std::printf(" | sells %d crashes %d\n", runs[level][HIDDEN].sells, runs[level][HIDDEN].crashed);
    }
}

TEST(preset_ladder, each_level_is_harder_than_the_one_below_however_the_ship_flies)
{
    require_sprites();
    const char *env = std::getenv("VOIDRAKE_LADDER_TICKS");
    int ticks = env ? std::atoi(env) : 8000;
    const char *first_seed = std::getenv("VOIDRAKE_LADDER_SEED");
    std::uint64_t seed0 = first_seed ? std::strtoull(first_seed, nullptr, 10) : 1;
    const std::uint64_t seeds[] = {seed0, seed0 + 1, seed0 + 2, seed0 + 3};
    arena_result runs[4][PLAYER_BEHAVIOURS + 1];
    for (int level = 0; level < 4; level++) {
        std::string text = read_preset(preset_files[level]);
        ASSERT_FALSE(text.empty()) << preset_files[level];
        for (std::uint64_t seed : seeds)
            for (int role = 0; role <= HIDDEN; role++)
                runs[level][role].add(run_arena(text, seed, ticks, role));
    }
    long all_ticks = static_cast<long>(ticks) * 4;
    if (env)
        print_table(runs, all_ticks);
    for (int level = 0; level < 4; level++) {
        SCOPED_TRACE(preset_files[level]);
        for (int b : {PLAYER_SIT, PLAYER_CRUISE, PLAYER_CIRCLE, PLAYER_FIGHT}) {
            SCOPED_TRACE(player_behaviour_name(b));
            long seconds = survival_seconds(runs[level][b].player_damage, all_ticks);
            // A few short games scatter: the band, a half wider each way.
            EXPECT_GE(seconds, bands[level].shortest * 2 / 3);
            EXPECT_LE(seconds, bands[level].longest * 3 / 2);
        }
        EXPECT_GE(kills_per_10_minutes(runs[level][PLAYER_FIGHT].kills, all_ticks), bands[level].fight_kills);
        if (level == 0)
            continue;
        for (int b = 0; b < PLAYER_BEHAVIOURS; b++) {
            SCOPED_TRACE(player_behaviour_name(b));
            // A fleeing ship takes a few hits a game from the lower levels,
            // too few to tell apart in games this short.
            if (b == PLAYER_FLEE && level < 3)
                EXPECT_GE(runs[level][b].player_damage, runs[level - 1][b].player_damage);
            else
                EXPECT_GT(runs[level][b].player_damage, runs[level - 1][b].player_damage);
        }
        // Better pilots keep clear of planets and trade when left alone.
        EXPECT_LT(runs[level][HIDDEN].crashed, runs[0][HIDDEN].crashed);
        EXPECT_GT(runs[level][HIDDEN].sells, runs[0][HIDDEN].sells);
    }
    // The player's laser wins more fights against the lowest level than
    // against the highest, for the same harm taken.
    const arena_result &low = runs[0][PLAYER_FIGHT], &high = runs[3][PLAYER_FIGHT];
    EXPECT_GT(static_cast<long>(low.kills) * high.player_damage,
              static_cast<long>(high.kills) * low.player_damage);
}

}  // namespace
