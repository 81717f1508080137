// Measures between two world objects, used by contact tests and sensors.
#pragma once
#include "world/item.h"

class spaceship;

// |a - b| along one axis, the difference wrapped and read as signed. The one
// difference whose magnitude a signed 32-bit value cannot hold (exactly half
// the world, 2048 pixels) reads as the largest value instead of going
// negative, so it never looks like an overlap.
inline world_pos axis_distance(world_pos a, world_pos b)
{
    world_pos d = wrap_abs(wrap_diff(a, b));
    return d < 0 ? UNBOUNDED : d;
}

// Distance between the two pictures' boxes along the axis on which the
// centres lie farther apart; negative when they overlap on that axis.
// Inline: the sensor searches take it for every neighbour they pass.
inline world_pos gap_between(const item &a, const item &b)
{
    world_pos dx = axis_distance(a.x, b.x);
    world_pos dy = axis_distance(a.y, b.y);
    std::int64_t gap = dx > dy ? std::int64_t(dx) - a.half_w - b.half_w
                               : std::int64_t(dy) - a.half_h - b.half_h;
    if (gap > UNBOUNDED)
        return UNBOUNDED;
    return gap < -UNBOUNDED ? -UNBOUNDED : static_cast<world_pos>(gap);
}
// Whole-pixel distance between the centres.
int pixel_distance(const item &a, const item &b);
// The pixel distance is below the sum of the two radii.
bool touching(const item &a, const item &b);
// Eighths of a turn clockwise from the observer's heading: 0 ahead, 2 right,
// 4 behind, 6 left.
int direction_code(const spaceship &observer, const item &target);
// Integer square root, rounded down.
int integer_sqrt(std::uint32_t value);
