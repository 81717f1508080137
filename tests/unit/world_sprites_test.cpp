// Rotation tables, collision radii, explosion frames and start-up preparation.
#include <gtest/gtest.h>
#include <allegro.h>
#include <string>
#include <vector>

#include "core/game_data.h"
#include "core/random.h"
#include "pilots/enemy_design.h"
#include "shell/game_loop.h"
#include "shell/pictures.h"
#include "world/rotation_table.h"
#include "world/sprites.h"

namespace {

// A new bitmap's contents are undefined, so it is filled first. Colour 0 counts as empty
// throughout these tests, and the caller destroys the bitmap.
BITMAP *square(int side, int colour)
{
    BITMAP *b = create_bitmap_ex(8, side, side);
    clear_to_color(b, colour);
    return b;
}

// A bar from the centre to the top edge: a picture that points up.
BITMAP *arrow_up(int side)
{
    BITMAP *b = square(side, 0);
    // Two columns wide and reaching just past the middle: for side 8, columns 3 and 4, rows 0 to
    // 4.
    rectfill(b, side / 2 - 1, 0, side / 2, side / 2, 7);
    return b;
}

// Compares each pixel of a with the pixel of b that the two functions name, so one loop can check
// copies, turns and mirror images. Both pictures must be square and of the same side.
bool same_pixels(BITMAP *a, BITMAP *b, int (*from_x)(int, int, int), int (*from_y)(int, int, int))
{
    int w = a->w;
    for (int y = 0; y < w; y++)
        for (int x = 0; x < w; x++)
            if (getpixel(a, x, y) != getpixel(b, from_x(x, y, w), from_y(x, y, w)))
                return false;
    return true;
}

// Both corners are included in the count.
int count_solid(BITMAP *b, int x0, int y0, int x1, int y1)
{
    int n = 0;
    for (int y = y0; y <= y1; y++)
        for (int x = x0; x <= x1; x++)
            n += getpixel(b, x, y) != 0;
    return n;
}

}  // namespace

TEST(WorldSprites, RotationImagePicksTheNearestPicture)
{
    BITMAP *source = arrow_up(8);
    rotation_table *table = build_rotation_table(nullptr, source, 32, nullptr);
    // With 256 units to a turn, 32 pictures lie 8 apart, and the nearest is (angle + 4) / 8
    // rounded down, modulo 32. Angle 251 gives 255 / 8 = 31, 252 gives 32, which is 0 again, and
    // -5 gives -1, which is 31.
    struct { int angle; int picture; } cases[] = {
        {0, 0}, {3, 0}, {4, 1}, {252, 0}, {251, 31}, {64, 8}, {-4, 0}, {-5, 31}, {256 + 12, 2},
        {0x7fffffff, 0},
    };
    for (auto c : cases)
        EXPECT_EQ(rotation_image(table, c.angle), table->images[c.picture]) << "angle " << c.angle;
    EXPECT_EQ(rotation_image(nullptr, 0), nullptr);
    destroy_rotation_table(table);
    destroy_bitmap(source);
}

TEST(WorldSprites, ImageRadius)
{
    // Half the side is rounded down, so 41 gives 20 like 40. Even an empty square of side 2 keeps
    // a radius of 1.
    struct { int side; int colour; int radius; } cases[] = {
        {40, 0, 10},   // nothing solid: the floor of half the inscribed radius
        {40, 5, 20},   // solid: the inscribed circle
        {41, 5, 20},
        {2, 0, 1},
    };
    for (auto c : cases) {
        BITMAP *b = square(c.side, c.colour);
        EXPECT_EQ(image_radius(b), c.radius) << c.side << " colour " << c.colour;
        destroy_bitmap(b);
    }
    // A solid disc of radius 12 in a square of side 40.
    BITMAP *disc = square(40, 0);
    circlefill(disc, 20, 20, 12, 3);
    EXPECT_EQ(image_radius(disc), 12);
    destroy_bitmap(disc);
    EXPECT_EQ(image_radius(nullptr), 0);
}

TEST(WorldSprites, ThirtyTwoPictureTableTurnsExactly)
{
    BITMAP *source = arrow_up(16);
    int dots = 0;
    // The callback captures nothing, so it reaches the local count through a static pointer, which
    // is set anew on every run.
    static int *counter;
    counter = &dots;
    rotation_table *table = build_rotation_table(nullptr, source, 32, [] { (*counter)++; });
    ASSERT_EQ(table->count, 32);
    // A step of 256 / 32 = 8 units is a shift by 3, and half a step is 4.
    EXPECT_EQ(table->shift, 3);
    EXPECT_EQ(table->half_step, 4);
    EXPECT_EQ(dots, 2);

    BITMAP **p = table->images;
    EXPECT_TRUE(same_pixels(p[0], source, [](int x, int, int) { return x; },
                            [](int, int y, int) { return y; }));
    // Picture 8 points right, 16 down, 24 left.
    EXPECT_GT(count_solid(p[8], 10, 7, 15, 8), 8);
    EXPECT_EQ(count_solid(p[8], 0, 0, 15, 5), 0);
    EXPECT_GT(count_solid(p[16], 7, 10, 8, 15), 8);
    EXPECT_GT(count_solid(p[24], 0, 7, 5, 8), 8);
    // 16 is 8 turned a quarter clockwise, 24 is 8 turned half a turn.
    EXPECT_TRUE(same_pixels(p[16], p[8], [](int, int y, int) { return y; },
                            [](int x, int, int w) { return w - 1 - x; }));
    // Half a turn maps both coordinates to w - 1 minus themselves: the tip at (15, 7) in picture 8
    // lies at (0, 8) in picture 24.
    EXPECT_TRUE(same_pixels(p[24], p[8], [](int x, int, int w) { return w - 1 - x; },
                            [](int, int y, int w) { return w - 1 - y; }));
    for (int j = 0; j < 32; j++) {
        EXPECT_EQ(p[j]->w, 16);
        EXPECT_EQ(p[j]->h, 16);
    }
    destroy_rotation_table(table);
    destroy_bitmap(source);
}

TEST(WorldSprites, TableOfAMissingPictureHoldsNoPictures)
{
    // A missing source still yields a table, which has to be destroyed like any other; only its
    // pictures are null.
    rotation_table *table = build_rotation_table(nullptr, nullptr, 32, nullptr);
    EXPECT_EQ(rotation_image(table, 100), nullptr);
    destroy_rotation_table(table);
}

TEST(WorldSprites, ExplosionFrames)
{
    program_random = random_generator{};
    BITMAP **frames = build_explosion_frames(nullptr, program_random, 64, 80, nullptr);
    int light_at_centre[EXPLOSION_FRAMES];
    for (int i = 0; i < EXPLOSION_FRAMES; i++) {
        ASSERT_NE(frames[i], nullptr);
        int brightest = 0;
        for (int y = 0; y < 80; y++)
            for (int x = 0; x < 80; x++) {
                int v = getpixel(frames[i], x, y);
                // Light below 8 is dropped to 0 and light above 64 is cut, so no other values may
                // appear.
                ASSERT_TRUE(v == 0 || (v >= 8 && v <= 64)) << "frame " << i << " value " << v;
                if ((x == 0 || y == 0) && v)
                    FAIL() << "row 0 or column 0 lit in frame " << i;
                brightest = v > brightest ? v : brightest;
            }
        // This is the brightest pixel of the whole frame, wherever it lies.
        light_at_centre[i] = brightest;
    }
    // Empty at both ends; all 64 particles start together, so the centre of
    // early frames sums their light: 64 * level, cut to 64.
    EXPECT_EQ(light_at_centre[0], 0);
    // In frame 1 each particle has level 1, and 64 of them on one spot add up to 64.
    EXPECT_EQ(light_at_centre[1], 64);
    // The level is (80 - i) / 4 in whole numbers, which is 0 from frame 77 on, so even 64
    // particles add no light.
    for (int i = 77; i < 80; i++)
        EXPECT_EQ(light_at_centre[i], 0) << "frame " << i;
    destroy_explosion_frames(frames);
}

TEST(WorldSprites, ExplosionLightCurve)
{
    // One still particle: the centre pixel holds exactly the light level.
    program_random = random_generator{};
    std::vector<int> levels;
    BITMAP **frames = build_explosion_frames(nullptr, program_random, 1, 80, nullptr);
    // The single particle drifts under half a pixel a frame, so its brightest
    // pixel carries the full level b (values under 8 vanish).
    for (int i = 0; i < EXPLOSION_FRAMES; i++) {
        int brightest = 0;
        for (int y = 0; y < 80; y++)
            for (int x = 0; x < 80; x++)
                brightest = std::max(brightest, getpixel(frames[i], x, y));
        levels.push_back(brightest);
    }
    for (int i = 0; i < EXPLOSION_FRAMES; i++) {
        // The level climbs by one a frame to 15, then falls by one every four frames from 16 at
        // frame 16. Frame 48 still has 32 / 4 = 8, while frame 49 has 7 and shows nothing, so only
        // frames 8 to 48 are lit.
        int b = i <= 15 ? i : (80 - i) / 4;
        EXPECT_EQ(levels[i], b >= 8 ? b : 0) << "frame " << i;
    }
    destroy_explosion_frames(frames);
}

TEST(WorldSprites, EnemyDesignIsMirroredAndTurns)
{
    program_random = random_generator{};
    enemy_design d = make_enemy_design(program_random, nullptr);
    ASSERT_NE(d.table, nullptr);
    EXPECT_EQ(d.table->count, 32);
    EXPECT_GE(d.radar_colour, 0);
    EXPECT_LE(d.radar_colour, 255);
    BITMAP *up = d.table->images[0];
    int solid = 0;
    for (int y = 0; y < 32; y++)
        for (int x = 0; x < 16; x++) {
            // Column x is held against column 31 - x, so walking the left 16 columns covers the
            // full width.
            EXPECT_EQ(getpixel(up, x, y), getpixel(up, 31 - x, y));
            solid += getpixel(up, x, y) != 0;
        }
    // A blank picture would pass the mirror check, so something must have been drawn.
    EXPECT_GT(solid, 0);
    // The same never-seeded sequence draws the same design.
    program_random = random_generator{};
    enemy_design again = make_enemy_design(program_random, nullptr);
    EXPECT_EQ(again.radar_colour, d.radar_colour);
    // Picture 5 is a turned one, so this covers the rotation as well as the drawing.
    EXPECT_TRUE(same_pixels(again.table->images[5], d.table->images[5],
                            [](int x, int, int) { return x; }, [](int, int y, int) { return y; }));
    destroy_rotation_table(again.table);
    destroy_rotation_table(d.table);
}

// Start-up with a stand-in data file of plain squares, so the console
// output can be checked without the real one.
TEST(WorldSprites, PrepareSpritesReportsItsProgress)
{
    // art is shared by the whole program, and its data pointer is about to refer to a local array.
    const art_record saved = art;   // put back whole afterwards

    // The extra slot holds the DAT_END mark that closes the list.
    DATAFILE fake[DAT_OBJECT_COUNT + 1] = {};
    for (int n = 0; n < DAT_OBJECT_COUNT; n++)
        fake[n].type = DAT_DATA;
    fake[DAT_OBJECT_COUNT].type = DAT_END;
    std::vector<int> pictures = {2, 3, 4, 5, 6, 7, 30, 31, 32, 38};
    for (int n : pictures) {
        // Number 38 is 12 pixels wide and the others 8, so the radii checked below differ: 6 for
        // the treasure and 4 for the projectiles.
        fake[n].dat = square(n == 38 ? 12 : 8, 9);
        fake[n].type = DAT_BITMAP;
    }
    art.data = fake;

    // Static so that the callback can use it without capturing, and cleared because it would
    // otherwise keep text from an earlier run.
    static std::string out;
    out.clear();
    random_generator random;
    prepare_sprites(random, [](const char *text) { out += text; });
    EXPECT_EQ(out, "Rotating bitmaps" + std::string(20, '.') + "\nDrawing enemies" +
                       std::string(32, '.') + "\nDrawing explosions" + std::string(40, '.') + "\n");
    EXPECT_EQ(art.ship_idle_images->images[0]->w, 8);
    EXPECT_EQ(art.treasure_radius, 6);
    for (int k = 0; k < PROJECTILE_KINDS; k++)
        EXPECT_EQ(art.projectile_radius[k], 4);
    for (const enemy_design &d : art.enemy_designs)
        EXPECT_NE(d.table, nullptr);
    EXPECT_NE(art.explosion_frames, nullptr);

    release_sprites();
    EXPECT_EQ(art.ship_idle_images, nullptr);
    EXPECT_EQ(art.explosion_frames, nullptr);
    EXPECT_EQ(art.enemy_designs[15].table, nullptr);

    // The squares were made by the test, so it frees them itself, after release_sprites has
    // dropped what was built from them.
    for (int n : pictures)
        destroy_bitmap(static_cast<BITMAP *>(fake[n].dat));
    art = saved;
}
