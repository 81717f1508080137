/*
 * Defines the screen update's shared state and gives its functions empty bodies, so that callers
 * link and run while nothing is copied or drawn; only rect_list_clear changes anything.
 */
#include "shell/screen_update.h"

rect_list drawn_rects;
rect_list update_rects;
int flash = 0;
PALETTE flash_palette;
int alarm_countdown = 0;

// The capacity and the rects pointer stay as they were.
void rect_list_clear(rect_list *list) { list->count = 0; }
void rect_list_add(rect_list *, int, int, int, int) {}
void rect_list_append(rect_list *, const rect_list *) {}
void rect_list_assign(rect_list *, const rect_list *) {}
void rect_list_reset(rect_list *) {}
void rect_list_free(rect_list *) {}
void merge_rects(rect_list *) {}
void copy_rects(const rect_list *, BITMAP *, BITMAP *) {}
void screen_update() {}
void show_back_buffer() {}
void draw_number(BITMAP *, int, int, char, int, char) {}
void flash_step(int) {}
void fade_down_to(const RGB *) {}
