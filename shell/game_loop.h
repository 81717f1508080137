// One game: set-up, the passes of the loop, the end screen and clean-up.
#pragma once
#include <atomic>

// Shared with the 50 Hz timer thread.
extern std::atomic<int> pending_ticks;
extern std::atomic<int> frozen;

extern int game_over;      // set by the player's final explosion
extern int radar_age;      // world steps since the radar was last copied; carries over
extern const char *message;   // shown in the world view on the next pass only

void play_game();
void redraw_all();

// One pass of the loop with n elapsed ticks (the real loop takes them from
// the timer). Returns nonzero while the game goes on.
int game_pass(int n);
