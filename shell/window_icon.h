// The picture X shows for the game's window. Allegro's X system driver
// reads it when it opens the window, inside allegro_init, so it is named
// before that.
#pragma once

// xpm: the lines of an XPM image, kept for the life of the program.
void use_window_icon(const char **xpm);
