#include "cockpit/sound_effects.h"
#include "pilots/alien.h"
#include "core/game_data.h"
#include "world/player_ship.h"
#include "world/world.h"

effect_listener effect_heard = nullptr;

namespace {

void play_heard(SAMPLE *sample, int object, int volume, int pan, int frequency)
{
    if (effect_heard)
        effect_heard(object, volume, pan, frequency);
    if (sample)
        play_sample(sample, volume, pan, frequency, 0);
}

SAMPLE *sample_object(int object)
{
    if (!game_data || object < 0 || object >= DAT_OBJECT_COUNT)
        return nullptr;
    return data_sample(object);
}

int object_number_of(const SAMPLE *sample)
{
    if (!game_data)
        return -1;
    for (int n = 0; n < DAT_OBJECT_COUNT; n++)
        if (game_data[n].dat == sample)
            return n;
    return -1;
}

}

void play_effect(int object, int volume, int pan, int frequency)
{
    play_heard(sample_object(object), object, volume, pan, frequency);
}

int positional_volume_pan(const item *source, int *volume, int *pan)
{
    if (!player)
        return 0;
    int dx = wrap_diff(source->x, player->x) >> PIXEL_SHIFT;
    int dy = wrap_diff(source->y, player->y) >> PIXEL_SHIFT;
    int adx = dx < 0 ? -dx : dx;
    int ady = dy < 0 ? -dy : dy;
    int v = 255 - (adx + ady) / 2;
    if (v <= 0)
        return 0;
    int p = dx + 128;
    *volume = v;
    *pan = p < 0 ? 0 : (p > 255 ? 255 : p);
    return 1;
}

void play_positional_effect(const item *source, int object, int frequency)
{
    int volume, pan;
    if (positional_volume_pan(source, &volume, &pan))
        play_heard(sample_object(object), object, volume, pan, frequency);
}

void play_positional_sample(const item *source, SAMPLE *sample, int frequency)
{
    int volume, pan;
    if (positional_volume_pan(source, &volume, &pan))
        play_heard(sample, object_number_of(sample), volume, pan, frequency);
}
