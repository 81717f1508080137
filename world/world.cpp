/*
 * Builds, deep-copies and frees a game world, and moves its generator state and counters in and
 * out. Copying takes two passes: the lists and the ship are cloned first while a map records each
 * old address with its clone, then the pointers between objects are translated through that map.
 */
#include "world/world.h"

#include <unordered_map>

#include "world/player_ship.h"
#include "world/projectiles.h"

world::world()
{
    enemy_list = list_create();
    planet_list = list_create();
    projectile_list = list_create();
    effect_list = list_create();
    treasure_list = list_create();
}

world::~world()
{
    list_destroy(enemy_list);
    list_destroy(planet_list);
    list_destroy(projectile_list);
    list_destroy(effect_list);
    list_destroy(treasure_list);
    delete player;
}

namespace {

// The old address of every object of the original and its clone.
struct object_map {
    std::unordered_map<const item *, item *> copy_of;

    // Null is never a key, so a null pointer comes back null.
    const item *moved(const item *object) const
    {
        auto found = copy_of.find(object);
        return found == copy_of.end() ? object : found->second;
    }

    object_list *copy(const object_list *from)
    {
        object_list *to = list_create();
        to->capacity = from->capacity;
        to->count = from->count;
        // Sized by capacity, not count: with capacity 8 and count 3, eight slots are allocated,
        // three are filled and the other five stay uninitialised.
        to->items = to->capacity ? new item *[to->capacity] : nullptr;
        for (int k = 0; k < from->count; k++) {
            to->items[k] = from->items[k]->clone();
            copy_of[from->items[k]] = to->items[k];
        }
        return to;
    }
};

}  // namespace

world::world(const world &o)
    : game_over(o.game_over), message(o.message), cloak(o.cloak), invulnerable(o.invulnerable),
      cheated(o.cheated), carried(o.carried), random(o.random), events(o.events), pilots(o.pilots),
      gene_cursor(o.gene_cursor)
{
    object_map map;
    // The departed ship is a member and in no list, so it needs its own entry; otherwise shots of
    // dead ships would point into the original world.
    map.copy_of[&o.departed_ship] = &departed_ship;
    enemy_list = map.copy(o.enemy_list);
    planet_list = map.copy(o.planet_list);
    projectile_list = map.copy(o.projectile_list);
    effect_list = map.copy(o.effect_list);
    treasure_list = map.copy(o.treasure_list);
    if (o.player) {
        player = static_cast<playership *>(o.player->clone());
        map.copy_of[o.player] = player;
        player->last_mine = map.moved(player->last_mine);
    }
    // Must follow the player's entry in the map, since a shot's owner may be the player. Every
    // entry of this list has to be a bullet for the cast to hold.
    for (int k = 0; k < projectile_list->count; k++) {
        bullet *shot = static_cast<bullet *>(projectile_list->items[k]);
        shot->owner = map.moved(shot->owner);
    }
    for (world_event &e : events) {
        e.by = map.moved(e.by);
        e.whom = map.moved(e.whom);
        e.shot = map.moved(e.shot);
    }
    // Keys are addresses, so the table is rebuilt under the new ones instead of copied.
    for (const auto &counted : o.shots_of)
        shots_of[map.moved(counted.first)] = counted.second;
}

carried_state carried_state_of(const world &w) { return {w.random.state, w.carried}; }

// Overwrites only the generator state and the counters; lists, ship and flags stay as they are.
void take_carried_state(world &w, const carried_state &state)
{
    w.random.state = state.random;
    w.carried = state.counters;
}
