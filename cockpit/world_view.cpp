#include "cockpit/world_view.h"

#include <cstdio>
#include <cstring>

#include "cockpit/pilot_inspector.h"
#include "cockpit/screen_update.h"
#include "cockpit/star_field.h"
#include "core/game_data.h"
#include "world/game_state.h"
#include "world/player_ship.h"
#include "world/weapon_table.h"
#include "world/world.h"

int panel_dirty = 0;

namespace {

enum {
    PANEL_INK = 234,        // owned weapons and the values
    PANEL_MISSING = 240,    // weapons the ship does not have
    STAR_COLOUR = 135,      // star i is drawn in 135 + i
    CHEAT_COLOUR = 32,
    MESSAGE_COLOUR = 60,
    MESSAGE_Y = 12,
    GLYPH_W = 8,            // a message's box: 8 pixels a character, the font's cell and more
    PANEL_TEXT_INSET = 6,   // the panel texts start 74 columns from the right edge
    LINE_STEP = 11,
    MONEY_Y = 81,
    FIRST_WEAPON_Y = 125,
    AMMO_Y = 191,
};

FONT *small_font() { return data_font(DAT_SMALL_FONT); }

void panel_line(int y, int colour, const char *format, int value)
{
    char text[32];
    std::snprintf(text, sizeof text, format, value);
    textout_ex(back_buffer, small_font(), text, WORLD_VIEW_WIDTH + PANEL_TEXT_INSET,
               y, colour, -1);
}

void panel_text(int y, int colour, const char *text)
{
    textout_ex(back_buffer, small_font(), text, WORLD_VIEW_WIDTH + PANEL_TEXT_INSET,
               y, colour, -1);
}

int weapon_colour(int owned) { return owned ? PANEL_INK : PANEL_MISSING; }

// The rounds left of the selected weapon; none for the guns, which use none.
const int *selected_ammo(const playership &ship)
{
    if (ship.weapon < 0 || ship.weapon >= WEAPON_COUNT)
        return nullptr;
    const weapon_row &row = weapon_row_of(ship.weapon);
    return row.uses_rounds ? &(ship.gear.*row.held) : nullptr;
}

void draw_message(const char *text)
{
    int w = GLYPH_W * static_cast<int>(std::strlen(text));
    int x = (WORLD_VIEW_WIDTH - w) / 2;
    textout_ex(back_buffer, small_font(), text, x, MESSAGE_Y, MESSAGE_COLOUR, -1);
    rect_list_add(&drawn_rects, x, MESSAGE_Y, w, 8);
}

}

void draw_item(const item *object, BITMAP *bitmap, int cx, int cy)
{
    // Sizes are made odd so that the box is centred exactly on the point.
    int w = (object->half_w >> 19) | 1;
    int h = (object->half_h >> 19) | 1;
    int x = cx - w / 2;
    int y = cy - h / 2;
    if (x > bitmap->w - COCKPIT_WIDTH || y > bitmap->h || x + w < 0 || y + h < 0)
        return;
    if (object->image)
        draw_sprite(bitmap, object->image, x, y);
    rect_list_add(&drawn_rects, x, y, w, h);
}

// The difference wraps, so an object is drawn at its nearest copy on the torus.
void draw_list(const object_list *list, BITMAP *bitmap, const playership *ship)
{
    int centre_x = (bitmap->w - COCKPIT_WIDTH) / 2;
    int centre_y = bitmap->h / 2;
    for (int i = 0; i < list->count; i++) {
        const item *object = list->items[i];
        int cx = (wrap_diff(object->x, ship->x) >> PIXEL_SHIFT) + centre_x;
        int cy = (wrap_diff(object->y, ship->y) >> PIXEL_SHIFT) + centre_y;
        draw_item(object, bitmap, cx, cy);
    }
}

void draw_stars(const star_field &field, BITMAP *bitmap)
{
    for (int i = 0; i < STAR_COUNT; i++) {
        int x = static_cast<int>(field.stars[i].x >> PIXEL_SHIFT);
        int y = static_cast<int>(field.stars[i].y >> PIXEL_SHIFT);
        putpixel(bitmap, x, y, STAR_COLOUR + i);
        rect_list_add(&drawn_rects, x, y, 1, 1);
    }
}

void erase_dirty(const rect_list *list, BITMAP *bitmap)
{
    for (int i = 0; i < list->count; i++) {
        const dirty_rect &r = list->rects[i];
        if (r.w <= 0 || r.h <= 0)
            continue;   // rectfill would swap the corners and fill the wrong way
        if (r.w == 1 && r.h == 1)
            putpixel(bitmap, r.x, r.y, 0);
        else
            rectfill(bitmap, r.x, r.y, r.x + r.w - 1, r.y + r.h - 1, 0);
    }
}

void draw_panel(const world &w)
{
    const playership &ship = *w.player;
    int left = WORLD_VIEW_WIDTH;
    blit(data_bitmap(DAT_STATUS_PANEL), back_buffer, 0, PANEL_TOP, left, PANEL_TOP, COCKPIT_WIDTH,
         SCREEN_HEIGHT - PANEL_TOP);

    panel_line(MONEY_Y, PANEL_INK, "$%d", ship.gear.money);
    panel_line(MONEY_Y + LINE_STEP, PANEL_INK, "carg:%d%%", ship.gear.cargo);
    panel_line(MONEY_Y + 2 * LINE_STEP, PANEL_INK, "damg:%d%%", ship.damage);
    panel_line(MONEY_Y + 3 * LINE_STEP, PANEL_INK, "shld:%d", ship.gear.shields);

    for (int n = 0; n < WEAPON_COUNT; n++)
        panel_text(FIRST_WEAPON_Y + LINE_STEP * n, weapon_colour(weapon_held(ship.gear, n)),
                   weapon_row_of(n).panel_label);

    int selected = ship.weapon;
    circlefill(back_buffer, left + 17, 128 + LINE_STEP * selected, 2, PANEL_INK);
    circlefill(back_buffer, left + 17, 129 + LINE_STEP * selected, 2, PANEL_INK);

    if (const int *ammo = selected_ammo(ship))
        panel_line(AMMO_Y, PANEL_INK, "ammo:%d", *ammo);
}

void draw_world(BITMAP *shown, const world &game)
{
    const int w = SCREEN_WIDTH;
    const int h = SCREEN_HEIGHT;
    if (panel_dirty) {
        panel_dirty = 0;
        draw_panel(game);
        blit(back_buffer, shown, w - COCKPIT_WIDTH, PANEL_TOP, w - COCKPIT_WIDTH, PANEL_TOP,
             COCKPIT_WIDTH, h - PANEL_TOP);
    }

    // Nothing drawn below may spill into the cockpit column.
    set_clip_rect(back_buffer, 0, 0, w - COCKPIT_WIDTH - 1, h - 1);
    erase_dirty(&drawn_rects, back_buffer);
    rect_list_clear(&drawn_rects);

    const playership *player = game.player;
    follow_ship(&view_stars, *player);
    draw_stars(view_stars, back_buffer);
    draw_list(game.planet_list, back_buffer, player);
    draw_list(game.enemy_list, back_buffer, player);
    draw_list(game.effect_list, back_buffer, player);
    if (!destroyed(*player))
        draw_item(player, back_buffer, (w - COCKPIT_WIDTH) / 2, h / 2);
    // Shots and treasure are drawn over the ship.
    draw_list(game.projectile_list, back_buffer, player);
    draw_list(game.treasure_list, back_buffer, player);

    // The disc is not recorded: it only hides what was drawn this frame.
    if (game.cloak)
        circlefill(back_buffer, (w - COCKPIT_WIDTH) / 2, h / 2, 10, 0);
    if (game.cheated) {
        textout_ex(back_buffer, small_font(), "cheat!", 0, 0, CHEAT_COLOUR, -1);
        rect_list_add(&drawn_rects, 0, 0, 48, 8);
    }
    if (game.message)
        draw_message(game.message);
    draw_inspector(back_buffer, game);

    set_clip_rect(back_buffer, 0, 0, w - 1, h - 1);
}
