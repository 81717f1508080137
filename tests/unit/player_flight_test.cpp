// The player's ship in flight: turning, thrust, drag, top speeds, the
// engine sound.
#include "core/datafile_ids.h"
#include "tests/unit/player_fixture.h"
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include "shell/input.h"

namespace {

class PlayerFlight : public flight_world {};

// Headings count 256 to a turn, with 0 up, 64 right, 128 down and 192 left, and stay within 0 to
// 255. A left turn from 0 gives -4, which comes out as 252; a right turn from 254 gives 258, which
// comes out as 2.
struct turn_case {
    const char *name;
    bool left, right, stick_left, stick_right;
    int start, expected;
};

TEST_F(PlayerFlight, TurnsByFourPerTickAndBothDirectionsCancel)
{
    const turn_case cases[] = {
        {"left wraps below 0", true, false, false, false, 0, 252},
        {"right", false, true, false, false, 10, 14},
        {"right wraps above 255", false, true, false, false, 254, 2},
        {"both keys", true, true, false, false, 100, 100},
        {"joystick left", false, false, true, false, 100, 96},
        {"joystick right", false, false, false, true, 100, 104},
        {"left key and joystick right", true, false, false, true, 100, 100},
        {"nothing held", false, false, false, false, 37, 37},
    };
    for (const turn_case &c : cases) {
        SCOPED_TRACE(c.name);
        // Input and heading are both set afresh for each row, so a key or stick left over from the
        // row before cannot turn the ship.
        input_feed_release_all();
        ship->heading = c.start;
        hold(KEY_LEFT, c.left);
        hold(KEY_RIGHT, c.right);
        hold_joy(JOY_LEFT, c.stick_left);
        hold_joy(JOY_RIGHT, c.stick_right);
        fly();
        EXPECT_EQ(ship->heading, c.expected);
    }
}

TEST_F(PlayerFlight, FullTurnTakes64Ticks)
{
    hold(KEY_RIGHT);
    // 63 ticks of 4 make 252; the 64th makes 256, which wraps to 0.
    fly(63);
    EXPECT_EQ(ship->heading, 252);
    fly();
    EXPECT_EQ(ship->heading, 0);
}

TEST_F(PlayerFlight, ThrustShowsItsPicturesAndIdleShowsTheEngineOff)
{
    ship->heading = 64;
    hold(KEY_UP);
    fly();
    EXPECT_EQ(ship->image, rotation_image(thrust, 64));
    // The thrust key stays held, so the change of gear alone must change the picture.
    ship->gear.has_afterburner = -1;
    fly();
    EXPECT_EQ(ship->image, rotation_image(afterburner, 64));
    hold(KEY_UP, false);
    fly();
    EXPECT_EQ(ship->image, rotation_image(idle, 64));
    // If these two were one picture, the checks above could not tell thrust from idle.
    ASSERT_NE(rotation_image(thrust, 64), rotation_image(idle, 64));
}

TEST_F(PlayerFlight, OneTickOfThrustFromRest)
{
    // Heading 64 points right: a sixteenth of a pixel per tick, less the
    // drag of 1/256; the afterburner gives four times that and drags twice.
    ship->heading = 64;
    hold(KEY_UP);
    fly();
    EXPECT_EQ(ship->vx, 65536 - 256);
    EXPECT_EQ(ship->vy, 0);
    // The ship has moved by the new speed with the drag already taken off: thrust, drag and move
    // happen in that order within one tick.
    EXPECT_EQ(ship->x, 65536 - 256);

    ship->vx = 0;
    ship->gear.has_afterburner = -1;
    fly();
    // The second drag works on what the first one left: 262144 - 1024 is 261120, and 261120 - 1020
    // is 260100.
    int once = 262144 - 1024;
    EXPECT_EQ(ship->vx, once - (once >> 8));
}

struct top_speed_case {
    const char *name;
    int afterburner;
    int heading;
    double low_px, high_px;   // the speed along the heading settles here
};

TEST_F(PlayerFlight, TopSpeedsAreAbout16And32PixelsPerTick)
{
    const top_speed_case cases[] = {
        {"engine, right", 0, 64, 15.5, 16.0},
        {"engine, up", 0, 0, 15.5, 16.0},
        {"afterburner, left", -1, 192, 31.0, 32.0},
        {"afterburner, down", -1, 128, 31.0, 32.0},
    };
    for (const top_speed_case &c : cases) {
        SCOPED_TRACE(c.name);
        ship->vx = ship->vy = 0;
        ship->heading = c.heading;
        ship->gear.has_afterburner = c.afterburner;
        hold(KEY_UP);
        // The speed settles where drag takes away what thrust adds. The engine's 1/16 pixel on top
        // of 15.9375 makes 16, and 1/256 of 16 is that 1/16 again; the afterburner with its two
        // drags settles near 31.8. The gap closes by about 1/256 a tick or faster, so 3000 ticks
        // leave almost none of it.
        fly(3000);
        // The headings here lie along the axes, so the sum of both parts is the speed; on a
        // slanted heading it would come out too high.
        double speed = (std::abs(static_cast<double>(ship->vx)) + std::abs(static_cast<double>(ship->vy))) /
                       PIXEL;
        EXPECT_GT(speed, c.low_px);
        EXPECT_LT(speed, c.high_px);
    }
}

TEST_F(PlayerFlight, DragSlowsACoastingShipToRestInBothDirections)
{
    ship->vx = 16 * PIXEL;
    ship->vy = -16 * PIXEL;
    fly();
    EXPECT_EQ(ship->vx, 16 * PIXEL - PIXEL / 16);
    EXPECT_EQ(ship->vy, -16 * PIXEL + PIXEL / 16);
    fly(6000);
    // The arithmetic shift rounds down: a positive drift below 256 units
    // (1/4096 pixel per tick) is never dragged away, a negative one is.
    EXPECT_EQ(ship->vx, 255);
    // 255 >> 8 is 0, so 255 stays as it is; -1 >> 8 is -1, and taking that away leaves 0.
    EXPECT_EQ(ship->vy, 0);
}

TEST_F(PlayerFlight, MovesAcrossTheWorldsEdge)
{
    ship->x = 0x7ff00000;   // pixel 2047, the last before the signed wrap
    ship->vx = 2 * PIXEL;
    ship->vy = -PIXEL;
    fly();
    world_pos moved_x = 2 * PIXEL - (2 * PIXEL >> 8);
    world_pos moved_y = -PIXEL + (PIXEL >> 8);
    EXPECT_EQ(ship->x, wrap_add(0x7ff00000, moved_x));
    EXPECT_LT(ship->x, 0);
    EXPECT_EQ(ship->y, moved_y);
}

TEST_F(PlayerFlight, StartsFromTheLoadout)
{
    EXPECT_EQ(ship->gear.money, 1000);
    EXPECT_EQ(ship->weapon, 0);
    EXPECT_EQ(ship->radar_colour, 240);
    EXPECT_EQ(ship->damage, 0);
    EXPECT_EQ(ship->image, rotation_image(idle, 0));
    EXPECT_EQ(ship->half_w, 8 * PIXEL);
    EXPECT_GT(ship->radius, 0);
}

TEST_F(PlayerFlight, EngineSoundRestartsEvery7TicksAndAtOnceAfterARelease)
{
    hold(KEY_UP);
    fly(15);
    ASSERT_EQ(heard_count(DAT_ENGINE_SOUND), 3);   // ticks 0, 7 and 14
    EXPECT_EQ(heard[0].volume, 32);
    EXPECT_EQ(heard[0].pan, 128);
    EXPECT_EQ(heard[0].frequency, 1100);

    heard.clear();
    hold(KEY_UP, false);
    fly();
    hold(KEY_UP);
    ship->gear.has_afterburner = -1;
    // The last start was at tick 14 and this is tick 16. Without the release the next one would be
    // due at tick 21, so a sound heard here shows that the release ended the wait.
    fly();
    ASSERT_EQ(heard_count(DAT_ENGINE_SOUND), 1);
    EXPECT_EQ(heard[0].frequency, 1500);
}

TEST_F(PlayerFlight, EscRequestsTheEndOfTheGameOnItsTick)
{
    // Quitting is the shell's: the world's step never sees it.
    step_game_world(held, 1);
    EXPECT_EQ(quit_requested, 0);
    hold(KEY_ESC);
    step_game_world(held, 1);
    EXPECT_NE(quit_requested, 0);
    hold(KEY_ESC, false);
    step_game_world(held, 1);
    // The request is not kept: a step without the key sets it back to 0.
    EXPECT_EQ(quit_requested, 0);
}

}  // namespace
