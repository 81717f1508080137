#include "assets/pictures_screens.h"

#include <cmath>
#include <cstring>

#include "assets/canvas.h"
#include "assets/font.h"
#include "assets/noise.h"

namespace {

const double PI = 3.14159265358979;

void scatter_stars(BITMAP *b, int count, std::uint32_t seed)
{
    scatter s(seed);
    for (int i = 0; i < count; i++) {
        int x = s.below(b->w), y = s.below(b->h);
        double bright = s.unit();
        bright = bright * bright * bright;
        int c = STAR_FIRST + static_cast<int>(bright * (STAR_LAST - STAR_FIRST));
        putpixel(b, x, y, c);
        if (bright > 0.7) {
            // A few big stars with a cross of light.
            int dim = STAR_FIRST + static_cast<int>(bright * 0.5 * (STAR_LAST - STAR_FIRST));
            putpixel(b, x - 1, y, dim);
            putpixel(b, x + 1, y, dim);
            putpixel(b, x, y - 1, dim);
            putpixel(b, x, y + 1, dim);
        }
    }
}

// A large letter picture from the small glyphs: each glyph pixel becomes a
// smooth blob, so the letters have round corners at any size.
field lettering(const char *text, double scale, int w, int h)
{
    field f(w, h);
    int len = static_cast<int>(std::strlen(text));
    double text_w = len * 8 * scale;
    double x0 = (w - text_w) / 2, y0 = (h - 7 * scale) / 2;
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            double gx = (x + 0.5 - x0) / scale, gy = (y + 0.5 - y0) / scale;
            int ci = static_cast<int>(std::floor(gx / 8));
            if (ci < 0 || ci >= len || gy < -1 || gy > 9)
                continue;
            const unsigned char *g = small_glyph(static_cast<unsigned char>(text[ci]));
            double lx = gx - ci * 8;
            // Bilinear sample of the glyph bits.
            double sx = lx - 0.5, sy = gy - 0.5;
            int ix = static_cast<int>(std::floor(sx)), iy = static_cast<int>(std::floor(sy));
            double tx = sx - ix, ty = sy - iy;
            auto bit = [&](int bx, int by) {
                if (bx < 0 || bx > 7 || by < 0 || by > 7)
                    return 0.0;
                return static_cast<double>((g[by] >> (7 - bx)) & 1);
            };
            double v = (bit(ix, iy) * (1 - tx) + bit(ix + 1, iy) * tx) * (1 - ty) +
                       (bit(ix, iy + 1) * (1 - tx) + bit(ix + 1, iy + 1) * tx) * ty;
            f.at(x, y) = v;
        }
    return f;
}

void bevel_box(BITMAP *b, int x1, int y1, int x2, int y2, int raised)
{
    int light = ramp_colour(STEEL, 0.95), mid = ramp_colour(STEEL, 0.55), dark = ramp_colour(STEEL, 0.1);
    int tl = raised ? light : dark, br = raised ? dark : light;
    hline(b, x1, y1, x2, tl);
    vline(b, x1, y1, y2, tl);
    hline(b, x1, y2, x2, br);
    vline(b, x2, y1, y2, br);
    putpixel(b, x1, y2, mid);
    putpixel(b, x2, y1, mid);
}

void metal_fill(BITMAP *b, int x1, int y1, int x2, int y2, double tone, std::uint32_t seed)
{
    for (int y = y1; y <= y2; y++)
        for (int x = x1; x <= x2; x++) {
            double n = fractal_noise(x * 0.5, y * 0.05, 2, seed);   // brushed metal
            putpixel(b, x, y, dithered(STEEL, tone + 0.12 * (n - 0.5), x, y));
        }
}

void rivet(BITMAP *b, int x, int y)
{
    putpixel(b, x, y, ramp_colour(STEEL, 0.95));
    putpixel(b, x + 1, y, ramp_colour(STEEL, 0.6));
    putpixel(b, x, y + 1, ramp_colour(STEEL, 0.6));
    putpixel(b, x + 1, y + 1, ramp_colour(STEEL, 0.15));
}

}  // namespace

BITMAP *draw_backdrop()
{
    BITMAP *b = new_picture(640, 480);
    if (!b)
        return nullptr;
    for (int y = 0; y < 480; y++)
        for (int x = 0; x < 640; x++) {
            double u = x / 640.0, v = y / 480.0;
            double n = fractal_noise(u * 4 + 3, v * 3 + 1, 6, 101);
            double m = fractal_noise(u * 6 + 8, v * 5 + 2, 5, 103);
            // A diagonal cloud band, violet at its heart, teal at one edge.
            double band = std::exp(-std::pow((v - 0.35 - 0.3 * u + 0.25 * (n - 0.5)) / 0.22, 2));
            double violet = band * (n * 1.4 - 0.35);
            double teal = std::exp(-std::pow((u - 0.78) / 0.25, 2) - std::pow((v - 0.72) / 0.22, 2)) *
                          (m * 1.5 - 0.5);
            if (violet > 0.05 && violet >= teal)
                putpixel(b, x, y, dithered(NEBULA_VIOLET, violet * 0.8, x, y));
            else if (teal > 0.05)
                putpixel(b, x, y, dithered(NEBULA_TEAL, teal * 0.7, x, y));
        }
    scatter_stars(b, 900, 107);
    return b;
}

BITMAP *draw_title()
{
    BITMAP *b = new_picture(640, 128);
    if (!b)
        return nullptr;
    field letters = lettering("VOIDRAKE", 9.0, 640, 128);
    field soft = blurred(letters, 2, 2);
    field glow = blurred(letters, 5, 3);
    for (int y = 0; y < 128; y++)
        for (int x = 0; x < 640; x++) {
            double v = letters.at(x, y);
            double heat;
            if (v > 0.5) {
                // Hot at the top edge of each stroke, cooler below, with a lit bevel.
                double dx = soft.get(x + 1, y) - soft.get(x - 1, y);
                double dy = soft.get(x, y + 1) - soft.get(x, y - 1);
                double light = -0.6 * dx - 0.8 * dy;
                heat = 170 + 70 * (1 - y / 128.0) + 260 * light;
                heat += 18 * (fractal_noise(x * 0.08, y * 0.08, 3, 131) - 0.5);
            } else {
                heat = glow.at(x, y) * 150;   // the glow around the letters
            }
            int h = static_cast<int>(heat + 8 * (dither_at(x, y) - 0.5));
            if (h < 0)
                h = 0;
            if (h > 254)
                h = 254;
            putpixel(b, x, y, h);
        }
    return b;
}

BITMAP *draw_game_over()
{
    const int w = 400, h = 96;
    BITMAP *b = new_picture(w, h);
    if (!b)
        return nullptr;
    field letters = lettering("GAME OVER", 5.0, w, h);
    field soft = blurred(letters, 1, 2);
    field glow = blurred(letters, 4, 3);
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            double v = letters.at(x, y);
            if (v > 0.5) {
                double dx = soft.get(x + 1, y) - soft.get(x - 1, y);
                double dy = soft.get(x, y + 1) - soft.get(x, y - 1);
                double light = -0.6 * dx - 0.8 * dy;
                double t = 0.55 + 0.35 * (1 - static_cast<double>(y) / h) + 1.2 * light;
                putpixel(b, x, y, dithered(FIRE, t, x, y));
            } else if (glow.at(x, y) > 0.08) {
                putpixel(b, x, y, dithered(FIRE, glow.at(x, y) * 0.45, x, y));
            }
        }
    return b;
}

BITMAP *draw_shipyard_panel()
{
    BITMAP *b = new_picture(320, 200);
    if (!b)
        return nullptr;
    metal_fill(b, 0, 0, 319, 199, 0.45, 151);
    bevel_box(b, 0, 0, 319, 199, 1);
    bevel_box(b, 1, 1, 318, 198, 1);
    // Heading plate.
    const char *heading = "SHIPYARD";
    int hw = big_text_width(heading);
    draw_big_text(b, 160 - hw / 2 + 1, 13, heading, ramp_colour(STEEL, 0.05));
    draw_big_text(b, 160 - hw / 2, 12, heading, MESSAGE_YELLOW);
    // The recessed screen where the values show.
    rectfill(b, 8, 40, 311, 181, 0);
    for (int y = 41; y < 181; y += 2)
        hline(b, 9, y, 310, ramp_colour(STEEL, 0.0));
    bevel_box(b, 7, 39, 312, 182, 0);
    // Labels, right-aligned to end just before the value columns.
    const char *left[5] = {"Money", "Damage", "Missiles", "Mines", "Cannon"};
    const char *right[5] = {"Cargo", "Shields", "Torpedoes", "Proton gun", "Afterburner"};
    for (int row = 0; row < 5; row++) {
        int y = 57 + 24 * row + 6;
        int lw = static_cast<int>(std::strlen(left[row])) * 8;
        int rw = static_cast<int>(std::strlen(right[row])) * 8;
        draw_small_text(b, 102 - lw, y, left[row], PANEL_TEXT);
        draw_small_text(b, 242 - rw, y, right[row], PANEL_TEXT);
    }
    // The help line strip.
    rectfill(b, 8, 188, 311, 199, 0);
    bevel_box(b, 7, 187, 312, 199, 0);
    for (int x : {6, 312})
        for (int y : {6, 30})
            rivet(b, x, y);
    return b;
}

BITMAP *draw_status_panel()
{
    BITMAP *b = new_picture(80, 480);
    if (!b)
        return nullptr;
    metal_fill(b, 0, 0, 79, 479, 0.42, 161);
    bevel_box(b, 0, 0, 79, 479, 1);
    // Radar bezel around the 64x64 box at (8, 8).
    rectfill(b, 8, 8, 71, 71, 0);
    bevel_box(b, 7, 7, 72, 72, 0);
    bevel_box(b, 5, 5, 74, 74, 1);
    // The text screen below the radar.
    rectfill(b, 4, 78, 75, 202, 0);
    bevel_box(b, 3, 77, 76, 203, 0);
    // Lower part: vents and a name plate.
    for (int y = 214; y < 300; y += 4) {
        hline(b, 12, y, 67, ramp_colour(STEEL, 0.1));
        hline(b, 12, y + 1, 67, ramp_colour(STEEL, 0.8));
    }
    bevel_box(b, 8, 316, 71, 340, 1);
    draw_small_text(b, 12, 325, "VOIDRAKE", ramp_colour(STEEL, 0.1));
    for (int y = 350; y < 470; y += 30)
        for (int x : {10, 68})
            rivet(b, x, y);
    rivet(b, 2, 2);
    rivet(b, 76, 2);
    return b;
}
