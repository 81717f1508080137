// What the world's events sound and look like: samples played once (never
// looping), the death tune, the dying ship's palette flash, the status
// panel marked for redrawing. Without a
// loaded data file (tests, tools) nothing is played.
#pragma once

// Plays the events of the last world step in the order they were emitted,
// then empties the queue.
struct world;
void play_world_events(world &w);

// Told of every event just before it is played, for a viewer that marks
// what happened; nullptr: nobody.
struct world_event;
void watch_world_events(void (*watcher)(const world_event &e));

// Sets up Allegro's mixer for the game's sounds; before install_sound.
void prepare_sound_mixer();

// Plays a sample of the data file once, as loud as the sounds still playing
// leave room for without clipping the mix, at most `volume` (0..255); pan
// 0 left .. 255 right; frequency 1000 as recorded. Nothing without a data
// file or a sound driver.
void play_sound_effect(int object, int volume, int pan, int frequency);

// The volumes of the samples asked for so far (played or not) added up, for
// the sound check that looks for the loudest moment of a recorded game.
long sound_effects_asked();
