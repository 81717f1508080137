// Small painting helpers shared by the picture generators: a float canvas
// that is shaded and then dithered into palette ramps, so gradients look
// smooth in 256 colours.
#pragma once
#include <allegro.h>
#include <vector>

#include "assets/palette.h"

// Ordered 4x4 dithering threshold in 0..1 for a pixel.
double dither_at(int x, int y);
// Entry of a ramp for shade t, dithered at (x, y).
int dithered(ramp r, double t, int x, int y);
// The same, with black (entry 0) as one step below the ramp's darkest
// entry, so faint things fade into space instead of ending at an edge.
// Pictures drawn as sprites must not use it: 0 is transparent there.
int dithered_from_black(ramp r, double t, int x, int y);

// A mask of the same size as a picture, with a float per pixel.
struct field {
    int w, h;
    std::vector<double> v;
    field(int w_, int h_) : w(w_), h(h_), v(static_cast<size_t>(w_) * h_, 0.0) {}
    double &at(int x, int y) { return v[static_cast<size_t>(y) * w + x]; }
    double get(int x, int y) const;   // 0 outside
};

// Fills a polygon of points (x, y pairs) into a field with a value.
void fill_polygon(field &f, const double *points, int count, double value);
// Fills a polygon and its mirror image about the vertical centre line.
void fill_polygon_mirrored(field &f, const double *points, int count, double value);
void fill_ellipse(field &f, double cx, double cy, double rx, double ry, double value);
// Box blur, radius r, repeated.
field blurred(const field &f, int r, int passes);

BITMAP *new_picture(int w, int h);
