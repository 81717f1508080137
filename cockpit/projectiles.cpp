/*
 * Gives the weapons' projectiles a shared base: bullet tags the item as a projectile and keeps its
 * angle and owner, while the weapon code and the positions passed in are not stored here.
 */
#include "cockpit/projectiles.h"

bullet::bullet(int, int a, const item *o) : angle(a), owner(o) { kind = KIND_PROJECTILE; }
int bullet::update() { return 1; }
laser::laser(int a, world_pos, world_pos, const item *o) : bullet(WEAPON_LASER, a, o) {}
proton_gun::proton_gun(int a, world_pos, world_pos, const item *o) : bullet(WEAPON_PROTON_GUN, a, o) {}
matter_cannon::matter_cannon(int a, world_pos, world_pos, const item *o) : bullet(WEAPON_MATTER_CANNON, a, o) {}
missile::missile(int a, world_pos, world_pos, const item *o) : bullet(WEAPON_MISSILE, a, o) {}
int missile::update() { return 1; }
torpedo::torpedo(int a, world_pos, world_pos, const item *o) : bullet(WEAPON_TORPEDO, a, o) {}
int torpedo::update() { return 1; }
// A mine has a null owner.
mine::mine(int a) : bullet(WEAPON_MINE, a, nullptr) {}
int mine::update() { return 1; }
