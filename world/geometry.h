// Measures between two world objects, used by contact tests and sensors.
#pragma once
#include "world/item.h"

class spaceship;

// Distance between the two pictures' boxes along the axis on which the
// centres lie farther apart; negative when they overlap on that axis.
world_pos gap_between(const item &a, const item &b);
// Whole-pixel distance between the centres.
int pixel_distance(const item &a, const item &b);
bool touching(const item &a, const item &b);
// Eighths of a turn clockwise from the observer's heading: 0 ahead, 2 right,
// 4 behind, 6 left.
int direction_code(const spaceship &observer, const item &target);
