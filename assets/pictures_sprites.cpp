#include "assets/pictures_sprites.h"

#include <cmath>

#include "assets/canvas.h"
#include "assets/noise.h"

namespace {

const double PI = 3.14159265358979;

enum ship_part { NONE, HULL, WING, CANOPY, STRIPE, NOZZLE };

// Light falls from the upper left, as on every picture of the game.
double lit(const field &height, int x, int y, double relief)
{
    double dx = (height.get(x + 1, y) - height.get(x - 1, y)) * relief;
    double dy = (height.get(x, y + 1) - height.get(x, y - 1)) * relief;
    double nz = 1.0 / std::sqrt(dx * dx + dy * dy + 1);
    double nx = -dx * nz, ny = -dy * nz;
    const double lx = -0.5, ly = -0.6, lz = 0.62;
    return nx * lx + ny * ly + nz * lz;
}

void draw_flame(BITMAP *b, double top, double length, double width, double heat)
{
    const double cx = SHIP_SIZE / 2.0;
    for (int y = 0; y < SHIP_SIZE; y++)
        for (int x = 0; x < SHIP_SIZE; x++) {
            double along = (y + 0.5 - top) / length;
            if (along < 0 || along > 1)
                continue;
            double half = width * (1 - along * 0.85);
            double across = std::fabs(x + 0.5 - cx) / half;
            if (across > 1)
                continue;
            double flicker = 0.85 + 0.3 * hash_unit(x, y, 71);
            double t = heat * (1 - along) * (1 - across * across) * flicker;
            if (t > 0.06)
                putpixel(b, x, y, dithered(FIRE, t, x, y));
        }
}

}  // namespace

BITMAP *draw_player_ship(ship_engine engine)
{
    BITMAP *b = new_picture(SHIP_SIZE, SHIP_SIZE);
    if (!b)
        return nullptr;
    field part(SHIP_SIZE, SHIP_SIZE);
    // Left halves; the right halves are their mirror images.
    const double wing[] = {17, 13, 4, 25, 3, 29, 6, 30, 17, 26};
    const double fin[] = {4, 24, 5, 18, 6, 25};
    const double fuselage[] = {20, 2, 18.2, 7, 16.5, 14, 16, 27, 17, 30, 20, 30};
    const double stripe[] = {5, 27, 12, 22, 13, 24, 6, 29};
    const double nozzle[] = {17, 29, 20, 29, 20, 32, 17.5, 32};
    fill_polygon_mirrored(part, wing, 5, WING);
    fill_polygon_mirrored(part, fin, 3, WING);
    fill_polygon_mirrored(part, stripe, 4, STRIPE);
    fill_polygon_mirrored(part, fuselage, 6, HULL);
    fill_polygon_mirrored(part, nozzle, 4, NOZZLE);
    fill_ellipse(part, 20, 13, 2.2, 4.6, CANOPY);

    field solid(SHIP_SIZE, SHIP_SIZE);
    for (int y = 0; y < SHIP_SIZE; y++)
        for (int x = 0; x < SHIP_SIZE; x++) {
            int p = static_cast<int>(part.at(x, y));
            solid.at(x, y) = p == NONE ? 0 : (p == WING || p == STRIPE) ? 0.45 : 1.0;
        }
    field height = blurred(solid, 1, 2);

    for (int y = 0; y < SHIP_SIZE; y++)
        for (int x = 0; x < SHIP_SIZE; x++) {
            int p = static_cast<int>(part.at(x, y));
            if (p == NONE)
                continue;
            double l = lit(height, x, y, 3.0);
            double t = 0.35 + 0.75 * l;
            int c;
            switch (p) {
            case CANOPY: {
                double dx = x + 0.5 - 19.2, dy = y + 0.5 - 11;
                double glint = std::exp(-(dx * dx + dy * dy) / 2.0);
                c = dithered(ICE, 0.25 + 0.3 * l + 0.6 * glint, x, y);
                break;
            }
            case STRIPE: c = dithered(HULL_RED, t, x, y); break;
            case NOZZLE: c = dithered(STEEL, 0.15 + 0.2 * l, x, y); break;
            default: c = dithered(STEEL, t, x, y); break;
            }
            putpixel(b, x, y, c);
        }
    // Panel lines give the hull a little structure.
    for (int y = 15; y < 27; y += 5) {
        if (getpixel(b, 17, y) != 0)
            putpixel(b, 17, y, ramp_colour(STEEL, 0.2));
        if (getpixel(b, 22, y) != 0)
            putpixel(b, 22, y, ramp_colour(STEEL, 0.2));
    }
    if (engine == ENGINE_THRUST)
        draw_flame(b, 32, 5.5, 2.6, 0.9);
    else if (engine == ENGINE_AFTERBURNER)
        draw_flame(b, 32, 8, 3.4, 1.25);
    return b;
}

namespace {

BITMAP *glow_ball(int size, ramp r, double radius, double core)
{
    BITMAP *b = new_picture(size, size);
    double c = size / 2.0;
    for (int y = 0; y < size; y++)
        for (int x = 0; x < size; x++) {
            double d = std::hypot(x + 0.5 - c, y + 0.5 - c) / radius;
            if (d > 1)
                continue;
            double t = core * (1 - d * d);
            if (t > 0.08)
                putpixel(b, x, y, dithered(r, t, x, y));
        }
    return b;
}

BITMAP *laser_bolt()
{
    BITMAP *b = new_picture(11, 11);
    for (int y = 1; y < 10; y++) {
        double end = std::fabs(y - 5) / 4.5;
        putpixel(b, 5, y, ramp_colour(FIRE, 1.0 - 0.4 * end));
        if (y > 2 && y < 8) {
            putpixel(b, 4, y, ramp_colour(FIRE, 0.3));
            putpixel(b, 6, y, ramp_colour(FIRE, 0.3));
        }
    }
    return b;
}

BITMAP *proton_pulse()
{
    BITMAP *b = glow_ball(9, NEBULA_TEAL, 4.4, 1.1);
    putpixel(b, 4, 4, WHITE);
    return b;
}

BITMAP *cannon_ball()
{
    const int size = 11;
    BITMAP *b = new_picture(size, size);
    double c = size / 2.0;
    for (int y = 0; y < size; y++)
        for (int x = 0; x < size; x++) {
            double dx = (x + 0.5 - c) / 4.6, dy = (y + 0.5 - c) / 4.6;
            double d2 = dx * dx + dy * dy;
            if (d2 > 1)
                continue;
            double nz = std::sqrt(1 - d2);
            double l = -0.5 * dx - 0.6 * dy + 0.62 * nz;
            putpixel(b, x, y, dithered(NEBULA_VIOLET, 0.3 + 0.8 * l, x, y));
        }
    putpixel(b, 3, 3, WHITE);
    return b;
}

BITMAP *missile()
{
    const int size = 15;
    BITMAP *b = new_picture(size, size);
    for (int y = 2; y <= 10; y++) {
        int shade = y < 4 ? 0 : 1;
        putpixel(b, 7, y, y < 4 ? ramp_colour(HULL_RED, 1.0) : ramp_colour(STEEL, 0.9));
        if (y >= 4) {
            putpixel(b, 6, y, ramp_colour(STEEL, 0.6 + 0.1 * shade));
            putpixel(b, 8, y, ramp_colour(STEEL, 0.35));
        }
    }
    putpixel(b, 5, 9, ramp_colour(STEEL, 0.5));
    putpixel(b, 9, 9, ramp_colour(STEEL, 0.3));
    putpixel(b, 5, 10, ramp_colour(STEEL, 0.5));
    putpixel(b, 9, 10, ramp_colour(STEEL, 0.3));
    const double flame[] = {1.0, 0.75, 0.45, 0.2};
    for (int i = 0; i < 4; i++)
        putpixel(b, 7, 11 + i, ramp_colour(FIRE, flame[i]));
    putpixel(b, 6, 11, ramp_colour(FIRE, 0.4));
    putpixel(b, 8, 11, ramp_colour(FIRE, 0.4));
    return b;
}

BITMAP *torpedo()
{
    BITMAP *b = glow_ball(13, ICE, 6.2, 1.15);
    for (int y = 3; y <= 9; y++)
        putpixel(b, 6, y, y < 5 ? WHITE : ramp_colour(ICE, 1.0));
    return b;
}

BITMAP *mine()
{
    const int size = 15;
    BITMAP *b = new_picture(size, size);
    double c = size / 2.0;
    // Eight spikes, one longer so the spin shows.
    for (int k = 0; k < 8; k++) {
        double a = k * PI / 4;
        double len = k == 0 ? 7.0 : 6.2;
        for (double r = 3; r < len; r += 0.5) {
            int x = static_cast<int>(c + std::sin(a) * r);
            int y = static_cast<int>(c - std::cos(a) * r);
            putpixel(b, x, y, ramp_colour(STEEL, k == 0 ? 1.0 : 0.75 - 0.05 * r));
        }
    }
    for (int y = 0; y < size; y++)
        for (int x = 0; x < size; x++) {
            double dx = (x + 0.5 - c) / 3.6, dy = (y + 0.5 - c) / 3.6;
            double d2 = dx * dx + dy * dy;
            if (d2 > 1)
                continue;
            double nz = std::sqrt(1 - d2);
            double l = -0.5 * dx - 0.6 * dy + 0.62 * nz;
            putpixel(b, x, y, dithered(HULL_RED, 0.1 + 0.9 * l, x, y));
        }
    putpixel(b, 7, 7, MESSAGE_YELLOW);
    return b;
}

}  // namespace

BITMAP *draw_projectile(int weapon)
{
    switch (weapon) {
    case 0: return laser_bolt();
    case 1: return proton_pulse();
    case 2: return cannon_ball();
    case 3: return missile();
    case 4: return torpedo();
    default: return mine();
    }
}

BITMAP *draw_treasure()
{
    // A cut gem: eight facets around a table, each facet its own shade, so
    // the light seems to move across it as it turns.
    const int size = 17;
    BITMAP *b = new_picture(size, size);
    double c = size / 2.0;
    for (int y = 0; y < size; y++)
        for (int x = 0; x < size; x++) {
            double dx = x + 0.5 - c, dy = y + 0.5 - c;
            double r = std::hypot(dx, dy);
            double a = std::atan2(dx, -dy);
            // Octagon outline.
            double sector = std::fmod(a + PI * 2 + PI / 8, PI / 4) - PI / 8;
            double edge = 6.6 / std::cos(sector) * std::cos(PI / 8);
            if (r > edge)
                continue;
            int facet = static_cast<int>(std::floor((a + PI + PI / 8) / (PI / 4))) & 7;
            double t;
            if (r < 3.2)
                t = 0.8;   // the table
            else
                t = 0.25 + 0.7 * (0.5 + 0.5 * std::cos(facet * PI / 4 + 2.4));
            putpixel(b, x, y, dithered(EMERALD, t, x, y));
        }
    // Glints: a bright cross on the upper-left edge and a spark on the table.
    const int glint[][2] = {{5, 4}, {4, 4}, {6, 4}, {5, 3}, {5, 5}, {9, 7}};
    for (auto &g : glint)
        putpixel(b, g[0], g[1], WHITE);
    putpixel(b, 12, 12, ramp_colour(GOLD, 1.0));
    return b;
}
