#include "world/player_ship.h"

const loadout start_loadout = {1000, 0, 0, 0, 0, 0, 0, 0, 0};
int engine_sound_countdown = 0;

playership::playership(const loadout &, rotation_table *, rotation_table *, rotation_table *) {}
int playership::update() { return 0; }
void playership::collide(item *) {}
