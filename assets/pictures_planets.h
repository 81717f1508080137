// The five worlds, one per planet type: shaded spheres lit from the upper
// left, textured from our own noise.
#pragma once
#include <allegro.h>

// Planet types 0 rocky, 1 ocean, 2 gas giant, 3 ice, 4 volcanic.
BITMAP *draw_planet(int planet_type);
