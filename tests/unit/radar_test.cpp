// The radar: the whole torus in 64 x 64 pixels around the player.
#include "cockpit/radar.h"
#include "cockpit/screen_update.h"
#include "core/game_data.h"
#include "shell/game_loop.h"
#include "tests/unit/player_fixture.h"
#include "world/game_state.h"

namespace {

// The radar box covers x 568 to 631 and y 8 to 71, with the player at its centre pixel (600, 40).
// BACKGROUND differs from the 0 the box is cleared to, so a test can tell a cleared pixel from one
// never touched.
enum { W = 640, CX = W - 40, CY = 40, BACKGROUND = 7 };

// Whole pixels in world units; 2048 pixels wraps to -2048.
world_pos pixels(int n) { return static_cast<world_pos>(static_cast<std::uint32_t>(n) << PIXEL_SHIFT); }

// Gives each test its own 640 x 480 back buffer in place of the global one, and a list of objects
// placed relative to the ship.
class Radar : public flight_world {
protected:
    BITMAP *saved_back_buffer = nullptr;
    // Owns the blips; the list below only borrows this vector's array.
    std::vector<item *> planets_here;
    object_list planets;   // filled by hand: the radar only reads it

    void SetUp() override
    {
        flight_world::SetUp();
        saved_back_buffer = back_buffer;
        back_buffer = create_bitmap_ex(8, W, 480);
        clear_to_color(back_buffer, BACKGROUND);
    }
    void forget_blips()
    {
        for (item *p : planets_here)
            delete p;
        planets_here.clear();
        // The list's pointer may be stale by now, and a count of 0 keeps it from being followed.
        planets.count = 0;
    }
    void TearDown() override
    {
        forget_blips();
        // The test's bitmap has to go before the pointer is set back, or the saved buffer would be
        // destroyed in its place.
        destroy_bitmap(back_buffer);
        back_buffer = saved_back_buffer;
        flight_world::TearDown();
    }
    // An object at a pixel offset from the player, in the hand-made list.
    item *blip(int dx, int dy, int colour)
    {
        item *p = new item;
        p->x = wrap_add(ship->x, pixels(dx));
        p->y = wrap_add(ship->y, pixels(dy));
        p->radar_colour = colour;
        planets_here.push_back(p);
        // push_back may have moved the array, so the borrowed pointer is taken again after each
        // blip.
        planets.items = planets_here.data();
        planets.count = static_cast<int>(planets_here.size());
        return p;
    }
    int pixel(int x, int y) { return getpixel(back_buffer, x, y); }
};

struct dot_case {
    const char *name;
    int dx, dy;
    int radar_x, radar_y;
};

TEST_F(Radar, DotsWrapAtTheWorldsEdgeAndRoundTowardsMinusInfinity)
{
    // One radar pixel stands for 64 world pixels, rounded down: 63 gives 0 and -63 gives -1. 2047
    // gives 31, the last column; 2048 wraps to -2048 and gives -32, the first.
    const dot_case cases[] = {
        {"2047 px right: the right edge", 2047, 0, W - 9, CY},
        {"2048 px right: the left edge", 2048, 0, W - 72, CY},
        {"63 px left", -63, 0, CX - 1, CY},
        {"63 px right", 63, 0, CX, CY},
        {"64 px right", 64, 0, CX + 1, CY},
        {"2047 px down", 0, 2047, CX, 71},
        {"2048 px up", 0, -2048, CX, 8},
        {"far corner", -2000, 1500, CX - 32, CY + 23},
    };
    // The player sits just below the signed wrap, so offsets cross it.
    ship->x = 0x7fe00000;
    // Pixel -2047, so an offset of 2 or more pixels up crosses the edge in y as well.
    ship->y = static_cast<world_pos>(0x80100000u);
    for (const dot_case &c : cases) {
        SCOPED_TRACE(c.name);
        clear_to_color(back_buffer, BACKGROUND);
        // Buffer and list are both emptied, so a dot from the row before cannot pass for this one.
        forget_blips();
        blip(c.dx, c.dy, 236);
        draw_radar_list(&planets, back_buffer, ship);
        EXPECT_EQ(pixel(c.radar_x, c.radar_y), 236);
    }
}

TEST_F(Radar, ObjectsWithoutARadarColourAreNotShown)
{
    blip(100, 100, 0);
    draw_radar_list(&planets, back_buffer, ship);
    // An offset of 100 pixels is 1 radar pixel, so this is where the dot would be.
    EXPECT_EQ(pixel(CX + 1, CY + 1), BACKGROUND);
}

TEST_F(Radar, FullRedrawShowsPlanetsEnemiesAndThePlusSignOverThem)
{
    game_world->planet_list->count = 0;
    blip(0, 0, 236);         // under the plus sign
    blip(640, -320, 217);
    // The world borrows the hand-made list for the redraw. It must be swapped back before TearDown
    // deletes the blips, or the world would keep pointers to them.
    std::swap(*game_world->planet_list, planets);
    item enemy;
    enemy.x = wrap_add(ship->x, pixels(-1280));
    enemy.y = ship->y;
    enemy.radar_colour = 77;
    item *enemies[] = {&enemy};
    object_list saved_enemies = *game_world->enemy_list;
    // The enemy and this array live on the stack, so the world's own list has to be back in place
    // before the test returns.
    game_world->enemy_list->items = enemies;
    game_world->enemy_list->count = 1;

    game_world->carried.radar_phase = 5;
    draw_radar(*game_world);
    std::swap(*game_world->planet_list, planets);
    *game_world->enemy_list = saved_enemies;

    EXPECT_EQ(pixel(CX, CY), 240);
    EXPECT_EQ(pixel(CX - 1, CY), 240);
    EXPECT_EQ(pixel(CX + 1, CY), 240);
    EXPECT_EQ(pixel(CX, CY - 1), 240);
    EXPECT_EQ(pixel(CX, CY + 1), 240);
    // The corners beside the plus sign stay clear, so the sign is no filled square.
    EXPECT_EQ(pixel(CX - 1, CY - 1), 0);
    EXPECT_EQ(pixel(CX + 10, CY - 5), 217);
    EXPECT_EQ(pixel(CX - 20, CY), 77);
    EXPECT_EQ(pixel(CX + 10, CY), 233);   // the ring at radius 2 x 5
    EXPECT_EQ(game_world->carried.radar_phase, 6);
    // The box is cleared, and nothing outside it is touched.
    EXPECT_EQ(pixel(W - 72, 8), 0);
    EXPECT_EQ(pixel(W - 9, 71), 0);
    EXPECT_EQ(pixel(W - 73, 8), BACKGROUND);
    EXPECT_EQ(pixel(W - 8, 71), BACKGROUND);
    EXPECT_EQ(pixel(W - 72, 7), BACKGROUND);
    EXPECT_EQ(pixel(W - 9, 72), BACKGROUND);
}

TEST_F(Radar, TheRingGrowsBy2AndIsBackAtRadius2After15Redraws)
{
    game_world->carried.radar_phase = 1;
    for (int redraw = 0; redraw < 15; redraw++) {
        int radius = 2 * (redraw + 1);
        draw_radar(*game_world);
        EXPECT_EQ(pixel(CX, CY + radius), 233) << "redraw " << redraw;
        // At the largest radius, 30, this is row 71, still the last row inside the box.
        EXPECT_EQ(pixel(CX, CY + radius + 1), 0) << "redraw " << redraw;
    }
    EXPECT_EQ(game_world->carried.radar_phase, 1);
    draw_radar(*game_world);
    // Phase 15 was followed by phase 1, so the ring is small again and the redraw has wiped the
    // one at radius 30.
    EXPECT_EQ(pixel(CX + 2, CY), 233);
    EXPECT_EQ(pixel(CX + 30, CY), 0);
}

}  // namespace
