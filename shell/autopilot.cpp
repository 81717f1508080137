#include "shell/autopilot.h"

#include <algorithm>
#include <cstdlib>
#include "world/object_list.h"
#include "world/player_ship.h"
#include "world/world.h"

namespace {

// Speeds in pixels per tick on the larger axis (the top speed is 16). The
// circle turns on one tick in four: a full turn in 256 ticks, about 160
// pixels across at cruise speed.
enum { CRUISE_SPEED = 2, FIGHT_SPEED = 2, FIGHT_CLOSE = 100, CIRCLE_TURN_EVERY = 4 };

int pixels(world_pos d) { return d >> PIXEL_SHIFT; }

int speed_of(const playership &ship)
{
    return std::max(std::abs(pixels(ship.vx)), std::abs(pixels(ship.vy)));
}

// The nearest enemy on the torus, or none.
const item *nearest_enemy(const world &w, const playership &ship, long long *squared)
{
    const item *nearest = nullptr;
    long long best = 0;
    for (int i = 0; i < w.enemy_list->count; i++) {
        const item *e = w.enemy_list->items[i];
        long long dx = pixels(wrap_diff(e->x, ship.x)), dy = pixels(wrap_diff(e->y, ship.y));
        long long d = dx * dx + dy * dy;
        if (!nearest || d < best) {
            nearest = e;
            best = d;
        }
    }
    *squared = best;
    return nearest;
}

// Heading units (0 up, 64 right) from the ship towards an object.
int bearing_to(const playership &ship, const item &target)
{
    int dx = pixels(wrap_diff(target.x, ship.x));
    int dy = pixels(wrap_diff(target.y, ship.y));
    // itofix shifts, which a negative offset must not meet: multiply instead.
    return fixtoi(fixatan2(dx * (1 << 16), -dy * (1 << 16))) & 255;
}

// Turns towards a heading, letting go within one turning step of it.
void steer_to(controls &c, const playership &ship, int heading)
{
    int off = static_cast<signed char>((heading - ship.heading) & 255);
    c.turn_right = off > 2;
    c.turn_left = off < -2;
}

}  // namespace

controls autopilot_step(int behaviour, const world &w, long tick)
{
    const playership &ship = *w.player;
    controls c;
    long long squared = 0;
    const item *enemy = nullptr;
    switch (behaviour) {
    case PLAYER_CRUISE:
        c.thrust = speed_of(ship) < CRUISE_SPEED;
        break;
    case PLAYER_CIRCLE:
        c.turn_right = tick % CIRCLE_TURN_EVERY == 0;
        c.thrust = speed_of(ship) < CRUISE_SPEED;
        break;
    case PLAYER_FLEE:
        if ((enemy = nearest_enemy(w, ship, &squared)))
            steer_to(c, ship, bearing_to(ship, *enemy) + 128);
        c.thrust = true;
        break;
    case PLAYER_FIGHT:
        if ((enemy = nearest_enemy(w, ship, &squared))) {
            steer_to(c, ship, bearing_to(ship, *enemy));
            c.thrust = speed_of(ship) < FIGHT_SPEED && squared > FIGHT_CLOSE * FIGHT_CLOSE;
        }
        c.fire = true;
        break;
    default:
        break;
    }
    return c;
}
