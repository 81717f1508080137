#include "cockpit/sound_effects.h"

#include <allegro.h>

#include "cockpit/music.h"
#include "cockpit/screen_update.h"
#include "cockpit/world_view.h"
#include "core/game_data.h"
#include "world/events.h"
#include "world/world.h"

namespace {

void play_effect(int object, int volume, int pan, int frequency)
{
    if (art.data && object >= 0 && object < DAT_OBJECT_COUNT)
        play_sample(data_sample(object), volume, pan, frequency, 0);
}

void play_event(const world_event &e)
{
    switch (e.kind) {
    case EVENT_SOUND: play_effect(e.object, e.volume, e.pan, e.frequency); break;
    case EVENT_TUNE:
        if (art.data)
            play_tune(data_midi(e.object), 0);
        break;
    case EVENT_FLASH: flash = -1; break;
    case EVENT_GAME_OVER: break;   // the loop sees game_over itself
    case EVENT_HIT:
    case EVENT_KILL:
    case EVENT_PICK_UP:
    case EVENT_TRADE: break;       // for the tools that count them
    case EVENT_PANEL: panel_dirty = -1; break;
    }
}

}

void play_world_events(world &w)
{
    for (const world_event &e : w.events)
        play_event(e);
    w.events.clear();
}
