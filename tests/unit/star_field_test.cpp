// The background stars of the world view: scattered from the generator,
// streaming against the ship's motion and wrapped within the view.
#include <gtest/gtest.h>

#include <algorithm>

#include "cockpit/star_field.h"
#include "core/random.h"
#include "shell/game_loop.h"

namespace {

struct moving_ship : item {
    moving_ship() { x = y = 0; }
};

TEST(star_field, scatters_on_whole_pixels_of_the_view_with_two_draws_a_star)
{
    program_random = random_generator{};
    for (int i = 0; i < 2 * STAR_COUNT; i++)
        game_random(program_random);
    std::uint64_t after_the_stars = carried_state_now().random;

    program_random = random_generator{};
    star_field field;
    moving_ship ship;
    scatter_stars(&field, ship, program_random);
    EXPECT_EQ(carried_state_now().random, after_the_stars);
    bool spread = false;
    for (const star_point &s : field.stars) {
        EXPECT_EQ(s.x & (PIXEL - 1), 0u);
        EXPECT_EQ(s.y & (PIXEL - 1), 0u);
        EXPECT_LT(s.x, STAR_FIELD_W);
        EXPECT_LT(s.y, STAR_FIELD_H);
        spread = spread || s.x != field.stars[0].x;
    }
    EXPECT_TRUE(spread);
}

struct motion_case {
    const char *name;
    world_pos from_x, from_y;
    world_pos dx, dy;
};

TEST(star_field, stars_move_against_the_ship_and_wrap_within_the_view)
{
    const motion_case cases[] = {
        {"forward", 0, 0, 2 * PIXEL - 8191, -PIXEL + 4095},
        {"across the world's edge", 0x7ff00000, -0x7ff00000, 2 * PIXEL, -2 * PIXEL},
        {"set back by a bump", 100 * PIXEL, 50 * PIXEL, -12 * PIXEL, 8 * PIXEL},
        {"a whole drawn pass at top speed", 0, 0, 32 * 32 * PIXEL, -32 * 32 * PIXEL},
    };
    for (const motion_case &c : cases) {
        SCOPED_TRACE(c.name);
        moving_ship ship;
        ship.x = c.from_x;
        ship.y = c.from_y;
        star_field field;
        scatter_stars(&field, ship, program_random);
        star_field before = field;
        ship.x = wrap_add(ship.x, c.dx);
        ship.y = wrap_add(ship.y, c.dy);
        follow_ship(&field, ship);
        for (int i = 0; i < STAR_COUNT; i++) {
            std::int64_t x = (before.stars[i].x - std::int64_t(c.dx)) % STAR_FIELD_W;
            std::int64_t y = (before.stars[i].y - std::int64_t(c.dy)) % STAR_FIELD_H;
            EXPECT_EQ(field.stars[i].x, x < 0 ? x + STAR_FIELD_W : x) << i;
            EXPECT_EQ(field.stars[i].y, y < 0 ? y + STAR_FIELD_H : y) << i;
        }
        star_field moved = field;
        follow_ship(&field, ship);   // the ship stayed: so do the stars
        for (int i = 0; i < STAR_COUNT; i++)
            EXPECT_TRUE(field.stars[i].x == moved.stars[i].x && field.stars[i].y == moved.stars[i].y) << i;
    }
}

// Stars fill the whole world view (560 x 480), right to its last column,
// and none strays into the cockpit column or below the screen, whichever
// way the ship flies.
TEST(star_field, stars_cover_the_world_view_and_stay_in_it)
{
    moving_ship ship;
    star_field field;
    scatter_stars(&field, ship, program_random);
    int widest = 0, highest = 0;
    // Fast, then backwards along both axes: every wrap is crossed.
    const world_pos speeds[][2] = {{7 * PIXEL + 12345, 3 * PIXEL}, {-5 * PIXEL - 999, -9 * PIXEL}};
    for (const auto &v : speeds)
        for (int t = 0; t < 400; t++) {
            ship.x = wrap_add(ship.x, v[0]);
            ship.y = wrap_add(ship.y, v[1]);
            follow_ship(&field, ship);
            for (const star_point &s : field.stars) {
                ASSERT_LT(s.x, STAR_FIELD_W);
                ASSERT_LT(s.y, STAR_FIELD_H);
                widest = std::max(widest, static_cast<int>(s.x >> PIXEL_SHIFT));
                highest = std::max(highest, static_cast<int>(s.y >> PIXEL_SHIFT));
            }
        }
    // A star moves several pixels a pass: it reaches the last few columns.
    EXPECT_GE(widest, WORLD_VIEW_WIDTH - 8);
    EXPECT_GE(highest, SCREEN_HEIGHT - 10);
}

}
