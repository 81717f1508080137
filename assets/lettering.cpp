/*
 * Builds a text mask by distance: each letter's stroke string is parsed into line segments on the
 * grid, and a pixel is set when its grid position lies within the stroke weight of one of them.
 * Measuring to the nearest point of a segment is what rounds ends and corners. A character missing
 * from the table draws nothing but still takes a full advance, so a space leaves a gap.
 */
#include "assets/lettering.h"

#include <cmath>
#include <cstring>
#include <vector>

namespace {

// Polylines of the capitals on a 4 x 6 grid, y down; a negative x starts a
// new stroke of the same letter at the point that follows.
struct letter {
    char ch;
    const char *strokes;   // "x,y x,y | x,y x,y": '|' separates strokes
};

const letter letters[] = {
    {'A', "0,6 2,0 4,6 | 0.8,4 3.2,4"},
    {'D', "0,0 0,6 2.4,6 4,4.4 4,1.6 2.4,0 0,0"},
    {'E', "4,0 0,0 0,6 4,6 | 0,3 3,3"},
    {'G', "4,1.2 3,0 1,0 0,1 0,5 1,6 3,6 4,5 4,3.2 2.2,3.2"},
    {'I', "2,0 2,6 | 1,0 3,0 | 1,6 3,6"},
    {'K', "0,0 0,6 | 4,0 0,3.6 | 1.5,2.6 4,6"},
    {'M', "0,6 0,0 2,3 4,0 4,6"},
    {'O', "1,0 3,0 4,1 4,5 3,6 1,6 0,5 0,1 1,0"},
    {'R', "0,6 0,0 3,0 4,1 4,2 3,3 0,3 | 2,3 4,6"},
    {'V', "0,0 2,6 4,0"},
};

struct segment {
    double x1, y1, x2, y2;
};

std::vector<segment> strokes_of(char ch, double left)
{
    std::vector<segment> out;
    for (const letter &l : letters) {
        if (l.ch != ch)
            continue;
        const char *p = l.strokes;
        bool have = false;
        double px = 0, py = 0;
        while (*p) {
            if (*p == ' ') {
                p++;
                continue;
            }
            if (*p == '|') {
                have = false;
                p++;
                continue;
            }
            char *end;
            double x = std::strtod(p, &end);
            // end stands on the comma after x, and the + 1 steps over it, so the table must keep
            // the comma directly behind the number.
            double y = std::strtod(end + 1, &end);
            p = end;
            if (have)
                out.push_back({left + px, py, left + x, y});
            px = x;
            py = y;
            have = true;
        }
    }
    return out;
}

double distance_to(const segment &s, double x, double y)
{
    double dx = s.x2 - s.x1, dy = s.y2 - s.y1;
    double len2 = dx * dx + dy * dy;
    // Position of the nearest point along the segment, clamped to its ends; a zero-length segment
    // acts as a dot. For (0,0)-(0,6) and the point (1,8), t is 48/36, clamped to 1, and the
    // distance is the root of 5.
    double t = len2 > 0 ? ((x - s.x1) * dx + (y - s.y1) * dy) / len2 : 0;
    t = t < 0 ? 0 : t > 1 ? 1 : t;
    double ex = s.x1 + t * dx - x, ey = s.y1 + t * dy - y;
    return std::sqrt(ex * ex + ey * ey);
}

}  // namespace

field stroke_lettering(const char *text, double unit, double weight, double slant, int w, int h)
{
    const double advance = 4 + 2 * weight + 1.2;   // one letter and the air after it
    std::vector<segment> all;
    int n = static_cast<int>(std::strlen(text));
    for (int i = 0; i < n; i++) {
        std::vector<segment> s = strokes_of(text[i], i * advance);
        all.insert(all.end(), s.begin(), s.end());
    }
    // The last letter has no gap after it. Two letters at weight 0.5 and unit 10 take (2 * 6.2 -
    // 1.2) * 10 = 112 pixels.
    double text_w = (n * advance - 1.2) * unit;
    double x0 = (w - text_w) / 2 + weight * unit, y0 = (h - 6 * unit) / 2;
    field f(w, h);
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            // Maps the pixel back to the grid, so the lean works in reverse: above the middle a
            // positive slant looks further left, which moves the shape to the right.
            double gx = (x + 0.5 - x0 + slant * (y - h / 2.0)) / unit;
            double gy = (y + 0.5 - y0) / unit;
            for (const segment &s : all)
                if (distance_to(s, gx, gy) <= weight) {
                    f.at(x, y) = 1;
                    break;
                }
        }
    return f;
}
