// The shipyard screen's loop: keys and the joystick, until one leaves it.
#pragma once

// Runs the shipyard of a planet where cargo costs price.
void run_shipyard(int price);

// One joystick reading: while the wait flag is set it clears once the stick
// is at rest; otherwise the first active control stands in for a key and
// sets the flag again, so one movement gives one command. Returns the key
// of this pass (0 for none). Reads joy_held() of the current input frame.
struct joystick_reading {
    int scancode;
    int cleared_wait;   // the flag was cleared in this reading: the caller rests once more
};
joystick_reading shipyard_joystick(int *wait_flag, int scancode);
