// What each weapon is, one row per weapon number: its shot, how often and
// with what sound it fires, what the ship must hold to fire it, its price
// at a shipyard and its line on the status panel. Every rule and screen
// that needs a fact about a weapon reads it here.
#pragma once
#include "world/item.h"

struct loadout;

// Shared by the player's `weapon`, the keys 1 to 6, the status panel and
// the scripts' "Weapon=" (the three guns only).
enum weapon_number { WEAPON_LASER, WEAPON_PROTON_GUN, WEAPON_MATTER_CANNON,
                     WEAPON_MISSILE, WEAPON_TORPEDO, WEAPON_MINE, WEAPON_COUNT };

// The cooldown of a weapon that fires once per press: wait for fire's
// release.
enum { WAIT_FOR_RELEASE = -1 };

// The rows hold no pointers, so the table is read-only data even in a
// position-independent program; make_shot picks the class of a shot.
struct weapon_row {
    char panel_label[12];      // its line on the status panel, with its key
    int shot_image;            // the data file picture its shot shows
    int damage;                // done by one shot
    int life;                  // ticks a shot flies (a mine's is never counted down)
    int is_missile;            // -1: the pilots' missile sensors see its shots
    int cooldown;              // ticks after a shot, or WAIT_FOR_RELEASE
    int sound;                 // the sample played when it fires
    int frequency;             // ... when the player fires it
    int enemy_frequency;       // ... when an enemy does; 0: no pilot may fire it
    // What the ship must hold to fire it: a flag or a count of rounds (each
    // shot uses one); null for a weapon every ship has.
    int loadout::*held;
    int uses_rounds;           // -1 when `held` counts rounds
    int price;                 // at a shipyard, per round or for the weapon; 0: not sold
};

// The row of a weapon number, 0 to WEAPON_COUNT - 1.
const weapon_row &weapon_row_of(int weapon);

// Nonzero when a ship carrying gear holds what the weapon needs.
int weapon_held(const loadout &gear, int weapon);
