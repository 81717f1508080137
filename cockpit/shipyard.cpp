#include "cockpit/shipyard.h"

#include <cstdio>
#include <cstring>

#include "cockpit/screen_update.h"
#include "core/game_data.h"
#include "world/events.h"
#include "world/player_ship.h"
#include "world/weapon_table.h"
#include "world/world.h"

namespace {
enum {
    VALUE_COLOUR = 160,
    LINE_COLOUR = 70,
    REPAIR_PRICE = 1000,
};

enum { NOT_A_WEAPON = -1 };

struct equipment_rule {
    int weapon;           // the weapon whose price it is, or NOT_A_WEAPON
    int price;            // the price of what is not a weapon
    const char *help;     // with the price in %d
    const char *owned;    // the refusal when the ship already has it; null for counted goods
};

// Help lines and prices by item; money, cargo and repairs have rules of their own.
const equipment_rule equipment[YARD_ITEMS] = {
    {NOT_A_WEAPON, 0, "", nullptr},
    {NOT_A_WEAPON, 0, "Cargo is $%d per 10%%: b=buy, s=sell", nullptr},
    {NOT_A_WEAPON, REPAIR_PRICE, "Repairs cost $%d per 10%%: b=buy", nullptr},
    {NOT_A_WEAPON, 10000, "Shields cost $%d each: b=buy", nullptr},
    {WEAPON_MISSILE, 0, "Missiles cost $%d each: b=buy", nullptr},
    {WEAPON_TORPEDO, 0, "Torpedoes cost $%d each: b=buy", nullptr},
    {WEAPON_MINE, 0, "Mines cost $%d each: b=buy", nullptr},
    {WEAPON_PROTON_GUN, 0, "Proton gun costs $%d: b=buy", "You already have a proton gun"},
    {WEAPON_MATTER_CANNON, 0, "Matter cannon costs $%d: b=buy", "You already have a matter cannon"},
    {NOT_A_WEAPON, 3000, "Afterburner costs $%d: b=buy", "You already have an afterburner"},
};

int price_of(const equipment_rule &rule)
{
    return rule.weapon == NOT_A_WEAPON ? rule.price : weapon_row_of(rule.weapon).price;
}

const char *const cannot_afford = "You can't afford that";

int *counted_good(ship_goods *goods, int item)
{
    switch (item) {
    case YARD_SHIELDS: return &goods->shields;
    case YARD_MISSILES: return &goods->missiles;
    case YARD_TORPEDOES: return &goods->torpedoes;
    case YARD_MINES: return &goods->mines;
    default: return nullptr;
    }
}

int *owned_flag(ship_goods *goods, int item)
{
    switch (item) {
    case YARD_PROTON_GUN: return &goods->has_proton_gun;
    case YARD_MATTER_CANNON: return &goods->has_matter_cannon;
    case YARD_AFTERBURNER: return &goods->has_afterburner;
    default: return nullptr;
    }
}

const char *buy_cargo(ship_goods *goods, int price)
{
    // The money test comes first: a full hold with too little money is
    // "can't afford", not "full".
    if (goods->money < price)
        return cannot_afford;
    if (goods->cargo > 99)
        return "Your cargo hold is full";
    int held = goods->cargo;
    goods->money -= price;
    goods->cargo += 10;   // a hold at 95 % is filled for the full price
    if (goods->cargo > 100)
        goods->cargo = 100;
    emit_trade(player, TRADE_BUY_CARGO, goods->cargo - held, price);
    return nullptr;
}

const char *buy_repairs(ship_goods *goods)
{
    // No message: the help line already says there is nothing to repair.
    if (goods->damage == 0)
        return nullptr;
    if (goods->money < REPAIR_PRICE)
        return cannot_afford;
    int damage = goods->damage;
    goods->money -= REPAIR_PRICE;
    goods->damage -= 10;   // 5 % damage costs the full price
    if (goods->damage < 0)
        goods->damage = 0;
    emit_trade(player, TRADE_REPAIR, damage - goods->damage, REPAIR_PRICE);
    return nullptr;
}

ship_goods current_goods() { return player ? goods_of(*player) : ship_goods{}; }
}

panel_origin shipyard_panel_origin(const BITMAP *bitmap)
{
    return {(bitmap->w - YARD_PANEL_W) / 2, (bitmap->h - YARD_PANEL_H) / 2};
}

ship_goods goods_of(const playership &ship)
{
    ship_goods g;
    g.money = ship.money;
    g.cargo = ship.cargo;
    g.damage = ship.damage;
    g.shields = ship.shields;
    g.missiles = ship.missiles;
    g.torpedoes = ship.torpedoes;
    g.mines = ship.mines;
    g.has_proton_gun = ship.has_proton_gun;
    g.has_matter_cannon = ship.has_matter_cannon;
    g.has_afterburner = ship.has_afterburner;
    return g;
}

void store_goods(playership &ship, const ship_goods &g)
{
    ship.money = g.money;
    ship.cargo = g.cargo;
    ship.damage = g.damage;
    ship.shields = g.shields;
    ship.missiles = g.missiles;
    ship.torpedoes = g.torpedoes;
    ship.mines = g.mines;
    ship.has_proton_gun = g.has_proton_gun;
    ship.has_matter_cannon = g.has_matter_cannon;
    ship.has_afterburner = g.has_afterburner;
}

const char *shipyard_buy(ship_goods *goods, int item, int price)
{
    if (item == YARD_MONEY)
        return "You can't buy money, stupid!";
    if (item == YARD_CARGO)
        return buy_cargo(goods, price);
    if (item == YARD_REPAIRS)
        return buy_repairs(goods);
    if (item < 0 || item >= YARD_ITEMS)
        return nullptr;
    const equipment_rule &rule = equipment[item];
    const int price_asked = price_of(rule);
    if (int *count = counted_good(goods, item)) {
        if (goods->money < price_asked)
            return cannot_afford;
        goods->money -= price_asked;
        *count += 1;
        return nullptr;
    }
    int *flag = owned_flag(goods, item);
    // Owning it is told before the price: an owned gun is never "can't afford".
    if (*flag)
        return rule.owned;
    if (goods->money < price_asked)
        return cannot_afford;
    goods->money -= price_asked;
    *flag = -1;
    return nullptr;
}

const char *shipyard_sell(ship_goods *goods, int item, int price)
{
    if (item != YARD_CARGO)
        return "Can't sell that";
    if (goods->cargo == 0)
        return "You don't have any cargo to sell";
    int held = goods->cargo;
    goods->money += price;   // a hold at 5 % still earns the full price
    goods->cargo -= 10;
    if (goods->cargo < 0)
        goods->cargo = 0;
    emit_trade(player, TRADE_SELL_CARGO, held - goods->cargo, price);
    return nullptr;
}

int shipyard_move(int selection, int scancode)
{
    switch (scancode) {
    case KEY_LEFT: return selection > 0 ? selection - 1 : selection;
    case KEY_RIGHT: return selection <= 8 ? selection + 1 : selection;
    case KEY_UP: return selection - 2 < 0 ? 0 : selection - 2;
    case KEY_DOWN: return selection + 2 > 9 ? 9 : selection + 2;
    default: return selection;
    }
}

void shipyard_value_text(const ship_goods &g, int item, char *text, int size)
{
    const char *yes_no[2] = {"No", "Yes"};
    switch (item) {
    case YARD_MONEY: std::snprintf(text, size, "$%d", g.money); break;
    case YARD_CARGO: std::snprintf(text, size, "%d%%", g.cargo); break;
    case YARD_REPAIRS: std::snprintf(text, size, "%d%%", g.damage); break;
    case YARD_SHIELDS: std::snprintf(text, size, "%d", g.shields); break;
    case YARD_MISSILES: std::snprintf(text, size, "%d", g.missiles); break;
    case YARD_TORPEDOES: std::snprintf(text, size, "%d", g.torpedoes); break;
    case YARD_MINES: std::snprintf(text, size, "%d", g.mines); break;
    case YARD_PROTON_GUN: std::snprintf(text, size, "%s", yes_no[g.has_proton_gun != 0]); break;
    case YARD_MATTER_CANNON: std::snprintf(text, size, "%s", yes_no[g.has_matter_cannon != 0]); break;
    case YARD_AFTERBURNER: std::snprintf(text, size, "%s", yes_no[g.has_afterburner != 0]); break;
    default: std::snprintf(text, size, "%s", ""); break;
    }
}

void shipyard_help_line(const ship_goods &g, int item, int price, char *text, int size)
{
    if (item < 0 || item >= YARD_ITEMS) {
        std::snprintf(text, size, "%s", "");
        return;
    }
    if (item == YARD_REPAIRS && g.damage == 0) {
        std::snprintf(text, size, "%s", "No damage to repair");
        return;
    }
    int shown = item == YARD_CARGO ? price : price_of(equipment[item]);
    std::snprintf(text, size, equipment[item].help, shown);
}

void draw_shipyard(BITMAP *bitmap, int item, int price, const char *message)
{
    const panel_origin o = shipyard_panel_origin(bitmap);
    const ship_goods goods = current_goods();
    FONT *values_font = data_font(DAT_BIG_FONT);
    char text[80];

    blit(data_bitmap(DAT_SHIPYARD_PANEL), bitmap, 0, 0, o.x, o.y, YARD_PANEL_W, YARD_PANEL_H);
    for (int i = 0; i < YARD_ITEMS; i++) {
        int x = o.x + (i % 2 ? 248 : 108);
        int y = o.y + 57 + 24 * (i / 2);
        shipyard_value_text(goods, i, text, sizeof text);
        textout_ex(bitmap, values_font, text, x, y, VALUE_COLOUR, -1);
    }

    // The underline sits just under the selected value.
    int left = o.x + (item % 2 ? 245 : 105);
    int row_y = o.y + 73 + 24 * (item / 2);
    hline(bitmap, left, row_y, left + 30, LINE_COLOUR);
    hline(bitmap, left + 1, row_y + 1, left + 29, LINE_COLOUR);

    if (message)
        std::snprintf(text, sizeof text, "%s", message);
    else
        shipyard_help_line(goods, item, price, text, sizeof text);
    int length = static_cast<int>(std::strlen(text));
    textout_ex(bitmap, font, text, o.x + 160 - 4 * length, o.y + 192, LINE_COLOUR, -1);
}

void show_shipyard(BITMAP *shown, int price)
{
    set_clip_rect(back_buffer, 0, 0, back_buffer->w - 1, back_buffer->h - 1);
    blit(data_bitmap(DAT_BACKDROP), back_buffer, 0, 0, 0, 0, SCREEN_WIDTH, SCREEN_HEIGHT);
    draw_shipyard(back_buffer, 0, price, nullptr);
    show_back_buffer(shown);
}

void show_shipyard_panel(BITMAP *shown, int item, int price, const char *message)
{
    draw_shipyard(back_buffer, item, price, message);
    const panel_origin o = shipyard_panel_origin(back_buffer);
    blit(back_buffer, shown, o.x, o.y, o.x, o.y, YARD_PANEL_W, YARD_PANEL_H);
}
