// Fades of the whole palette that still hear a stop request.
#pragma once
#include <allegro.h>

// From black to the palette, or from the palette shown to black, at the
// pace of Allegro's fade_in and fade_out (speed 1 to 64; speed 2 takes 64
// retraces, about 0.9 s). Allegro's own fades keep the main flow that long
// without a look at the input; these answer a stop signal between their
// steps, so the game still closes its sound and display on the way out.
void fade_in_answering_stops(const PALETTE to, int speed);
void fade_out_answering_stops(int speed);

// From the palette shown down to the target, one sweep of fade_sweep
// (cockpit/screen_update.h) a step, every component that stands above the
// target's lowered by one: the end-of-game screen's colours coming back
// from the flash's white, up to 63 steps of a retrace each. It answers a
// stop signal between its steps too.
void fade_down_answering_stops(const PALETTE target);

// Where the fades take their time, their palettes and their look at a stop
// from. The game's own: Allegro's retrace count, get_palette and
// set_palette, rest(1) while a step's time has not come, and
// end_if_signalled. A test gives its own, to step a fade without real time.
struct fade_clock {
    int (*retraces)();                 // so far
    void (*read)(RGB *palette);        // the palette shown
    void (*show)(const RGB *palette);  // waits for a retrace, as set_palette does
    void (*wait)();                    // a little while
    void (*answer_stops)();            // may not return
};
// nullptr: the game's own again.
void use_fade_clock(const fade_clock *clock);
