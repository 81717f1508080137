#include "world/shipyard_rules.h"

#include "world/cargo_price.h"
#include "world/events.h"
#include "world/object_list.h"
#include "world/planet.h"
#include "world/player_ship.h"
#include "world/weapon_table.h"
#include "world/world.h"

namespace {

enum { DOCKING_BORDER_PIXELS = 31, REPAIR_PRICE = 1000, REPAIR_STEP = 10, CARGO_STEP = 10,
       NOT_A_WEAPON = -1 };

// What each item is; a weapon's field and price are its weapon row's.
// An item with an `owned` refusal is bought once and kept as a flag; the
// others (an empty refusal) are counted, with no upper limit. No pointers:
// the table is read-only data.
struct equipment {
    int weapon;               // a weapon_number, or NOT_A_WEAPON
    int loadout::*field;      // what the ship holds of it, when not a weapon
    int price;                // when not a weapon
    char owned[36];
};

const equipment equipment_of[YARD_ITEMS] = {
    {NOT_A_WEAPON, &loadout::money, 0, ""},
    {NOT_A_WEAPON, &loadout::cargo, 0, ""},
    {NOT_A_WEAPON, nullptr, REPAIR_PRICE, ""},
    {NOT_A_WEAPON, &loadout::shields, 10000, ""},
    {WEAPON_MISSILE, nullptr, 0, ""},
    {WEAPON_TORPEDO, nullptr, 0, ""},
    {WEAPON_MINE, nullptr, 0, ""},
    {WEAPON_PROTON_GUN, nullptr, 0, "You already have a proton gun"},
    {WEAPON_MATTER_CANNON, nullptr, 0, "You already have a matter cannon"},
    {NOT_A_WEAPON, &loadout::has_afterburner, 3000, "You already have an afterburner"},
};

const char *const cannot_afford = "You can't afford that";

int loadout::*field_of(const equipment &e)
{
    return e.weapon == NOT_A_WEAPON ? e.field : weapon_row_of(e.weapon).held;
}

int price_of(const equipment &e)
{
    return e.weapon == NOT_A_WEAPON ? e.price : weapon_row_of(e.weapon).price;
}

const char *buy_cargo(world &w, playership &ship, int price)
{
    loadout &g = ship.gear;
    // The money test comes first: a full hold with too little money is
    // "can't afford", not "full".
    if (g.money < price)
        return cannot_afford;
    if (g.cargo > 99)
        return "Your cargo hold is full";
    int held = g.cargo;
    g.money -= price;
    g.cargo += CARGO_STEP;   // a hold at 95 % is filled for the full price
    if (g.cargo > 100)
        g.cargo = 100;
    emit_trade(w, &ship, TRADE_BUY_CARGO, g.cargo - held, price);
    return nullptr;
}

const char *buy_repairs(world &w, playership &ship)
{
    // No message: the help line already says there is nothing to repair.
    if (ship.damage == 0)
        return nullptr;
    if (ship.gear.money < REPAIR_PRICE)
        return cannot_afford;
    int damage = ship.damage;
    ship.gear.money -= REPAIR_PRICE;
    ship.damage -= REPAIR_STEP;   // 5 % damage costs the full price
    if (ship.damage < 0)
        ship.damage = 0;
    emit_trade(w, &ship, TRADE_REPAIR, damage - ship.damage, REPAIR_PRICE);
    return nullptr;
}

}  // namespace

docking dock_at(const playership &ship, const object_list &planets)
{
    docking d;
    d.where = static_cast<const planet *>(
        list_find_in_box(&planets, ship.x, ship.y, DOCKING_BORDER_PIXELS * PIXEL));
    if (!d.where) {
        d.refusal = "No planet within range";
        return d;
    }
    d.price = cargo_price(d.where);
    if (!d.price)
        d.refusal = "No shipyards here";
    return d;
}

int shipyard_price(int item, int price)
{
    if (item == YARD_CARGO)
        return price;
    if (item < 0 || item >= YARD_ITEMS)
        return 0;
    return price_of(equipment_of[item]);
}

const char *shipyard_buy(world &w, playership &ship, int item, int price)
{
    if (item == YARD_MONEY)
        return "You can't buy money, stupid!";
    if (item == YARD_CARGO)
        return buy_cargo(w, ship, price);
    if (item == YARD_REPAIRS)
        return buy_repairs(w, ship);
    if (item < 0 || item >= YARD_ITEMS)
        return nullptr;
    const equipment &e = equipment_of[item];
    loadout &g = ship.gear;
    int &held = g.*field_of(e);
    const int asked = price_of(e);
    // Owning it is told before the price: an owned gun is never "can't afford".
    const bool kept_as_flag = e.owned[0] != '\0';
    if (kept_as_flag && held)
        return e.owned;
    if (g.money < asked)
        return cannot_afford;
    g.money -= asked;
    if (kept_as_flag)
        held = -1;
    else
        held += 1;
    return nullptr;
}

const char *shipyard_sell(world &w, playership &ship, int item, int price)
{
    if (item != YARD_CARGO)
        return "Can't sell that";
    loadout &g = ship.gear;
    if (g.cargo == 0)
        return "You don't have any cargo to sell";
    int held = g.cargo;
    g.money += price;   // a hold at 5 % still earns the full price
    g.cargo -= CARGO_STEP;
    if (g.cargo < 0)
        g.cargo = 0;
    emit_trade(w, &ship, TRADE_SELL_CARGO, held - g.cargo, price);
    return nullptr;
}

int shipyard_holding(const loadout &gear, int damage, int item)
{
    if (item == YARD_REPAIRS)
        return damage;
    if (item < 0 || item >= YARD_ITEMS)
        return 0;
    return gear.*field_of(equipment_of[item]);
}
