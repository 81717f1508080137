// Drawing of the world view and the status panel into the back buffer.
#pragma once
#include <allegro.h>
#include "world/object_list.h"

class playership;

void draw_world();
void draw_panel();
void draw_list(const object_list *list, BITMAP *bitmap, const playership *player);
void draw_item(const item *object, BITMAP *bitmap, int cx, int cy);
void draw_stars(const playership *player, BITMAP *bitmap);
