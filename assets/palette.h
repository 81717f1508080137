// The two palettes. The game palette holds the colours the game names by
// number (explosion light, stars, texts, radar dots) and, in between, shading
// ramps that the pictures are painted with. Enemy designs take random
// entries, so every entry but 0 is a colour that looks good on a ship.
#pragma once
#include <allegro.h>

// A run of palette entries from dark to light.
struct ramp {
    int first;
    int count;
};

// Shade t in 0..1 of a ramp, clamped.
int ramp_colour(ramp r, double t);

// Entries the game draws with by number.
enum named_colour {
    EXPLOSION_FIRST = 8, EXPLOSION_LAST = 64,
    STAR_FIRST = 135, STAR_LAST = 166,
    RADAR_RED = 15, RADAR_MAGENTA = 217, RADAR_BLUE = 236,
    GURU_RED = 24, CHEAT_ORANGE = 32, PILOT_YELLOW = 56, MESSAGE_YELLOW = 60, WHITE = 64,
    UNDERLINE_CYAN = 70, NOVICE_GREEN = 96, POPUP_PINK = 100, VALUE_LAVENDER = 160,
    RADAR_RING = 233, PANEL_TEXT = 234, PANEL_DIM_TEXT = 240, GUI_TEXT = 255
};

// Painting ramps of the game palette.
extern const ramp GOLD, STEEL, ROCK, HULL_RED, OCEAN, LAND, SAND, RUST, ICE,
    BASALT, NEBULA_VIOLET, NEBULA_TEAL, EMERALD, GREY;
// The explosion light doubles as the ramp of flames and glowing things.
extern const ramp FIRE;

void build_game_palette(PALETTE pal);
// Entries 0-254 are the flame ramp of the title, 255 the title's white.
void build_title_palette(PALETTE pal);
