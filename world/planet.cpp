#include "world/planet.h"

int planet_type_counter = 1;

planet::planet() { kind = KIND_PLANET; }
int planet_radar_colour(int) { return 0; }
