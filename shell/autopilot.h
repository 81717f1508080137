// Simple ways of flying the player's ship, for measuring pilots against
// them: the arena tool and the preset ladder test fly the ship by these
// instead of a person, so that a pilot's danger can be told for a ship
// that sits, cruises, circles, flees or fights back.
#pragma once
#include "world/controls.h"

struct world;

enum player_behaviour {
    PLAYER_SIT,      // nothing held
    PLAYER_CRUISE,   // straight on at cruise speed
    PLAYER_CIRCLE,   // a right-hand circle at cruise speed
    PLAYER_FLEE,     // turning away from the nearest enemy, full thrust
    PLAYER_FIGHT,    // turning to the nearest enemy, the laser firing
    PLAYER_BEHAVIOURS
};

// "sit", "cruise", "circle", "flee", "fight"; and back (-1: no such name).
const char *player_behaviour_name(int behaviour);
int player_behaviour_named(const char *name);

// The controls a behaviour holds on tick number `tick` of its flight, seen
// from the world as it stands now (the enemy list and the player's ship):
// the record the keyboard fills for a person, no weapon chosen.
controls autopilot_step(int behaviour, const world &w, long tick);
