#include "assets/palette.h"

#include <cmath>

const ramp FIRE = {EXPLOSION_FIRST, EXPLOSION_LAST - EXPLOSION_FIRST + 1};
const ramp GREY = {1, 7};
const ramp GOLD = {65, 5};
const ramp STEEL = {71, 12};
const ramp ROCK = {83, 13};
const ramp HULL_RED = {97, 3};
const ramp OCEAN = {101, 12};
const ramp LAND = {113, 10};
const ramp SAND = {123, 12};
const ramp RUST = {167, 12};
const ramp ICE = {179, 12};
const ramp BASALT = {191, 12};
const ramp NEBULA_VIOLET = {203, 14};
const ramp NEBULA_TEAL = {218, 15};
const ramp EMERALD = {241, 14};

namespace {

struct rgb6 {
    double r, g, b;
};

void set(PALETTE pal, int i, rgb6 c)
{
    auto clamp = [](double v) {
        int n = static_cast<int>(std::lround(v));
        return static_cast<unsigned char>(n < 0 ? 0 : n > 63 ? 63 : n);
    };
    pal[i].r = clamp(c.r);
    pal[i].g = clamp(c.g);
    pal[i].b = clamp(c.b);
    pal[i].filler = 0;
}

rgb6 mix(rgb6 a, rgb6 b, double t)
{
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

// A ramp through evenly spaced key colours.
void fill_ramp(PALETTE pal, ramp r, const rgb6 *keys, int key_count)
{
    for (int i = 0; i < r.count; i++) {
        double t = r.count > 1 ? static_cast<double>(i) / (r.count - 1) : 1.0;
        double pos = t * (key_count - 1);
        int k = static_cast<int>(pos);
        if (k >= key_count - 1)
            k = key_count - 2;
        set(pal, r.first + i, mix(keys[k], keys[k + 1], pos - k));
    }
}

void fill_ramp(PALETTE pal, ramp r, rgb6 dark, rgb6 light)
{
    const rgb6 keys[2] = {dark, light};
    fill_ramp(pal, r, keys, 2);
}

}  // namespace

int ramp_colour(ramp r, double t)
{
    int i = static_cast<int>(std::lround(t * (r.count - 1)));
    if (i < 0)
        i = 0;
    if (i > r.count - 1)
        i = r.count - 1;
    return r.first + i;
}

void build_game_palette(PALETTE pal)
{
    for (int i = 0; i < PAL_SIZE; i++)
        set(pal, i, {40, 40, 44});
    set(pal, 0, {0, 0, 0});

    // Explosion light: deep red, red, orange, yellow, white. The named
    // colours 15, 24, 32, 56, 60 and 64 lie on it at readable points: 15 is
    // also the icy planets' radar dot, so it is a bright orange that stands
    // out on the radar's black, and 32 frames the pilot dialog's file list,
    // whose selected entry is black on it, so it is a light amber.
    const rgb6 fire[] = {{18, 0, 0}, {63, 22, 4}, {63, 34, 2}, {63, 46, 8},
                         {63, 52, 10}, {63, 56, 12}, {63, 63, 36}, {63, 63, 63}};
    const int fire_at[] = {8, 15, 24, 32, 44, 56, 60, 64};
    for (int k = 0; k + 1 < 8; k++)
        for (int i = fire_at[k]; i <= fire_at[k + 1]; i++)
            set(pal, i, mix(fire[k], fire[k + 1],
                            static_cast<double>(i - fire_at[k]) / (fire_at[k + 1] - fire_at[k])));

    // Stars: from a dim blue-grey to white.
    fill_ramp(pal, {STAR_FIRST, STAR_LAST - STAR_FIRST + 1}, {12, 14, 22}, {63, 63, 63});

    fill_ramp(pal, GREY, {30, 32, 36}, {56, 58, 62});
    fill_ramp(pal, GOLD, {36, 24, 4}, {63, 60, 34});
    fill_ramp(pal, STEEL, {12, 14, 20}, {60, 62, 63});
    const rgb6 rock[] = {{8, 5, 3}, {30, 22, 14}, {58, 50, 38}};
    fill_ramp(pal, ROCK, rock, 3);
    fill_ramp(pal, HULL_RED, {40, 8, 8}, {63, 30, 24});
    const rgb6 ocean[] = {{1, 3, 12}, {6, 20, 44}, {30, 52, 63}};
    fill_ramp(pal, OCEAN, ocean, 3);
    const rgb6 land[] = {{4, 9, 2}, {22, 36, 10}, {46, 50, 30}};
    fill_ramp(pal, LAND, land, 3);
    const rgb6 sand[] = {{10, 5, 2}, {50, 32, 14}, {63, 56, 42}};
    fill_ramp(pal, SAND, sand, 3);
    const rgb6 rust[] = {{10, 3, 2}, {40, 16, 10}, {60, 36, 28}};
    fill_ramp(pal, RUST, rust, 3);
    const rgb6 ice[] = {{5, 8, 14}, {30, 40, 52}, {62, 63, 63}};
    fill_ramp(pal, ICE, ice, 3);
    fill_ramp(pal, BASALT, {8, 5, 5}, {40, 32, 30});
    const rgb6 violet[] = {{8, 4, 16}, {28, 10, 36}, {50, 34, 63}};
    fill_ramp(pal, NEBULA_VIOLET, violet, 3);
    fill_ramp(pal, NEBULA_TEAL, {2, 12, 16}, {32, 60, 60});
    fill_ramp(pal, EMERALD, {4, 20, 12}, {44, 63, 50});
    for (int i = 237; i <= 239; i++)
        set(pal, i, mix({20, 40, 63}, {48, 56, 63}, (i - 237) / 2.0));
    set(pal, 235, {40, 20, 56});

    // Named texts, frames and markers: each its own hue, all light.
    set(pal, UNDERLINE_CYAN, {16, 60, 63});
    set(pal, NOVICE_GREEN, {20, 63, 20});
    set(pal, POPUP_PINK, {63, 36, 56});
    set(pal, VALUE_LAVENDER, {52, 52, 63});   // also a star: as bright as its neighbours
    set(pal, RADAR_MAGENTA, {63, 12, 50});
    set(pal, RADAR_RING, {12, 40, 16});
    set(pal, PANEL_TEXT, {36, 63, 44});
    set(pal, RADAR_BLUE, {28, 42, 63});
    // Also the player's plus sign on the radar: a grey light enough to see
    // on black, yet plainly not the panel's green of what the ship carries.
    set(pal, PANEL_DIM_TEXT, {44, 46, 52});
    set(pal, GUI_TEXT, {58, 58, 50});
}

void build_title_palette(PALETTE pal)
{
    // Black, dark red, red, orange, yellow, yellow-white: heat as it glows.
    // The title's flames seldom rise above a heat of 50, so the ramp climbs
    // to red within its first 40 entries and glows there until the lettering's
    // heats begin: evenly spaced keys left the flames a dull brown smoulder
    // at the foot of the screen.
    const rgb6 keys[] = {{0, 0, 0}, {24, 0, 0}, {44, 4, 0}, {50, 6, 0}, {63, 28, 0},
                         {63, 50, 6}, {63, 62, 30}, {63, 63, 54}};
    const int at[] = {0, 12, 40, 85, 127, 169, 212, 254};
    for (int k = 0; k + 1 < 8; k++)
        for (int i = at[k]; i <= at[k + 1]; i++)
            set(pal, i, mix(keys[k], keys[k + 1], static_cast<double>(i - at[k]) / (at[k + 1] - at[k])));
    set(pal, 255, {63, 63, 63});
}
