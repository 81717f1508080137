// The pilot inspector: F1 shows over the world view what one enemy's pilot
// sees and thinks, Tab moves it to the next enemy on screen, nearest to the
// player's ship first. A bracket marks the ship, a thin line in one colour
// per kind joins it to each thing its sensors see, and a box in a lower
// corner lists its gene, the sensors its rules read, V1 and V2, the
// rules that fired on its last tick and the four totals.
//
// It only reads the world and draws: the ship's trace record is filled as
// the ship flies, so a game plays the same whether it is shown or not.
// What it draws is recorded in drawn_rects like everything else in the
// world view, so the next frame erases it.
#pragma once
#include <allegro.h>
#include "world/world.h"

// The keys, as typed values (scancode in the high byte): F1 toggles, Tab
// moves on; other keys are left alone.
void inspector_key(const world &w, int scancode);
// Off and watching nobody, for a new game.
void inspector_reset();
int inspector_shown();
// Draws into the world view of the bitmap, whose clip the caller has set.
void draw_inspector(BITMAP *bitmap, const world &w);
// The box stands this many rows above the foot of the view (0 in the game;
// the replay viewer's timeline lies below it).
void inspector_keep_clear_below(int rows);

// The colours of the sensor lines and their legend.
enum inspector_colour {
    INSPECT_TREASURE = 60,
    INSPECT_PLANET = 96,
    INSPECT_SHIP = 217,
    INSPECT_PLAYER = 70,
    INSPECT_LASER = 99,
    INSPECT_MISSILE = 32,
};
