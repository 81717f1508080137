// The background stars of the world view. They stream against the player's
// motion and wrap within the view itself, so they cover all of it; the view
// follows the ship and moves them by how far it went since they were last
// drawn.
#pragma once
#include <cstdint>
#include "core/random.h"
#include "core/screen_geometry.h"
#include "world/item.h"

enum { STAR_COUNT = 24 };

struct star_point {
    std::uint32_t x, y;     // view coordinates in world units, within the star field
};

constexpr std::uint32_t STAR_FIELD_W = std::uint32_t(WORLD_VIEW_WIDTH) << PIXEL_SHIFT;
constexpr std::uint32_t STAR_FIELD_H = std::uint32_t(SCREEN_HEIGHT) << PIXEL_SHIFT;

struct star_field {
    star_point stars[STAR_COUNT] = {};
    world_pos seen_x = 0, seen_y = 0;   // where the ship was when the stars were last moved
};

extern star_field view_stars;

// Scatters the stars on whole pixels (two draws of the generator each, x
// then y) and takes the ship's position as the starting point.
void scatter_stars(star_field *field, const item &ship, random_generator &random);
// Moves the stars against the ship's motion since the last call. The motion
// is the wrapped difference of positions, so it must stay below half the
// world between two calls, as it does between two drawn passes.
void follow_ship(star_field *field, const item &ship);
