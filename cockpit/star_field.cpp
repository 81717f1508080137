/*
 * Scatters the stars once, then shifts them opposite to the ship's travel, remembering its last
 * position in the field.
 */
#include "cockpit/star_field.h"

#include "core/random.h"

star_field view_stars;

namespace {

// A star's coordinate moved by d and wrapped into 0 .. size - 1 units.
std::uint32_t wrap_star(std::uint32_t at, std::int64_t d, std::uint32_t size)
{
    // The sum is signed 64-bit so it can go below zero; % keeps the sign, hence the added size: 5
    // moved by -8 in 100 gives -3, then 97.
    std::int64_t moved = (static_cast<std::int64_t>(at) + d) % size;
    return static_cast<std::uint32_t>(moved < 0 ? moved + size : moved);
}

}

void scatter_stars(star_field *field, const item &ship, random_generator &random)
{
    for (star_point &s : field->stars) {
        s.x = (static_cast<std::uint32_t>(game_random(random)) % WORLD_VIEW_WIDTH) << PIXEL_SHIFT;
        s.y = (static_cast<std::uint32_t>(game_random(random)) % SCREEN_HEIGHT) << PIXEL_SHIFT;
    }
    field->seen_x = ship.x;
    field->seen_y = ship.y;
}

void follow_ship(star_field *field, const item &ship)
{
    std::int64_t dx = wrap_diff(ship.x, field->seen_x);
    std::int64_t dy = wrap_diff(ship.y, field->seen_y);
    for (star_point &s : field->stars) {
        s.x = wrap_star(s.x, -dx, STAR_FIELD_W);
        s.y = wrap_star(s.y, -dy, STAR_FIELD_H);
    }
    // Without this, the next call would apply the same motion again.
    field->seen_x = ship.x;
    field->seen_y = ship.y;
}
