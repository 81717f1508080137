#include "world/weapons.h"
#include "core/datafile_ids.h"
#include "world/controls.h"
#include "world/events.h"
#include "world/game_state.h"
#include "world/object_list.h"
#include "world/player_ship.h"
#include "world/projectiles.h"
#include "world/world.h"

namespace {

// More projectiles than this in flight and no mine is laid: mines never
// expire, so without a limit the list could only grow.
enum { MINE_LIMIT = 49, MINE_GRACE_TICKS = 8 };

// The cooldown of a weapon that fires once per press: wait for fire's
// release.
enum { WAIT_FOR_RELEASE = -1 };

// Cooldown, sample and its frequency when the player fires, and when an
// enemy does (only the three guns), by weapon number.
struct weapon_entry {
    int cooldown;
    int sound;
    int frequency;
    int enemy_frequency;
};

const weapon_entry weapon_table[WEAPON_COUNT] = {
    {10, DAT_LASER_SOUND, 600, 600},
    {5, DAT_PROTON_SOUND, 1000, 800},
    {8, DAT_CANNON_SOUND, 1000, 800},
    {WAIT_FOR_RELEASE, DAT_LAUNCH_SOUND, 1000, 0},
    {WAIT_FOR_RELEASE, DAT_LAUNCH_SOUND, 800, 0},
    {WAIT_FOR_RELEASE, DAT_MINE_SOUND, 1600, 0},
};

int weapon_available(const playership *ship, int weapon)
{
    switch (weapon) {
    case WEAPON_LASER: return 1;
    case WEAPON_PROTON_GUN: return ship->has_proton_gun != 0;
    case WEAPON_MATTER_CANNON: return ship->has_matter_cannon != 0;
    case WEAPON_MISSILE: return ship->missiles != 0;
    case WEAPON_TORPEDO: return ship->torpedoes != 0;
    case WEAPON_MINE: return ship->mines != 0;
    }
    return 0;
}

// The first selection key held decides, even when its weapon is missing.
void select_weapon(world &w, playership *ship, const controls &c)
{
    int chosen = c.weapon_chosen;
    if (chosen < 0 || chosen >= WEAPON_COUNT)
        return;
    if (weapon_available(ship, chosen) && ship->weapon != chosen) {
        ship->weapon = chosen;
        emit_panel_change(w);
    }
}

// 8 pixels ahead along the exact heading (128 sixteenths of a pixel).
void muzzle_of(const spaceship *ship, world_pos *mx, world_pos *my)
{
    *mx = wrap_add(ship->x, 128 * heading_sin(ship->heading));
    *my = wrap_add(ship->y, -128 * heading_cos(ship->heading));
}

void launch_at_muzzle(world &w, const spaceship *ship, bullet *shot)
{
    world_pos mx, my;
    muzzle_of(ship, &mx, &my);
    list_add_at(w.projectile_list, shot, mx, my);
}

// One unit of ammunition used; the last one switches back to the laser.
void use_round(world &w, playership *ship, int *count)
{
    *count -= 1;
    if (*count <= 0)
        ship->weapon = WEAPON_LASER;
    emit_panel_change(w);
}

// The mine sound plays on every attempt, so a refused mine keeps sounding
// on every tick while fire is held.
void lay_mine(world &w, playership *ship)
{
    const weapon_entry &entry = weapon_table[WEAPON_MINE];
    emit_sound(w, entry.sound, 255, 128, entry.frequency);
    if (ship->mine_grace != 0)
        return;
    if (w.projectile_list->count > MINE_LIMIT) {
        w.message = "Too many mines!";
        return;
    }
    bullet *laid = new mine(w, ship->heading);
    list_add_at(w.projectile_list, laid, ship->x, ship->y);
    ship->last_mine = laid;
    ship->mine_grace = MINE_GRACE_TICKS;
    use_round(w, ship, &ship->mines);
    ship->fire_delay = entry.cooldown;
}

int *rounds_of(playership *ship, int weapon)
{
    switch (weapon) {
    case WEAPON_MISSILE: return &ship->missiles;
    case WEAPON_TORPEDO: return &ship->torpedoes;
    }
    return nullptr;
}

void fire_weapon(world &w, playership *ship)
{
    int weapon = ship->weapon;
    if (weapon == WEAPON_MINE) {
        lay_mine(w, ship);
        return;
    }
    const weapon_entry &entry = weapon_table[weapon];
    launch_at_muzzle(w, ship, make_shot(w, weapon, ship->heading, ship->vx, ship->vy, ship));
    if (int *rounds = rounds_of(ship, weapon))
        use_round(w, ship, rounds);
    ship->fire_delay = entry.cooldown;
    emit_sound(w, entry.sound, 255, 128, entry.frequency);
}

}

// A cooldown of n puts n + 1 ticks between shots while fire is held.
void player_weapon_step(world &w, playership *ship, const controls &c)
{
    select_weapon(w, ship, c);
    if (ship->fire_delay > 0) {
        ship->fire_delay -= 1;
    } else if (ship->fire_delay < 0) {
        if (!c.fire)
            ship->fire_delay = 0;
    } else if (c.fire) {
        fire_weapon(w, ship);
    }
}

int enemy_launch(world &w, spaceship *ship, int weapon, world_pos vx, world_pos vy)
{
    // Scripts only allow the three guns; anything else fires nothing.
    if (weapon < WEAPON_LASER || weapon > WEAPON_MATTER_CANNON)
        return 0;
    const weapon_entry &entry = weapon_table[weapon];
    launch_at_muzzle(w, ship, make_shot(w, weapon, ship->heading, vx, vy, ship));
    emit_sound_at(w, ship, entry.sound, entry.enemy_frequency);
    return entry.cooldown;
}
