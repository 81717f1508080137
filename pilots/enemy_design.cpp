#include "pilots/enemy_design.h"

enemy_design make_enemy_design(progress_callback) { return enemy_design{}; }
