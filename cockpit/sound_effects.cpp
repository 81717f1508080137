#include "cockpit/sound_effects.h"

#include <allegro.h>

#include "cockpit/music.h"
#include "cockpit/screen_update.h"
#include "cockpit/world_view.h"
#include "core/game_data.h"
#include "world/events.h"
#include "world/world.h"

namespace {

void (*event_watcher)(const world_event &) = nullptr;

long effects_asked = 0;

// The mix. Allegro adds up its voices and clips the sum, so a crowded fight
// (a few explosions at once, on top of the tune) clipped. Each voice plays at
// half the level Allegro gives it by default: a sound panned to one side at
// full volume reaches half of the full range there, a centred one a quarter,
// and so do the tune's notes. The samples share what is left for them on each
// channel: a new sound is played only as loud as the sounds still playing
// leave room for, and not at all when that is too quiet to hear or when
// EFFECT_VOICES are playing already. The music keeps the other half.
constexpr int VOLUME_PER_VOICE = 2;
constexpr int EFFECT_VOICES = 6;
// A channel's room for samples, in volume units of a voice panned fully to
// it (255: half of the full range, as one such voice at full volume takes).
constexpr int EFFECT_ROOM = 255;
constexpr int QUIETEST_EFFECT = 16;

struct effect_voice {
    int voice = -1;
    const SAMPLE *sample = nullptr;
    int left = 0, right = 0;   // what it takes of each channel's room
};

effect_voice playing[EFFECT_VOICES];

// What a voice of this volume and pan takes of each channel's room: Allegro
// pans linearly, 0 fully left, 255 fully right.
int left_share(int volume, int pan) { return volume * (255 - pan) / 255; }
int right_share(int volume, int pan) { return volume * pan / 255; }

// The room used by the voices still playing; finished ones are forgotten.
void room_used(int &left, int &right, effect_voice *&free_voice)
{
    left = right = 0;
    free_voice = nullptr;
    for (effect_voice &v : playing) {
        if (v.voice >= 0 && voice_check(v.voice) != v.sample)
            v = effect_voice();
        if (v.voice < 0) {
            free_voice = free_voice ? free_voice : &v;
            continue;
        }
        left += v.left;
        right += v.right;
    }
}

}  // namespace

void play_sound_effect(int object, int volume, int pan, int frequency)
{
    effects_asked += volume;
    if (!art.data || object < 0 || object >= DAT_OBJECT_COUNT || !digi_driver || volume <= 0)
        return;
    int left = 0, right = 0;
    effect_voice *free_voice = nullptr;
    room_used(left, right, free_voice);
    if (!free_voice)
        return;
    pan = pan < 0 ? 0 : pan > 255 ? 255 : pan;
    volume = volume > 255 ? 255 : volume;
    // The loudest this sound may be on both channels.
    int fits = volume;
    if (left_share(volume, pan) > EFFECT_ROOM - left)
        fits = pan < 255 ? (EFFECT_ROOM - left) * 255 / (255 - pan) : fits;
    if (right_share(fits, pan) > EFFECT_ROOM - right)
        fits = pan > 0 ? (EFFECT_ROOM - right) * 255 / pan : fits;
    fits = fits > volume ? volume : fits;
    if (fits < QUIETEST_EFFECT)
        return;
    SAMPLE *sample = data_sample(object);
    int voice = play_sample(sample, fits, pan, frequency, 0);
    if (voice < 0)
        return;
    for (effect_voice &v : playing)
        if (v.voice == voice)
            v = effect_voice();   // taken over by Allegro for this sound
    *free_voice = {voice, sample, left_share(fits, pan), right_share(fits, pan)};
}

namespace {

void play_event(const world_event &e)
{
    switch (e.kind) {
    case EVENT_SOUND: play_sound_effect(e.object, e.volume, e.pan, e.frequency); break;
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
    for (const world_event &e : w.events) {
        if (event_watcher)
            event_watcher(e);
        play_event(e);
    }
    w.events.clear();
}

void watch_world_events(void (*watcher)(const world_event &e)) { event_watcher = watcher; }

long sound_effects_asked() { return effects_asked; }

void prepare_sound_mixer()
{
    // The voices themselves are Allegro's default: asking for a number
    // makes the silent driver of a machine without sound refuse to start.
    set_volume_per_voice(VOLUME_PER_VOICE);
    for (effect_voice &v : playing)
        v = effect_voice();
}
