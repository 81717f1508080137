// The radar: the whole world as dots around the player.
#pragma once
#include <allegro.h>
#include "world/object_list.h"
#include "world/world.h"

class playership;


void draw_radar(world &w);
void draw_radar_list(const object_list *list, BITMAP *bitmap, const playership *player);
