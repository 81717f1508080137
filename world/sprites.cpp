#include "world/sprites.h"

#include "core/game_data.h"
#include "world/weapon_table.h"

rotation_table *ship_idle_images = nullptr;
rotation_table *ship_thrust_images = nullptr;
rotation_table *ship_afterburner_images = nullptr;
rotation_table *projectile_images[PROJECTILE_KINDS] = {};
int projectile_radius[PROJECTILE_KINDS] = {};
rotation_table *treasure_images = nullptr;
int treasure_radius = 0;
BITMAP **explosion_frames = nullptr;

namespace {

const int TABLE_PICTURES = 32;
const int EXPLOSION_PARTICLES = 64;
const int EXPLOSION_SIZE = 80;

rotation_table *rotations_of(int object, progress_callback progress)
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

// The random numbers drawn here and for the enemy designs come first in the
// never-seeded sequence, so the pictures are the same on every run.
void prepare_object_sprites(progress_callback progress)
{
    ship_idle_images = rotations_of(DAT_SHIP_IDLE, progress);
    ship_thrust_images = rotations_of(DAT_SHIP_THRUST, progress);
    ship_afterburner_images = rotations_of(DAT_SHIP_AFTERBURNER, progress);
    for (int k = 0; k < PROJECTILE_KINDS; k++)
        projectile_images[k] = rotations_of(weapon_row_of(k).shot_image, progress);
    for (int k = 0; k < PROJECTILE_KINDS; k++)
        projectile_radius[k] = radius_of(projectile_images[k]);
    treasure_images = rotations_of(DAT_TREASURE_IMAGE, progress);
    treasure_radius = radius_of(treasure_images);
}

void prepare_explosion_frames(progress_callback progress)
{
    explosion_frames = build_explosion_frames(nullptr, EXPLOSION_PARTICLES, EXPLOSION_SIZE, progress);
}

void release_object_sprites()
{
    release(ship_thrust_images);
    release(ship_afterburner_images);
    release(ship_idle_images);
    destroy_explosion_frames(explosion_frames);
    explosion_frames = nullptr;
    for (rotation_table *&table : projectile_images)
        release(table);
    release(treasure_images);
}
