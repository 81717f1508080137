// The six projectile kinds on their own: launch values, motion and expiry.
#include "shell/game_loop.h"
#include "tests/unit/player_fixture.h"

#include <set>

#include "core/random.h"
#include "world/sprites.h"

namespace {

// Projectiles are built directly, without a ship or weapon step, and stepped by calling update()
// by hand. Each test compares the fields the constructor set with those left after a known number
// of updates. An update returns 0 while the projectile lives and something else once it is spent,
// and freeing it is left to the caller.
class Projectiles : public flight_world {};

struct lifetime_case {
    const char *name;
    bullet *shot;
    // is_missile is a flag, 0 or -1, and ticks is the number of the update that reports the end.
    int damage, is_missile, ticks;
};

TEST_F(Projectiles, KindsCarryTheirDamageAndExpireOnTheirLastTick)
{
    item firer;
    const lifetime_case cases[] = {
        {"laser", new laser(*game_world, 0, 0, 0, &firer), 8, 0, 48},
        {"proton gun", new proton_gun(*game_world, 0, 0, 0, &firer), 8, 0, 48},
        {"matter cannon", new matter_cannon(*game_world, 0, 0, 0, &firer), 35, 0, 48},
        {"missile", new missile(*game_world, 0, 0, 0, &firer), 100, -1, 96},
        {"torpedo", new torpedo(*game_world, 0, 0, 0, &firer), 100, -1, 48},
    };
    for (const lifetime_case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.shot->kind, KIND_PROJECTILE);
        EXPECT_EQ(c.shot->damage, c.damage);
        EXPECT_EQ(c.shot->is_missile, c.is_missile);
        EXPECT_EQ(c.shot->radar_colour, 0);
        EXPECT_EQ(c.shot->owner, &firer);
        EXPECT_NE(c.shot->image, nullptr);
        // A laser with 48 ticks must return 0 from updates 1 to 47 and end on the 48th, so a life
        // one tick too short or too long fails.
        for (int t = 1; t < c.ticks; t++)
            ASSERT_EQ(c.shot->update(*game_world), 0) << "tick " << t;
        EXPECT_NE(c.shot->update(*game_world), 0);
        delete c.shot;
    }
}

TEST_F(Projectiles, TakeTheirKindsRadiusAndPictureSize)
{
    laser shot(*game_world, 0, 0, 0, nullptr);
    EXPECT_EQ(shot.radius, art.projectile_radius[WEAPON_LASER]);
    BITMAP *picture = rotation_image(art.projectile_images[WEAPON_LASER], 0);
    // The halving is done in whole pixels before scaling, so a picture 15 pixels wide would give 7
    // pixels, not 7.5.
    EXPECT_EQ(shot.half_w, (picture->w / 2) * PIXEL);
    EXPECT_EQ(shot.half_h, (picture->h / 2) * PIXEL);
}

TEST_F(Projectiles, AMineNeverMovesNorExpiresAndSpinsBackwards)
{
    mine laid(*game_world, 10);
    laid.x = 5 * PIXEL;
    for (int t = 0; t < 1000; t++)
        ASSERT_EQ(laid.update(*game_world), 0);
    EXPECT_EQ(laid.x, 5 * PIXEL);
    // The angle is not wrapped: a thousand updates take it from 10 down to -990.
    EXPECT_EQ(laid.angle, 10 - 1000);
    // The picture is chosen before the angle steps, so it trails by one and shows -989.
    EXPECT_EQ(laid.image, rotation_image(laid.rotations, 10 - 999));
    laid.life = 0;   // a hit
    EXPECT_NE(laid.update(*game_world), 0);
}

TEST_F(Projectiles, ATorpedoAcceleratesAlongTheRoundedHeading)
{
    torpedo shot(*game_world, 61, 5 * PIXEL, 0, nullptr);   // 61 rounds to 64: right
    EXPECT_EQ(shot.vx, 0);
    EXPECT_EQ(shot.accel_x, 6 * 65536);        // 3/8 px per tick per tick
    EXPECT_EQ(shot.accel_y, 0);
    shot.update(*game_world);
    EXPECT_EQ(shot.x, 0);                      // moves before it speeds up
    EXPECT_EQ(shot.vx, 6 * 65536);
    for (int t = 1; t < 47; t++)
        shot.update(*game_world);
    // 47 moves, the n-th at n * 3/8 px: 1 + 2 + ... + 46, times 3/8.
    EXPECT_EQ(shot.x, 46 * 47 / 2 * 6 * 65536);
    EXPECT_NE(shot.update(*game_world), 0);
    // The last update still moves the torpedo: 1 + 2 + ... + 47 = 1128, times 3/8, is 423 pixels.
    EXPECT_GT(shot.x >> PIXEL_SHIFT, 420);
}

struct turn_period_case {
    int period;
    int turns_in_12_ticks;
};

TEST_F(Projectiles, AMissileCreepsRoundEveryPeriodAndPeriod0ActsAs1)
{
    // The turns are 12 divided by the period, rounded down, so period 7 turns once.
    const turn_period_case cases[] = {{0, 12}, {1, 12}, {2, 6}, {3, 4}, {7, 1}};
    for (const turn_period_case &c : cases) {
        SCOPED_TRACE(c.period);
        for (int turn : {1, -1}) {
            missile shot(*game_world, 64, 0, 0, nullptr);
            // The constructor draws both turn and turn_period at random, so the test overwrites
            // them.
            shot.turn = turn;
            shot.turn_period = c.period;
            for (int t = 0; t < 12; t++)
                shot.update(*game_world);
            EXPECT_EQ(shot.angle, 64 + turn * c.turns_in_12_ticks);
            // Unlike the mine's, this picture is already that of the new angle.
            EXPECT_EQ(shot.image, rotation_image(shot.rotations, shot.angle));
        }
    }
}

TEST_F(Projectiles, AMissileThrustsAlongItsPresentHeading)
{
    missile shot(*game_world, 64, 9 * PIXEL, 9 * PIXEL, nullptr);
    EXPECT_EQ(shot.vx, 0);   // the firer's velocity is not inherited
    EXPECT_EQ(shot.life, 96);
    // A randomly drawn short period could turn the missile during this one update and spoil the
    // exact values below.
    shot.turn_period = 7;
    shot.update(*game_world);
    EXPECT_EQ(shot.vx, 2 * 65536);
    EXPECT_EQ(shot.vy, 0);
}

TEST_F(Projectiles, MissileTurnsAndPeriodsAreSpreadByTheRandomGenerator)
{
    program_random = random_generator{};
    std::set<int> periods, turns;
    for (int i = 0; i < 200; i++) {
        missile shot(*game_world, 0, 0, 0, nullptr);
        periods.insert(shot.turn_period);
        turns.insert(shot.turn);
    }
    // Comparing whole sets checks two things at once: each value from 0 to 7 turns up within 200
    // missiles, and nothing outside that range does.
    EXPECT_EQ(periods, (std::set<int>{0, 1, 2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(turns, (std::set<int>{-1, 1}));
}

TEST_F(Projectiles, GunShotsAddFourPixelsPerTickToTheFirersVelocity)
{
    const int headings[] = {0, 64, 128, 192};
    // The offsets follow the headings up, right, down and left; y grows downwards, so up is
    // negative.
    const world_pos along_x[] = {0, 4 * PIXEL, 0, -4 * PIXEL};
    const world_pos along_y[] = {-4 * PIXEL, 0, 4 * PIXEL, 0};
    for (int i = 0; i < 4; i++) {
        SCOPED_TRACE(headings[i]);
        proton_gun shot(*game_world, headings[i], -PIXEL, 2 * PIXEL, nullptr);
        // For heading 64 the firer's -1 and 2 pixels become -1 + 4 = 3 across and 2 down.
        EXPECT_EQ(shot.vx, -PIXEL + along_x[i]);
        EXPECT_EQ(shot.vy, 2 * PIXEL + along_y[i]);
        world_pos x0 = shot.x;
        shot.update(*game_world);
        EXPECT_EQ(shot.x, x0 + shot.vx);
    }
}

}  // namespace
