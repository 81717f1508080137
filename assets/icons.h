// The desktop's icons: the player's fighter over an ocean world, drawn from
// the same pictures as the game's and resampled to each icon size.
#pragma once
#include <allegro.h>
#include <string>

// Writes DIR/voidrake-N.png for N in 16, 32, 48, 64, 128 and 256 (the
// usual hicolor sizes), colours from `palette`. False when one cannot be
// written.
bool write_icons(const std::string &dir, const RGB *palette);
