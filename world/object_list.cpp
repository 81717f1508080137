#include "world/object_list.h"

#include <cstring>

#include "core/random.h"
#include "world/geometry.h"
#include "world/world.h"

namespace {

const world_pos WHOLE_PIXEL_MASK = ~(PIXEL - 1);
const world_pos PLACEMENT_BORDER = 255 * PIXEL;
const world_pos AVOID_DISTANCE = 510 * PIXEL;
const int PLACEMENT_TRIES = 100;

void grow_if_full(object_list *list)
{
    if (list->count < list->capacity)
        return;
    int capacity = list->capacity + 8;
    item **grown = new item *[capacity];
    if (list->count)
        std::memcpy(grown, list->items, sizeof(item *) * list->count);
    delete[] list->items;
    list->items = grown;
    list->capacity = capacity;
}

// After every entry with an x less than or equal to the object's.
void insert_in_x_order(object_list *list, item *object)
{
    grow_if_full(list);
    int k = list->count;
    while (k > 0 && list->items[k - 1]->x > object->x) {
        list->items[k] = list->items[k - 1];
        k--;
    }
    list->items[k] = object;
    list->count++;
}

world_pos random_whole_pixel(random_generator &random)
{
    return static_cast<world_pos>(static_cast<std::uint32_t>(game_random(random)) << PIXEL_SHIFT);
}

bool too_close_to(const item *avoid, world_pos x, world_pos y)
{
    return avoid && axis_distance(x, avoid->x) < AVOID_DISTANCE &&
           axis_distance(y, avoid->y) < AVOID_DISTANCE;
}

// Objects move only a few pixels between steps, so the list is nearly in
// order. A stable insertion sort gives exactly the order that repeated
// neighbour swaps would, but an object that wrapped from one end of the list
// to the other gets there in one pass instead of one place per pass. The
// kept objects before this one are in order already, and the last of them
// has the largest x, so an object that has not passed it stays where it is
// after one comparison.
void keep_in_x_order(item **items, int kept, item *object)
{
    if (kept == 0 || items[kept - 1]->x <= object->x) {
        items[kept] = object;
        return;
    }
    int j = kept;
    do {
        items[j] = items[j - 1];
        j--;
    } while (j > 0 && items[j - 1]->x > object->x);
    items[j] = object;
}

}  // namespace

object_list *list_create() { return new object_list; }

item *list_add_at(object_list *list, item *object, world_pos x, world_pos y)
{
    object->x = x & WHOLE_PIXEL_MASK;
    object->y = y & WHOLE_PIXEL_MASK;
    insert_in_x_order(list, object);
    return object;
}

// A crowded world still takes the object: the last candidate is used even
// when it was rejected.
item *list_add_random(world &w, object_list *list, item *object, const item *avoid)
{
    world_pos x = 0, y = 0;
    for (int tries = 0; tries < PLACEMENT_TRIES; tries++) {
        x = random_whole_pixel(w.random);
        y = random_whole_pixel(w.random);
        if (!list_find_in_box(list, x, y, PLACEMENT_BORDER) && !too_close_to(avoid, x, y))
            break;
    }
    object->x = x;
    object->y = y;
    insert_in_x_order(list, object);
    return object;
}

bool list_holds(const object_list *list, const item *object)
{
    for (int k = 0; k < list->count; k++)
        if (list->items[k] == object)
            return true;
    return false;
}

item *list_find_in_box(const object_list *list, world_pos x, world_pos y, world_pos border)
{
    for (int k = 0; k < list->count; k++) {
        item *e = list->items[k];
        if (axis_distance(x, e->x) < std::int64_t(border) + e->half_w &&
            axis_distance(y, e->y) < std::int64_t(border) + e->half_h)
            return e;
    }
    return nullptr;
}

// Every tick of one object runs before the next object's first. A finished
// object is destroyed at once and the ones after it close up in the same
// pass, each kept one going into x order among those stepped before it, so
// removing many costs one pass, not one per removal, and the list is sorted
// in the same pass. No update moves another object of its own list or looks
// at that list while it is being rearranged.
void list_step(world &w, object_list *list, int n)
{
    int kept = 0;
    for (int k = 0; k < list->count; k++) {
        item *object = list->items[k];
        int finished = 0;
        for (int tick = 0; tick < n && !finished; tick++)
            finished = object->update(w);
        if (finished) {
            object->leave(w);
            delete object;
        } else {
            keep_in_x_order(list->items, kept++, object);
        }
    }
    list->count = kept;
}

void list_destroy(object_list *list)
{
    if (!list)
        return;
    for (int k = 0; k < list->count; k++)
        delete list->items[k];
    delete[] list->items;
    delete list;
}
