// Sets of pre-rotated pictures looked up by heading, the collision radius of
// a picture, and the explosion animation, all prepared before play.
#pragma once
#include <allegro.h>
#include "core/random.h"

struct rotation_table {
    int count = 0;           // 8, 16, 32 or 64 pictures
    int shift = 0;           // 256 / count == 1 << shift angle units per picture
    int half_step = 0;       // added before the shift: the nearest picture wins
    BITMAP **images = nullptr;
};

enum { EXPLOSION_FRAMES = 80 };

typedef void (*progress_callback)();

// The picture nearest to the angle; null without a table. Inline: every
// ship and turning shot takes its picture on every tick.
inline BITMAP *rotation_image(const rotation_table *table, int angle)
{
    if (!table || !table->images)
        return nullptr;
    // Unsigned so that any angle works; the low bits come out the same.
    unsigned step = (static_cast<unsigned>(angle) + table->half_step) >> table->shift;
    return table->images[step & (table->count - 1)];
}
int image_radius(BITMAP *picture);

rotation_table *build_rotation_table(rotation_table *table, BITMAP *source, int count,
                                     progress_callback progress);
void destroy_rotation_table(rotation_table *table);

BITMAP **build_explosion_frames(BITMAP **frames, random_generator &random, int particles, int size,
                                progress_callback progress);
void destroy_explosion_frames(BITMAP **frames);
