// The shipyard and trading screen opened by docking: its drawing and its
// texts (its rules: world/shipyard_rules.h; its loop: shell/shipyard_screen.h).
#pragma once
#include <allegro.h>

#include "world/shipyard_rules.h"

void draw_shipyard(BITMAP *bitmap, const playership *player, int item, int price, const char *message);
// The screen as it opens: the backdrop and the panel drawn into the back
// buffer, and all of it shown on `shown`.
void show_shipyard(BITMAP *shown, const playership *player, int price);
// The panel redrawn for the selection and only the panel shown again.
void show_shipyard_panel(BITMAP *shown, const playership *player, int item, int price,
                         const char *message);

enum { YARD_PANEL_W = 320, YARD_PANEL_H = 200 };

// Where the panel sits, centred on a bitmap of the screen's size.
struct panel_origin {
    int x, y;
};
panel_origin shipyard_panel_origin(const BITMAP *bitmap);

// The selection after an arrow key; other keys leave it as it is.
int shipyard_move(int selection, int scancode);

// The texts of the panel for a ship carrying gear with that damage.
void shipyard_value_text(const loadout &gear, int damage, int item, char *text, int size);
void shipyard_help_line(int damage, int item, int price, char *text, int size);
