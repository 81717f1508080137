// The random looks of the sixteen enemy designs, drawn at start-up.
#pragma once
#include "world/sprites.h"

enemy_design make_enemy_design(progress_callback progress);
