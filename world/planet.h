// Planets: fixed places where ships trade and the player docks.
#pragma once
#include "world/item.h"

class planet : public item {
public:
    int planet_type = 0;   // 0..4
    // Of the type after the last one made in w (w.carried), which moves on.
    explicit planet(world &w);
    ITEM_CLONE(planet)
};

// Radar colour of each planet type.
int planet_radar_colour(int planet_type);
