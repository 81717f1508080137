// The game always draws a 640x480 picture. On a larger display it draws
// into a memory bitmap of that size standing in for `screen`, and every
// drawing call on that bitmap shows the rectangle it touched at once on the
// real screen, each pixel a square of scale x scale. So the dirty-rectangle
// update stays what it is: only what the game copies is scaled and shown.
// (stretch_blit writes a memory bitmap's rows itself, unseen here: the game
// never stretches onto the screen.)
#pragma once
#include <allegro.h>

struct scaled_view {
    BITMAP *display = nullptr;   // the real screen (or a stand-in in tests)
    int scale = 1;
    int left = 0, top = 0;       // where the picture's top-left pixel lands
};

// Makes a picture_w x picture_h stand-in for `screen` shown through view,
// with its display cleared to colour 0 (the borders). Returns the picture,
// or null when memory runs out; `screen` and the driver's size then stay.
BITMAP *scaled_screen_start(const scaled_view &view, int picture_w, int picture_h);
// Puts the real screen back as `screen` and frees the picture.
void scaled_screen_stop();

// Shows the picture's rectangle (x, y, w, h), cut to the picture, on the
// view's display. The game's drawing calls on a scaled screen end here.
void present_scaled(const scaled_view &view, BITMAP *picture, int x, int y, int w, int h);

// The picture's pixel under a point of the real display (the mouse's), the
// same point when the picture is not scaled. It may lie outside the picture.
void picture_point(int display_x, int display_y, int *x, int *y);
