// The enemies' proximity searches: for every enemy, in x order, the nearest
// object of a list by gap, colliding on the way with what it overlaps.
//
// Each search is the walk of the plain x-sorted list outwards from the
// enemy, down and then up, ending at the first entry whose x lies as far as
// the cut-off. Stretches of the list that can neither end the walk nor hold
// anything nearer are passed over whole, so the result, the order of the
// collisions and the tie-breaking are exactly those of visiting every entry.
#pragma once
#include "world/world.h"

// Nearest lasers and nearest missiles, the enemy's own shots unseen.
void projectile_search(world &w);
void treasure_search(world &w);
// With the nearest planet's trade flags.
void planet_search(world &w);
// The nearer of the nearest other enemy and the player's ship.
void ship_search(world &w);
