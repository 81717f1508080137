// What the world's events sound and look like: samples played once (never
// looping), the death tune, the dying ship's palette flash, the status
// panel marked for redrawing. Without a
// loaded data file (tests, tools) nothing is played.
#pragma once

// Plays the events of the last world step in the order they were emitted,
// then empties the queue.
struct world;
void play_world_events(world &w);
