#include "cockpit/title_picture.h"

#include <algorithm>
#include <cstdlib>

#include "core/game_data.h"
#include "core/random.h"

void draw_title_picture(BITMAP *shown)
{
    clear_bitmap(shown);
    blit(data_bitmap(DAT_TITLE_IMAGE), shown, 0, 0, 0, 64, 640, 128);
}

void title_flames_create(title_flames *flames, BITMAP *target, int width, int height,
                         random_generator &random)
{
    flames->target = target;
    flames->width = width;
    flames->height = height;
    flames->random = &random;
    flames->active = 2;
    flames->countdown = 0;
    flames->shown = false;
    flames->lit_from = 0;
    flames->bitmap = width > 0 && height > 0 ? create_bitmap_ex(8, width, height) : nullptr;
    if (flames->bitmap)
        clear_to_color(flames->bitmap, 0);
    for (int &spot : flames->spots)
        spot = width > 0 ? game_random(random) % width : 0;
}

void title_flames_destroy(title_flames *flames)
{
    if (flames->bitmap)
        destroy_bitmap(flames->bitmap);
    flames->bitmap = nullptr;
}

// Rows are done from the top down, so each row takes what the row below
// held before this frame. Row 0 is never written; the bottom row is rebuilt
// by the sources. Heats are even, so taking 2 never goes below 0.
int flames_scroll_and_cool_from(BITMAP *heat, int first, int *lit)
{
    int changed = heat->h - 1;
    *lit = heat->h - 1;
    for (int y = std::max(first, 1); y <= heat->h - 2; y++) {
        unsigned char *row = heat->line[y];
        const unsigned char *below = heat->line[y + 1];
        unsigned char differs = 0, hot = 0;
        for (int x = 0; x < heat->w; x++) {
            unsigned char cooled = below[x] ? static_cast<unsigned char>(below[x] - 2) : 0;
            differs |= static_cast<unsigned char>(row[x] ^ cooled);
            hot |= cooled;
            row[x] = cooled;
        }
        if (differs && changed == heat->h - 1)
            changed = y;
        if (hot && *lit == heat->h - 1)
            *lit = y;
    }
    return changed;
}

void flames_scroll_and_cool(BITMAP *heat)
{
    int lit;
    flames_scroll_and_cool_from(heat, 1, &lit);
}

// A V-shaped profile: 0 at the source, 2 more per column, 48 at spot - 24
// and 46 at spot + 23. Columns outside the buffer are dropped, not wrapped.
void flames_add_source(BITMAP *heat, int spot)
{
    unsigned char *row = heat->line[heat->h - 1];
    for (int j = spot - FLAME_HALF_WIDTH; j < spot + FLAME_HALF_WIDTH; j++) {
        if (j < 0 || j >= heat->w)
            continue;
        int v = row[j] + 2 * std::abs(spot - j);
        if (v > 255)
            v = 255;
        row[j] = static_cast<unsigned char>(v & ~1);
    }
}

// A step of -3 to +4 columns, wrapping round the buffer.
int flames_move_source(int spot, int random_value, int width)
{
    spot += (random_value & 7) - 3;
    if (spot < 0)
        spot += width;
    if (spot >= width)
        spot -= width;
    return spot;
}

// One more source every ninth frame, up to one per 16 columns of the
// target and never more than there are spots.
void flames_light(title_flames *flames)
{
    int limit = flames->target->w / 16;
    if (limit > FLAME_SPOTS)
        limit = FLAME_SPOTS;
    if (flames->active < limit && --flames->countdown < 0) {
        flames->active++;
        flames->countdown = 8;
    }
}

void title_flames_step(title_flames *flames)
{
    BITMAP *heat = flames->bitmap;
    if (heat) {
        // A row above the last frame's first lit row and the one below it
        // is 0 before and after the scroll: only the rows from the one just
        // above the flames down are worked and can change.
        int lit;
        int changed = flames_scroll_and_cool_from(heat, flames->lit_from - 1, &lit);
        unsigned char *bottom = heat->line[heat->h - 1];
        for (int x = 0; x < heat->w; x++)
            bottom[x] = 0;
        // The sources draw from the game's one generator, so how long the
        // title was shown changes the numbers of the next game.
        for (int i = 0; i < flames->active; i++) {
            flames_add_source(heat, flames->spots[i]);
            flames->spots[i] = flames_move_source(flames->spots[i], game_random(*flames->random),
                                                 flames->width);
        }
        // The bottom row is counted as lit and changed: it nearly always is.
        flames->lit_from = lit;
        int from = flames->shown ? changed : 0;
        flames->shown = true;
        blit(heat, flames->target, 0, from, 0, flames->target->h - flames->height + from, flames->width,
             flames->height - from);
    }
    flames_light(flames);
}
