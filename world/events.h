// What the world tells the layers above: the sounds a step makes, the dying
// ship's palette flash and tune, the end of the game. The world only
// appends; after each step the game loop hands the events to the cockpit
// in the order they were emitted and clears the queue, so the rules never
// wait on a speaker or a screen.
#pragma once
#include <vector>

#include "world/item.h"

enum event_kind { EVENT_SOUND, EVENT_FLASH, EVENT_TUNE, EVENT_GAME_OVER };

struct world_event {
    event_kind kind;
    int object;      // sound, tune: the data file number of the sample or tune
    int volume;      // sound: 0..255
    int pan;         // sound: 0 left .. 255 right
    int frequency;   // sound: 1000 plays the sample as recorded
};

extern std::vector<world_event> world_events;

void emit_sound(int object, int volume, int pan, int frequency);
// A sound made at source, as heard from the player's ship: quieter by half
// the whole-pixel distance (|dx| + |dy|), panned by dx. Nothing is emitted
// when it is too far away to be heard (volume 0 or less) or there is no
// player's ship.
void emit_sound_at(const item *source, int object, int frequency);
void emit_flash();
void emit_tune(int object);
void emit_game_over();
