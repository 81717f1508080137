// The title screen's picture: the title itself and the flame band along
// its bottom.
#pragma once
#include <allegro.h>
#include <vector>
#include "core/random.h"

// Clears shown and puts the title picture on it, at its fixed size.
void draw_title_picture(BITMAP *shown);

enum { FLAME_SPOTS = 64, FLAME_HALF_WIDTH = 24 };

// The flame band along the bottom of the title: a heat buffer whose bottom
// row is fed by wandering sources and whose rows scroll up and cool.
struct title_flames {
    BITMAP *bitmap = nullptr;   // owned heat buffer, heats 0..254; null when it could not be made
    BITMAP *target = nullptr;   // where each frame is shown (the screen)
    int spots[FLAME_SPOTS] = {};
    int active = 0;             // how many sources burn
    int countdown = 0;          // frames until the next source is lit
    int width = 0;
    int height = 0;
    random_generator *random = nullptr;   // the program's, which the sources draw from
    // What the target holds already: nothing before the first frame, then
    // the last frame, whose rows above lit_from are all 0.
    bool shown = false;
    int lit_from = 0;
    std::vector<unsigned char> changed;   // per column: changed in the strip of rows being sent
};

void title_flames_create(title_flames *flames, BITMAP *target, int width, int height,
                         random_generator &random);
// Advances one frame and shows it at the bottom of the target: the whole
// band the first time, then only what changed since (in strips of rows, each
// sent as a few boxes round its changed columns), so nothing else may draw
// on the band while the flames burn.
void title_flames_step(title_flames *flames);
void title_flames_destroy(title_flames *flames);

// The parts of one frame, each usable on a memory bitmap.
// Scrolls rows first to last (last <= heat->h - 2) of the heat up by one and
// cools them, marking in changed[x] (heat->w of them) each column that
// changed in any of those rows. Returns whether any of them holds heat now.
bool flames_scroll_rows(BITMAP *heat, int first, int last, unsigned char *changed);
void flames_add_source(BITMAP *heat, int spot);
int flames_move_source(int spot, int random_value, int width);
void flames_light(title_flames *flames);
