// The shipyard and trading screen opened by docking.
#pragma once
#include <allegro.h>

class playership;

void run_shipyard(int price);
void draw_shipyard(BITMAP *bitmap, int item, int price, const char *message);

// The menu items, laid out in five rows of two (even items on the left).
enum shipyard_item {
    YARD_MONEY, YARD_CARGO, YARD_REPAIRS, YARD_SHIELDS, YARD_MISSILES, YARD_TORPEDOES,
    YARD_MINES, YARD_PROTON_GUN, YARD_MATTER_CANNON, YARD_AFTERBURNER, YARD_ITEMS
};

enum { YARD_PANEL_W = 320, YARD_PANEL_H = 200 };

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
const char *shipyard_buy(ship_goods *goods, int item, int price);
const char *shipyard_sell(ship_goods *goods, int item, int price);

// The selection after an arrow key; other keys leave it as it is.
int shipyard_move(int selection, int scancode);

// One joystick reading: while the wait flag is set it clears once the stick
// is at rest; otherwise the first active control stands in for a key and
// sets the flag again, so one movement gives one command. Returns the key
// of this pass (0 for none). Reads joy_held() of the current input frame.
struct joystick_reading {
    int scancode;
    int cleared_wait;   // the flag was cleared in this reading: the caller rests once more
};
joystick_reading shipyard_joystick(int *wait_flag, int scancode);

// The texts of the panel.
void shipyard_value_text(const ship_goods &goods, int item, char *text, int size);
void shipyard_help_line(const ship_goods &goods, int item, int price, char *text, int size);
