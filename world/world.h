// The objects of one game: the five lists and the player's ship.
#pragma once
#include "world/object_list.h"

class playership;

extern object_list *enemy_list;
extern object_list *planet_list;
extern object_list *projectile_list;
extern object_list *effect_list;
extern object_list *treasure_list;
extern playership *player;

// Makes the five lists, empty, and `ship` the player's ship.
void create_world(playership *ship);

// Frees the five lists with every object in them and the player's ship, and
// leaves all six pointers null, so a finished game (or test) leaves nothing
// behind for the next one to trip over.
void destroy_world();
