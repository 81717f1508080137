/*
 * Paints the replay strip and maps between ticks and columns of its bar. Drawing takes everything
 * from the view passed in and keeps nothing between calls; the position and the markers both go
 * through timeline_x_of, so equal ticks share a column. timeline_tick_at runs that mapping
 * backwards for a click, and the two marker searches find the tick to jump to, relying on the
 * markers being in tick order.
 */
#include "cockpit/timeline.h"

#include <algorithm>
#include <cstdio>

#include "core/screen_geometry.h"

namespace {

enum {
    TEXT_LEFT = 4,
    TRACK_TOP = TIMELINE_TOP + 4,
    TRACK_BOTTOM = TIMELINE_TOP + 9,
    MISMATCH_TOP = TIMELINE_TOP - 11,
};

// How far above and below the track a marker of each kind reaches: the
// rarer and graver, the taller, and drawn later so that it stays on top.
struct marker_look {
    marker_kind kind;
    int colour;
    // Rows added at each end; 4 is the most that fits, since the track covers rows 470 to 475 and
    // the strip 466 to 479.
    int reach;
};

const marker_look looks[] = {
    {MARK_HIT, TIMELINE_HIT, 0},
    {MARK_DOCK, TIMELINE_DOCK, 2},
    {MARK_KILL, TIMELINE_KILL, 2},
    {MARK_DESTROYED, TIMELINE_DESTROYED, 4},
};

}

int timeline_x_of(long tick, long last_tick)
{
    // A recording without length would divide by zero below.
    if (last_tick <= 0)
        return TIMELINE_BAR_LEFT;
    tick = std::clamp(tick, 0L, last_tick);
    // long long keeps tick * span from overflowing where long has 32 bits. With last_tick 1000,
    // tick 500 gives 240 + 500 * 392 / 1000 = 436.
    long long span = TIMELINE_BAR_RIGHT - TIMELINE_BAR_LEFT;
    return TIMELINE_BAR_LEFT + static_cast<int>(tick * span / last_tick);
}

// Rounds up where timeline_x_of rounds down: with last_tick 1000, column 241 gives (1000 + 391) /
// 392 = 3, while tick 2 is still drawn at 240.
long timeline_tick_at(int x, long last_tick)
{
    long long span = TIMELINE_BAR_RIGHT - TIMELINE_BAR_LEFT;
    long long offset = std::clamp<long long>(x - TIMELINE_BAR_LEFT, 0, span);
    // The first tick drawn at that column, so that the position lands there.
    return static_cast<long>((offset * last_tick + span - 1) / span);
}

bool on_timeline(int x, int y)
{
    return x >= 0 && x < SCREEN_WIDTH && y >= TIMELINE_TOP && y < SCREEN_HEIGHT;
}

std::string clock_text(long tick)
{
    long seconds = tick / 50;
    char text[32];
    std::snprintf(text, sizeof text, "%02ld:%02ld", seconds / 60, seconds % 60);
    return text;
}

std::string speed_text(double speed)
{
    if (speed <= 0)
        return "max";
    char text[32];
    std::snprintf(text, sizeof text, "%gx", speed);
    return text;
}

long next_marker_tick(const std::vector<timeline_marker> &markers, long tick)
{
    // A marker at the tick itself is skipped, so that repeated jumps move on instead of sticking.
    auto after = std::upper_bound(markers.begin(), markers.end(), tick,
                                  [](long t, const timeline_marker &m) { return t < m.tick; });
    return after == markers.end() ? -1 : after->tick;
}

long previous_marker_tick(const std::vector<timeline_marker> &markers, long tick)
{
    auto at = std::lower_bound(markers.begin(), markers.end(), tick,
                               [](const timeline_marker &m, long t) { return m.tick < t; });
    return at == markers.begin() ? -1 : std::prev(at)->tick;
}

void draw_timeline(BITMAP *bitmap, const timeline_view &view)
{
    rectfill(bitmap, 0, TIMELINE_TOP, SCREEN_WIDTH - 1, SCREEN_HEIGHT - 1, TIMELINE_BACKGROUND);
    std::string words = "tick " + std::to_string(view.tick) + " " + clock_text(view.tick) + " " +
                        speed_text(view.speed) + (view.paused ? " paused" : "");
    textout_ex(bitmap, font, words.c_str(), TEXT_LEFT, TIMELINE_TOP + 3, TIMELINE_TEXT, -1);

    int now = timeline_x_of(view.tick, view.last_tick);
    rectfill(bitmap, TIMELINE_BAR_LEFT, TRACK_TOP, TIMELINE_BAR_RIGHT, TRACK_BOTTOM, TIMELINE_TRACK);
    rectfill(bitmap, TIMELINE_BAR_LEFT, TRACK_TOP, now, TRACK_BOTTOM, TIMELINE_PLAYED);
    if (view.markers)
        for (const marker_look &look : looks)
            for (const timeline_marker &m : *view.markers)
                if (m.kind == look.kind)
                    vline(bitmap, timeline_x_of(m.tick, view.last_tick), TRACK_TOP - look.reach,
                          TRACK_BOTTOM + look.reach, look.colour);
    rectfill(bitmap, now - 1, TIMELINE_TOP + 1, now + 1, SCREEN_HEIGHT - 2, TIMELINE_POSITION);

    // This box stands above the strip, in rows 453 to 465, which the first fill does not reach, so
    // it paints its own background.
    if (view.mismatch_tick >= 0) {
        std::string text = "MISMATCH at tick " + std::to_string(view.mismatch_tick);
        int width = text_length(font, text.c_str());
        rectfill(bitmap, 0, MISMATCH_TOP - 2, TEXT_LEFT + width + 2, TIMELINE_TOP - 1,
                 TIMELINE_BACKGROUND);
        textout_ex(bitmap, font, text.c_str(), TEXT_LEFT, MISMATCH_TOP, TIMELINE_MISMATCH, -1);
    }
}
