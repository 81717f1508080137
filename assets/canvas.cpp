/*
 * Shapes are written into a field of doubles as plain values, softened by box blur, and a shade is
 * turned into a palette index by comparing its fraction with an ordered threshold. The fills
 * overwrite what is there, so the later of two overlapping shapes wins. Reads through get yield 0
 * outside the field, while at has no bounds check, so the loops here pass it only coordinates
 * inside.
 */
#include "assets/canvas.h"

#include <algorithm>
#include <cmath>

double dither_at(int x, int y)
{
    // Each of 0 to 15 occurs once, so a fraction of 0.5 passes at exactly half of the 16 pixels.
    static const int bayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
    return (bayer[y & 3][x & 3] + 0.5) / 16.0;
}

int dithered(ramp r, double t, int x, int y)
{
    double pos = t * (r.count - 1);
    if (pos < 0)
        pos = 0;
    if (pos > r.count - 1)
        pos = r.count - 1;
    // With 8 entries and t = 0.5, pos is 3.5: i is 3, and half of the pixels move up to entry 4.
    int i = static_cast<int>(pos);
    if (pos - i > dither_at(x, y) && i < r.count - 1)
        i++;
    return r.first + i;
}

int dithered_from_black(ramp r, double t, int x, int y)
{
    double pos = t * r.count;   // 0 is black, 1 .. count the ramp
    if (pos > r.count)
        pos = r.count;
    int i = pos <= 0 ? 0 : static_cast<int>(pos);
    if (pos - i > dither_at(x, y) && i < r.count)
        i++;
    return i == 0 ? 0 : r.first + i - 1;
}

double field::get(int x, int y) const
{
    if (x < 0 || y < 0 || x >= w || y >= h)
        return 0;
    return v[static_cast<size_t>(y) * w + x];
}

void fill_polygon(field &f, const double *points, int count, double value)
{
    // Even-odd scanline fill at pixel centres.
    for (int y = 0; y < f.h; y++) {
        double py = y + 0.5;
        std::vector<double> xs;
        for (int i = 0; i < count; i++) {
            double x1 = points[2 * i], y1 = points[2 * i + 1];
            double x2 = points[2 * ((i + 1) % count)], y2 = points[2 * ((i + 1) % count) + 1];
            // The half-open test counts a vertex lying exactly on py for one of its edges only, so
            // crossings stay paired. Horizontal edges fail both halves, which keeps y2 - y1 from
            // being zero in the division.
            if ((y1 <= py && y2 > py) || (y2 <= py && y1 > py))
                xs.push_back(x1 + (py - y1) * (x2 - x1) / (y2 - y1));
        }
        std::sort(xs.begin(), xs.end());
        for (size_t k = 0; k + 1 < xs.size(); k += 2)
            for (int x = 0; x < f.w; x++)
                if (x + 0.5 >= xs[k] && x + 0.5 < xs[k + 1])
                    f.at(x, y) = value;
    }
}

void fill_polygon_mirrored(field &f, const double *points, int count, double value)
{
    fill_polygon(f, points, count, value);
    std::vector<double> mirrored(points, points + 2 * count);
    for (int i = 0; i < count; i++)
        mirrored[2 * i] = f.w - mirrored[2 * i];
    fill_polygon(f, mirrored.data(), count, value);
}

void fill_ellipse(field &f, double cx, double cy, double rx, double ry, double value)
{
    for (int y = 0; y < f.h; y++)
        for (int x = 0; x < f.w; x++) {
            double dx = (x + 0.5 - cx) / rx, dy = (y + 0.5 - cy) / ry;
            if (dx * dx + dy * dy <= 1)
                f.at(x, y) = value;
        }
}

field blurred(const field &f, int r, int passes)
{
    field a = f;
    for (int p = 0; p < passes; p++) {
        field b(f.w, f.h);
        for (int y = 0; y < f.h; y++)
            for (int x = 0; x < f.w; x++) {
                double s = 0;
                for (int k = -r; k <= r; k++)
                    s += a.get(x + k, y);
                // The divisor stays 2r + 1 at the borders, where outside pixels count as 0, so
                // masks fade there: with r = 1 a corner of a field of ones becomes 4/9.
                b.at(x, y) = s / (2 * r + 1);
            }
        for (int y = 0; y < f.h; y++)
            for (int x = 0; x < f.w; x++) {
                double s = 0;
                for (int k = -r; k <= r; k++)
                    s += b.get(x, y + k);
                a.at(x, y) = s / (2 * r + 1);
            }
    }
    return a;
}

BITMAP *new_picture(int w, int h)
{
    BITMAP *b = create_bitmap_ex(8, w, h);
    if (b)
        clear_to_color(b, 0);
    return b;
}
