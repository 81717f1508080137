// What the player asks of the ship: the shell fills the record from the
// keyboard and joystick once a pass (or a recording or an autopilot does),
// and hands it to that pass's world step, whose every tick reads it. The
// world keeps no copy. Quit is the shell's: the world never reads it.
#pragma once

enum { NO_WEAPON_CHOSEN = -1 };

struct controls {
    bool turn_left = false;
    bool turn_right = false;
    bool thrust = false;
    bool fire = false;
    bool quit = false;
    int weapon_chosen = NO_WEAPON_CHOSEN;   // the first weapon selection key held, 0..5
};
