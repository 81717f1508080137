/*
 * Holds the data file pointer, which must be set before any accessor runs.
 */
#include "core/game_data.h"

DATAFILE *game_data = nullptr;
