// The autopilots the arena flies the player's ship by: fleeing turns away
// from the nearest enemy, fighting turns towards it, the circle turns right.
#include <gtest/gtest.h>

#include "shell/autopilot.h"
#include "tests/unit/player_fixture.h"
#include "world/object_list.h"
#include "world/world.h"

namespace {

class autopilot : public flight_world {};

enum turning { NONE, LEFT, RIGHT };

turning turn_of(const controls &c)
{
    EXPECT_FALSE(c.turn_left && c.turn_right);
    return c.turn_left ? LEFT : c.turn_right ? RIGHT : NONE;
}

}  // namespace

TEST_F(autopilot, flees_from_and_fights_towards_the_nearest_enemy)
{
    const struct {
        const char *name;
        int behaviour;
        int dx, dy;       // the enemy from the ship, in pixels (y down)
        int heading;      // the ship's (0 up, 64 right)
        turning turn;
    } cases[] = {
        {"flee, enemy on the right", PLAYER_FLEE, 300, 0, 0, LEFT},
        {"flee, enemy on the left", PLAYER_FLEE, -300, 0, 0, RIGHT},
        {"flee, enemy behind", PLAYER_FLEE, 0, 300, 0, NONE},
        {"flee, enemy ahead of a ship heading right", PLAYER_FLEE, 300, 10, 64, LEFT},
        {"fight, enemy on the right", PLAYER_FIGHT, 300, 0, 0, RIGHT},
        {"fight, enemy on the left", PLAYER_FIGHT, -300, 0, 0, LEFT},
        {"fight, enemy ahead", PLAYER_FIGHT, 0, -300, 0, NONE},
    };
    // A second enemy stays farther off, behind.
    item *enemy = new item, *farther = new item;
    list_add_at(game_world->enemy_list, enemy, ship->x, ship->y);
    list_add_at(game_world->enemy_list, farther, ship->x, ship->y + 600 * PIXEL);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ship->heading = c.heading;
        enemy->x = ship->x + c.dx * PIXEL;
        enemy->y = ship->y + c.dy * PIXEL;
        EXPECT_EQ(c.turn, turn_of(autopilot_step(c.behaviour, *game_world, 0)));
        EXPECT_TRUE(autopilot_step(PLAYER_FLEE, *game_world, 0).thrust);
    }
}

TEST_F(autopilot, circles_to_the_right_one_tick_in_four)
{
    int right = 0;
    for (long tick = 0; tick < 16; tick++) {
        turning t = turn_of(autopilot_step(PLAYER_CIRCLE, *game_world, tick));
        EXPECT_NE(LEFT, t) << "tick " << tick;
        right += t == RIGHT;
    }
    EXPECT_EQ(4, right);
}
