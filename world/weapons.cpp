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

// The first selection key held decides, even when its weapon is missing.
void select_weapon(world &w, playership *ship, const controls &c)
{
    int chosen = c.weapon_chosen;
    if (chosen < 0 || chosen >= WEAPON_COUNT)
        return;
    if (weapon_held(ship->gear, chosen) && ship->weapon != chosen) {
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

// One round of the selected weapon used; the last one switches back to the
// laser.
void use_round(world &w, playership *ship, const weapon_row &row)
{
    int &rounds = ship->gear.*row.held;
    rounds -= 1;
    if (rounds <= 0)
        ship->weapon = WEAPON_LASER;
    emit_panel_change(w);
}

// The mine sound plays on every attempt, so a refused mine keeps sounding
// on every tick while fire is held.
void lay_mine(world &w, playership *ship)
{
    const weapon_row &row = weapon_row_of(WEAPON_MINE);
    emit_sound(w, row.sound, 255, 128, row.frequency);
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
    use_round(w, ship, row);
    ship->fire_delay = row.cooldown;
}

void fire_weapon(world &w, playership *ship)
{
    int weapon = ship->weapon;
    if (weapon == WEAPON_MINE) {
        lay_mine(w, ship);
        return;
    }
    const weapon_row &row = weapon_row_of(weapon);
    launch_at_muzzle(w, ship, make_shot(w, weapon, ship->heading, ship->vx, ship->vy, ship));
    if (row.uses_rounds)
        use_round(w, ship, row);
    ship->fire_delay = row.cooldown;
    emit_sound(w, row.sound, 255, 128, row.frequency);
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
    if (weapon < 0 || weapon >= WEAPON_COUNT || weapon_row_of(weapon).enemy_frequency == 0)
        return 0;
    const weapon_row &row = weapon_row_of(weapon);
    launch_at_muzzle(w, ship, make_shot(w, weapon, ship->heading, vx, vy, ship));
    emit_sound_at(w, ship, row.sound, row.enemy_frequency);
    return row.cooldown;
}
