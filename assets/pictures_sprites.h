// Pictures that turn with their objects: the player's fighter, the six
// projectiles and the treasure. All are square, point up and keep their
// pixels inside the inscribed circle so no corner is lost when rotated.
#pragma once
#include <allegro.h>

enum ship_engine { ENGINE_OFF, ENGINE_THRUST, ENGINE_AFTERBURNER };
enum { SHIP_SIZE = 40 };

BITMAP *draw_player_ship(ship_engine engine);
BITMAP *draw_projectile(int weapon);   // 0 laser .. 5 mine
BITMAP *draw_treasure();
