// The scaled screen: each drawing call on the 640x480 picture shows what it
// touched, and only that, as sharp squares on the display.
#include <gtest/gtest.h>

#include <allegro.h>

#include <functional>
#include <string>

#include "core/game_data.h"
#include "shell/scaled_screen.h"
#include "tests/unit/test_support.h"

namespace {

// The display is cleared to this before each checked call, so a square repainted by mistake shows
// up as a difference in mismatch.
const int UNTOUCHED = 77;   // the display's colour where nothing was shown

// Owns an 8-bit memory bitmap that plays the display, with the same border on opposite sides:
// scale 2, left 20 and top 10 give 1320x980. The view points at that bitmap, so the fixture has to
// live until scaled_screen_stop has been called.
struct display_fixture {
    scaled_view view;
    explicit display_fixture(int scale, int left = 0, int top = 0)
    {
        view.display = create_bitmap_ex(8, 640 * scale + 2 * left, 480 * scale + 2 * top);
        view.scale = scale;
        view.left = left;
        view.top = top;
    }
    ~display_fixture() { destroy_bitmap(view.display); }
    // The display pixel at (x, y) of the picture's square, corner (i, j).
    int shown(int x, int y, int i = 0, int j = 0) const
    {
        return getpixel(view.display, view.left + x * view.scale + i, view.top + y * view.scale + j);
    }
};

// Every pixel of the picture's box (x1, y1)-(x2, y2) is shown on every
// pixel of its square; everywhere else the display is untouched.
std::string mismatch(const display_fixture &d, BITMAP *picture, int x1, int y1, int x2, int y2)
{
    // Walks the whole display, borders included, and returns the first difference in row order as
    // text, or an empty string when all agree. A failing EXPECT_EQ therefore prints the place and
    // both colours. A box with x2 below x1 holds no pixel, which is how a case says that nothing
    // may be shown.
    int s = d.view.scale;
    for (int y = 0; y < d.view.display->h; y++) {
        for (int x = 0; x < d.view.display->w; x++) {
            int px = (x - d.view.left) / s, py = (y - d.view.top) / s;
            // The comparisons with left and top are needed because integer division rounds towards
            // zero: with left 20 and scale 2, display x 19 gives px = -1 / 2 = 0 and would pass
            // for the picture's first column.
            bool inside = x >= d.view.left && y >= d.view.top && px >= x1 && px <= x2 && py >= y1 && py <= y2;
            int expected = inside ? getpixel(picture, px, py) : UNTOUCHED;
            if (getpixel(d.view.display, x, y) != expected)
                return testing::PrintToString(x) + "," + testing::PrintToString(y) + " is " +
                       testing::PrintToString(getpixel(d.view.display, x, y)) + ", not " +
                       testing::PrintToString(expected);
        }
    }
    return "";
}

// Neighbouring pixels differ, by 7 across and 13 down (modulo 250), so a picture shown one pixel
// off does not match: (0,0) is 1, (1,0) is 8 and (0,1) is 14. Values run from 1 to 250 and are
// never 0, the colour that masked drawing leaves out.
void paint_pattern(BITMAP *bmp)
{
    for (int y = 0; y < bmp->h; y++)
        for (int x = 0; x < bmp->w; x++)
            putpixel(bmp, x, y, 1 + (x * 7 + y * 13) % 250);
}

}  // namespace

TEST(present_scaled, shows_a_rectangle_cut_to_the_picture_as_squares)
{
    // The rectangle x, y, w, h is in picture pixels and may reach outside the picture; the box x1
    // to y2 is what remains, both ends included. For example x 600 with width 100 would end at 699
    // and is cut to 639, and x -5 with width 10 leaves 0 to 4. The box 1,1,0,0 is the empty one.
    struct present_case {
        int scale, left, top;
        int x, y, w, h;
        int x1, y1, x2, y2;   // the part of the picture shown
    } cases[] = {
        {1, 10, 5, 100, 50, 30, 20, 100, 50, 129, 69},
        {2, 0, 0, 0, 0, 1, 1, 0, 0, 0, 0},
        {2, 320, 60, 600, 470, 100, 100, 600, 470, 639, 479},   // cut at the right and bottom
        {3, 0, 0, -5, -5, 10, 10, 0, 0, 4, 4},                   // cut at the left and top
        {4, 0, 0, 639, 479, 1, 1, 639, 479, 639, 479},
        {2, 0, 0, 700, 10, 20, 20, 1, 1, 0, 0},                  // wholly outside: nothing
        {2, 0, 0, 10, 10, 0, 5, 1, 1, 0, 0},                     // empty
    };
    BITMAP *picture = create_bitmap_ex(8, 640, 480);
    paint_pattern(picture);
    for (const present_case &c : cases) {
        // Each case needs a display of its own, since its size follows from the scale and the
        // borders.
        display_fixture d(c.scale, c.left, c.top);
        clear_to_color(d.view.display, UNTOUCHED);
        present_scaled(d.view, picture, c.x, c.y, c.w, c.h);
        SCOPED_TRACE(testing::Message() << "scale " << c.scale << " rect " << c.x << "," << c.y << " " << c.w
                                        << "x" << c.h);
        EXPECT_EQ(mismatch(d, picture, c.x1, c.y1, c.x2, c.y2), "");
    }
    destroy_bitmap(picture);
}

TEST(scaled_screen, each_drawing_call_shows_just_the_box_it_drew)
{
    // Has to come before the table, because the textout case measures its box with the data font
    // while the table is being built.
    require_game_data();
    BITMAP *sprite = create_bitmap_ex(8, 12, 9);
    paint_pattern(sprite);
    BITMAP *source = create_bitmap_ex(8, 64, 64);
    paint_pattern(source);
    struct drawing_case {
        const char *name;
        // Each function looks up the global screen when it is called, not when the table is built,
        // because scaled_screen_start puts a new picture there for each case. Those that capture
        // by reference need sprite and source alive until the loop is over.
        std::function<void()> draw;
        // The box expected on the display, both ends included: the 64x64 blit at 300,200 ends at
        // 363,263. The hline and line cases give their ends in reverse, so the box must come from
        // the smaller and larger coordinates and not from the order of the arguments.
        int x1, y1, x2, y2;
    } cases[] = {
        {"putpixel", [] { putpixel(screen, 5, 7, 9); }, 5, 7, 5, 7},
        {"hline", [] { hline(screen, 30, 40, 10, 3); }, 10, 40, 30, 40},
        {"vline", [] { vline(screen, 600, 5, 470, 3); }, 600, 5, 600, 470},
        {"line", [] { line(screen, 50, 60, 20, 10, 4); }, 20, 10, 50, 60},
        {"rectfill", [] { rectfill(screen, 100, 100, 140, 120, 5); }, 100, 100, 140, 120},
        {"rect", [] { rect(screen, 100, 100, 140, 120, 5); }, 100, 100, 140, 120},
        {"circlefill", [] { circlefill(screen, 200, 200, 10, 6); }, 190, 190, 210, 210},
        {"triangle", [] { triangle(screen, 10, 400, 60, 380, 30, 450, 7); }, 10, 380, 60, 450},
        {"triangle, its third point furthest out", [] { triangle(screen, 10, 10, 20, 40, 70, 90, 7); },
         10, 10, 70, 90},
        {"triangle, its third point nearest in", [] { triangle(screen, 60, 60, 80, 70, 5, 2, 7); },
         5, 2, 80, 70},
        {"blit", [&] { blit(source, screen, 0, 0, 300, 200, 64, 64); }, 300, 200, 363, 263},
        {"blit cut at the clip", [&] {
             // The blit would reach x 530 + 63 = 593 but the clip ends at 559, so the box shown
             // must end there too. The clip is then put back to the whole picture.
             set_clip_rect(screen, 0, 0, 559, 479);
             blit(source, screen, 0, 0, 530, 10, 64, 64);
             set_clip_rect(screen, 0, 0, 639, 479);
         }, 530, 10, 559, 73},
        {"draw_sprite", [&] { draw_sprite(screen, sprite, 20, 30); }, 20, 30, 31, 38},
        {"masked_blit", [&] { masked_blit(sprite, screen, 0, 0, 20, 30, 12, 9); }, 20, 30, 31, 38},
        {"textout", [] { textout_ex(screen, data_font(DAT_BIG_FONT), "Hello", 200, 20, 160, -1); }, 200, 20,
         200 + text_length(data_font(DAT_BIG_FONT), "Hello") - 1, 20 + text_height(data_font(DAT_BIG_FONT)) - 1},
        {"built-in font", [] { textout_ex(screen, font, "Hi", 8, 8, 255, 0); }, 8, 8, 23, 15},
        {"clear", [] { clear_to_color(screen, 2); }, 0, 0, 639, 479},
    };
    display_fixture d(2, 6, 4);
    for (const drawing_case &c : cases) {
        BITMAP *picture = scaled_screen_start(d.view, 640, 480);
        ASSERT_TRUE(picture);
        ASSERT_EQ(screen, picture);
        // Comes after scaled_screen_start, which paints on the display itself, so that only the
        // call under test can change it.
        clear_to_color(d.view.display, UNTOUCHED);
        c.draw();
        SCOPED_TRACE(c.name);
        // Reads the picture, so it has to run before scaled_screen_stop, after which screen is
        // null.
        EXPECT_EQ(mismatch(d, picture, c.x1, c.y1, c.x2, c.y2), "");
        scaled_screen_stop();
        EXPECT_EQ(screen, nullptr);
    }
    destroy_bitmap(source);
    destroy_bitmap(sprite);
}

TEST(scaled_screen, starts_with_black_borders_and_shows_sub_bitmaps_where_they_lie)
{
    display_fixture d(2, 20, 10);
    // Clearing to a colour other than black first makes sure that the black corners below come
    // from scaled_screen_start.
    clear_to_color(d.view.display, UNTOUCHED);
    BITMAP *picture = scaled_screen_start(d.view, 640, 480);
    ASSERT_TRUE(picture);
    EXPECT_EQ(getpixel(d.view.display, 0, 0), 0);
    EXPECT_EQ(getpixel(d.view.display, d.view.display->w - 1, d.view.display->h - 1), 0);

    clear_to_color(d.view.display, UNTOUCHED);
    // Drawing on the part uses its own coordinates, so 0,0 there is 100,50 on the picture and its
    // last pixel is 139,79. It shares the picture's memory and is destroyed before the screen is
    // stopped.
    BITMAP *part = create_sub_bitmap(screen, 100, 50, 40, 30);
    rectfill(part, 0, 0, 100, 100, 8);   // cut by the sub-bitmap's edge
    destroy_bitmap(part);
    EXPECT_EQ(mismatch(d, picture, 100, 50, 139, 79), "");
    scaled_screen_stop();
    EXPECT_EQ(screen, nullptr);
}

// A click on the display lands on the picture's pixel shown under it.
TEST(scaled_screen, a_display_point_names_the_picture_pixel_under_it)
{
    // With scale 3 and the picture at 20,10, a point is the distance from that corner divided by 3
    // and rounded down, also below zero: display x 19 is -1 / 3, which must give -1 and not 0, and
    // 16 is -4 / 3, giving -2. Points outside are not clamped, so callers can tell them from the
    // edge pixels.
    struct row {
        int display_x, display_y, x, y;
    } rows[] = {
        {20, 10, 0, 0},           // the picture's first pixel: its top-left square
        {22, 12, 0, 0},           // its last display pixel (scale 3)
        {23, 13, 1, 1},
        {20 + 3 * 639 + 2, 10 + 3 * 479 + 2, 639, 479},
        {19, 9, -1, -1},          // in the border, left of and above the picture
        {17, 7, -1, -1},
        {16, 6, -2, -2},
        {20 + 3 * 640, 10, 640, 0},   // right of it
    };
    display_fixture d(3, 20, 10);
    ASSERT_TRUE(scaled_screen_start(d.view, 640, 480));
    for (const row &r : rows) {
        int x = 0, y = 0;
        picture_point(r.display_x, r.display_y, &x, &y);
        EXPECT_EQ(x, r.x) << r.display_x;
        EXPECT_EQ(y, r.y) << r.display_y;
    }
    scaled_screen_stop();
    // Once the scaled screen is stopped the scale and borders must no longer count.
    int x = 0, y = 0;
    picture_point(25, 17, &x, &y);   // not scaled: the same point
    EXPECT_EQ(x, 25);
    EXPECT_EQ(y, 17);
}
