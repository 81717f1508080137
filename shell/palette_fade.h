// Fades of the whole palette that still hear a stop request.
#pragma once
#include <allegro.h>

// From black to the palette, or from the palette shown to black, at the
// pace of Allegro's fade_in and fade_out (speed 1 to 64; speed 2 takes
// about 0.9 s). Allegro's own fades keep the main flow that long without a
// look at the input; these answer a stop signal between their steps, so the
// game still closes its sound and display on the way out.
void fade_in_answering_stops(const PALETTE to, int speed);
void fade_out_answering_stops(int speed);
