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

// Cooldown of a weapon that fires once per press: wait for fire's release.
enum { WAIT_FOR_RELEASE = -1 };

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
void select_weapon(playership *ship)
{
    int w = player_controls.weapon_chosen;
    if (w < 0 || w >= WEAPON_COUNT)
        return;
    if (weapon_available(ship, w) && ship->weapon != w) {
        ship->weapon = w;
        ship->panel_dirty = -1;
    }
}

bool fire_held() { return player_controls.fire; }

// 8 pixels ahead along the exact heading (128 sixteenths of a pixel).
void muzzle_of(const spaceship *ship, world_pos *mx, world_pos *my)
{
    *mx = wrap_add(ship->x, 128 * heading_sin(ship->heading));
    *my = wrap_add(ship->y, -128 * heading_cos(ship->heading));
}

void launch_at_muzzle(const spaceship *ship, bullet *shot)
{
    world_pos mx, my;
    muzzle_of(ship, &mx, &my);
    list_add_at(projectile_list, shot, mx, my);
}

// One unit of ammunition used; the last one switches back to the laser.
void use_round(playership *ship, int *count)
{
    *count -= 1;
    if (*count <= 0)
        ship->weapon = WEAPON_LASER;
    ship->panel_dirty = -1;
    ship->fire_delay = WAIT_FOR_RELEASE;
}

// The mine sound plays on every attempt, so a refused mine keeps sounding
// on every tick while fire is held.
void lay_mine(playership *ship)
{
    emit_sound(DAT_MINE_SOUND, 255, 128, 1600);
    if (ship->mine_grace != 0)
        return;
    if (projectile_list->count > MINE_LIMIT) {
        message = "Too many mines!";
        return;
    }
    bullet *laid = new mine(ship->heading);
    list_add_at(projectile_list, laid, ship->x, ship->y);
    ship->last_mine = laid;
    ship->mine_grace = MINE_GRACE_TICKS;
    use_round(ship, &ship->mines);
}

void fire_weapon(playership *ship)
{
    int h = ship->heading;
    switch (ship->weapon) {
    case WEAPON_LASER:
        launch_at_muzzle(ship, new laser(h, ship->vx, ship->vy, ship));
        ship->fire_delay = 10;
        emit_sound(DAT_LASER_SOUND, 255, 128, 600);
        break;
    case WEAPON_PROTON_GUN:
        launch_at_muzzle(ship, new proton_gun(h, ship->vx, ship->vy, ship));
        ship->fire_delay = 5;
        emit_sound(DAT_PROTON_SOUND, 255, 128, 1000);
        break;
    case WEAPON_MATTER_CANNON:
        launch_at_muzzle(ship, new matter_cannon(h, ship->vx, ship->vy, ship));
        ship->fire_delay = 8;
        emit_sound(DAT_CANNON_SOUND, 255, 128, 1000);
        break;
    case WEAPON_MISSILE:
        launch_at_muzzle(ship, new missile(h, ship->vx, ship->vy, ship));
        use_round(ship, &ship->missiles);
        emit_sound(DAT_LAUNCH_SOUND, 255, 128, 1000);
        break;
    case WEAPON_TORPEDO:
        launch_at_muzzle(ship, new torpedo(h, ship->vx, ship->vy, ship));
        use_round(ship, &ship->torpedoes);
        emit_sound(DAT_LAUNCH_SOUND, 255, 128, 800);
        break;
    case WEAPON_MINE:
        lay_mine(ship);
        break;
    }
}

}

// A cooldown of n puts n + 1 ticks between shots while fire is held.
void player_weapon_step(playership *ship)
{
    select_weapon(ship);
    if (ship->fire_delay > 0) {
        ship->fire_delay -= 1;
    } else if (ship->fire_delay < 0) {
        if (!fire_held())
            ship->fire_delay = 0;
    } else if (fire_held()) {
        fire_weapon(ship);
    }
}

int enemy_launch(spaceship *ship, int weapon, world_pos vx, world_pos vy)
{
    int h = ship->heading;
    switch (weapon) {
    case WEAPON_LASER:
        launch_at_muzzle(ship, new laser(h, vx, vy, ship));
        emit_sound_at(ship, DAT_LASER_SOUND, 600);
        return 10;
    case WEAPON_PROTON_GUN:
        launch_at_muzzle(ship, new proton_gun(h, vx, vy, ship));
        emit_sound_at(ship, DAT_PROTON_SOUND, 800);
        return 5;
    case WEAPON_MATTER_CANNON:
        launch_at_muzzle(ship, new matter_cannon(h, vx, vy, ship));
        emit_sound_at(ship, DAT_CANNON_SOUND, 800);
        return 8;
    }
    return 0;   // scripts only allow 0..2; anything else fires nothing
}
