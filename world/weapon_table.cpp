/*
 * Keeps one constant row per weapon, indexed directly by weapon number, so the rows must stay in
 * the order of weapon_number.
 */
#include "world/weapon_table.h"

#include "core/datafile_ids.h"
#include "world/player_ship.h"

namespace {

// label, shot picture, damage, life, is_missile, cooldown, sound, frequency
// (player's, enemy's), what the ship holds, rounds, price.
const weapon_row table[WEAPON_COUNT] = {
    {"1:laser", DAT_LASER_IMAGE, 8, 48, 0, 10, DAT_LASER_SOUND, 600, 600,
     nullptr, 0, 0},
    {"2:ptn.gun", DAT_PROTON_IMAGE, 8, 48, 0, 5, DAT_PROTON_SOUND, 1000, 800,
     &loadout::has_proton_gun, 0, 8000},
    {"3:cannon", DAT_CANNON_IMAGE, 35, 48, 0, 8, DAT_CANNON_SOUND, 1000, 800,
     &loadout::has_matter_cannon, 0, 20000},
    {"4:missile", DAT_MISSILE_IMAGE, 100, 96, -1, WAIT_FOR_RELEASE, DAT_LAUNCH_SOUND, 1000, 0,
     &loadout::missiles, -1, 100},
    {"5:torpedo", DAT_TORPEDO_IMAGE, 100, 48, -1, WAIT_FOR_RELEASE, DAT_LAUNCH_SOUND, 800, 0,
     &loadout::torpedoes, -1, 250},
    {"6:mine", DAT_MINE_IMAGE, 100, 48, -1, WAIT_FOR_RELEASE, DAT_MINE_SOUND, 1600, 0,
     &loadout::mines, -1, 50},
};

}  // namespace

// The index isn't checked here; select_weapon and enemy_launch test the range before they call.
const weapon_row &weapon_row_of(int weapon) { return table[weapon]; }

int weapon_held(const loadout &gear, int weapon)
{
    const weapon_row &row = table[weapon];
    // A null held means nothing is required, so the laser gives 1. A count of 3 missiles or a flag
    // of -1 also gives 1, and 0 gives 0.
    return row.held ? gear.*row.held != 0 : 1;
}
