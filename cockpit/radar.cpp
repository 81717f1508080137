#include "cockpit/radar.h"
#include "cockpit/screen_update.h"
#include "core/game_data.h"
#include "world/game_state.h"
#include "world/player_ship.h"
#include "world/world.h"

// One radar pixel stands for 64 world pixels (a shift by 26 of world
// units), so the 64 x 64 box maps the whole 4096-pixel torus exactly once.
enum { RADAR_SHIFT = 26, RADAR_SIZE = 64, RADAR_TOP = 8, RADAR_CENTRE_Y = 40,
       RING_COLOUR = 233 };

namespace {

// The radar hangs from the right edge of the bitmap it is drawn into; in
// the game that is the back buffer, the size of the screen.
int centre_x(const BITMAP *bitmap) { return bitmap->w - 40; }

}

void draw_radar_list(const object_list *list, BITMAP *bitmap, const playership *ship)
{
    int cx = centre_x(bitmap);
    for (int i = 0; i < list->count; i++) {
        const item *object = list->items[i];
        if (!object->radar_colour)
            continue;
        int dx = wrap_diff(object->x, ship->x) >> RADAR_SHIFT;
        int dy = wrap_diff(object->y, ship->y) >> RADAR_SHIFT;
        putpixel(bitmap, cx + dx, RADAR_CENTRE_Y + dy, object->radar_colour);
    }
}

void draw_radar(world &w)
{
    if (!back_buffer || !w.player)
        return;
    BITMAP *bitmap = back_buffer;
    int cx = centre_x(bitmap);
    int left = cx - RADAR_SIZE / 2;
    rectfill(bitmap, left, RADAR_TOP, left + RADAR_SIZE - 1, RADAR_TOP + RADAR_SIZE - 1, 0);

    circle(bitmap, cx, RADAR_CENTRE_Y, 2 * w.carried.radar_phase, RING_COLOUR);
    w.carried.radar_phase += 1;
    if (w.carried.radar_phase > RADAR_RING_PHASES)
        w.carried.radar_phase = 1;

    draw_radar_list(w.planet_list, bitmap, w.player);
    draw_radar_list(w.enemy_list, bitmap, w.player);

    // The player's plus sign goes last, over any dot at the centre.
    hline(bitmap, cx - 1, RADAR_CENTRE_Y, cx + 1, w.player->radar_colour);
    vline(bitmap, cx, RADAR_CENTRE_Y - 1, RADAR_CENTRE_Y + 1, w.player->radar_colour);
}
