#include "world/geometry.h"

world_pos gap_between(const item &, const item &) { return UNBOUNDED; }
int pixel_distance(const item &, const item &) { return 0; }
bool touching(const item &, const item &) { return false; }
int direction_code(const spaceship &, const item &) { return 0; }
