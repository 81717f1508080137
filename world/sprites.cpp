/*
 * Builds the picture sets that ships, shots and treasure share through the art record, and frees
 * them again. Each object picture becomes a table of 32 rotations, and the radii of shots and
 * treasure are measured from finished tables, so building must come before measuring.
 */
#include "world/sprites.h"

#include "core/game_data.h"
#include "world/weapon_table.h"

namespace {

const int TABLE_PICTURES = 32;
const int EXPLOSION_PARTICLES = 64;
const int EXPLOSION_SIZE = 80;

rotation_table *rotations_of(int object, progress_callback progress)
{
    return build_rotation_table(nullptr, data_bitmap(object), TABLE_PICTURES, progress);
}

// Picture 0 stands for every angle, so an object's radius doesn't change as it turns.
int radius_of(const rotation_table *table)
{
    return image_radius(rotation_image(table, 0));
}

// Taking the pointer by reference clears the field in art itself, so no freed table stays
// reachable there.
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
    art.ship_idle_images = rotations_of(DAT_SHIP_IDLE, progress);
    art.ship_thrust_images = rotations_of(DAT_SHIP_THRUST, progress);
    art.ship_afterburner_images = rotations_of(DAT_SHIP_AFTERBURNER, progress);
    // k is both projectile kind and weapon number; the header's static_assert keeps the two counts
    // equal.
    for (int k = 0; k < PROJECTILE_KINDS; k++)
        art.projectile_images[k] = rotations_of(weapon_row_of(k).shot_image, progress);
    for (int k = 0; k < PROJECTILE_KINDS; k++)
        art.projectile_radius[k] = radius_of(art.projectile_images[k]);
    art.treasure_images = rotations_of(DAT_TREASURE_IMAGE, progress);
    art.treasure_radius = radius_of(art.treasure_images);
}

void prepare_explosion_frames(random_generator &random, progress_callback progress)
{
    art.explosion_frames =
        build_explosion_frames(nullptr, random, EXPLOSION_PARTICLES, EXPLOSION_SIZE, progress);
}

// A treasure keeps a plain pointer to its table, so none may be updated after this.
void release_object_sprites()
{
    release(art.ship_thrust_images);
    release(art.ship_afterburner_images);
    release(art.ship_idle_images);
    destroy_explosion_frames(art.explosion_frames);
    art.explosion_frames = nullptr;
    for (rotation_table *&table : art.projectile_images)
        release(table);
    release(art.treasure_images);
}
