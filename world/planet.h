// Planets: fixed places where ships trade and the player docks.
#pragma once
#include "world/item.h"

class planet : public item {
public:
    int planet_type = 0;   // 0..4
    planet();
};

// Radar colour of each planet type.
int planet_radar_colour(int planet_type);
