/*
 * Draws the docking panel and turns ship state into its texts, keeping no state of its own between
 * calls. The ten items lie in two columns, even numbers left and odd right, and the drawing and
 * the arrow keys both rely on that numbering. show_shipyard runs first, since it opens the clip
 * and lays the backdrop; show_shipyard_panel then repaints just the panel after each change. Both
 * draw into the back buffer before copying to the shown bitmap.
 */
#include "cockpit/shipyard.h"

#include <cstdio>
#include <cstring>

#include "cockpit/screen_update.h"
#include "core/game_data.h"
#include "world/player_ship.h"
#include "world/world.h"

namespace {
enum {
    VALUE_COLOUR = 160,
    LINE_COLOUR = 70,
};

// The help line of each item, with its price in %d.
const char *const help_lines[YARD_ITEMS] = {
    "",
    "Cargo is $%d per 10%%: b=buy, s=sell",
    "Repairs cost $%d per 10%%: b=buy",
    "Shields cost $%d each: b=buy",
    "Missiles cost $%d each: b=buy",
    "Torpedoes cost $%d each: b=buy",
    "Mines cost $%d each: b=buy",
    "Proton gun costs $%d: b=buy",
    "Matter cannon costs $%d: b=buy",
    "Afterburner costs $%d: b=buy",
};

// The values of the ten items are shown as numbers except these.
bool shown_as_money(int item) { return item == YARD_MONEY; }
bool shown_as_percent(int item) { return item == YARD_CARGO || item == YARD_REPAIRS; }
bool shown_as_yes_no(int item) { return item >= YARD_PROTON_GUN && item < YARD_ITEMS; }
}

panel_origin shipyard_panel_origin(const BITMAP *bitmap)
{
    return {(bitmap->w - YARD_PANEL_W) / 2, (bitmap->h - YARD_PANEL_H) / 2};
}

// Left and right step through the numbers, so right from item 1 lands on item 2, a row down. Up
// and down move by two and stop at the ends: down from 8 gives 10, cut to 9, which changes column.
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

void shipyard_value_text(const loadout &gear, int damage, int item, char *text, int size)
{
    if (item < 0 || item >= YARD_ITEMS) {
        std::snprintf(text, size, "%s", "");
        return;
    }
    int value = shipyard_holding(gear, damage, item);
    if (shown_as_money(item))
        std::snprintf(text, size, "$%d", value);
    else if (shown_as_percent(item))
        std::snprintf(text, size, "%d%%", value);
    else if (shown_as_yes_no(item))
        std::snprintf(text, size, "%s", value ? "Yes" : "No");
    else
        std::snprintf(text, size, "%d", value);
}

void shipyard_help_line(int damage, int item, int price, char *text, int size)
{
    if (item < 0 || item >= YARD_ITEMS) {
        std::snprintf(text, size, "%s", "");
        return;
    }
    // With nothing to repair, a price would mislead, so this text replaces the price line.
    if (item == YARD_REPAIRS && damage == 0) {
        std::snprintf(text, size, "%s", "No damage to repair");
        return;
    }
    // The entry serves as the format, so each may hold at most one %d, and a literal percent sign
    // is written %%. The table's order must match the item numbers.
    std::snprintf(text, size, help_lines[item], shipyard_price(item, price));
}

void draw_shipyard(BITMAP *bitmap, const playership *player, int item, int price, const char *message)
{
    const panel_origin o = shipyard_panel_origin(bitmap);
    // Without a ship (a test, say) the panel shows an empty one.
    const loadout gear = player ? player->gear : loadout{};
    const int damage = player ? player->damage : 0;
    FONT *values_font = data_font(DAT_BIG_FONT);
    char text[80];

    // This opaque copy wipes the previous values, underline and message; the texts that follow
    // have a transparent background (-1) and would otherwise pile up.
    blit(data_bitmap(DAT_SHIPYARD_PANEL), bitmap, 0, 0, o.x, o.y, YARD_PANEL_W, YARD_PANEL_H);
    // Item 5, for example, is odd and in row 5 / 2 = 2, so its value goes to x + 248, y + 57 + 48
    // = 105 within the panel.
    for (int i = 0; i < YARD_ITEMS; i++) {
        int x = o.x + (i % 2 ? 248 : 108);
        int y = o.y + 57 + 24 * (i / 2);
        shipyard_value_text(gear, damage, i, text, sizeof text);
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
        shipyard_help_line(damage, item, price, text, sizeof text);
    int length = static_cast<int>(std::strlen(text));
    // Centred on the panel's middle, 160: Allegro's built-in font is 8 pixels wide, so half the
    // text is 4 per character.
    textout_ex(bitmap, font, text, o.x + 160 - 4 * length, o.y + 192, LINE_COLOUR, -1);
}

void show_shipyard(BITMAP *shown, const playership *player, int price)
{
    // A narrower clip left from other drawing would cut off the backdrop.
    set_clip_rect(back_buffer, 0, 0, back_buffer->w - 1, back_buffer->h - 1);
    blit(data_bitmap(DAT_BACKDROP), back_buffer, 0, 0, 0, 0, SCREEN_WIDTH, SCREEN_HEIGHT);
    draw_shipyard(back_buffer, player, 0, price, nullptr);
    show_back_buffer(shown);
}

void show_shipyard_panel(BITMAP *shown, const playership *player, int item, int price,
                         const char *message)
{
    draw_shipyard(back_buffer, player, item, price, message);
    const panel_origin o = shipyard_panel_origin(back_buffer);
    blit(back_buffer, shown, o.x, o.y, o.x, o.y, YARD_PANEL_W, YARD_PANEL_H);
}
