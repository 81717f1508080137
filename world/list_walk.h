// The walk through an x-sorted list that contact sweeps and the enemies'
// searches share.
#pragma once
#include "world/geometry.h"
#include "world/object_list.h"

inline int wrapped_next(int k, int count) { return k + 1 < count ? k + 1 : 0; }
inline int wrapped_previous(int k, int count) { return k > 0 ? k - 1 : count - 1; }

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
