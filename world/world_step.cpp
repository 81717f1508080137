#include "world/world_step.h"

#include "pilots/alien.h"
#include "world/cargo_price.h"
#include "world/game_state.h"
#include "world/geometry.h"
#include "world/planet.h"
#include "world/player_ship.h"
#include "world/projectiles.h"
#include "world/world.h"

namespace {

const world_pos SWEEP_REACH = 50 * PIXEL;

// Direction codes written when a searched list holds nothing that counts.
const int NO_LASER_DIR = 3, NO_MISSILE_DIR = 1, NO_TREASURE_DIR = 7, NO_PLANET_DIR = 5;

// The counters run for the life of the program; an unsigned step keeps their
// eventual wrap defined, and the low bits keep their cadence through it.
void count_pass(int &counter)
{
    counter = static_cast<int>(static_cast<unsigned>(counter) + 1u);
}

int wrapped_next(int k, int count) { return k + 1 < count ? k + 1 : 0; }
int wrapped_previous(int k, int count) { return k > 0 ? k - 1 : count - 1; }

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

// Visits the entry at start, then walks down and then up from it, each walk
// wrapping round the list and ending at the first entry whose x lies limit()
// or more from x. The two walks together never pass the same entry twice:
// in a short list both could otherwise reach the same neighbour, and a
// touching shot or treasure would count twice. The list must not be empty.
template <typename Limit, typename Visit>
void walk_around(const object_list *list, int start, world_pos x, Limit limit, Visit visit)
{
    int count = list->count;
    int walked = 1;
    visit(list->items[start]);
    for (int k = wrapped_previous(start, count); walked < count;
         k = wrapped_previous(k, count), walked++) {
        if (axis_distance(x, list->items[k]->x) >= limit())
            break;
        visit(list->items[k]);
    }
    for (int k = wrapped_next(start, count); walked < count; k = wrapped_next(k, count), walked++) {
        if (axis_distance(x, list->items[k]->x) >= limit())
            break;
        visit(list->items[k]);
    }
}

// The searches of all enemies share one cursor per list: the enemies come in
// x order, so it only ever moves forwards.
void advance_cursor(const object_list *list, int &cursor, world_pos x)
{
    while (cursor + 1 < list->count && list->items[cursor + 1]->x < x)
        cursor++;
}

alien *enemy_at(int k) { return static_cast<alien *>(enemy_list->items[k]); }

void touch_if_overlapping(alien *o, item *entry, world_pos gap)
{
    if (gap < 0 && touching(*o, *entry))
        o->collide(entry);
}

struct nearest {
    world_pos gap = UNBOUNDED;
    item *found = nullptr;

    // True when the entry is the nearest so far.
    bool offer(item *entry, world_pos g)
    {
        if (g >= gap)
            return false;
        gap = g;
        found = entry;
        return true;
    }
};

// Nearest lasers and nearest missiles, the enemy's own shots unseen. The
// cut-off grows only as far as the group not yet settled needs, so the walk
// goes on until both nearest shots are known.
void projectile_search()
{
    const object_list *shots = projectile_list;
    int cursor = 0;
    for (int e = 0; e < enemy_list->count; e++) {
        alien *o = enemy_at(e);
        sensor_frame &f = o->frame;
        if (shots->count == 0) {
            f.laser_gap = f.missile_gap = UNBOUNDED;
            continue;
        }
        advance_cursor(shots, cursor, o->x);
        nearest lasers, missiles;
        world_pos cutoff = UNBOUNDED;
        walk_around(shots, cursor, o->x, [&] { return cutoff; }, [&](item *entry) {
            bullet *shot = static_cast<bullet *>(entry);
            if (shot->owner == o)
                return;
            world_pos g = gap_between(*o, *shot);
            touch_if_overlapping(o, shot, g);
            nearest &own = shot->is_missile ? missiles : lasers;
            nearest &other = shot->is_missile ? lasers : missiles;
            if (own.offer(shot, g) && g < other.gap)
                cutoff = other.gap;
        });
        f.laser_gap = lasers.gap;
        f.missile_gap = missiles.gap;
        f.laser_dir = lasers.found ? direction_code(*o, *lasers.found) : NO_LASER_DIR;
        f.missile_dir = missiles.found ? direction_code(*o, *missiles.found) : NO_MISSILE_DIR;
    }
}

// The nearest entry of one list by gap for enemy o, the cut-off following
// the best gap. Entries for which skip() holds are passed over; with
// contact, overlapping and touching entries are collided with on the way.
template <typename Skip>
nearest search_near(const object_list *list, int &cursor, alien *o, bool contact, Skip skip)
{
    advance_cursor(list, cursor, o->x);
    nearest best;
    walk_around(list, cursor, o->x, [&] { return best.gap; }, [&](item *entry) {
        if (skip(entry))
            return;
        world_pos g = gap_between(*o, *entry);
        if (contact)
            touch_if_overlapping(o, entry, g);
        best.offer(entry, g);
    });
    return best;
}

auto skip_nothing = [](item *) { return false; };

void treasure_search()
{
    int cursor = 0;
    for (int e = 0; e < enemy_list->count; e++) {
        alien *o = enemy_at(e);
        sensor_frame &f = o->frame;
        if (treasure_list->count == 0) {
            f.treasure_gap = UNBOUNDED;
            continue;
        }
        nearest best = search_near(treasure_list, cursor, o, true, skip_nothing);
        f.treasure_gap = best.gap;
        f.treasure_dir = best.found ? direction_code(*o, *best.found) : NO_TREASURE_DIR;
    }
}

void planet_search()
{
    int cursor = 0;
    for (int e = 0; e < enemy_list->count; e++) {
        alien *o = enemy_at(e);
        sensor_frame &f = o->frame;
        if (planet_list->count == 0) {
            f.planet_gap = UNBOUNDED;
            continue;
        }
        nearest best = search_near(planet_list, cursor, o, true, skip_nothing);
        f.planet_gap = best.gap;
        f.buy_flag = f.sell_flag = 0;
        if (!best.found) {
            f.planet_dir = NO_PLANET_DIR;
            continue;
        }
        f.planet_dir = direction_code(*o, *best.found);
        int price = cargo_price(static_cast<planet *>(best.found));
        f.buy_flag = price == 1 ? -1 : 0;
        f.sell_flag = price > 1 ? -1 : 0;
    }
}

// The nearest ship is the nearer of the nearest other enemy and the player's
// ship; a tie goes to the player, and it follows the cloak through the
// player's gap.
void ship_search()
{
    int cursor = 0;
    for (int e = 0; e < enemy_list->count; e++) {
        alien *o = enemy_at(e);
        sensor_frame &f = o->frame;
        nearest best = search_near(enemy_list, cursor, o, false,
                                   [o](item *entry) { return entry == o; });
        if (best.found && best.gap < f.player_gap) {
            f.ship_gap = best.gap;
            f.ship_dir = direction_code(*o, *best.found);
        } else {
            f.ship_gap = f.player_gap;
            f.ship_dir = f.player_dir;
        }
    }
}

// Every enemy learns where the player is, and the player's ship bounces off
// the enemies it touches. Cloaked, the player is out of sight but still
// collides, and each enemy keeps the direction it last saw.
void player_proximity_pass()
{
    for (int e = 0; e < enemy_list->count; e++) {
        alien *o = enemy_at(e);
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
