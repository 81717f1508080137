// Shared helpers of the unit tests.
#pragma once
#include "shell/game_loop.h"
#include "world/world.h"

// Loads voidrake.dat from the build directory into the art record, once.
void require_game_data();
// Also prepares the shared picture sets (rotation tables, explosions), from
// the generator as it stands at program start, whatever ran before.
void require_sprites();

// A fresh world as the game on screen for the life of the guard: a test
// (or a fixture, as a member) that steps objects by hand starts from
// nothing another test left.
struct world_on_screen {
    world_on_screen() { game_world = new world; }
    ~world_on_screen()
    {
        delete game_world;
        game_world = nullptr;
    }
    world_on_screen(const world_on_screen &) = delete;
    world_on_screen &operator=(const world_on_screen &) = delete;
};
