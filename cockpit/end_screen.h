// The end-of-game screen's picture: scattered stars, the "game over"
// picture, the kills and the money.
#pragma once
#include <allegro.h>
#include "core/random.h"

class playership;

// Draws the screen on shown, its stars by way of the back buffer. The stars
// take three draws of the generator each.
void draw_end_screen(BITMAP *shown, const playership &ship, random_generator &random);
