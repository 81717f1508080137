#include "assets/pictures_screens.h"

#include <cmath>
#include <cstring>

#include "assets/canvas.h"
#include "assets/font.h"
#include "assets/lettering.h"
#include "assets/noise.h"
#include "assets/pictures_sprites.h"

namespace {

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
            double u = x / 480.0, v = y / 480.0;
            // Domain warping turns plain noise into billowing gas.
            double wx = fractal_noise(u * 2 + 5, v * 2 + 9, 4, 111) - 0.5;
            double wy = fractal_noise(u * 2 + 1, v * 2 + 3, 4, 113) - 0.5;
            double gas = fractal_noise(u * 3 + wx * 1.6, v * 3 + wy * 1.6, 6, 101);
            double wisps = fractal_noise(u * 5 + wy * 2, v * 5 + wx * 2, 5, 103);
            double dust = 1 - std::fabs(2 * fractal_noise(u * 4 + wx, v * 4 + wy, 5, 109) - 1);
            // A diagonal band of violet gas, and a teal cloud in the lower right.
            double across = v - 0.25 - 0.45 * u + 0.2 * wx;
            double band = std::exp(-across * across / 0.045);
            double violet = band * std::pow(gas, 1.6) * 1.5;
            double tx = u - 1.0, ty = v - 0.78;
            double teal = std::exp(-(tx * tx + ty * ty) / 0.12) * std::pow(wisps, 2.0) * 1.9;
            double lane = dust > 0.7 ? std::pow((dust - 0.7) / 0.3, 2) * 0.8 : 0;   // dark dust lanes
            violet *= 1 - lane;
            teal *= 1 - lane;
            // Where the clouds meet, the two colours mix in an ordered
            // pattern, each pixel as bright as both glows together: picked at
            // random, and each at its own glow, the faint side left a grain
            // of black specks all over the teal cloud.
            double share = teal / (violet + teal + 1e-9);
            double glow = violet * 0.75 + teal * 0.6;
            if (share < dither_at(y + 1, x + 2))
                putpixel(b, x, y, dithered_from_black(NEBULA_VIOLET, glow, x, y));
            else
                putpixel(b, x, y, dithered_from_black(NEBULA_TEAL, glow, x, y));
        }
    // Stars gather along the band, as in a galaxy seen edge-on.
    scatter s(107);
    for (int i = 0; i < 2600; i++) {
        int x = s.below(640), y = s.below(480);
        double u = x / 480.0, v = y / 480.0;
        double across = v - 0.25 - 0.45 * u;
        double in_band = std::exp(-across * across / 0.03);
        if (s.unit() > 0.25 + 0.75 * in_band && i > 700)
            continue;
        double bright = s.unit();
        bright = bright * bright * bright;
        putpixel(b, x, y, STAR_FIRST + static_cast<int>(bright * (STAR_LAST - STAR_FIRST)));
    }
    // A few big stars with a cross of light.
    for (int i = 0; i < 14; i++) {
        int x = 20 + s.below(600), y = 20 + s.below(440);
        int arm = 2 + s.below(4);
        for (int k = -arm; k <= arm; k++) {
            double t = 1 - std::fabs(k) / (arm + 1.0);
            int c = STAR_FIRST + static_cast<int>(t * t * (STAR_LAST - STAR_FIRST));
            putpixel(b, x + k, y, c);
            putpixel(b, x, y + k, c);
        }
        putpixel(b, x - 1, y - 1, STAR_FIRST + 8);
        putpixel(b, x + 1, y + 1, STAR_FIRST + 8);
        putpixel(b, x + 1, y - 1, STAR_FIRST + 8);
        putpixel(b, x - 1, y + 1, STAR_FIRST + 8);
    }
    return b;
}

BITMAP *draw_title()
{
    BITMAP *b = new_picture(640, 128);
    if (!b)
        return nullptr;
    // The picture's values are heat: they show through the flame ramp of the
    // title palette, black at 0 and yellow-white at 254.
    field letters = stroke_lettering("VOIDRAKE", 9.5, 0.72, 0.3, 640, 96);
    field soft = blurred(letters, 2, 2);
    field glow = blurred(letters, 6, 3);
    for (int y = 0; y < 96; y++)
        for (int x = 0; x < 640; x++) {
            double heat;
            if (letters.at(x, y) > 0.5) {
                // White-hot at the top of each stroke, cooling to orange at its
                // foot, with a bevel lit from above.
                double dx = soft.get(x + 1, y) - soft.get(x - 1, y);
                double dy = soft.get(x, y + 1) - soft.get(x, y - 1);
                double light = -0.5 * dx - 0.85 * dy;
                heat = 250 - 120 * (y - 18) / 60.0 + 300 * light;
                heat += 20 * (fractal_noise(x * 0.06, y * 0.12, 3, 131) - 0.5);
                if (heat < 90)
                    heat = 90;
            } else {
                heat = glow.at(x, y) * 170;   // embers around the letters
            }
            // Black stays black: dithered, the empty sky round the letters
            // showed as a faint red band through the bright low reds.
            int h = heat < 2 ? 0 : static_cast<int>(heat + 10 * (dither_at(x, y) - 0.5));
            putpixel(b, x, y, h < 0 ? 0 : h > 254 ? 254 : h);
        }
    const char *tagline = "Space combat and trading";
    draw_big_text(b, 320 - big_text_width(tagline) / 2, 96, tagline, 150);
    const char *keys = "SPACE to launch   ESC to quit";
    int kw = static_cast<int>(std::strlen(keys)) * 8;
    draw_small_text(b, 320 - kw / 2, 117, keys, 110);
    return b;
}

// The wreck under the lettering: the fighter broken in three, tumbling
// apart from a fading fireball, with glowing debris.
void draw_wreck(BITMAP *b, int cx, int cy)
{
    scatter s(191);
    for (int y = cy - 44; y <= cy + 44; y++)
        for (int x = cx - 80; x <= cx + 80; x++) {
            double a = std::atan2(y - cy, x - cx);
            double reach = 0.55 + 0.6 * fractal_noise(std::cos(a) * 2 + 9, std::sin(a) * 2 + 9, 3, 197);
            double d = std::hypot((x - cx) / 1.5, y - cy) / (30.0 * reach);
            if (d >= 1)
                continue;
            double t = std::pow(1 - d, 1.4) * (0.55 + 0.7 * fractal_noise(x * 0.1, y * 0.1, 3, 193));
            if (t > 0.07)
                putpixel(b, x, y, dithered(FIRE, t, x, y));
        }
    for (int i = 0; i < 70; i++) {
        double a = s.unit() * 6.2832, r = 20 + 45 * s.unit();
        int x = cx + static_cast<int>(std::cos(a) * r * 1.6), y = cy + static_cast<int>(std::sin(a) * r);
        putpixel(b, x, y, ramp_colour(FIRE, 0.4 + 0.6 * s.unit()));
    }
    BITMAP *ship = draw_player_ship(ENGINE_OFF);
    if (!ship)
        return;
    struct piece {
        int x, y, w, h;    // part of the ship picture
        int to_x, to_y;    // where its centre lands, from the fireball
        int turn;          // angle in 256ths of a turn, clockwise (never negative: itofix shifts)
    } pieces[3] = {
        {0, 10, 17, 22, -62, 10, 216},  // left wing, turned back
        {23, 10, 17, 22, 66, -2, 52},   // right wing
        {15, 0, 10, 34, 10, -22, 20},   // fuselage
    };
    for (const piece &p : pieces) {
        BITMAP *part = new_picture(40, 40);
        blit(ship, part, p.x, p.y, 20 - p.w / 2, 20 - p.h / 2, p.w, p.h);
        rotate_scaled_sprite(b, part, cx + p.to_x - 30, cy + p.to_y - 30, itofix(p.turn), ftofix(1.5));
        destroy_bitmap(part);
    }
    destroy_bitmap(ship);
}

BITMAP *draw_game_over()
{
    const int w = 440, h = 176;
    BITMAP *b = new_picture(w, h);
    if (!b)
        return nullptr;
    const int text_h = 90;
    field letters = stroke_lettering("GAME OVER", 6.4, 0.68, 0.3, w, text_h);
    field soft = blurred(letters, 1, 2);
    field glow = blurred(letters, 4, 3);
    for (int y = 0; y < text_h; y++)
        for (int x = 0; x < w; x++) {
            double v = letters.at(x, y);
            if (v > 0.5) {
                double dx = soft.get(x + 1, y) - soft.get(x - 1, y);
                double dy = soft.get(x, y + 1) - soft.get(x, y - 1);
                double light = -0.6 * dx - 0.8 * dy;
                double t = 0.55 + 0.35 * (1 - static_cast<double>(y) / text_h) + 1.2 * light;
                putpixel(b, x, y, dithered(FIRE, t, x, y));
            } else if (glow.at(x, y) > 0.08) {
                putpixel(b, x, y, dithered(FIRE, glow.at(x, y) * 0.45, x, y));
            }
        }
    draw_wreck(b, w / 2, 132);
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
    // The help line strip runs out to the panel's lower edge: the line's
    // descenders reach its last row, so no frame may lie under them.
    rectfill(b, 8, 188, 311, 199, 0);
    hline(b, 7, 187, 312, ramp_colour(STEEL, 0.1));
    vline(b, 7, 187, 199, ramp_colour(STEEL, 0.1));
    vline(b, 312, 187, 199, ramp_colour(STEEL, 0.95));
    for (int x : {6, 312})
        for (int y : {6, 30})
            rivet(b, x, y);
    // A fighter on either side of the heading.
    BITMAP *ship = draw_player_ship(ENGINE_OFF);
    if (ship) {
        stretch_sprite(b, ship, 40, 4, 32, 32);
        stretch_sprite(b, ship, 248, 4, 32, 32);
        destroy_bitmap(ship);
    }
    return b;
}

BITMAP *draw_status_panel()
{
    BITMAP *b = new_picture(80, 480);
    if (!b)
        return nullptr;
    metal_fill(b, 0, 0, 79, 479, 0.42, 161);
    bevel_box(b, 0, 0, 79, 479, 1);
    // Radar bezel around the 64x64 box at (8, 8), which the radar clears.
    bevel_box(b, 4, 4, 75, 75, 1);
    rectfill(b, 8, 8, 71, 71, 0);
    bevel_box(b, 7, 7, 72, 72, 0);
    // The text screen: lines are written from x = 6 and may reach x = 77.
    rectfill(b, 3, 78, 78, 203, 0);
    bevel_box(b, 2, 77, 79, 204, 0);
    // Below the screen: a seam, a vent grille, three lamps and a name plate.
    hline(b, 1, 212, 78, ramp_colour(STEEL, 0.1));
    hline(b, 1, 213, 78, ramp_colour(STEEL, 0.8));
    for (int y = 222; y < 290; y += 4) {
        hline(b, 12, y, 67, ramp_colour(STEEL, 0.05));
        hline(b, 12, y + 1, 67, ramp_colour(STEEL, 0.2));
        hline(b, 12, y + 2, 67, ramp_colour(STEEL, 0.85));
    }
    const int lamps[3] = {NOVICE_GREEN, PILOT_YELLOW, GURU_RED};
    for (int i = 0; i < 3; i++) {
        int cx = 22 + 18 * i;
        circlefill(b, cx, 306, 4, ramp_colour(STEEL, 0.1));
        circlefill(b, cx, 306, 3, lamps[i]);
        putpixel(b, cx - 1, 305, WHITE);
    }
    rectfill(b, 5, 322, 74, 341, ramp_colour(STEEL, 0.25));
    bevel_box(b, 5, 322, 74, 341, 1);
    draw_small_text(b, 9, 329, "VOIDRAKE", ramp_colour(STEEL, 0.0));
    draw_small_text(b, 8, 328, "VOIDRAKE", ramp_colour(STEEL, 0.9));
    hline(b, 1, 352, 78, ramp_colour(STEEL, 0.1));
    hline(b, 1, 353, 78, ramp_colour(STEEL, 0.8));
    for (int x = 14; x < 66; x += 6) {
        vline(b, x, 372, 456, ramp_colour(STEEL, 0.05));
        vline(b, x + 1, 372, 456, ramp_colour(STEEL, 0.2));
        vline(b, x + 2, 372, 456, ramp_colour(STEEL, 0.85));
    }
    for (int y = 366; y < 470; y += 26)
        for (int x : {6, 72})
            rivet(b, x, y);
    for (int x : {3, 75})
        for (int y : {208, 470})
            rivet(b, x, y);
    return b;
}
