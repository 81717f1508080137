// A small stand-in for voidrake.dat and the prepared picture sets, so that
// the game loop, the world view and the effects are tested on pictures
// whose sizes and colours the test knows, without the real assets.
#pragma once
#include <allegro.h>

#include "world/rotation_table.h"

struct gene_pool;

enum {
    FAKE_PANEL_COLOUR = 7,      // every pixel of the fake status panel picture
    FAKE_SHIP_COLOUR = 40,
    FAKE_SHIP_SIZE = 20,
    FAKE_TREASURE_SIZE = 16,
};

// While one exists: game_data, back_buffer, screen (a 640 x 480 memory
// bitmap) and the shared picture sets are the fake ones; the pilot choice
// fills the pool with sixteen plain genes. Everything is put back after.
class fake_game_data {
public:
    fake_game_data();
    ~fake_game_data();
    fake_game_data(const fake_game_data &) = delete;
    fake_game_data &operator=(const fake_game_data &) = delete;

    rotation_table treasure_table;

private:
    struct saved_state;
    saved_state *saved;
};

// A pilot choice that always succeeds with plain genes.
int fake_pilot_choice(gene_pool *pool);

// Number of pixels of the colour inside the rectangle (inclusive corners).
int count_colour(BITMAP *bmp, int x1, int y1, int x2, int y2, int colour);
