#include "world/projectiles.h"

#include <unordered_map>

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

// How many shots of each owner exist, so that a ship leaving with none in
// flight needs no pass over the whole projectile list: in a crowded world
// ships die often, and most have nothing flying.
std::unordered_map<const item *, int> shots_of;

void forget_shot_of(const item *owner)
{
    auto counted = shots_of.find(owner);
    if (counted != shots_of.end() && --counted->second == 0)
        shots_of.erase(counted);
}

}

bullet::bullet(int w, int a, const item *o) : weapon(w), angle(a), owner(o)
{
    if (owner)
        shots_of[owner]++;
    kind = KIND_PROJECTILE;
    const weapon_row &row = weapon_row_of(weapon);
    life = row.life;
    damage = row.damage;
    is_missile = row.is_missile;
    rotations = projectile_images[weapon];
    radius = projectile_radius[weapon];
    image = picture_for(rotations, angle);
    take_size_of(image);
}

// The player's ship remembers its last mine only to spare it; once the mine
// is gone, a new one laid at the same address must not be spared by mistake.
bullet::~bullet()
{
    if (player && player->last_mine == this)
        player->last_mine = nullptr;
    if (owner)
        forget_shot_of(owner);
}

const item departed_ship;

void disown_shots(const item *ship)
{
    auto counted = shots_of.find(ship);
    if (counted == shots_of.end())
        return;
    shots_of.erase(counted);
    if (!projectile_list)
        return;
    for (int k = 0; k < projectile_list->count; k++) {
        bullet *shot = static_cast<bullet *>(projectile_list->items[k]);
        if (shot->owner == ship)
            shot->owner = &departed_ship;
    }
}

int bullet::update()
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

laser::laser(int a, world_pos fvx, world_pos fvy, const item *o) : bullet(WEAPON_LASER, a, o)
{
    launch_straight(this, fvx, fvy);
}

proton_gun::proton_gun(int a, world_pos fvx, world_pos fvy, const item *o)
    : bullet(WEAPON_PROTON_GUN, a, o)
{
    launch_straight(this, fvx, fvy);
}

matter_cannon::matter_cannon(int a, world_pos fvx, world_pos fvy, const item *o)
    : bullet(WEAPON_MATTER_CANNON, a, o)
{
    launch_straight(this, fvx, fvy);
}

// Missiles start at rest in the world whatever the firer's speed, and bend
// steadily to one side; they do not seek.
missile::missile(int a, world_pos, world_pos, const item *o) : bullet(WEAPON_MISSILE, a, o)
{
    turn = (game_random() & 1) ? 1 : -1;
    turn_period = game_random() & 7;
    turn_count = 0;
}

int missile::update()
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
torpedo::torpedo(int a, world_pos, world_pos, const item *o) : bullet(WEAPON_TORPEDO, a, o)
{
    int h8 = rounded_heading(a);
    accel_x = 6 * heading_sin(h8);
    accel_y = -6 * heading_cos(h8);
}

int torpedo::update()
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
mine::mine(int a) : bullet(WEAPON_MINE, a, nullptr) {}

int mine::update()
{
    image = picture_for(rotations, angle);
    angle -= 1;
    return life <= 0 ? -1 : 0;
}

bullet *make_shot(int weapon, int a, world_pos fvx, world_pos fvy, const item *o)
{
    switch (weapon) {
    case WEAPON_PROTON_GUN: return new proton_gun(a, fvx, fvy, o);
    case WEAPON_MATTER_CANNON: return new matter_cannon(a, fvx, fvy, o);
    case WEAPON_MISSILE: return new missile(a, fvx, fvy, o);
    case WEAPON_TORPEDO: return new torpedo(a, fvx, fvy, o);
    case WEAPON_MINE: return new mine(a);
    }
    return new laser(a, fvx, fvy, o);
}
