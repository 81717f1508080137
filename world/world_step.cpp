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
void player_proximity_pass(world &w)
{
    for (int e = 0; e < w.enemy_list->count; e++) {
        sensing_ship *o = static_cast<sensing_ship *>(w.enemy_list->items[e]);
        world_pos g = gap_between(*w.player, *o);
        o->frame.player_gap = g;
        if (g < 0 && touching(*w.player, *o))
            w.player->collide(w, *o);
        if (w.cloak) {
            o->frame.player_gap = UNBOUNDED;
            o->saw(SENSED_PLAYER, nullptr);
        } else {
            o->frame.player_dir = direction_code(*o, *w.player);
            o->saw(SENSED_PLAYER, w.player);
        }
    }
}

// The player's contact tests take turns by the low bits of its counter:
// shots on odd steps, treasure on even ones, then enemies and planets every
// fourth step each.
void player_contact(world &w)
{
    if (w.carried.player_pass_counter & 1) {
        list_collide(w, w.projectile_list, w.player);
    } else {
        list_collide(w, w.treasure_list, w.player);
        if (w.carried.player_pass_counter & 2)
            player_proximity_pass(w);
        else
            list_collide(w, w.planet_list, w.player);
    }
    count_pass(w.carried.player_pass_counter);
}

void enemy_sensing(world &w)
{
    projectile_search(w);
    if (w.carried.enemy_pass_counter & 1)
        treasure_search(w);
    else if ((w.carried.enemy_pass_counter & 3) == 2)
        ship_search(w);
    else
        planet_search(w);
    count_pass(w.carried.enemy_pass_counter);
}

}  // namespace

void list_collide(world &w, object_list *list, item *object)
{
    if (list->count == 0)
        return;
    int start = halving_start(list, object->x);
    walk_around(list, start, object->x, [] { return SWEEP_REACH; }, [&w, object](item *entry) {
        if (in_contact(*object, *entry))
            object->collide(w, *entry);
    });
}

// Contact and sensing run once, before the n ticks of movement: a fast shot
// can pass through a ship between two steps.
void world_step(world &w, const controls &c, int n)
{
    if (w.player && !destroyed(*w.player)) {
        player_contact(w);
        for (int tick = 0; tick < n; tick++)
            w.player->fly(w, c);
    }
    enemy_sensing(w);
    list_step(w, w.enemy_list, n);
    list_step(w, w.projectile_list, n);
    list_step(w, w.effect_list, n);
    list_step(w, w.treasure_list, n);
    count_pass(w.carried.radar_age);
}
