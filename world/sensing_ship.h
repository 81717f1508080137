// An enemy ship as the world step sees it: a ship whose sensor frame the
// searches fill before it moves. Its pilot (pilots/alien.h) reads the frame
// in its update and flies by its rules.
#pragma once
#include "world/item.h"
#include "world/sensor_frame.h"

// The things a ship's sensors find, in the order of their direction sensors.
enum sensed_thing { SENSED_TREASURE, SENSED_PLANET, SENSED_SHIP, SENSED_PLAYER, SENSED_LASER,
                    SENSED_MISSILE, SENSED_THINGS };

// Where the nearest thing of a kind stood when the search for it last ran.
struct sensed_place {
    world_pos x = 0, y = 0;
    bool seen = false;   // nothing of the kind in sight
};

class sensing_ship : public spaceship {
public:
    sensor_frame frame;
    // Set by whoever watches what this ship's sensors find (the pilot
    // inspector), to SENSED_THINGS places: the searches then keep there what
    // they chose. A place, not the object: the object may be gone by the time
    // the step is over. The rules never read it; the ships nobody watches
    // pay one test per search.
    sensed_place *sensed = nullptr;

    void saw(int thing, const item *found)
    {
        if (!sensed)
            return;
        sensed_place &p = sensed[thing];
        p.seen = found != nullptr;
        if (found) {
            p.x = found->x;
            p.y = found->y;
        }
    }
};
