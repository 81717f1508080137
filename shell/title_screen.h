// The title screen: its tune, fades, timer and keys. What it shows is
// drawn by cockpit/title_picture.h.
#pragma once
#include <atomic>

// Nonzero when a game is to be played, 0 when the program is to end.
int title_screen();

// Set by the 70 Hz title timer, cleared by the title screen. Shared with
// the timer thread.
extern std::atomic<int> title_tick;
void title_timer();

// What the keys held now ask for. Keys are states, not presses: a key still
// held from the end screen counts at once. Esc is tested first.
enum title_choice { TITLE_WAITING, TITLE_QUIT, TITLE_PLAY };
title_choice read_title_keys();   // takes a new input snapshot first
