// The picture sets of the world's objects, shared by every game and made
// once at start-up (the whole order: shell/pictures.h).
#pragma once
#include "world/rotation_table.h"
#include "world/weapon_table.h"

enum { PROJECTILE_KINDS = WEAPON_COUNT };

extern rotation_table *ship_idle_images;        // data file object 32
extern rotation_table *ship_thrust_images;      // object 31
extern rotation_table *ship_afterburner_images; // object 30
extern rotation_table *projectile_images[PROJECTILE_KINDS];  // objects 2..7, by weapon number
extern int projectile_radius[PROJECTILE_KINDS];
extern rotation_table *treasure_images;         // object 38
extern int treasure_radius;
extern BITMAP **explosion_frames;               // EXPLOSION_FRAMES pictures

// The ship's, the shots' and the treasure's sets, and the explosion frames;
// progress (may be null) is called once for each picture made.
void prepare_object_sprites(progress_callback progress);
void prepare_explosion_frames(progress_callback progress);
void release_object_sprites();
