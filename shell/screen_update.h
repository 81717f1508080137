// Dirty-rectangle copying of the world view to the screen, and the small
// drawing helpers and palette effects of the game loop.
#pragma once
#include <allegro.h>

struct dirty_rect {
    int x, y, w, h;
};

struct rect_list {
    int capacity = 0;
    int count = 0;
    dirty_rect *rects = nullptr;
};

extern rect_list drawn_rects;    // what draw_world drew in this pass
extern rect_list update_rects;   // what the screen update copies

void rect_list_clear(rect_list *list);
void rect_list_add(rect_list *list, int x, int y, int w, int h);
void rect_list_append(rect_list *dst, const rect_list *src);
void rect_list_assign(rect_list *dst, const rect_list *src);
void rect_list_reset(rect_list *list);
void rect_list_free(rect_list *list);
void merge_rects(rect_list *list);
void copy_rects(const rect_list *list, BITMAP *src, BITMAP *dst);

void screen_update();
void show_back_buffer();
void draw_number(BITMAP *bmp, int x, int y, char prefix, int value, char suffix);

extern int flash;             // the palette flash of the dying ship is running
extern PALETTE flash_palette;
extern int alarm_countdown;
void flash_step(int n);
void fade_down_to(const RGB *target);
