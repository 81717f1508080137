// The title screen with its flames.
#pragma once

// Nonzero when a game is to be played, 0 when the program is to end.
int title_screen();
