// An enemy ship as the world step sees it: a ship whose sensor frame the
// searches fill before it moves. Its pilot (pilots/alien.h) reads the frame
// in its update and flies by its rules.
#pragma once
#include "world/item.h"
#include "world/sensor_frame.h"

class sensing_ship : public spaceship {
public:
    sensor_frame frame;
};
