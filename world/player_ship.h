// The player's ship: flown by its controls (the keys, the joystick, a
// recording or an autopilot), bounces off
// planets and ships, takes hits and collects treasure.
#pragma once
#include <cstdint>
#include "world/item.h"
#include "world/controls.h"
#include "world/rotation_table.h"

// What a ship carries: the money, the hold, the shields and what it may
// fire. The shipyard trades in it, the weapon step spends it and the status
// panel shows it; a game starts the player's ship from start_loadout.
struct loadout {
    int money = 0;
    int cargo = 0;              // percent of the hold, 0..100
    int shields = 0;
    int missiles = 0;
    int torpedoes = 0;
    int mines = 0;
    int has_proton_gun = 0;     // flags: 0 or -1
    int has_matter_cannon = 0;
    int has_afterburner = 0;
};

extern const loadout start_loadout;

// Calls visit(name, field) for each field of a loadout, always in this
// order: the order of the state hash.
template <typename Gear, typename Visit>
void visit_loadout(Gear &g, Visit visit)
{
    visit("money", g.money);
    visit("cargo", g.cargo);
    visit("shields", g.shields);
    visit("missiles", g.missiles);
    visit("torpedoes", g.torpedoes);
    visit("mines", g.mines);
    visit("has_proton_gun", g.has_proton_gun);
    visit("has_matter_cannon", g.has_matter_cannon);
    visit("has_afterburner", g.has_afterburner);
}

class playership : public spaceship {
public:
    loadout gear;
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
    ITEM_CLONE(playership)
    // One tick flown by the controls.
    virtual void fly(world &w, const controls &c);
    void collide(world &w, item &other) override;
};
