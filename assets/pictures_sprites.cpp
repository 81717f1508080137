/*
 * Builds small sprites by computing a brightness for a pixel and mapping it onto a colour ramp
 * with dithered or ramp_colour. The ship passes through stages: outline polygons fill a field with
 * part numbers, a blurred height field made from it supplies slopes for the lighting, and the part
 * number then picks the ramp. The projectiles and the gem skip the fields and work from
 * coordinates, distances and angles around the picture's centre. Pixels left undrawn keep colour
 * 0, the transparent one. The caller receives a bitmap made for that call.
 */
#include "assets/pictures_sprites.h"

#include <cmath>

#include "assets/canvas.h"
#include "assets/noise.h"

namespace {

const double PI = 3.14159265358979;

// The numbers are stored in a field of doubles and cast back to int. NONE has to stay 0, the value
// of cells that no shape covers, because the rim test takes any non-zero cell for a part.
enum ship_part { NONE, HULL, WING, CANOPY, STRIPE, NOZZLE };

// Light falls from the upper left, as on every picture of the game.
double lit(const field &height, int x, int y, double relief)
{
    double dx = (height.get(x + 1, y) - height.get(x - 1, y)) * relief;
    double dy = (height.get(x, y + 1) - height.get(x, y - 1)) * relief;
    // The normal is (-dx, -dy, 1) brought to unit length. On level ground that is (0, 0, 1) and
    // the result is 0.62, so the callers' l - 0.6 is close to zero there.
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
            // 0 at the nozzle and 1 at the tip. The half width below shrinks from width to a fifth
            // of it, so it stays above zero for the division.
            double along = (y + 0.5 - top) / length;
            if (along < 0 || along > 1)
                continue;
            double half = width * (1 - along * 0.8);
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

// Shrinks the outline's y coordinates towards the nose, leaving the lower
// rows of the picture to the engine flame.
void squash(double *points, int count)
{
    // The array holds x, y pairs and is changed in place. Row 2 stays fixed, while 30 becomes
    // 26.64 and 32 becomes 28.4.
    for (int i = 0; i < count; i++)
        points[2 * i + 1] = 2 + (points[2 * i + 1] - 2) * 0.88;
}

BITMAP *draw_player_ship(ship_engine engine)
{
    BITMAP *b = new_picture(SHIP_SIZE, SHIP_SIZE);
    if (!b)
        return nullptr;
    field part(SHIP_SIZE, SHIP_SIZE);
    // Left halves; the right halves are their mirror images.
    double wing[] = {17, 13, 4, 25, 3, 29, 6, 30, 17, 26};
    double fin[] = {4, 24, 5, 18, 6, 25};
    double fuselage[] = {20, 2, 18.2, 7, 16.5, 14, 16, 27, 17, 30, 20, 30};
    double stripe[] = {5, 27, 12, 22, 13, 24, 6, 29};
    double nozzle[] = {17, 29, 20, 29, 20, 32, 17.5, 32};
    squash(wing, 5);
    squash(fin, 3);
    squash(fuselage, 6);
    squash(stripe, 4);
    squash(nozzle, 4);
    // Later shapes cover earlier ones: the fuselage hides the inner ends of the wings, and the
    // canopy goes on last. The canopy is given in final coordinates, as it does not pass through
    // squash.
    fill_polygon_mirrored(part, wing, 5, WING);
    fill_polygon_mirrored(part, fin, 3, WING);
    fill_polygon_mirrored(part, stripe, 4, STRIPE);
    fill_polygon_mirrored(part, fuselage, 6, HULL);
    fill_polygon_mirrored(part, nozzle, 4, NOZZLE);
    fill_ellipse(part, 20, 12, 2.1, 4.2, CANOPY);

    field solid(SHIP_SIZE, SHIP_SIZE);
    for (int y = 0; y < SHIP_SIZE; y++)
        for (int x = 0; x < SHIP_SIZE; x++) {
            int p = static_cast<int>(part.at(x, y));
            // The wings lie lower than the body, so after blurring the step between them is a
            // slope that lit turns into light and shade.
            solid.at(x, y) = p == NONE ? 0 : (p == WING || p == STRIPE) ? 0.45 : 1.0;
        }
    field height = blurred(solid, 1, 2);

    for (int y = 0; y < SHIP_SIZE; y++) {
        // The fuselage is shaded as a cylinder lit from the left.
        int hull_left = SHIP_SIZE, hull_right = -1;
        // The row's span of body pixels is needed first, for its middle and half width. A row
        // without any keeps hull_right at -1, and across is then 0.
        for (int x = 0; x < SHIP_SIZE; x++) {
            int p = static_cast<int>(part.at(x, y));
            if (p == HULL || p == CANOPY || p == NOZZLE) {
                hull_left = x < hull_left ? x : hull_left;
                hull_right = x;
            }
        }
        for (int x = 0; x < SHIP_SIZE; x++) {
            int p = static_cast<int>(part.at(x, y));
            if (p == NONE)
                continue;
            double l = lit(height, x, y, 3.0);
            // Runs from about -1 to 1 over the body. For a span of 17 to 22 the middle is 20 and
            // the half width 3, so column 17 gives -0.83 and column 22 gives 0.83.
            double across = hull_right > hull_left
                                ? (x + 0.5 - (hull_left + hull_right + 1) / 2.0) / ((hull_right - hull_left + 1) / 2.0)
                                : 0;
            double side = x < SHIP_SIZE / 2 ? 0.1 : -0.1;   // the left wing faces the light
            int c;
            switch (p) {
            case CANOPY: {
                double dx = x + 0.5 - 19.2, dy = y + 0.5 - 10;
                double glint = std::exp(-(dx * dx + dy * dy) / 1.5);
                c = dithered(OCEAN, 0.35 + 0.35 * (0.5 - across) + 0.8 * glint, x, y);
                break;
            }
            case HULL:
                c = dithered(STEEL, 0.55 - 0.4 * across + 0.35 * (l - 0.6) - 0.01 * (y - 14), x, y);
                break;
            case STRIPE: c = dithered(HULL_RED, 0.55 + side + 0.6 * (l - 0.6), x, y); break;
            case NOZZLE: c = dithered(STEEL, 0.1 + 0.15 * (0.5 - across), x, y); break;
            default:
                c = dithered(STEEL, 0.5 + side + 0.8 * (l - 0.6) - 0.012 * (y - 14), x, y);
                break;
            }
            putpixel(b, x, y, c);
        }
    }
    // Panel lines give the hull a little structure.
    for (int y = 14; y < 25; y += 5)
        for (int x : {17, 22})
            if (part.at(x, y) == HULL)
                putpixel(b, x, y, ramp_colour(STEEL, 0.15));
    // A dark rim keeps the fighter readable over bright planets.
    BITMAP *rim = new_picture(SHIP_SIZE, SHIP_SIZE);
    // A rim pixel is empty in the picture but touches a part on one of its four sides. At the
    // picture's edges this asks get for cells one step outside the field.
    for (int y = 0; y < SHIP_SIZE; y++)
        for (int x = 0; x < SHIP_SIZE; x++)
            if (!getpixel(b, x, y) && (part.get(x - 1, y) || part.get(x + 1, y) || part.get(x, y - 1) || part.get(x, y + 1)))
                putpixel(rim, x, y, STEEL.first);
    draw_sprite(b, rim, 0, 0);
    destroy_bitmap(rim);
    // The nozzle's lower edge, 32, as squash moves it: 28.4. The factor has to match the one in
    // squash, or the flame would no longer meet the nozzle. The longest flame ends at 28.4 + 11 =
    // 39.4, just inside the 40 rows. Drawn after the rim, it paints over the rim pixels below the
    // nozzle.
    const double nozzle_end = 2 + 30 * 0.88;
    if (engine == ENGINE_THRUST)
        draw_flame(b, nozzle_end, 6.5, 2.4, 0.95);
    else if (engine == ENGINE_AFTERBURNER)
        draw_flame(b, nozzle_end, 11, 3.3, 1.3);
    return b;
}

namespace {

// Brightness falls with the square of the distance, from core in the middle to 0 at radius. The
// cut at 0.08 leaves the faint edge transparent: with a core of 1.1 and a radius of 4.4 the ball
// ends at about 4.2 pixels.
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
        // 0 at the middle row and 4 / 4.5 = 0.89 at rows 1 and 9, so the tips are drawn at about
        // 0.64.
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
            // Treats the disc as the front of a sphere: (dx, dy, nz) is its unit normal, and the
            // light direction is the one in lit. At the centre l is 0.62 and the shade about 0.80.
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
    // The glow is round, so the white upper end of this streak is what shows the torpedo's
    // heading.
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
        // The angle runs clockwise from straight up. The spikes start at 3, inside the ball of
        // radius 3.6 that is drawn over them afterwards, so no gap shows at their foot.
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
    // A cut gem: a bright table, eight facets around it each at its own
    // angle to the light, and a darker girdle; as the picture turns, light
    // and dark facets trade places, and the glints go round with it.
    const int size = 17;
    BITMAP *b = new_picture(size, size);
    double c = size / 2.0;
    for (int y = 0; y < size; y++)
        for (int x = 0; x < size; x++) {
            double dx = x + 0.5 - c, dy = y + 0.5 - c;
            double r = std::hypot(dx, dy);
            double a = std::atan2(dx, -dy);
            // Angle from the middle of the nearest octagon side, at most PI / 8 either way. The
            // full turn added keeps the argument positive, because fmod returns a negative
            // remainder for a negative one.
            double sector = std::fmod(a + PI * 2 + PI / 8, PI / 4) - PI / 8;
            double flat = r * std::cos(sector);   // distance to the octagon's side
            if (flat > 6.4)
                continue;
            // Numbers the sides clockwise from straight down: 0 is down, 3 the upper left, 4 up.
            // Straight down is met at both ends of the angle's range, as 0 and as 8, and the mask
            // joins the two.
            int facet = static_cast<int>(std::floor((a + PI + PI / 8) / (PI / 4))) & 7;
            // 1 for side 3 and -1 for side 7 opposite it. That makes lit_share 1 and 0, so the
            // facets between table and girdle range from 1.0 down to 0.12.
            double facing = std::cos(facet * PI / 4 - PI * 0.75);   // light from the upper left
            double t;
            double lit_share = std::pow((facing + 1) / 2, 1.5);
            if (flat < 2.8)
                t = 0.75 + 0.1 * (dx < 0 ? 1 : -1);                 // the table
            else if (flat > 5.4)
                t = 0.05 + 0.3 * lit_share;                          // the girdle
            else
                t = 0.12 + 0.88 * lit_share;
            putpixel(b, x, y, ramp_colour(EMERALD, t));   // flat facets: no dithering
        }
    // Glints: a four-pointed star on the upper left, a spark below right.
    const int big[][2] = {{5, 3}, {5, 4}, {5, 5}, {5, 6}, {5, 7}, {3, 5}, {4, 5}, {6, 5}, {7, 5}};
    // One pixel away from (5, 5) lowers the colour by 4 palette entries, so the ends of the arms
    // are 8 below STAR_LAST.
    for (auto &g : big)
        putpixel(b, g[0], g[1], STAR_LAST - 4 * (std::abs(g[0] - 5) + std::abs(g[1] - 5)));
    putpixel(b, 5, 5, WHITE);
    putpixel(b, 11, 11, WHITE);
    putpixel(b, 12, 11, ramp_colour(GOLD, 1.0));
    putpixel(b, 11, 12, ramp_colour(GOLD, 1.0));
    return b;
}
