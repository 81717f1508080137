// The shipyard and trading screen opened by docking: its drawing and its
// trading rules (the screen's loop: shell/shipyard_screen.h).
#pragma once
#include <allegro.h>

class playership;
struct world;

void draw_shipyard(BITMAP *bitmap, const world &w, int item, int price, const char *message);
// The screen as it opens: the backdrop and the panel drawn into the back
// buffer, and all of it shown on `shown`.
void show_shipyard(BITMAP *shown, const world &w, int price);
// The panel redrawn for the selection and only the panel shown again.
void show_shipyard_panel(BITMAP *shown, const world &w, int item, int price, const char *message);

// The menu items, laid out in five rows of two (even items on the left).
enum shipyard_item {
    YARD_MONEY, YARD_CARGO, YARD_REPAIRS, YARD_SHIELDS, YARD_MISSILES, YARD_TORPEDOES,
    YARD_MINES, YARD_PROTON_GUN, YARD_MATTER_CANNON, YARD_AFTERBURNER, YARD_ITEMS
};

enum { YARD_PANEL_W = 320, YARD_PANEL_H = 200 };

// Where the panel sits, centred on a bitmap of the screen's size.
struct panel_origin {
    int x, y;
};
panel_origin shipyard_panel_origin(const BITMAP *bitmap);

// What the shipyard may change on the player's ship.
struct ship_goods {
    int money = 0;
    int cargo = 0;
    int damage = 0;
    int shields = 0;
    int missiles = 0;
    int torpedoes = 0;
    int mines = 0;
    int has_proton_gun = 0;
    int has_matter_cannon = 0;
    int has_afterburner = 0;
};

ship_goods goods_of(const playership &ship);
void store_goods(playership &ship, const ship_goods &goods);

// The trading rules. Each returns the refusal to show, or null when the
// rule had nothing to say (a trade done, or repairs with no damage).
// A refusal changes nothing.
const char *shipyard_buy(world &w, ship_goods *goods, int item, int price);
const char *shipyard_sell(world &w, ship_goods *goods, int item, int price);

// The selection after an arrow key; other keys leave it as it is.
int shipyard_move(int selection, int scancode);

// The texts of the panel.
void shipyard_value_text(const ship_goods &goods, int item, char *text, int size);
void shipyard_help_line(const ship_goods &goods, int item, int price, char *text, int size);
