#include "shell/palette_fade.h"

#include "shell/stop_requests.h"

namespace {

// Timed by Allegro's retrace count: half the speed in sixty-fourths each
// retrace, however long setting the palette takes.
void fade_answering_stops(const PALETTE from, const PALETTE to, int speed)
{
    if (speed < 1)
        speed = 1;
    PALETTE between;
    int start = retrace_count, shown = -1;
    for (int pos = 0; pos < 64; pos = (retrace_count - start) * speed / 2) {
        if (pos != shown) {
            fade_interpolate(from, to, between, pos, 0, PAL_SIZE - 1);
            set_palette(between);
            shown = pos;
        }
        end_if_signalled();
        rest(1);
    }
    set_palette(to);
}

}  // namespace

void fade_in_answering_stops(const PALETTE to, int speed) { fade_answering_stops(black_palette, to, speed); }

void fade_out_answering_stops(int speed)
{
    PALETTE shown;
    get_palette(shown);
    fade_answering_stops(shown, black_palette, speed);
}
