// What every game shows and collides with, prepared once at start-up: the
// loaded data file, the rotated pictures of the ship, the shots and the
// treasure with their collision radii, the explosion frames and the enemy
// designs. The one record that outlives a game: it is filled before the
// first game (shell/pictures.h gives the order) and only read while games
// run, so any number of worlds in any number of threads share it.
#pragma once
#include <allegro.h>

struct rotation_table;

enum { PROJECTILE_KINDS = 6, ENEMY_DESIGNS = 16 };

// The random looks of one enemy design; an enemy's gene slot chooses it.
struct enemy_design {
    rotation_table *table = nullptr;
    int radar_colour = 0;
};

struct art_record {
    DATAFILE *data = nullptr;
    rotation_table *ship_idle_images = nullptr;         // data file object 32
    rotation_table *ship_thrust_images = nullptr;       // object 31
    rotation_table *ship_afterburner_images = nullptr;  // object 30
    rotation_table *projectile_images[PROJECTILE_KINDS] = {};  // objects 2..7, by weapon number
    int projectile_radius[PROJECTILE_KINDS] = {};
    rotation_table *treasure_images = nullptr;          // object 38
    int treasure_radius = 0;
    BITMAP **explosion_frames = nullptr;                // EXPLOSION_FRAMES pictures
    enemy_design enemy_designs[ENEMY_DESIGNS];
};

// Written only by loading and preparing (and by their release at shutdown).
extern art_record art;
