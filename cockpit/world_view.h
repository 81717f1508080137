// Drawing of the world view and the status panel into the back buffer.
//
// The world view is the screen but its right 80 columns (the cockpit
// column), centred on the player's ship. Everything drawn into it is
// recorded in drawn_rects, so the next frame erases just that and the
// screen update copies just that.
#pragma once
#include <allegro.h>
#include "cockpit/screen_update.h"
#include "world/object_list.h"
#include "world/world.h"

class playership;
struct star_field;

enum { PANEL_TOP = 75 };   // the status panel lies below the radar frame

// The status panel must be redrawn (-1): set when the world says the panel
// changed and by the shell's commands that change it, cleared by drawing.
extern int panel_dirty;

// Draws the world view into the back buffer; a changed status panel is
// redrawn there and copied to `shown` (the screen or its stand-in) at once.
void draw_world(BITMAP *shown, const world &game);
void draw_panel(const world &game);
void draw_list(const object_list *list, BITMAP *bitmap, const playership *player);
void draw_item(const item *object, BITMAP *bitmap, int cx, int cy);
void draw_stars(const star_field &field, BITMAP *bitmap);
// Fills every rectangle of the list with colour 0.
void erase_dirty(const rect_list *list, BITMAP *bitmap);
