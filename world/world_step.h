// One world step: contact tests and enemy sensing once, then n ticks of
// movement for every list.
#pragma once
#include "world/object_list.h"

void world_step(int n);
// Calls object->collide(entry) for every entry of list near object in x
// that it touches.
void list_collide(object_list *list, item *object);
