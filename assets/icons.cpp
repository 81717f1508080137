/*
 * Composites a ship over a world and writes the result as a PNG at six sizes. The two bitmaps are
 * drawn once and resampled for each size: render takes 16 points per pixel, and each point blends
 * a bilinear read from either picture. Colours stay premultiplied by alpha through all the
 * averaging, so transparent texels do not darken the edges, and are divided out again at the end.
 */
#include "assets/icons.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "assets/pictures_planets.h"
#include "assets/pictures_sprites.h"
#include "assets/png_writer.h"

namespace {

struct rgba {
    double r, g, b, a;
};

// Entry 0 is transparent in both pictures; colours come premultiplied.
rgba texel(BITMAP *b, const RGB *palette, int x, int y)
{
    if (x < 0 || y < 0 || x >= b->w || y >= b->h)
        return {0, 0, 0, 0};
    int c = getpixel(b, x, y);
    if (c == 0)
        return {0, 0, 0, 0};
    const RGB &p = palette[c];
    // Allegro's palette components run from 0 to 63. With alpha 1 the premultiplied colour equals
    // the plain one.
    return {p.r / 63.0, p.g / 63.0, p.b / 63.0, 1.0};
}

// Bilinear between texel centres, at (u, v) in 0..1 across the picture.
rgba sample(BITMAP *b, const RGB *palette, double u, double v)
{
    // Texel centres lie at half steps, so u = 0.5 on a picture 32 wide gives 15.5, an even mix of
    // columns 15 and 16. Floor, unlike a plain cast, takes -0.5 to -1, where texel returns
    // transparent and softens the border.
    double x = u * b->w - 0.5, y = v * b->h - 0.5;
    int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
    double fx = x - x0, fy = y - y0;
    rgba q[4] = {texel(b, palette, x0, y0), texel(b, palette, x0 + 1, y0),
                 texel(b, palette, x0, y0 + 1), texel(b, palette, x0 + 1, y0 + 1)};
    double w[4] = {(1 - fx) * (1 - fy), fx * (1 - fy), (1 - fx) * fy, fx * fy};
    rgba out{0, 0, 0, 0};
    for (int i = 0; i < 4; i++) {
        out.r += q[i].r * w[i];
        out.g += q[i].g * w[i];
        out.b += q[i].b * w[i];
        out.a += q[i].a * w[i];
    }
    return out;
}

// The picture at icon position (u, v): the fighter, nose up, over the
// middle of the world, which fills the icon.
rgba icon_at(BITMAP *world, BITMAP *ship, const RGB *palette, double u, double v)
{
    const double ship_size = 0.72, ship_left = (1 - ship_size) / 2, ship_top = (1 - ship_size) / 2;
    // The ship covers 0.14 to 0.86 in both directions; farther out the mapped position leaves 0..1
    // and the sample turns transparent.
    rgba front = sample(ship, palette, (u - ship_left) / ship_size, (v - ship_top) / ship_size);
    rgba back = sample(world, palette, u, v);
    double keep = 1 - front.a;
    return {front.r + back.r * keep, front.g + back.g * keep, front.b + back.b * keep,
            front.a + back.a * keep};
}

// Each pixel averages 4 x 4 samples, so small sizes keep the shapes' edges soft.
std::vector<std::uint8_t> render(BITMAP *world, BITMAP *ship, const RGB *palette, int size)
{
    const int n = 4;
    std::vector<std::uint8_t> pixels;
    pixels.reserve(static_cast<std::size_t>(size) * size * 4);
    for (int y = 0; y < size; y++) {
        for (int x = 0; x < size; x++) {
            rgba sum{0, 0, 0, 0};
            for (int sy = 0; sy < n; sy++) {
                for (int sx = 0; sx < n; sx++) {
                    rgba s = icon_at(world, ship, palette, (x + (sx + 0.5) / n) / size,
                                     (y + (sy + 0.5) / n) / size);
                    sum.r += s.r;
                    sum.g += s.g;
                    sum.b += s.b;
                    sum.a += s.a;
                }
            }
            double a = sum.a / (n * n);
            auto channel = [&](double premultiplied) {
                // A pixel half covered by full red averages to 0.5 red at alpha 0.5 and is stored
                // as 255 with alpha 128. Where alpha is 0 the division is skipped, and min guards
                // against rounding just above 1.
                double c = a > 0 ? premultiplied / (n * n) / a : 0;
                return static_cast<std::uint8_t>(std::lround(std::min(1.0, c) * 255));
            };
            pixels.push_back(channel(sum.r));
            pixels.push_back(channel(sum.g));
            pixels.push_back(channel(sum.b));
            pixels.push_back(static_cast<std::uint8_t>(std::lround(a * 255)));
        }
    }
    return pixels;
}

}  // namespace

bool write_icons(const std::string &dir, const RGB *palette)
{
    BITMAP *world = draw_planet(1);
    BITMAP *ship = draw_player_ship(ENGINE_THRUST);
    bool written = true;
    for (int size : {16, 32, 48, 64, 128, 256}) {
        std::string path = dir + "/voidrake-" + std::to_string(size) + ".png";
        // After a failure the remaining sizes are neither rendered nor written, but the loop still
        // runs out so that both bitmaps are destroyed.
        written = written && write_png(path, size, size, render(world, ship, palette, size));
    }
    destroy_bitmap(ship);
    destroy_bitmap(world);
    return written;
}
