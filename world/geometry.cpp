#include "world/geometry.h"

namespace {

// Squared whole-pixel distance of the centres; at most 2 * 2048^2.
std::uint32_t pixel_distance_squared(const item &a, const item &b)
{
    std::uint32_t px = static_cast<std::uint32_t>(axis_distance(a.x, b.x)) >> PIXEL_SHIFT;
    std::uint32_t py = static_cast<std::uint32_t>(axis_distance(a.y, b.y)) >> PIXEL_SHIFT;
    return px * px + py * py;
}

}  // namespace

int integer_sqrt(std::uint32_t value)
{
    std::uint32_t root = 0;
    std::uint32_t bit = 1u << 30;
    while (bit > value)
        bit >>= 2;
    while (bit) {
        if (value >= root + bit) {
            value -= root + bit;
            root = (root >> 1) + bit;
        } else {
            root >>= 1;
        }
        bit >>= 2;
    }
    return static_cast<int>(root);
}

// An integer root rather than fixsqrt: fixsqrt goes through floating point,
// and the world stays in integers so every machine computes the same game.
int pixel_distance(const item &a, const item &b)
{
    return integer_sqrt(pixel_distance_squared(a, b));
}

// floor(sqrt(s)) < r exactly when s < r * r, so no root is needed here.
bool touching(const item &a, const item &b)
{
    std::int64_t reach = std::int64_t(a.radius) + b.radius;
    if (reach <= 0)
        return false;
    return std::int64_t(pixel_distance_squared(a, b)) < reach * reach;
}

int direction_code(const spaceship &observer, const item &target)
{
    world_pos dx = wrap_diff(target.x, observer.x);
    world_pos dy = wrap_diff(target.y, observer.y);
    world_pos ax = axis_distance(target.x, observer.x);
    world_pos ay = axis_distance(target.y, observer.y);
    // Along an axis when the other holds less than half of it, rounded
    // down (so the larger, as neither is negative); else on a diagonal.
    int compass;
    if (ay < ax / 2)
        compass = dx > 0 ? 2 : 6;
    else if (ax < ay / 2)
        compass = dy > 0 ? 4 : 0;
    else if (dx > 0)
        compass = dy > 0 ? 3 : 1;
    else
        compass = dy > 0 ? 5 : 7;
    // The heading rounded to the nearest eighth of a turn; the division
    // truncates towards zero.
    int eighths = static_cast<int>((std::int64_t(observer.heading) + 16) / 32);
    return (compass - eighths) & 7;
}
