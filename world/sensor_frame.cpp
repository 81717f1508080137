#include "world/sensor_frame.h"

#include "world/item.h"

// Before the searches first reach a new enemy it sees nothing: every gap is
// unbounded (2047 pixels to the rules), every direction 0, both planet flags
// clear, and money, cargo, damage and the memory values 0. A direction keeps
// this 0 until its list first holds something.
sensor_frame fresh_sensor_frame()
{
    sensor_frame f{};
    f.treasure_gap = f.planet_gap = f.ship_gap = UNBOUNDED;
    f.player_gap = f.laser_gap = f.missile_gap = UNBOUNDED;
    return f;
}
