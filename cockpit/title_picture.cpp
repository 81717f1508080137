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
bool flames_scroll_rows(BITMAP *heat, int first, int last, unsigned char *changed)
{
    // The rows are distinct and the width held aside, so that the compiler
    // may do many columns at once.
    const int width = heat->w;
    unsigned char *__restrict marks = changed;
    unsigned char hot = 0;
    for (int y = std::max(first, 1); y <= last; y++) {
        unsigned char *__restrict row = heat->line[y];
        const unsigned char *__restrict below = heat->line[y + 1];
        for (int x = 0; x < width; x++) {
            unsigned char cooled = static_cast<unsigned char>(below[x] - 2 * (below[x] != 0));
            marks[x] |= static_cast<unsigned char>(row[x] ^ cooled);
            hot |= cooled;
            row[x] = cooled;
        }
    }
    return hot != 0;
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

namespace {
// Rows are sent in strips of this height; within a strip, changed columns
// closer than FLAME_GAP are sent in one box. Fewer, larger boxes would send
// more unchanged pixels, smaller ones more blits.
enum { FLAME_STRIP = 8, FLAME_GAP = 32 };

// Shows rows top to top + rows - 1 of the heat on the target, one box for
// each run of changed columns.
void send_strip(const title_flames *flames, int top, int rows)
{
    const unsigned char *changed = flames->changed.data();
    int band_top = flames->target->h - flames->height;
    int x = 0;
    while (x < flames->width) {
        if (!changed[x]) {
            x++;
            continue;
        }
        int left = x, right = x;
        for (; x < flames->width && x - right <= FLAME_GAP; x++)
            if (changed[x])
                right = x;
        blit(flames->bitmap, flames->target, left, top, left, band_top + top, right - left + 1, rows);
        x = right + 1;
    }
}

void light_bottom_row(title_flames *flames)
{
    BITMAP *heat = flames->bitmap;
    unsigned char *bottom = heat->line[heat->h - 1];
    for (int x = 0; x < heat->w; x++)
        bottom[x] = 0;
    // The sources draw from the game's one generator, so how long the
    // title was shown changes the numbers of the next game.
    for (int i = 0; i < flames->active; i++) {
        flames_add_source(heat, flames->spots[i]);
        flames->spots[i] = flames_move_source(flames->spots[i], game_random(*flames->random), flames->width);
    }
}
}

void title_flames_step(title_flames *flames)
{
    BITMAP *heat = flames->bitmap;
    if (heat) {
        // A row above lit_from - 1 and the row below it are 0 before and
        // after the scroll: only the rows from the one just above the flames
        // down are worked and can change. lit_from is kept to the top of the
        // first strip that holds heat. The bottom row is counted as changed
        // all along: it nearly always is.
        int first = std::max(flames->lit_from - 1, 1);
        int lit = heat->h - 1;
        unsigned char unseen = flames->shown ? 0 : 1;   // the first frame is sent whole
        flames->changed.assign(heat->w, unseen);
        for (int top = unseen ? 0 : first / FLAME_STRIP * FLAME_STRIP; top < heat->h; top += FLAME_STRIP) {
            int last = std::min(top + FLAME_STRIP, heat->h) - 1;
            bool bottom = last == heat->h - 1;
            bool hot = flames_scroll_rows(heat, std::max(top, first), bottom ? last - 1 : last,
                                          flames->changed.data());
            if (hot && lit == heat->h - 1)
                lit = std::max(top, first);
            if (bottom) {
                light_bottom_row(flames);
                std::fill(flames->changed.begin(), flames->changed.end(), 1);
            }
            send_strip(flames, top, last - top + 1);
            std::fill(flames->changed.begin(), flames->changed.end(), unseen);
        }
        flames->lit_from = lit;
        flames->shown = true;
    }
    flames_light(flames);
}
