// The four preset pilots must be a ladder: each level does more harm to a
// passive player's ship than the one below, and the upper levels also trade,
// repair and keep their ships alive. The world runs headless, exactly as
// the game steps it, one tick per pass.
//
// VOIDRAKE_LADDER_TICKS=N runs longer games and prints the table;
// VOIDRAKE_PRESET_DIR=DIR reads the four scripts from DIR, for tuning them;
// VOIDRAKE_LADDER_SEED=S plays the worlds of seeds S, S + 1 and S + 2.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

#include "pilots/alien.h"
#include "pilots/script_parser.h"
#include "shell/commands.h"
#include "shell/input.h"
#include "shell/random.h"
#include "tests/unit/test_support.h"
#include "world/planet.h"
#include "world/player_ship.h"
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
    long player_damage = 0;   // what the enemies did to the player's ship
    int player_hits = 0;
    int shots = 0;
    int lost = 0;             // enemy ships shot down (by each other)
    int crashed = 0;          // enemy ships lost on planets
    int buys = 0;
    int sells = 0;
    long trade_income = 0;
    int repairs = 0;
    int kills = 0;            // by the player's shots

    void add(const arena_result &o)
    {
        player_damage += o.player_damage;
        player_hits += o.player_hits;
        shots += o.shots;
        lost += o.lost;
        crashed += o.crashed;
        buys += o.buys;
        sells += o.sells;
        trade_income += o.trade_income;
        repairs += o.repairs;
        kills += o.kills;
    }
};

struct ship_state {
    int money, cargo, damage, cooldown;
};

std::map<const alien *, ship_state> snapshot()
{
    std::map<const alien *, ship_state> states;
    for (int i = 0; i < enemy_list->count; i++) {
        const alien *a = static_cast<const alien *>(enemy_list->items[i]);
        states[a] = {a->money, a->cargo, a->damage, a->fire_cooldown};
    }
    return states;
}

// An enemy that tells what destroyed it.
int crashes_seen = 0;
int shot_down_seen = 0;

class tracked_alien : public alien {
public:
    using alien::alien;
    void collide(item *other) override
    {
        int was_flying = damage <= 99;
        alien::collide(other);
        if (was_flying && damage > 99)
            (other->kind == KIND_PLANET ? crashes_seen : shot_down_seen)++;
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
        if (b.cooldown == 0 && a->fire_cooldown > 0)
            r.shots++;
        if (a->damage < b.damage)
            r.repairs++;
        if (a->cargo > b.cargo && a->money < b.money)
            r.buys++;
        if (b.cargo > 0 && a->cargo == 0) {
            r.sells++;
            r.trade_income += b.cargo * 10;
        }
    }
}

// How the player's ship behaves: it never moves off its place and never
// dies (its damage is taken away after every tick and summed).
enum player_role {
    SITTING_DUCK,   // visible, does nothing
    HIDDEN,         // cloaked: the enemies fly and trade undisturbed
    TURRET          // spins on the spot, firing the laser as fast as it can
};

int turret_tick = 0;
void no_input() {}
void turret_input()
{
    input_feed_key(KEY_RIGHT, true);
    input_feed_key(KEY_SPACE, (turret_tick++ & 1) == 0);
}

arena_result run_arena(const std::string &text, std::uint64_t seed, int ticks, player_role role)
{
    arena_result r;
    crashes_seen = shot_down_seen = 0;
    gene_pool pool;
    if (!parse_script(&pool, text.data(), text.size()))
        return r;
    // The same world for every preset, whatever ran before in this process.
    set_random_state(seed);
    planet_type_counter = 1;
    player_pass_counter = 0;
    enemy_pass_counter = 0;
    input_feed(role == TURRET ? turret_input : no_input);
    enemy_list = list_create();
    planet_list = list_create();
    projectile_list = list_create();
    effect_list = list_create();
    treasure_list = list_create();
    player = new playership(start_loadout, ship_thrust_images, ship_afterburner_images, ship_idle_images);
    reset_cheats();
    cloak = role == HIDDEN ? -1 : 0;
    for (int i = 0; i < 32; i++)
        list_add_random(planet_list, new planet, player);
    while (enemy_list->count < 16)
        list_add_random(enemy_list, new tracked_alien(&pool), player);

    for (int t = 0; t < ticks; t++) {
        input_refresh();
        auto before = snapshot();
        world_step(1);
        count_changes(before, r);
        if (player->damage > 0) {
            r.player_damage += player->damage;
            r.player_hits++;
            player->damage = 0;
        }
        if (enemy_list->count < 16)
            list_add_random(enemy_list, new tracked_alien(&pool), player);
    }

    r.crashed = crashes_seen;
    r.lost = shot_down_seen;
    r.kills = player->kills;
    list_destroy(enemy_list);
    list_destroy(planet_list);
    list_destroy(projectile_list);
    list_destroy(effect_list);
    list_destroy(treasure_list);
    delete player;
    enemy_list = planet_list = projectile_list = effect_list = treasure_list = nullptr;
    player = nullptr;
    cloak = 0;
    input_feed_release_all();
    input_feed(nullptr);
    return r;
}

TEST(preset_ladder, each_level_is_harder_than_the_one_below)
{
    require_sprites();
    const char *env = std::getenv("VOIDRAKE_LADDER_TICKS");
    int ticks = env ? std::atoi(env) : 3000;
    const char *first_seed = std::getenv("VOIDRAKE_LADDER_SEED");
    std::uint64_t seed0 = first_seed ? std::strtoull(first_seed, nullptr, 10) : 1;
    const std::uint64_t seeds[] = {seed0, seed0 + 1, seed0 + 2};
    arena_result duck[4], hidden[4], turret[4];
    for (int level = 0; level < 4; level++) {
        std::string text = read_preset(preset_files[level]);
        ASSERT_FALSE(text.empty()) << preset_files[level];
        for (std::uint64_t seed : seeds) {
            duck[level].add(run_arena(text, seed, ticks, SITTING_DUCK));
            hidden[level].add(run_arena(text, seed, ticks, HIDDEN));
            turret[level].add(run_arena(text, seed, ticks, TURRET));
        }
    }
    if (env) {
        std::printf("%-10s | sitting duck: %6s %5s %5s %4s %5s | hidden: %4s %4s %6s %5s | turret: %6s %5s %4s\n",
                    "preset", "damage", "hits", "shots", "rep", "crash", "buys", "sell", "income", "crash",
                    "damage", "kills", "rep");
        for (int level = 0; level < 4; level++) {
            const arena_result &d = duck[level], &h = hidden[level], &t = turret[level];
            std::printf("%-10s | sitting duck: %6ld %5d %5d %4d %5d | hidden: %4d %4d %6ld %5d | turret: %6ld %5d %4d\n",
                        preset_files[level], d.player_damage, d.player_hits, d.shots, d.repairs, d.crashed, h.buys,
                        h.sells, h.trade_income, h.crashed, t.player_damage, t.kills, t.repairs);
        }
    }
    for (int level = 1; level < 4; level++) {
        SCOPED_TRACE(preset_files[level]);
        EXPECT_GT(duck[level].player_damage, duck[level - 1].player_damage);
        EXPECT_GT(turret[level].player_damage, turret[level - 1].player_damage);
        // Better pilots keep clear of planets and trade when left alone.
        EXPECT_LT(hidden[level].crashed, hidden[0].crashed);
        EXPECT_GT(hidden[level].sells, hidden[0].sells);
    }
}

}  // namespace
