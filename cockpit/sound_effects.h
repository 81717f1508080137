// The sound effects of the ship, the weapons and the enemies. Everything
// is played once (never looping); without a loaded data file (tests,
// tools) nothing is played, and a test may listen to what would be heard.
#pragma once
#include <allegro.h>
#include "world/item.h"

// Plays data file sample `object`.
void play_effect(int object, int volume, int pan, int frequency);

// How a sound made at source is heard from the player's ship: quieter by
// half the whole-pixel distance (|dx| + |dy|), panned by dx. Returns 0
// when it is too far away to be heard (volume 0 or less) or there is no
// player ship.
int positional_volume_pan(const item *source, int *volume, int *pan);

// Plays data file sample `object` as heard from the player's ship.
void play_positional_effect(const item *source, int object, int frequency);

// Called with every effect played, or that would be played without a data
// file; object is the data file number, or -1 for a sample not in it.
typedef void (*effect_listener)(int object, int volume, int pan, int frequency);
extern effect_listener effect_heard;
