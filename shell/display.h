// Opening and closing the game's display as the player's settings ask
// (see display_settings.h), with the game's window title.
#pragma once

// Sets the graphics mode; on a scaled display `screen` is then the 640x480
// picture (scaled_screen.h). A window or full screen that cannot be opened
// is reported on standard error and the 640x480 mode asked for instead.
// Nonzero on success.
int open_display();
// Puts the real screen back; run before leaving the graphics mode.
void close_display();

// The bitmap the game shows its pictures on: Allegro's `screen`, or a
// stand-in given by show_game_on (headless play draws into memory).
struct BITMAP;
BITMAP *game_screen();
// nullptr: `screen` again.
void show_game_on(BITMAP *stand_in);
