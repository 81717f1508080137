// The replay viewer's timeline: a strip over the bottom edge of the picture
// with the playback's tick, its time as mm:ss, the speed and "paused", and
// a bar from the first tick to the last on which the position and the
// markers stand: each enemy the player destroyed, each hit the player took,
// each docking and the player's destruction. A stored hash that differed
// is named above the strip in red.
#pragma once
#include <allegro.h>

#include <string>
#include <vector>

enum marker_kind { MARK_KILL, MARK_HIT, MARK_DOCK, MARK_DESTROYED };

struct timeline_marker {
    long tick;
    marker_kind kind;
};

struct timeline_view {
    long tick = 0;
    long last_tick = 0;
    double speed = 1;          // 0: as fast as the machine can draw
    bool paused = false;
    long mismatch_tick = -1;   // the last stored hash that differed; -1: none
    const std::vector<timeline_marker> *markers = nullptr;   // in tick order
};

// Where the strip and its bar lie on the 640x480 picture.
enum {
    TIMELINE_TOP = 466,
    TIMELINE_BAR_LEFT = 240,
    TIMELINE_BAR_RIGHT = 632,   // the last tick's column
};

// Colours of the game palette the strip is drawn in.
enum timeline_colour {
    TIMELINE_BACKGROUND = 71,
    TIMELINE_TRACK = 75,
    TIMELINE_PLAYED = 107,
    TIMELINE_TEXT = 164,
    TIMELINE_POSITION = 64,
    TIMELINE_KILL = 96,
    TIMELINE_HIT = 99,
    TIMELINE_DOCK = 70,
    TIMELINE_DESTROYED = 217,
    TIMELINE_MISMATCH = 15,
};

void draw_timeline(BITMAP *bitmap, const timeline_view &view);

// The column of a tick on the bar, and the tick a click at column x (on
// the strip) asks for: the first one drawn at that column; x beyond the
// bar's ends gives its first or last tick.
int timeline_x_of(long tick, long last_tick);
long timeline_tick_at(int x, long last_tick);
// Whether a point of the picture lies on the strip.
bool on_timeline(int x, int y);

// "mm:ss" of a tick count at 50 ticks a second; minutes go past 99.
std::string clock_text(long tick);
// "0.25x", "1x", "16x", or "max" for 0.
std::string speed_text(double speed);

// The first marker after the tick and the last one before it; -1 when
// there is none.
long next_marker_tick(const std::vector<timeline_marker> &markers, long tick);
long previous_marker_tick(const std::vector<timeline_marker> &markers, long tick);
