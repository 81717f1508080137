// Music goes through here because Allegro's MIDI player needs the timer and
// a sound driver: in headless runs (tests, tools) tunes are simply skipped.
// Samples are played with Allegro's play_sample directly, which is safe
// without a sound driver.
#pragma once
#include <allegro.h>

extern int music_ready;   // set by start-up once sound is installed

void play_tune(MIDI *tune, int loop);
