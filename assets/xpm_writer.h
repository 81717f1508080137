// An 8-bit picture as an XPM image in C++ source: the form in which X
// takes a window's icon through Allegro (see shell/window_icon.h).
#pragma once
#include <allegro.h>

// Writes a source file defining `const char *name[]`, the XPM lines of
// picture in palette; colour 0, the sprites' see-through colour, becomes
// "None". Nonzero on success.
int write_xpm_source(const char *path, BITMAP *picture, const RGB *palette, const char *name);
