#include "assets/pictures_planets.h"

#include <cmath>

#include "assets/canvas.h"
#include "assets/noise.h"

namespace {

const double PI = 3.14159265358979;

// What a point of the surface looks like before lighting: the ramp it is
// painted from, its brightness in that ramp, and whether it glows by itself.
struct surface {
    ramp r;
    double tone;
    double glow = 0;   // 0..1, light of its own (lava)
};

// Longitude and latitude of a visible point, for the textures.
struct place {
    double lon, lat;   // radians
    double x, y, z;    // on the unit sphere, z towards the viewer
};

double ridged(double v)
{
    return 1 - std::fabs(2 * v - 1);
}

surface rocky(const place &p)
{
    double n = fractal_noise(p.lon * 3 + 7, p.lat * 3 + 3, 5, 11);
    double tone = 0.3 + 0.6 * n;
    // Craters are bowls: the wall facing the light (upper left) is in
    // shadow, the far wall lit, and the rim catches the light on its near side.
    scatter s(5);
    for (int i = 0; i < 18; i++) {
        double clon = (s.unit() - 0.5) * PI * 0.95, clat = (s.unit() - 0.5) * PI * 0.8;
        double cr = 0.06 + 0.16 * s.unit() * s.unit();
        double du = (p.lon - clon) * std::cos(p.lat) / cr, dv = (p.lat - clat) / cr;
        double d = std::hypot(du, dv);
        double towards_light = -0.8 * du + 0.5 * dv;   // positive on the side nearest the light
        if (d < 1)
            tone += -0.05 - 0.3 * towards_light;
        else if (d < 1.25)
            tone += 0.22 * towards_light / d;
    }
    return {ROCK, tone};
}

surface ocean(const place &p)
{
    double n = fractal_noise(p.lon * 2.2 + 1, p.lat * 2.2 + 5, 6, 23);
    double polar = std::fabs(p.lat) / (PI / 2);
    if (polar + 0.1 * n > 0.82)
        return {ICE, 0.75 + 0.25 * n};
    double cloud = fractal_noise(p.lon * 4 + 9, p.lat * 8, 5, 29);
    if (cloud > 0.66)
        return {ICE, 0.55 + 0.8 * (cloud - 0.66)};
    if (n > 0.55)
        return {LAND, 0.2 + 1.8 * (n - 0.55)};
    return {OCEAN, 0.3 + 0.6 * n};
}

surface gas_giant(const place &p)
{
    double warp = fractal_noise(p.lon * 3, p.lat * 6, 4, 37);
    double band = std::sin(p.lat * 11 + warp * 3.5);
    double fine = fractal_noise(p.lon * 1.5, p.lat * 30, 3, 41);
    // The great storm.
    double sx = (p.lon + 0.35) / 0.28, sy = (p.lat + 0.38) / 0.12;
    double storm = sx * sx + sy * sy;
    if (storm < 1)
        return {RUST, 0.55 + 0.35 * (1 - storm) + 0.1 * fine};
    if (band > 0.25)
        return {RUST, 0.3 + 0.4 * fine + 0.2 * band};
    return {SAND, 0.45 + 0.4 * fine - 0.15 * band};
}

surface ice(const place &p)
{
    double n = fractal_noise(p.lon * 2.5 + 4, p.lat * 2.5, 5, 53);
    double crack = ridged(fractal_noise(p.lon * 4, p.lat * 4, 4, 59));
    if (crack > 0.93)
        return {NEBULA_TEAL, 0.45};
    return {ICE, 0.35 + 0.6 * n};
}

surface volcanic(const place &p)
{
    double n = fractal_noise(p.lon * 3 + 2, p.lat * 3 + 8, 5, 67);
    double crack = ridged(fractal_noise(p.lon * 3.5, p.lat * 3.5, 5, 71));
    if (crack > 0.9)
        return {FIRE, 0.35 + 4 * (crack - 0.9), 1.0};
    return {BASALT, 0.2 + 0.7 * n, crack > 0.8 ? (crack - 0.8) * 3 : 0};
}

const struct {
    int size;
    surface (*paint)(const place &);
    ramp air;      // the thin bright rim of an atmosphere, if any
    int has_air;
} worlds[5] = {
    {72, rocky, ROCK, 0},
    {86, ocean, OCEAN, 1},
    {96, gas_giant, SAND, 1},
    {64, ice, ICE, 1},
    {78, volcanic, FIRE, 0},
};

}  // namespace

BITMAP *draw_planet(int planet_type)
{
    const auto &w = worlds[planet_type < 0 || planet_type > 4 ? 0 : planet_type];
    BITMAP *b = new_picture(w.size, w.size);
    if (!b)
        return nullptr;
    double c = w.size / 2.0, radius = w.size / 2.0 - 1;
    // Light from the upper left and a little behind: a lit side and a night side.
    const double lx = -0.80, ly = -0.52, lz = 0.30;
    for (int y = 0; y < w.size; y++)
        for (int x = 0; x < w.size; x++) {
            double px = (x + 0.5 - c) / radius, py = (y + 0.5 - c) / radius;
            double d2 = px * px + py * py;
            if (d2 > 1)
                continue;
            place p;
            p.x = px;
            p.y = py;
            p.z = std::sqrt(1 - d2);
            p.lat = std::asin(-py);
            p.lon = std::atan2(px, p.z);
            surface s = w.paint(p);
            double light = p.x * lx + p.y * ly + p.z * lz;
            double shade = light < 0 ? 0 : std::pow(light, 0.8);
            double t = s.tone * (0.06 + 1.05 * shade);
            if (s.glow > 0)
                t = t * (1 - s.glow) + s.tone * s.glow;
            // The atmosphere brightens the lit limb.
            if (w.has_air && d2 > 0.86 && light > -0.1)
                t += (d2 - 0.86) * 3.5 * (0.3 + shade);
            if (t < 0.02 && s.glow == 0) {
                putpixel(b, x, y, s.r.first);   // night side: darkest shade
                continue;
            }
            putpixel(b, x, y, dithered(s.r, t, x, y));
        }
    return b;
}
