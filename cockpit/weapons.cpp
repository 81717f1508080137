/*
 * Fires nothing; the 0 returned leaves an alien without cooldown or recorded shot.
 */
#include "cockpit/weapons.h"

void player_weapon_step(playership *) {}
int enemy_launch(spaceship *, int, world_pos, world_pos) { return 0; }
