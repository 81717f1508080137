// The picture sets of the world's objects, kept in the art record: shared
// by every game and made once at start-up (the whole order: shell/pictures.h).
#pragma once
#include "core/art.h"
#include "core/random.h"
#include "world/rotation_table.h"
#include "world/weapon_table.h"

static_assert(int(PROJECTILE_KINDS) == int(WEAPON_COUNT), "a picture set for every weapon");

// The ship's, the shots' and the treasure's sets, and the explosion frames;
// progress (may be null) is called once for each picture made.
void prepare_object_sprites(progress_callback progress);
void prepare_explosion_frames(random_generator &random, progress_callback progress);
void release_object_sprites();
