#include "shell/game_data.h"

DATAFILE *game_data = nullptr;
BITMAP *back_buffer = nullptr;
