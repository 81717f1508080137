#include "cockpit/screen_update.h"

#include "cockpit/sound_effects.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "core/game_data.h"
#include "world/game_state.h"

rect_list drawn_rects;
rect_list update_rects;

namespace {
// Both lists live for the whole run; their arrays go when the program ends.
struct release_rect_lists {
    ~release_rect_lists()
    {
        rect_list_free(&drawn_rects);
        rect_list_free(&update_rects);
    }
} release_at_exit;
}

int flash = 0;
PALETTE flash_palette;

namespace {

// Grows the array to hold at least n entries; entries in use are kept.
void make_room(rect_list *list, int n)
{
    if (n <= list->capacity)
        return;
    dirty_rect *grown = new dirty_rect[n];
    if (list->count > 0)
        std::memcpy(grown, list->rects, sizeof(dirty_rect) * list->count);
    delete[] list->rects;
    list->rects = grown;
    list->capacity = n;
}

bool is_empty(const dirty_rect &r) { return r.w <= 0 || r.h <= 0; }

const dirty_rect used_up = {-256, -256, 0, 0};

// set_palette waits for a retrace, which needs a graphics mode; headless
// runs (tests, tools) keep the arithmetic and skip the showing.
void show_palette(const RGB *palette)
{
    if (gfx_driver)
        set_palette(palette);
}

}

BITMAP *back_buffer = nullptr;

void rect_list_clear(rect_list *list) { list->count = 0; }

void rect_list_add(rect_list *list, int x, int y, int w, int h)
{
    if (w <= 0 || h <= 0)
        return;
    make_room(list, list->count + 1);
    list->rects[list->count++] = {x, y, w, h};
}

void rect_list_append(rect_list *dst, const rect_list *src)
{
    for (int i = 0; i < src->count; i++) {
        const dirty_rect &r = src->rects[i];
        rect_list_add(dst, r.x, r.y, r.w, r.h);
    }
}

void rect_list_assign(rect_list *dst, const rect_list *src)
{
    make_room(dst, src->count);
    if (src->count > 0)
        std::memcpy(dst->rects, src->rects, sizeof(dirty_rect) * src->count);
    dst->count = src->count;
}

void rect_list_reset(rect_list *list)
{
    make_room(list, 1);
    list->rects[0] = {0, 0, WORLD_VIEW_WIDTH, SCREEN_HEIGHT};
    list->count = 1;
}

void rect_list_free(rect_list *list)
{
    delete[] list->rects;
    list->rects = nullptr;
    list->capacity = 0;
    list->count = 0;
}

// Only the top-left corners are compared, never the sizes: an object that
// moved a few pixels has its old and new rectangles joined into one blit.
// Used-up entries get y = -256 and so drift to the front, where the copy
// skips them as empty; the test a.x > -100 keeps them from merging again.
void merge_rects(rect_list *list)
{
    dirty_rect *r = list->rects;
    for (int i = 0; i < list->count; i++) {
        for (int j = i + 1; j < list->count; j++) {
            dirty_rect &a = r[i];
            dirty_rect &b = r[j];
            if (a.x > -100 && std::abs(a.x - b.x) <= 31 && std::abs(a.y - b.y) <= 31) {
                int left = a.x < b.x ? a.x : b.x;
                int top = a.y < b.y ? a.y : b.y;
                int right = a.x + a.w > b.x + b.w ? a.x + a.w : b.x + b.w;
                int bottom = a.y + a.h > b.y + b.h ? a.y + a.h : b.y + b.h;
                a = {left, top, right - left, bottom - top};
                b = used_up;
            } else if (a.y > b.y) {
                std::swap(a, b);
            }
        }
    }
}

// Background stars are single pixels: a getpixel/putpixel pair is far
// cheaper than a blit of one pixel.
void copy_rects(const rect_list *list, BITMAP *src, BITMAP *dst)
{
    for (int i = 0; i < list->count; i++) {
        const dirty_rect &r = list->rects[i];
        if (is_empty(r))
            continue;
        if (r.w == 1 && r.h == 1)
            putpixel(dst, r.x, r.y, getpixel(src, r.x, r.y));
        else
            blit(src, dst, r.x, r.y, r.x, r.y, r.w, r.h);
    }
}

void screen_update(BITMAP *shown)
{
    rect_list_append(&update_rects, &drawn_rects);
    merge_rects(&update_rects);
    set_clip_rect(shown, 0, 0, WORLD_VIEW_WIDTH - 1, SCREEN_HEIGHT - 1);
    copy_rects(&update_rects, back_buffer, shown);
    set_clip_rect(shown, 0, 0, SCREEN_WIDTH - 1, SCREEN_HEIGHT - 1);
    rect_list_assign(&update_rects, &drawn_rects);
}

void show_back_buffer(BITMAP *shown)
{
    set_clip_rect(shown, 0, 0, SCREEN_WIDTH - 1, SCREEN_HEIGHT - 1);
    blit(back_buffer, shown, 0, 0, 0, 0, SCREEN_WIDTH, SCREEN_HEIGHT);
}

void draw_number(BITMAP *bmp, int x, int y, char prefix, int value, char suffix)
{
    // A sign, ten digits, both extra characters and the terminator.
    char text[14];
    char before[2] = {prefix, 0};
    char after[2] = {suffix, 0};
    std::snprintf(text, sizeof text, "%s%d%s", before, value, after);
    textout_ex(bmp, data_font(DAT_BIG_FONT), text, x, y, 160, -1);
}

void flash_alarm(carried_counters &carried)
{
    if (carried.alarm_countdown == 0) {
        play_sound_effect(DAT_EXPLOSION_SOUND, 255, 128, 1000);
        carried.alarm_countdown = ALARM_REPEAT;
    } else {
        carried.alarm_countdown--;
    }
}

// Red climbs 2 per tick while green and blue take turns by 1; once red has
// topped out both climb. Black reaches (62, 63, 63) after 79 ticks, about
// the length of the final explosion.
void flash_palette_tick(RGB *palette)
{
    for (int i = 0; i < PAL_SIZE; i++) {
        RGB &c = palette[i];
        if (c.r <= 61) {
            c.r += 2;
            if (c.r & 2) {
                if (c.g < 63)
                    c.g++;
            } else if (c.b < 63) {
                c.b++;
            }
        } else {
            if (c.g < 63)
                c.g++;
            if (c.b < 63)
                c.b++;
        }
    }
}

void flash_step(carried_counters &carried, int n)
{
    flash_alarm(carried);
    for (int i = 0; i < n; i++)
        flash_palette_tick(flash_palette);
    show_palette(flash_palette);
}

int fade_sweep(RGB *working, const RGB *target)
{
    int changed = 0;
    for (int i = 0; i < PAL_SIZE; i++) {
        unsigned char *w[3] = {&working[i].r, &working[i].g, &working[i].b};
        const unsigned char t[3] = {target[i].r, target[i].g, target[i].b};
        for (int k = 0; k < 3; k++) {
            if (t[k] < *w[k]) {
                (*w[k])--;
                changed = -1;
            }
        }
    }
    return changed;
}

