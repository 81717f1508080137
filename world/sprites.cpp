#include "world/sprites.h"
#include <cstdio>

rotation_table *ship_idle_images = nullptr;
rotation_table *ship_thrust_images = nullptr;
rotation_table *ship_afterburner_images = nullptr;
rotation_table *projectile_images[PROJECTILE_KINDS] = {};
int projectile_radius[PROJECTILE_KINDS] = {};
rotation_table *treasure_images = nullptr;
int treasure_radius = 0;
BITMAP **explosion_frames = nullptr;
enemy_design enemy_designs[ENEMY_DESIGNS];

void progress_dot()
{
    std::fputs(".", stdout);
    std::fflush(stdout);
}

void prepare_sprites() {}
void release_sprites() {}
