#include "world/projectiles.h"

#include "core/random.h"
#include "world/player_ship.h"
#include "world/sprites.h"
#include "world/world.h"

namespace {

// The nearest of the 32 picture directions; a heading exactly between two
// rounds up. Shots fly along it so that they go where their picture points.
int rounded_heading(int angle) { return (angle + 4) & 0xF8; }

// Adds a multiple of a 16.16 sine to a velocity without signed overflow.
world_pos plus_scaled(world_pos v, int factor, int unit)
{
    return wrap_add(v, factor * unit);
}

BITMAP *picture_for(const rotation_table *rotations, int angle)
{
    return rotations ? rotation_image(rotations, angle) : nullptr;
}

// The shots of each owner are counted so that a ship leaving with none in
// flight needs no pass over the whole projectile list: in a crowded world
// ships die often, and most have nothing flying.
void forget_shot_of(world &w, const item *owner)
{
    auto counted = w.shots_of.find(owner);
    if (counted != w.shots_of.end() && --counted->second == 0)
        w.shots_of.erase(counted);
}

}

bullet::bullet(world &w, int number, int a, const item *o) : weapon(number), angle(a), owner(o)
{
    if (owner)
        w.shots_of[owner]++;
    kind = KIND_PROJECTILE;
    const weapon_row &row = weapon_row_of(weapon);
    life = row.life;
    damage = row.damage;
    is_missile = row.is_missile;
    rotations = art.projectile_images[weapon];
    radius = art.projectile_radius[weapon];
    image = picture_for(rotations, angle);
    take_size_of(image);
}

// The player's ship remembers its last mine only to spare it; once the mine
// is gone, a new one laid at the same address must not be spared by mistake.
void bullet::leave(world &w)
{
    if (w.player && w.player->last_mine == this)
        w.player->last_mine = nullptr;
    if (owner)
        forget_shot_of(w, owner);
}

void disown_shots(world &w, const item *ship)
{
    auto counted = w.shots_of.find(ship);
    if (counted == w.shots_of.end())
        return;
    w.shots_of.erase(counted);
    for (int k = 0; k < w.projectile_list->count; k++) {
        bullet *shot = static_cast<bullet *>(w.projectile_list->items[k]);
        if (shot->owner == ship)
            shot->owner = &w.departed_ship;
    }
}

int bullet::update(world &)
{
    x = wrap_add(x, vx);
    y = wrap_add(y, vy);
    life -= 1;
    return life <= 0 ? -1 : 0;
}

// The three guns: the firer's velocity plus 4 pixels per tick (64 sixteenths)
// along the rounded heading.
static void launch_straight(bullet *shot, world_pos fvx, world_pos fvy)
{
    int h8 = rounded_heading(shot->angle);
    shot->vx = plus_scaled(fvx, 64, heading_sin(h8));
    shot->vy = plus_scaled(fvy, -64, heading_cos(h8));
}

laser::laser(world &w, int a, world_pos fvx, world_pos fvy, const item *o)
    : bullet(w, WEAPON_LASER, a, o)
{
    launch_straight(this, fvx, fvy);
}

proton_gun::proton_gun(world &w, int a, world_pos fvx, world_pos fvy, const item *o)
    : bullet(w, WEAPON_PROTON_GUN, a, o)
{
    launch_straight(this, fvx, fvy);
}

matter_cannon::matter_cannon(world &w, int a, world_pos fvx, world_pos fvy, const item *o)
    : bullet(w, WEAPON_MATTER_CANNON, a, o)
{
    launch_straight(this, fvx, fvy);
}

// Missiles start at rest in the world whatever the firer's speed, and bend
// steadily to one side; they do not seek.
missile::missile(world &w, int a, world_pos, world_pos, const item *o)
    : bullet(w, WEAPON_MISSILE, a, o)
{
    turn = (game_random(w.random) & 1) ? 1 : -1;
    turn_period = game_random(w.random) & 7;
    turn_count = 0;
}

int missile::update(world &)
{
    x = wrap_add(x, vx);
    y = wrap_add(y, vy);
    vx = plus_scaled(vx, 2, heading_sin(angle));
    vy = plus_scaled(vy, -2, heading_cos(angle));
    turn_count += 1;
    if (turn_count >= turn_period) {   // a period of 0 turns every tick, like 1
        angle += turn;
        turn_count = 0;
    }
    image = picture_for(rotations, angle);
    life -= 1;
    return life <= 0 ? -1 : 0;
}

// The acceleration is fixed at launch along the rounded heading.
torpedo::torpedo(world &w, int a, world_pos, world_pos, const item *o)
    : bullet(w, WEAPON_TORPEDO, a, o)
{
    int h8 = rounded_heading(a);
    accel_x = 6 * heading_sin(h8);
    accel_y = -6 * heading_cos(h8);
}

int torpedo::update(world &)
{
    x = wrap_add(x, vx);
    y = wrap_add(y, vy);
    vx = wrap_add(vx, accel_x);
    vy = wrap_add(vy, accel_y);
    life -= 1;
    return life <= 0 ? -1 : 0;
}

// Mines have no owner, so even the ship that laid one can set it off once
// its grace is over.
mine::mine(world &w, int a) : bullet(w, WEAPON_MINE, a, nullptr) {}

int mine::update(world &)
{
    image = picture_for(rotations, angle);
    angle -= 1;
    return life <= 0 ? -1 : 0;
}

bullet *make_shot(world &w, int weapon, int a, world_pos fvx, world_pos fvy, const item *o)
{
    switch (weapon) {
    case WEAPON_PROTON_GUN: return new proton_gun(w, a, fvx, fvy, o);
    case WEAPON_MATTER_CANNON: return new matter_cannon(w, a, fvx, fvy, o);
    case WEAPON_MISSILE: return new missile(w, a, fvx, fvy, o);
    case WEAPON_TORPEDO: return new torpedo(w, a, fvx, fvy, o);
    case WEAPON_MINE: return new mine(w, a);
    }
    return new laser(w, a, fvx, fvy, o);
}
