// An owning array of world objects kept in ascending x order (signed), so
// that contact tests and searches look only at a window of neighbours.
#pragma once
#include "world/item.h"

struct object_list {
    int capacity = 0;        // grows by 8, never shrinks
    int count = 0;
    item **items = nullptr;
};

object_list *list_create();
// Puts the object at (x, y) snapped down to whole pixels, after every
// entry with an equal x.
item *list_add_at(object_list *list, item *object, world_pos x, world_pos y);
// A free random whole-pixel place drawn from w's generator, away from avoid
// (may be null).
item *list_add_random(world &w, object_list *list, item *object, const item *avoid);
// First object whose box, widened by border on every side, holds (x, y).
item *list_find_in_box(const object_list *list, world_pos x, world_pos y, world_pos border);
// Whether the object is in the list: for watchers that keep a pointer to an
// object the list may have removed since (compared, never dereferenced).
bool list_holds(const object_list *list, const item *object);
// Up to n updates per object, removal of finished objects (each told to
// leave first), then a re-sort.
void list_step(world &w, object_list *list, int n);
void list_destroy(object_list *list);
