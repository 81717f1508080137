/*
 * Defines the one shared input record, which starts with nothing pressed.
 */
#include "world/controls.h"

controls player_controls;
