// The player's weapon step and the enemy launch.
#pragma once
#include "world/controls.h"
#include "world/item.h"

class playership;

// Once per tick from the player's update: selection keys, cooldown, firing.
void player_weapon_step(world &w, playership *ship, const controls &c);

// Fires weapon 0..2 from a ship at its heading with the given flight
// velocity, 8 pixels ahead; plays the shot's sound by the ship's distance
// from the player. Returns the cooldown to wait (0 when nothing was fired).
int enemy_launch(world &w, spaceship *ship, int weapon, world_pos vx, world_pos vy);
