// The picture sets shared by every game, made once at start-up.
#pragma once
#include "world/rotation_table.h"

enum { ENEMY_DESIGNS = 16, PROJECTILE_KINDS = 6 };

struct enemy_design {
    rotation_table *table = nullptr;
    int radar_colour = 0;
};

extern rotation_table *ship_idle_images;        // data file object 32
extern rotation_table *ship_thrust_images;      // object 31
extern rotation_table *ship_afterburner_images; // object 30
extern rotation_table *projectile_images[PROJECTILE_KINDS];  // objects 2..7, by weapon number
extern int projectile_radius[PROJECTILE_KINDS];
extern rotation_table *treasure_images;         // object 38
extern int treasure_radius;
extern BITMAP **explosion_frames;               // EXPLOSION_FRAMES pictures
extern enemy_design enemy_designs[ENEMY_DESIGNS];

// Writes one "." to standard output at once.
void progress_dot();

// progress_step is called as the work goes on, every dot's worth.
void prepare_sprites(void (*progress_step)() = progress_dot);
void release_sprites();
