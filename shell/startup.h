// The program from start to end: Allegro's services, the data file, the
// picture sets and the graphics mode, then title screens and games until the
// player quits, then everything released in reverse order.
#pragma once

// Returns the exit status of a normal quit (0). A fatal start-up error shows
// its message and ends the process with status 1 instead of returning.
int run_voidrake();

// Sound as the game sets it up (Allegro, the keyboard and the timer must be
// up): without a device it goes on silently with a note on standard error,
// and a configured driver that cannot start ends the process with status 1.
// For the replay viewer, which plays in the game's own window.
void start_game_sound();
