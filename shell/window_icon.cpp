#include "shell/window_icon.h"

// Allegro's own icon until the program names another; its headers leave
// it undeclared, as a program sets it from generated code.
extern "C" void *allegro_icon;

void use_window_icon(const char **xpm) { allegro_icon = xpm; }
