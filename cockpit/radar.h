// The radar: the whole world as dots around the player.
#pragma once
#include <allegro.h>
#include "world/object_list.h"

class playership;

extern int radar_phase;   // the pulse ring, 1..15; carries over between games

void draw_radar();
void draw_radar_list(const object_list *list, BITMAP *bitmap, const playership *player);
