#include "cockpit/world_view.h"

void draw_world() {}
void draw_panel() {}
void draw_list(const object_list *, BITMAP *, const playership *) {}
void draw_item(const item *, BITMAP *, int, int) {}
void draw_stars(const playership *, BITMAP *) {}
