// The full pictures: the deep-space backdrop of the pilot dialog and the
// shipyard, the title, the end-of-game picture and the two panels.
#pragma once
#include <allegro.h>

BITMAP *draw_backdrop();          // 640x480, game palette
BITMAP *draw_title();             // 640x128, title palette
BITMAP *draw_game_over();         // drawn as a sprite over stars
BITMAP *draw_shipyard_panel();    // 320x200
BITMAP *draw_status_panel();      // 80x480
