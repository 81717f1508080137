// One world step: contact tests and enemy sensing once, then n ticks of
// movement for every list.
//
// In: the world, the player's controls for all n ticks, n. Out: the world
// moved on, with what happened appended to w.events. The step reads and
// writes nothing else: two worlds can be stepped in two threads at once.
#pragma once
#include "world/controls.h"
#include "world/object_list.h"
#include "world/world.h"

void world_step(world &w, const controls &c, int n);
// Calls object->collide(w, entry) for every entry of list near object in x
// that it touches.
void list_collide(world &w, object_list *list, item *object);
