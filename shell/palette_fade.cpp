/*
 * Fades the whole palette in steps, with each read, show, wait and look for a stop going through
 * the replaceable clock in fades. The fades in and out share one loop paced by the retrace count.
 * The fade down counts no retraces and never calls wait, so show alone sets its pace.
 */
#include "shell/palette_fade.h"

#include "cockpit/screen_update.h"
#include "shell/stop_requests.h"

namespace {

int allegro_retraces() { return retrace_count; }
void allegro_read(RGB *palette) { get_palette(palette); }
void allegro_show(const RGB *palette) { set_palette(palette); }
void allegro_wait() { rest(1); }

const fade_clock allegro_clock = {allegro_retraces, allegro_read, allegro_show, allegro_wait,
                                  end_if_signalled};
const fade_clock *fades = &allegro_clock;

// Timed by the retrace count: half the speed in sixty-fourths each
// retrace, however long setting the palette takes. The last step shows
// the palette faded to, whole.
void fade_answering_stops(const PALETTE from, const PALETTE to, int speed)
{
    // At speed 0 pos would stay 0 and the loop would never end.
    if (speed < 1)
        speed = 1;
    PALETTE between;
    int start = fades->retraces(), shown = -1;
    // At speed 3, retraces 1, 2 and 3 give pos 1, 3 and 4.
    for (int pos = 0; pos < 64; pos = (fades->retraces() - start) * speed / 2) {
        if (pos != shown) {
            fade_interpolate(from, to, between, pos, 0, PAL_SIZE - 1);
            fades->show(between);
            shown = pos;
        }
        fades->answer_stops();
        fades->wait();
    }
    fades->show(to);
}

}  // namespace

void use_fade_clock(const fade_clock *c) { fades = c ? c : &allegro_clock; }

void fade_in_answering_stops(const PALETTE to, int speed) { fade_answering_stops(black_palette, to, speed); }

void fade_out_answering_stops(int speed)
{
    PALETTE shown;
    fades->read(shown);
    fade_answering_stops(shown, black_palette, speed);
}

void fade_down_answering_stops(const PALETTE target)
{
    PALETTE working;
    fades->read(working);
    for (;;) {
        int changed = fade_sweep(working, target);
        // The last sweep, which changes nothing, is shown too, so even equal palettes are set
        // once.
        fades->show(working);
        if (!changed)
            break;
        fades->answer_stops();
    }
}
