// Watching a recording in the game's own window: `voidrake-replay --watch`.
//
// The recording plays through the game's own passes, so the view, the
// panel, the radar, the palette flash and the sound are what the game had;
// they are drawn into the headless player's picture, which the viewer shows
// with its timeline (cockpit/timeline.h) over the bottom edge. The game is
// paced by its ticks at the chosen speed, or as fast as the machine can
// draw; the sound plays at 1x only, and S turns it off and on.
//
// Keys: Space pauses and resumes, "." steps one pass that moves the world
// while paused, Up and Down double and halve the speed (1/4x to 16x), M the
// most the machine can draw, Right and Left seek 10 s, PgUp and PgDn 60 s,
// Home and End go to the first and the last tick, N and P to the next and
// the previous marker, F1 and Tab drive the pilot inspector, Esc quits. A
// click on the timeline seeks there.
//
// A seek lands on the last pass boundary at or before the tick asked for,
// so the picture is exactly the game's at a tick it showed. Standard output
// gets "tick N hash H ok" (or MISMATCH) the first time each stored hash is
// passed, "at tick N" after every pause, step, seek and marker jump, and
// "watched to tick N of M" at the end.
#pragma once

#include "shell/replay.h"

struct watch_options {
    double speed = 1;          // 0.25 to 16; 0: the most the machine can draw
    long start_tick = 0;
    bool paused = false;
    bool quit_at_end = false;  // quit on reaching the last tick
};

// Opens the display as the game does ([voidrake] display settings), plays
// the recording until Esc, the window's close button, or (quit_at_end) its
// last tick. Returns the exit status: 0 when every stored hash passed
// matched, 1 when one did not or the recording could not be played to its
// end, 2 when the display or the data file could not be used (the reason on
// standard error).
int watch_replay(const replay_record &record, const watch_options &options);
