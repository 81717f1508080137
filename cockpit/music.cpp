/*
 * Drops the request when music is not ready or tune is null.
 */
#include "cockpit/music.h"

int music_ready = 0;

void play_tune(MIDI *tune, int loop)
{
    if (music_ready && tune)
        play_midi(tune, loop);
}
