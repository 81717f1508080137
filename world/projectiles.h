// Every shot in the game: the bullet base and its six kinds.
#pragma once
#include "world/item.h"
#include "world/rotation_table.h"
#include "world/weapon_table.h"

class bullet : public item {
public:
    int weapon = 0;            // its weapon_number
    int is_missile = 0;        // -1 for missiles, torpedoes and mines
    int damage = 0;
    int angle = 0;
    int life = 0;
    // Compared, never dereferenced; null for a mine. Set by the constructor
    // only: the shots of each owner are counted there (w.shots_of) for
    // disown_shots.
    const item *owner = nullptr;
    rotation_table *rotations = nullptr;

    bullet(world &w, int weapon, int angle, const item *owner);
    ITEM_CLONE(bullet)
    int update(world &w) override;
    void leave(world &w) override;
};

// Hands the shots of a ship that is going to w.departed_ship.
void disown_shots(world &w, const item *ship);

class laser : public bullet {
public:
    laser(world &w, int angle, world_pos vx, world_pos vy, const item *owner);
    ITEM_CLONE(laser)
};

class proton_gun : public bullet {
public:
    proton_gun(world &w, int angle, world_pos vx, world_pos vy, const item *owner);
    ITEM_CLONE(proton_gun)
};

class matter_cannon : public bullet {
public:
    matter_cannon(world &w, int angle, world_pos vx, world_pos vy, const item *owner);
    ITEM_CLONE(matter_cannon)
};

class missile : public bullet {
public:
    int turn = 0;
    int turn_period = 0;
    int turn_count = 0;
    missile(world &w, int angle, world_pos vx, world_pos vy, const item *owner);
    ITEM_CLONE(missile)
    int update(world &w) override;
};

class torpedo : public bullet {
public:
    world_pos accel_x = 0, accel_y = 0;
    torpedo(world &w, int angle, world_pos vx, world_pos vy, const item *owner);
    ITEM_CLONE(torpedo)
    int update(world &w) override;
};

class mine : public bullet {
public:
    mine(world &w, int angle);
    ITEM_CLONE(mine)
    int update(world &w) override;
};

// A new shot of the weapon with that number (a laser for any other) at
// heading angle, from a ship flying at (vx, vy); a mine takes no velocity.
bullet *make_shot(world &w, int weapon, int angle, world_pos vx, world_pos vy, const item *owner);
