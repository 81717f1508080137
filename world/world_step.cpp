#include "world/world_step.h"

#include "world/game_state.h"
#include "world/geometry.h"
#include "world/list_walk.h"
#include "world/player_ship.h"
#include "world/sensing_ship.h"
#include "world/sensor_search.h"
#include "world/world.h"

namespace {

const world_pos SWEEP_REACH = 50 * PIXEL;

// The counters run for the life of the program; an unsigned step keeps their
// eventual wrap defined, and the low bits keep their cadence through it.
void count_pass(int &counter)
{
    counter = static_cast<int>(static_cast<unsigned>(counter) + 1u);
}

// Boxes overlap (strictly) and the pictures' circles touch.
bool in_contact(const item &a, const item &b)
{
    return axis_distance(a.x, b.x) < std::int64_t(a.half_w) + b.half_w &&
           axis_distance(a.y, b.y) < std::int64_t(a.half_h) + b.half_h && touching(a, b);
}

// Where the halving search for x ends: an entry with that x, or the last
// entry looked at.
int halving_start(const object_list *list, world_pos x)
{
    int lo = 0, hi = list->count - 1, mid = 0;
    while (lo <= hi) {
        mid = (lo + hi) / 2;
        world_pos at = list->items[mid]->x;
        if (x > at)
            lo = mid + 1;
        else if (x < at)
            hi = mid - 1;
        else
            break;
    }
    return mid;
}

// Every enemy learns where the player is, and the player's ship bounces off
// the enemies it touches. Cloaked, the player is out of sight but still
// collides, and each enemy keeps the direction it last saw.
void player_proximity_pass()
{
    for (int e = 0; e < enemy_list->count; e++) {
        sensing_ship *o = static_cast<sensing_ship *>(enemy_list->items[e]);
        world_pos g = gap_between(*player, *o);
        o->frame.player_gap = g;
        if (g < 0 && touching(*player, *o))
            player->collide(o);
        if (cloak)
            o->frame.player_gap = UNBOUNDED;
        else
            o->frame.player_dir = direction_code(*o, *player);
    }
}

// The player's contact tests take turns by the low bits of its counter:
// shots on odd steps, treasure on even ones, then enemies and planets every
// fourth step each.
void player_contact()
{
    if (carried.player_pass_counter & 1) {
        list_collide(projectile_list, player);
    } else {
        list_collide(treasure_list, player);
        if (carried.player_pass_counter & 2)
            player_proximity_pass();
        else
            list_collide(planet_list, player);
    }
    count_pass(carried.player_pass_counter);
}

void enemy_sensing()
{
    projectile_search();
    if (carried.enemy_pass_counter & 1)
        treasure_search();
    else if ((carried.enemy_pass_counter & 3) == 2)
        ship_search();
    else
        planet_search();
    count_pass(carried.enemy_pass_counter);
}

}  // namespace

void list_collide(object_list *list, item *object)
{
    if (list->count == 0)
        return;
    int start = halving_start(list, object->x);
    walk_around(list, start, object->x, [] { return SWEEP_REACH; }, [object](item *entry) {
        if (in_contact(*object, *entry))
            object->collide(entry);
    });
}

// Contact and sensing run once, before the n ticks of movement: a fast shot
// can pass through a ship between two steps.
void world_step(int n)
{
    if (player && !destroyed(*player)) {
        player_contact();
        for (int tick = 0; tick < n; tick++)
            if (player->update())
                break;
    }
    enemy_sensing();
    list_step(enemy_list, n);
    list_step(projectile_list, n);
    list_step(effect_list, n);
    list_step(treasure_list, n);
    count_pass(carried.radar_age);
}
