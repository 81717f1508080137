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
    // only: the shots of each owner are counted there for disown_shots.
    const item *owner = nullptr;
    rotation_table *rotations = nullptr;

    bullet(int weapon, int angle, const item *owner);
    ~bullet() override;
    int update() override;
};

// The owner of every shot whose ship has been destroyed. Owners are only
// compared, so without it a new ship that the allocator happened to place at
// a dead one's address would be taken for it (and be immune to its shots),
// and a game would play differently from one build to another.
extern const item departed_ship;

// Hands the shots of a ship that is going to departed_ship.
void disown_shots(const item *ship);

class laser : public bullet {
public:
    laser(int angle, world_pos vx, world_pos vy, const item *owner);
};

class proton_gun : public bullet {
public:
    proton_gun(int angle, world_pos vx, world_pos vy, const item *owner);
};

class matter_cannon : public bullet {
public:
    matter_cannon(int angle, world_pos vx, world_pos vy, const item *owner);
};

class missile : public bullet {
public:
    int turn = 0;
    int turn_period = 0;
    int turn_count = 0;
    missile(int angle, world_pos vx, world_pos vy, const item *owner);
    int update() override;
};

class torpedo : public bullet {
public:
    world_pos accel_x = 0, accel_y = 0;
    torpedo(int angle, world_pos vx, world_pos vy, const item *owner);
    int update() override;
};

class mine : public bullet {
public:
    explicit mine(int angle);
    int update() override;
};

// A new shot of the weapon with that number (a laser for any other) at
// heading angle, from a ship flying at (vx, vy); a mine takes no velocity.
bullet *make_shot(int weapon, int angle, world_pos vx, world_pos vy, const item *owner);
