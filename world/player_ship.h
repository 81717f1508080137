// The player's ship: flown by its controls (the keys, the joystick, a
// recording or an autopilot), bounces off
// planets and ships, takes hits and collects treasure.
#pragma once
#include <cstdint>
#include "world/item.h"
#include "world/controls.h"
#include "world/rotation_table.h"

struct loadout {
    int money;
    int cargo;
    int shields;
    int missiles;
    int torpedoes;
    int mines;
    int has_proton_gun;
    int has_matter_cannon;
    int has_afterburner;
};

extern const loadout start_loadout;

class playership : public spaceship {
public:
    int money = 0;
    int cargo = 0;
    int shields = 0;
    int missiles = 0;
    int torpedoes = 0;
    int mines = 0;
    int has_proton_gun = 0;
    int has_matter_cannon = 0;
    int has_afterburner = 0;
    int kills = 0;
    rotation_table *thrust_images = nullptr;
    rotation_table *afterburner_images = nullptr;
    rotation_table *idle_images = nullptr;
    int weapon = 0;
    int fire_delay = 0;
    const item *last_mine = nullptr;   // compared, never dereferenced
    int mine_grace = 0;

    playership(const loadout &start, rotation_table *thrust, rotation_table *afterburner,
               rotation_table *idle);
    // One tick flown by the controls.
    virtual void fly(world &w, const controls &c);
    void collide(world &w, item &other) override;
};
