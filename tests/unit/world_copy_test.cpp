// A world is a value: a copy goes on exactly as the original would, and two
// worlds stepped in two threads at once end where they end stepped one after
// the other. The worlds are real games: Guru's ships with the start-up
// pictures, the player's ship fighting, laying mines and firing missiles, so
// that shots of every owner, mines and treasure are in flight.
#include <gtest/gtest.h>

#include <cstdint>
#include <thread>
#include <vector>

#include "cockpit/star_field.h"
#include "pilots/alien.h"
#include "pilots/gene.h"
#include "shell/autopilot.h"
#include "shell/pilot_dialog.h"
#include "shell/state_hash.h"
#include "tests/unit/test_support.h"
#include "world/planet.h"
#include "world/player_ship.h"
#include "world/projectiles.h"
#include "world/sprites.h"
#include "world/world.h"
#include "world/world_step.h"

namespace {

const gene_pool &guru()
{
    static gene_pool pool;
    static bool loaded = false;
    if (!loaded) {
        require_sprites();
        loaded = load_preset_pilot(&pool, 3) != 0;
    }
    return pool;
}

// A game as it begins, from the seed: the stars drawn, 32 planets, 16 of
// Guru's ships, and a ship with mines and missiles to spend.
void begin(world &w, std::uint64_t seed)
{
    w.random.state = seed;
    w.pilots = &guru();
    w.player = new playership(start_loadout, art.ship_thrust_images, art.ship_afterburner_images,
                              art.ship_idle_images);
    w.player->gear.mines = 1000;
    w.player->gear.missiles = 1000;
    star_field stars;
    scatter_stars(&stars, *w.player, w.random);
    for (int i = 0; i < 32; i++)
        list_add_random(w, w.planet_list, new planet(w), w.player);
    while (w.enemy_list->count < 16)
        list_add_random(w, w.enemy_list, new alien(w, w.pilots), w.player);
}

// The player's controls on a tick: fighting, and every 40 ticks a mine and
// from the 20th a missile: chosen with fire let go until the laser's
// cooldown has run out, fired, let go, back to the laser. All of it is read
// from the world as it stands.
controls flight(const world &w, long tick)
{
    controls c = autopilot_step(PLAYER_FIGHT, w, tick);
    int phase = static_cast<int>(tick % 20);
    if (phase <= 13)
        c.weapon_chosen = tick % 40 < 20 ? WEAPON_MINE : WEAPON_MISSILE;
    if (phase <= 13 && phase != 11)
        c.fire = false;
    if (phase == 14)
        c.weapon_chosen = WEAPON_LASER;
    return c;
}

// One tick as the game plays it: the step, the events handed on, the
// ship repaired (so it stays in play) and one lost enemy made good.
void tick(world &w, long t)
{
    world_step(w, flight(w, t), 1);
    w.events.clear();
    w.player->damage = 0;
    if (w.enemy_list->count < 16)
        list_add_random(w, w.enemy_list, new alien(w, w.pilots), w.player);
}

// The first of the hashes where two runs part, or -1.
long parting(const std::vector<std::uint64_t> &a, const std::vector<std::uint64_t> &b)
{
    for (std::size_t k = 0; k < a.size() || k < b.size(); k++)
        if (k >= a.size() || k >= b.size() || a[k] != b[k])
            return static_cast<long>(k);
    return -1;
}

std::vector<std::uint64_t> hashes_of(world &w, long from, long ticks, long every)
{
    std::vector<std::uint64_t> hashes;
    for (long t = from; t < from + ticks; t++) {
        tick(w, t);
        if ((t + 1) % every == 0)
            hashes.push_back(world_state_hash(w));
    }
    return hashes;
}

int count_of(const object_list *list, bool (*is)(const item *))
{
    int n = 0;
    for (int k = 0; k < list->count; k++)
        n += is(list->items[k]) ? 1 : 0;
    return n;
}

bool is_mine(const item *o) { return static_cast<const bullet *>(o)->weapon == WEAPON_MINE; }
bool is_missile(const item *o) { return static_cast<const bullet *>(o)->weapon == WEAPON_MISSILE; }
bool is_enemy_shot(const item *o)
{
    const item *owner = static_cast<const bullet *>(o)->owner;
    return owner && dynamic_cast<const alien *>(owner);
}

bool shares_an_object(const world &a, const world &b)
{
    const object_list *lists_a[] = {a.enemy_list, a.planet_list, a.projectile_list, a.effect_list, a.treasure_list};
    const object_list *lists_b[] = {b.enemy_list, b.planet_list, b.projectile_list, b.effect_list, b.treasure_list};
    for (const object_list *la : lists_a)
        for (int i = 0; i < la->count; i++)
            for (const object_list *lb : lists_b)
                for (int j = 0; j < lb->count; j++)
                    if (la->items[i] == lb->items[j])
                        return true;
    return a.player == b.player;
}

}  // namespace

// The copy is taken with mines, missiles and the enemies' shots in flight
// and the player's last mine set; the original is then played on and freed
// before the copy plays, so that a pointer left in the copy to an object
// of the original is a fault the address sanitizer sees, and a copy that
// plays differently shows in the hashes.
TEST(world_copy, goes_on_exactly_as_the_original)
{
    world *original = new world;
    begin(*original, 26);
    long t = 0;
    for (; t < 3000; t++) {
        tick(*original, t);
        const object_list *shots = original->projectile_list;
        // The mine laid on this tick lies under the ship, spared only as the
        // last one: a copy that lost track of it would be hit by it.
        if (t > 600 && original->player->mine_grace == 7 && count_of(shots, is_mine) >= 2 &&
            count_of(shots, is_missile) >= 1 && count_of(shots, is_enemy_shot) >= 1 &&
            original->treasure_list->count > 0)
            break;
    }
    ASSERT_LT(t, 3000) << "no moment with mines, missiles, enemy shots and treasure in flight";
    t++;

    world copy(*original);
    EXPECT_FALSE(shares_an_object(*original, copy));
    EXPECT_EQ(world_state_hash(copy), world_state_hash(*original));

    const std::vector<std::uint64_t> expected = hashes_of(*original, t, 4000, 50);
    delete original;
    EXPECT_EQ(parting(hashes_of(copy, t, 4000, 50), expected), -1) << "hashes taken every 50 ticks";
}

// A copy of a copy, and a copy taken while an event still names a shot:
// the event comes over naming the copy's shot.
TEST(world_copy, pending_events_name_the_copies_objects)
{
    world w;
    begin(w, 7);
    for (long t = 0; t < 200; t++)
        tick(w, t);
    ASSERT_GT(w.projectile_list->count, 0);
    const item *shot = w.projectile_list->items[0];
    w.events.push_back(world_event{EVENT_HIT});
    w.events.back().shot = shot;
    w.events.back().whom = w.player;
    w.events.back().by = &w.departed_ship;

    world copy(w);
    world copy_of_copy(copy);
    for (const world *c : {&copy, &copy_of_copy}) {
        ASSERT_EQ(c->events.size(), 1u);
        EXPECT_EQ(c->events[0].shot, c->projectile_list->items[0]);
        EXPECT_EQ(c->events[0].whom, c->player);
        EXPECT_EQ(c->events[0].by, &c->departed_ship);
    }
    EXPECT_EQ(world_state_hash(copy_of_copy), world_state_hash(w));
}

// Worlds share nothing writable: stepped in two threads at once they end
// where they end stepped one after the other.
TEST(world_threads, two_games_at_once_end_as_one_after_the_other)
{
    const std::uint64_t seeds[2] = {3, 4};
    std::uint64_t one_after_the_other[2];
    for (int k = 0; k < 2; k++) {
        world w;
        begin(w, seeds[k]);
        one_after_the_other[k] = hashes_of(w, 0, 3000, 3000).back();
    }
    EXPECT_NE(one_after_the_other[0], one_after_the_other[1]);

    std::uint64_t at_once[2] = {};
    world worlds[2];
    for (int k = 0; k < 2; k++)
        begin(worlds[k], seeds[k]);
    std::thread threads[2];
    for (int k = 0; k < 2; k++)
        threads[k] = std::thread([&, k] { at_once[k] = hashes_of(worlds[k], 0, 3000, 3000).back(); });
    for (std::thread &t : threads)
        t.join();
    EXPECT_EQ(at_once[0], one_after_the_other[0]);
    EXPECT_EQ(at_once[1], one_after_the_other[1]);
}
