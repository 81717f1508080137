// Shared helpers of the unit tests.
#pragma once

// Loads voidrake.dat from the build directory into game_data, once.
void require_game_data();
// Also prepares the shared picture sets (rotation tables, explosions).
void require_sprites();
