#include "shell/scaled_screen.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

scaled_view view;
// Non-null from scaled_screen_start to scaled_screen_stop, which tests it to tell whether there is
// anything to undo. show_box presents from it even when the drawing went to a sub-bitmap.
BITMAP *picture = nullptr;
BITMAP *real_screen = nullptr;
int driver_w = 0, driver_h = 0;

// A memory bitmap's own drawing table, and the same with every drawing entry
// wrapped so that what it drew is shown.
GFX_VTABLE plain;
// Its address doubles as a mark: draw_blit compares a destination's vtable with it to learn
// whether the result must be shown.
GFX_VTABLE showing;

// The scaled rows of one rectangle, sent to the display in one blit.
BITMAP *scratch = nullptr;

void release_at_exit()
{
    scaled_screen_stop();
    // scaled_screen_stop returns early when there is no picture, but present_scaled may still have
    // made a scratch bitmap, so it is freed here separately.
    if (scratch)
        destroy_bitmap(scratch);
    scratch = nullptr;
}

// Returns a bitmap of at least w x h; it may be larger, so callers use only the part they asked
// for. Growing takes the larger of old and new in each direction and loses the contents: 100x20
// asked for 50x60 becomes 100x60. Null means memory ran out, and scratch is then null too.
BITMAP *scratch_of(int w, int h)
{
    if (scratch && scratch->w >= w && scratch->h >= h)
        return scratch;
    // Allegro's exit handler leaves the graphics mode through `screen`,
    // which must then be the real one again, and frees what bitmaps need:
    // both are done first, as exit handlers run last-registered first.
    static bool release_registered = false;
    // The flag is set only when atexit accepts the handler, so a refused registration is tried
    // again the next time the bitmap has to grow.
    if (!release_registered && std::atexit(release_at_exit) == 0)
        release_registered = true;
    int grown_w = scratch ? std::max(scratch->w, w) : w;
    int grown_h = scratch ? std::max(scratch->h, h) : h;
    if (scratch)
        destroy_bitmap(scratch);
    scratch = create_bitmap_ex(8, grown_w, grown_h);
    return scratch;
}

// Shows the box from (x1, y1) to (x2, y2), corners included and in either
// order, of bmp: the picture or a sub-bitmap of it, whose clip cuts the box.
void show_box(BITMAP *bmp, int x1, int y1, int x2, int y2)
{
    // The corners are inclusive while cr and cb are exclusive, hence the + 1. A line from (10, 5)
    // to (3, 5) inside the clip gives left 3, right 11, top 5 and bottom 6, shown as 8 x 1 pixels.
    int left = std::max(std::min(x1, x2), bmp->cl);
    int top = std::max(std::min(y1, y2), bmp->ct);
    int right = std::min(std::max(x1, x2) + 1, bmp->cr);
    int bottom = std::min(std::max(y1, y2) + 1, bmp->cb);
    // A box wholly outside the clip leaves nothing to show. A sub-bitmap's coordinates start at
    // its own corner; x_ofs and y_ofs turn them into the picture's.
    if (left < right && top < bottom)
        present_scaled(view, picture, left + bmp->x_ofs, top + bmp->y_ofs, right - left, bottom - top);
}

void show_clip(BITMAP *bmp) { show_box(bmp, bmp->cl, bmp->ct, bmp->cr - 1, bmp->cb - 1); }

void show_area(BITMAP *bmp, int x, int y, int w, int h)
{
    if (w > 0 && h > 0)
        show_box(bmp, x, y, x + w - 1, y + h - 1);
}

// The drawing runs on the plain table, so that an Allegro routine built on
// other entries (a circle of hlines, text of glyphs) is shown once, whole.
template <typename Draw>
void plainly(BITMAP *bmp, Draw draw)
{
    // bmp must carry the showing table on entry, as that is what it is given back. Only this
    // bitmap's pointer changes; a parent or sub-bitmap keeps its own.
    bmp->vtable = &plain;
    draw();
    bmp->vtable = &showing;
}

// The box may be larger than what was drawn, which costs only time, since the picture's current
// pixels are copied; one too small would leave stale pixels on the display.
template <typename Draw>
void draw_box(BITMAP *bmp, int x1, int y1, int x2, int y2, Draw draw)
{
    plainly(bmp, draw);
    show_box(bmp, x1, y1, x2, y2);
}

template <typename Draw>
void draw_clip(BITMAP *bmp, Draw draw)
{
    plainly(bmp, draw);
    show_clip(bmp);
}

// Blits reach this table through the destination or, for a few kinds, the
// source: only a destination on the picture is shown.
template <typename Draw>
void draw_blit(BITMAP *dest, int x, int y, int w, int h, Draw draw)
{
    // A blit from the picture to another bitmap also arrives here, through the source's table.
    // plainly would leave that other bitmap with the showing table, so it is drawn directly.
    if (dest->vtable != &showing) {
        draw();
        return;
    }
    plainly(dest, draw);
    show_area(dest, x, y, w, h);
}

void putpixel_shown(BITMAP *b, int x, int y, int c)
{
    draw_box(b, x, y, x, y, [&] { plain.putpixel(b, x, y, c); });
}

void vline_shown(BITMAP *b, int x, int y1, int y2, int c)
{
    draw_box(b, x, y1, x, y2, [&] { plain.vline(b, x, y1, y2, c); });
}

void hline_shown(BITMAP *b, int x1, int y, int x2, int c)
{
    draw_box(b, x1, y, x2, y, [&] { plain.hline(b, x1, y, x2, c); });
}

void hfill_shown(BITMAP *b, int x1, int y, int x2, int c)
{
    draw_box(b, x1, y, x2, y, [&] { plain.hfill(b, x1, y, x2, c); });
}

void line_shown(BITMAP *b, int x1, int y1, int x2, int y2, int c)
{
    draw_box(b, x1, y1, x2, y2, [&] { plain.line(b, x1, y1, x2, y2, c); });
}

void fastline_shown(BITMAP *b, int x1, int y1, int x2, int y2, int c)
{
    draw_box(b, x1, y1, x2, y2, [&] { plain.fastline(b, x1, y1, x2, y2, c); });
}

void rectfill_shown(BITMAP *b, int x1, int y1, int x2, int y2, int c)
{
    draw_box(b, x1, y1, x2, y2, [&] { plain.rectfill(b, x1, y1, x2, y2, c); });
}

void rect_shown(BITMAP *b, int x1, int y1, int x2, int y2, int c)
{
    draw_box(b, x1, y1, x2, y2, [&] { plain.rect(b, x1, y1, x2, y2, c); });
}

void triangle_shown(BITMAP *b, int x1, int y1, int x2, int y2, int x3, int y3, int c)
{
    plainly(b, [&] { plain.triangle(b, x1, y1, x2, y2, x3, y3, c); });
    show_box(b, std::min({x1, x2, x3}), std::min({y1, y2, y3}), std::max({x1, x2, x3}),
             std::max({y1, y2, y3}));
}

void circle_shown(BITMAP *b, int x, int y, int r, int c)
{
    draw_box(b, x - r, y - r, x + r, y + r, [&] { plain.circle(b, x, y, r, c); });
}

void circlefill_shown(BITMAP *b, int x, int y, int r, int c)
{
    draw_box(b, x - r, y - r, x + r, y + r, [&] { plain.circlefill(b, x, y, r, c); });
}

void arc_shown(BITMAP *b, int x, int y, fixed a1, fixed a2, int r, int c)
{
    draw_box(b, x - r, y - r, x + r, y + r, [&] { plain.arc(b, x, y, a1, a2, r, c); });
}

void ellipse_shown(BITMAP *b, int x, int y, int rx, int ry, int c)
{
    draw_box(b, x - rx, y - ry, x + rx, y + ry, [&] { plain.ellipse(b, x, y, rx, ry, c); });
}

void ellipsefill_shown(BITMAP *b, int x, int y, int rx, int ry, int c)
{
    draw_box(b, x - rx, y - ry, x + rx, y + ry, [&] { plain.ellipsefill(b, x, y, rx, ry, c); });
}

// A polygon or spline lies within the box of its points.
void points_box(BITMAP *b, int count, const int *points)
{
    if (count <= 0)
        return;
    // points holds x and y alternately: 10,5, 40,8, 20,30 with count 3 gives the box (10, 5) to
    // (40, 30). The first point seeds both corners, which is why an empty list has to return
    // earlier.
    int x1 = points[0], y1 = points[1], x2 = x1, y2 = y1;
    for (int i = 1; i < count; i++) {
        x1 = std::min(x1, points[2 * i]);
        x2 = std::max(x2, points[2 * i]);
        y1 = std::min(y1, points[2 * i + 1]);
        y2 = std::max(y2, points[2 * i + 1]);
    }
    show_box(b, x1, y1, x2, y2);
}

void polygon_shown(BITMAP *b, int count, const int *points, int c)
{
    plainly(b, [&] { plain.polygon(b, count, points, c); });
    points_box(b, count, points);
}

void spline_shown(BITMAP *b, const int points[8], int c)
{
    plainly(b, [&] { plain.spline(b, points, c); });
    // The eight ints are four control points, and a Bezier curve stays inside their hull, so their
    // box covers it.
    points_box(b, 4, points);
}

void floodfill_shown(BITMAP *b, int x, int y, int c)
{
    draw_clip(b, [&] { plain.floodfill(b, x, y, c); });
}

void clear_shown(BITMAP *b, int c)
{
    draw_clip(b, [&] { plain.clear_to_color(b, c); });
}

typedef void (*sprite_entry)(BITMAP *, BITMAP *, int, int);

// The sprite entries share one signature; each wrapper names its plain entry.
template <sprite_entry GFX_VTABLE::*entry>
void sprite_shown(BITMAP *b, BITMAP *s, int x, int y)
{
    // The entry is a template argument because a table slot is a bare function pointer and cannot
    // carry captured data; sprite_shown<&GFX_VTABLE::draw_sprite> thus calls plain.draw_sprite.
    draw_box(b, x, y, x + s->w - 1, y + s->h - 1, [&] { (plain.*entry)(b, s, x, y); });
}

void lit_sprite_shown(BITMAP *b, BITMAP *s, int x, int y, int c)
{
    draw_box(b, x, y, x + s->w - 1, y + s->h - 1, [&] { plain.draw_lit_sprite(b, s, x, y, c); });
}

void gouraud_sprite_shown(BITMAP *b, BITMAP *s, int x, int y, int c1, int c2, int c3, int c4)
{
    draw_box(b, x, y, x + s->w - 1, y + s->h - 1,
             [&] { plain.draw_gouraud_sprite(b, s, x, y, c1, c2, c3, c4); });
}

void sprite_ex_shown(BITMAP *b, BITMAP *s, int x, int y, int mode, int flip)
{
    draw_box(b, x, y, x + s->w - 1, y + s->h - 1, [&] { plain.draw_sprite_ex(b, s, x, y, mode, flip); });
}

void character_shown(BITMAP *b, BITMAP *s, int x, int y, int c, int bg)
{
    draw_box(b, x, y, x + s->w - 1, y + s->h - 1, [&] { plain.draw_character(b, s, x, y, c, bg); });
}

void glyph_shown(BITMAP *b, const FONT_GLYPH *g, int x, int y, int c, int bg)
{
    draw_box(b, x, y, x + g->w - 1, y + g->h - 1, [&] { plain.draw_glyph(b, g, x, y, c, bg); });
}

typedef void (*rle_entry)(BITMAP *, const RLE_SPRITE *, int, int);

template <rle_entry GFX_VTABLE::*entry>
void rle_shown(BITMAP *b, const RLE_SPRITE *s, int x, int y)
{
    draw_box(b, x, y, x + s->w - 1, y + s->h - 1, [&] { (plain.*entry)(b, s, x, y); });
}

void lit_rle_shown(BITMAP *b, const RLE_SPRITE *s, int x, int y, int c)
{
    draw_box(b, x, y, x + s->w - 1, y + s->h - 1, [&] { plain.draw_lit_rle_sprite(b, s, x, y, c); });
}

void pivot_shown(BITMAP *b, BITMAP *s, fixed x, fixed y, fixed cx, fixed cy, fixed angle, fixed scale, int flip)
{
    // The corners of the turned and scaled sprite are not computed, so the whole clip is shown.
    draw_clip(b, [&] { plain.pivot_scaled_sprite_flip(b, s, x, y, cx, cy, angle, scale, flip); });
}

typedef void (*blit_entry)(BITMAP *, BITMAP *, int, int, int, int, int, int);

template <blit_entry GFX_VTABLE::*entry>
void blit_shown(BITMAP *src, BITMAP *dest, int sx, int sy, int dx, int dy, int w, int h)
{
    draw_blit(dest, dx, dy, w, h, [&] { (plain.*entry)(src, dest, sx, sy, dx, dy, w, h); });
}

// Only entries the plain table has are wrapped: for a missing one Allegro
// falls back on routines that draw through the wrapped entries.
template <typename Entry>
void wrap(Entry GFX_VTABLE::*entry, Entry shown)
{
    if (plain.*entry)
        showing.*entry = shown;
}

void make_showing_table(const GFX_VTABLE &memory)
{
    // Entries not wrapped below keep the memory routine, so getpixel, for example, works as before
    // and shows nothing.
    plain = memory;
    showing = memory;
    wrap(&GFX_VTABLE::putpixel, &putpixel_shown);
    wrap(&GFX_VTABLE::vline, &vline_shown);
    wrap(&GFX_VTABLE::hline, &hline_shown);
    wrap(&GFX_VTABLE::hfill, &hfill_shown);
    wrap(&GFX_VTABLE::line, &line_shown);
    wrap(&GFX_VTABLE::fastline, &fastline_shown);
    wrap(&GFX_VTABLE::rectfill, &rectfill_shown);
    wrap(&GFX_VTABLE::triangle, &triangle_shown);
    wrap(&GFX_VTABLE::draw_sprite, &sprite_shown<&GFX_VTABLE::draw_sprite>);
    wrap(&GFX_VTABLE::draw_256_sprite, &sprite_shown<&GFX_VTABLE::draw_256_sprite>);
    wrap(&GFX_VTABLE::draw_sprite_v_flip, &sprite_shown<&GFX_VTABLE::draw_sprite_v_flip>);
    wrap(&GFX_VTABLE::draw_sprite_h_flip, &sprite_shown<&GFX_VTABLE::draw_sprite_h_flip>);
    wrap(&GFX_VTABLE::draw_sprite_vh_flip, &sprite_shown<&GFX_VTABLE::draw_sprite_vh_flip>);
    wrap(&GFX_VTABLE::draw_trans_sprite, &sprite_shown<&GFX_VTABLE::draw_trans_sprite>);
    wrap(&GFX_VTABLE::draw_trans_rgba_sprite, &sprite_shown<&GFX_VTABLE::draw_trans_rgba_sprite>);
    wrap(&GFX_VTABLE::draw_lit_sprite, &lit_sprite_shown);
    wrap(&GFX_VTABLE::draw_rle_sprite, &rle_shown<&GFX_VTABLE::draw_rle_sprite>);
    wrap(&GFX_VTABLE::draw_trans_rle_sprite, &rle_shown<&GFX_VTABLE::draw_trans_rle_sprite>);
    wrap(&GFX_VTABLE::draw_trans_rgba_rle_sprite, &rle_shown<&GFX_VTABLE::draw_trans_rgba_rle_sprite>);
    wrap(&GFX_VTABLE::draw_lit_rle_sprite, &lit_rle_shown);
    wrap(&GFX_VTABLE::draw_character, &character_shown);
    wrap(&GFX_VTABLE::draw_glyph, &glyph_shown);
    wrap(&GFX_VTABLE::blit_from_memory, &blit_shown<&GFX_VTABLE::blit_from_memory>);
    wrap(&GFX_VTABLE::blit_to_memory, &blit_shown<&GFX_VTABLE::blit_to_memory>);
    wrap(&GFX_VTABLE::blit_from_system, &blit_shown<&GFX_VTABLE::blit_from_system>);
    wrap(&GFX_VTABLE::blit_to_system, &blit_shown<&GFX_VTABLE::blit_to_system>);
    wrap(&GFX_VTABLE::blit_to_self, &blit_shown<&GFX_VTABLE::blit_to_self>);
    wrap(&GFX_VTABLE::blit_to_self_forward, &blit_shown<&GFX_VTABLE::blit_to_self_forward>);
    wrap(&GFX_VTABLE::blit_to_self_backward, &blit_shown<&GFX_VTABLE::blit_to_self_backward>);
    wrap(&GFX_VTABLE::blit_between_formats, &blit_shown<&GFX_VTABLE::blit_between_formats>);
    wrap(&GFX_VTABLE::masked_blit, &blit_shown<&GFX_VTABLE::masked_blit>);
    wrap(&GFX_VTABLE::clear_to_color, &clear_shown);
    wrap(&GFX_VTABLE::pivot_scaled_sprite_flip, &pivot_shown);
    wrap(&GFX_VTABLE::draw_gouraud_sprite, &gouraud_sprite_shown);
    wrap(&GFX_VTABLE::polygon, &polygon_shown);
    wrap(&GFX_VTABLE::rect, &rect_shown);
    wrap(&GFX_VTABLE::circle, &circle_shown);
    wrap(&GFX_VTABLE::circlefill, &circlefill_shown);
    wrap(&GFX_VTABLE::ellipse, &ellipse_shown);
    wrap(&GFX_VTABLE::ellipsefill, &ellipsefill_shown);
    wrap(&GFX_VTABLE::arc, &arc_shown);
    wrap(&GFX_VTABLE::spline, &spline_shown);
    wrap(&GFX_VTABLE::floodfill, &floodfill_shown);
    wrap(&GFX_VTABLE::draw_sprite_ex, &sprite_ex_shown);
}

// Each pixel of a row of w made s wide. The doubling, the usual case, has
// its scale fixed so that the compiler may widen many pixels at once.
template <int fixed_scale>
void widen(const unsigned char *__restrict source, unsigned char *__restrict to, int w, int s)
{
    if (fixed_scale)
        s = fixed_scale;
    for (int col = 0; col < w; col++)
        for (int k = 0; k < s; k++)
            to[col * s + k] = source[col];
}

// Each source row is widened once and then copied to the other rows of
// its square.
void scale_rows(const scaled_view &v, BITMAP *from, int x, int y, int w, int h, BITMAP *to)
{
    int s = v.scale;
    for (int row = 0; row < h; row++) {
        const unsigned char *source = from->line[y + row] + x;
        unsigned char *first = to->line[row * s];
        if (s == 2)
            widen<2>(source, first, w, s);
        else
            widen<0>(source, first, w, s);
        for (int k = 1; k < s; k++)
            std::memcpy(to->line[row * s + k], first, w * s);
    }
}

}

void present_scaled(const scaled_view &v, BITMAP *from, int x, int y, int w, int h)
{
    // Cutting both edges before taking the size keeps the right edge in place: x -4 with w 10
    // gives left 0, right 6 and w 6.
    int left = std::max(x, 0);
    int top = std::max(y, 0);
    int right = std::min(x + w, from->w);
    int bottom = std::min(y + h, from->h);
    if (left >= right || top >= bottom)
        return;
    w = right - left;
    h = bottom - top;
    int s = v.scale;
    if (s == 1) {
        blit(from, v.display, left, top, v.left + left, v.top + top, w, h);
        return;
    }
    // Background stars are single pixels: one square, no rows to scale.
    if (w == 1 && h == 1) {
        int x0 = v.left + left * s, y0 = v.top + top * s;
        rectfill(v.display, x0, y0, x0 + s - 1, y0 + s - 1, getpixel(from, left, top));
        return;
    }
    // Without a scratch bitmap the rectangle stays unshown, though the picture itself still holds
    // the drawing.
    BITMAP *rows = scratch_of(w * s, h * s);
    if (!rows)
        return;
    scale_rows(v, from, left, top, w, h, rows);
    // With v.left 40 and scale 2, a box at x 10 of width 5 lands at 60 and is 10 wide.
    blit(rows, v.display, 0, 0, v.left + left * s, v.top + top * s, w * s, h * s);
}

BITMAP *scaled_screen_start(const scaled_view &v, int picture_w, int picture_h)
{
    BITMAP *made = create_bitmap_ex(8, picture_w, picture_h);
    if (!made)
        return nullptr;
    // The whole picture's rows, made now so that drawing never waits on it.
    if (!scratch_of(picture_w * v.scale, picture_h * v.scale)) {
        destroy_bitmap(made);
        return nullptr;
    }
    // The allocations that can fail are done by now, so a null return has changed neither view nor
    // screen. show_box reads view and picture, so both are set before the showing table goes in.
    view = v;
    picture = made;
    make_showing_table(*made->vtable);
    // Cleared while still on its own table, so that this clear is not sent to the display.
    clear_to_color(made, 0);
    made->vtable = &showing;
    clear_to_color(v.display, 0);
    // Kept for scaled_screen_stop. A second start needs a stop first, or the picture would be
    // saved as the real screen.
    real_screen = screen;
    screen = made;
    // Allegro's dialogs centre themselves on SCREEN_W and SCREEN_H, and
    // the game lays out its screens by them: both give the picture's size.
    if (gfx_driver) {
        driver_w = gfx_driver->w;
        driver_h = gfx_driver->h;
        gfx_driver->w = picture_w;
        gfx_driver->h = picture_h;
    }
    return made;
}

void scaled_screen_stop()
{
    if (!picture)
        return;
    if (gfx_driver) {
        gfx_driver->w = driver_w;
        gfx_driver->h = driver_h;
    }
    // screen moves back before the picture is destroyed, so that it is not left pointing at freed
    // memory.
    screen = real_screen;
    real_screen = nullptr;
    picture->vtable = &plain;
    destroy_bitmap(picture);
    picture = nullptr;
    destroy_bitmap(scratch);
    scratch = nullptr;
}

void picture_point(int display_x, int display_y, int *x, int *y)
{
    if (!picture || view.scale < 1) {
        *x = display_x;
        *y = display_y;
        return;
    }
    // Whole pixels to the left or above of the picture stay outside it.
    auto inside = [](int d, int origin, int scale) {
        int offset = d - origin;
        return offset >= 0 ? offset / scale : -1 - (-1 - offset) / scale;
    };
    *x = inside(display_x, view.left, view.scale);
    *y = inside(display_y, view.top, view.scale);
}
