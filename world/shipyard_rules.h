// The shipyard's rules: docking at a planet, trading cargo at its price,
// loading the ship with shields, ammunition and equipment, and repairs.
// They change only the ship's gear and damage; the screen that shows them
// and asks for them: cockpit/shipyard.h, shell/shipyard_screen.h.
#pragma once

class object_list;
class planet;
class playership;
struct world;
struct loadout;

// What the shipyard sells, in the screen's order: five rows of two, even
// items on the left.
enum shipyard_item {
    YARD_MONEY, YARD_CARGO, YARD_REPAIRS, YARD_SHIELDS, YARD_MISSILES, YARD_TORPEDOES,
    YARD_MINES, YARD_PROTON_GUN, YARD_MATTER_CANNON, YARD_AFTERBURNER, YARD_ITEMS
};

// The planet whose shipyard a ship in the open may use, and the price of
// 10 % of a hold there; price 0 with the refusal to show when there is
// none ("No planet within range", "No shipyards here").
struct docking {
    const planet *where = nullptr;
    int price = 0;
    const char *refusal = nullptr;
};
docking dock_at(const playership &ship, const object_list &planets);

// What one of the item costs at a planet where 10 % of a hold costs price:
// per 10 % for cargo and repairs, per round for ammunition; 0 for money.
int shipyard_price(int item, int price);

// Buying and selling at a planet where 10 % of a hold costs price. Each
// returns the refusal to show, or null when the rule had nothing to say (a
// trade done, or repairs with no damage). A refusal changes nothing.
const char *shipyard_buy(world &w, playership &ship, int item, int price);
const char *shipyard_sell(world &w, playership &ship, int item, int price);

// The value of an item as the ship holds it: money, cargo in percent,
// damage, a count, or an equipment flag.
int shipyard_holding(const loadout &gear, int damage, int item);
