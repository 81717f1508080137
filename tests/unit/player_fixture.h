// A small world for the ship, weapon and radar tests: the five lists, the
// player's ship on little pictures of its own, fed input, and an ear on the
// sound effects. Picture sets that start-up has not prepared are stood in
// for by small pictures and put back afterwards.
#pragma once
#include <gtest/gtest.h>
#include <vector>

#include "shell/game_loop.h"
#include "shell/input.h"
#include "tests/unit/emitted_sounds.h"
#include "world/player_ship.h"
#include "world/projectiles.h"
#include "world/rotation_table.h"

// A table of 32 pictures w x h, each a filled disc of the given colour.
rotation_table *make_test_table(int w, int h, int colour);
void free_test_table(rotation_table *table);

class flight_world : public ::testing::Test {
public:
    // The sound effects emitted since SetUp, and how many had this number.
    static emitted_sounds heard;
    static int heard_count(int object);

protected:
    rotation_table *idle = nullptr, *thrust = nullptr, *afterburner = nullptr;
    playership *ship = nullptr;        // game_world's, made afresh for every test
    controls held;                     // what the keys held last said

    void SetUp() override;
    void TearDown() override;

    // Holds or releases a key or a joystick control until changed again.
    void hold(int scancode, bool down = true);
    void hold_joy(joy_control control, bool down = true);
    // Flies the ship the given number of ticks by the keys held.
    void fly(int ticks = 1);

    // Projectiles in the list, in list order, of one class.
    template <class T> std::vector<T *> shots() const;

private:
    rotation_table *saved_projectiles[WEAPON_COUNT] = {};
    int saved_radius[WEAPON_COUNT] = {};
    rotation_table *saved_treasure = nullptr;
    int saved_treasure_radius = 0;
    BITMAP **saved_explosions = nullptr;
    std::vector<rotation_table *> own_tables;
    BITMAP **own_explosions = nullptr;
};

#include "world/world.h"

template <class T> std::vector<T *> flight_world::shots() const
{
    std::vector<T *> found;
    for (int i = 0; i < game_world->projectile_list->count; i++)
        if (T *shot = dynamic_cast<T *>(game_world->projectile_list->items[i]))
            found.push_back(shot);
    return found;
}
