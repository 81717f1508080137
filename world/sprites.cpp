#include "world/sprites.h"

#include <cstdio>

#include "core/game_data.h"
#include "pilots/enemy_design.h"

rotation_table *ship_idle_images = nullptr;
rotation_table *ship_thrust_images = nullptr;
rotation_table *ship_afterburner_images = nullptr;
rotation_table *projectile_images[PROJECTILE_KINDS] = {};
int projectile_radius[PROJECTILE_KINDS] = {};
rotation_table *treasure_images = nullptr;
int treasure_radius = 0;
BITMAP **explosion_frames = nullptr;
enemy_design enemy_designs[ENEMY_DESIGNS];

namespace {

const int TABLE_PICTURES = 32;
const int EXPLOSION_PARTICLES = 64;
const int EXPLOSION_SIZE = 80;

// Weapon number k shows data file object DAT_LASER_IMAGE + k.
const int projectile_sources[PROJECTILE_KINDS] = {
    DAT_LASER_IMAGE, DAT_PROTON_IMAGE, DAT_CANNON_IMAGE,
    DAT_MISSILE_IMAGE, DAT_TORPEDO_IMAGE, DAT_MINE_IMAGE,
};

// What prepare_sprites was told to call as it works.
void (*progress)() = progress_dot;

void say(const char *text)
{
    std::fputs(text, stdout);
    std::fflush(stdout);
}

rotation_table *rotations_of(int object)
{
    return build_rotation_table(nullptr, data_bitmap(object), TABLE_PICTURES, progress);
}

int radius_of(const rotation_table *table)
{
    return image_radius(rotation_image(table, 0));
}

void release(rotation_table *&table)
{
    destroy_rotation_table(table);
    table = nullptr;
}

}  // namespace

void progress_dot()
{
    std::fputs(".", stdout);
    std::fflush(stdout);
}

// Runs in text mode before the first game; every set lives until shutdown.
// The random numbers drawn here come first in the never-seeded sequence, so
// the designs and explosions are the same on every run.
void prepare_sprites(void (*progress_step)())
{
    progress = progress_step;
    say("Rotating bitmaps");
    ship_idle_images = rotations_of(DAT_SHIP_IDLE);
    ship_thrust_images = rotations_of(DAT_SHIP_THRUST);
    ship_afterburner_images = rotations_of(DAT_SHIP_AFTERBURNER);
    for (int k = 0; k < PROJECTILE_KINDS; k++)
        projectile_images[k] = rotations_of(projectile_sources[k]);
    for (int k = 0; k < PROJECTILE_KINDS; k++)
        projectile_radius[k] = radius_of(projectile_images[k]);
    treasure_images = rotations_of(DAT_TREASURE_IMAGE);
    treasure_radius = radius_of(treasure_images);

    say("\nDrawing enemies");
    for (enemy_design &design : enemy_designs)
        design = make_enemy_design(progress);

    say("\nDrawing explosions");
    explosion_frames = build_explosion_frames(nullptr, EXPLOSION_PARTICLES, EXPLOSION_SIZE, progress);
    say("\n");
}

void release_sprites()
{
    release(ship_thrust_images);
    release(ship_afterburner_images);
    release(ship_idle_images);
    destroy_explosion_frames(explosion_frames);
    explosion_frames = nullptr;
    for (rotation_table *&table : projectile_images)
        release(table);
    release(treasure_images);
    for (enemy_design &design : enemy_designs)
        release(design.table);
}
