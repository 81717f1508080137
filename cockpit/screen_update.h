// Dirty-rectangle copying of the world view to the screen, and the small
// drawing helpers and palette effects of the game loop.
#pragma once
#include <allegro.h>
#include "core/screen_geometry.h"
#include "world/game_state.h"

// The picture every pass is drawn into before it goes to the screen; made
// at start-up, alive until shutdown.
extern BITMAP *back_buffer;

struct dirty_rect {
    int x, y, w, h;   // w or h of 0 or less: empty, never drawn or copied
};

struct rect_list {
    int capacity = 0;
    int count = 0;
    dirty_rect *rects = nullptr;   // grows to fit, never shrinks
};

extern rect_list drawn_rects;    // what draw_world drew in this pass
extern rect_list update_rects;   // what the screen update copies

void rect_list_clear(rect_list *list);
void rect_list_add(rect_list *list, int x, int y, int w, int h);
void rect_list_append(rect_list *dst, const rect_list *src);
void rect_list_assign(rect_list *dst, const rect_list *src);
// The single entry becomes the whole world view.
void rect_list_reset(rect_list *list);
void rect_list_free(rect_list *list);
void merge_rects(rect_list *list);
void copy_rects(const rect_list *list, BITMAP *src, BITMAP *dst);

// Both show the back buffer on `shown`, the screen or its stand-in: the
// update just the dirty rectangles of the world view, the other all of it.
void screen_update(BITMAP *shown);
void show_back_buffer(BITMAP *shown);
void draw_number(BITMAP *bmp, int x, int y, char prefix, int value, char suffix);

extern int flash;             // the palette flash of the dying ship is running
extern PALETTE flash_palette;
void flash_step(carried_counters &carried, int n);
// The parts of flash_step that need no graphics mode.
void flash_alarm(carried_counters &carried);
void flash_palette_tick(RGB *palette);
// One sweep of the fade: lowers every component above the target's by 1.
// Nonzero when anything changed.
int fade_sweep(RGB *working, const RGB *target);
