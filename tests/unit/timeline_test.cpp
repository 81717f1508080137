// The replay viewer's timeline: where a tick stands on the bar and which
// tick a click asks for, its clock and speed texts, and the marker jumps.
#include "cockpit/timeline.h"

#include <gtest/gtest.h>

namespace {

const long LAST = 90000;   // a 30-minute game
const int SPAN = TIMELINE_BAR_RIGHT - TIMELINE_BAR_LEFT;

TEST(Timeline, TicksAndColumnsOfTheBar)
{
    struct row {
        long tick, last;
        int x;
    } rows[] = {
        {0, LAST, TIMELINE_BAR_LEFT},
        {LAST, LAST, TIMELINE_BAR_RIGHT},
        {LAST / 2, LAST, TIMELINE_BAR_LEFT + SPAN / 2},
        {-5, LAST, TIMELINE_BAR_LEFT},            // before the start
        {LAST + 100, LAST, TIMELINE_BAR_RIGHT},   // past the end
        {0, 0, TIMELINE_BAR_LEFT},                // a recording without ticks
        {7, 0, TIMELINE_BAR_LEFT},
        {2000000000L, 2000000000L, TIMELINE_BAR_RIGHT},   // no overflow on the way
    };
    for (const row &r : rows)
        EXPECT_EQ(timeline_x_of(r.tick, r.last), r.x) << r.tick << " of " << r.last;
}

TEST(Timeline, AClickAsksForTheTickUnderIt)
{
    struct row {
        int x;
        long last, tick;
    } rows[] = {
        {TIMELINE_BAR_LEFT, LAST, 0},
        {TIMELINE_BAR_RIGHT, LAST, LAST},
        {0, LAST, 0},                          // left of the bar, on the strip's text
        {639, LAST, LAST},                     // right of the bar
        {TIMELINE_BAR_LEFT + SPAN / 2, LAST, LAST / 2},
        {TIMELINE_BAR_LEFT + 1, 3, 1},         // fewer ticks than columns
        {TIMELINE_BAR_RIGHT - 1, 3, 3},
        {TIMELINE_BAR_LEFT + 100, 0, 0},
    };
    for (const row &r : rows)
        EXPECT_EQ(timeline_tick_at(r.x, r.last), r.tick) << "x " << r.x << " of " << r.last;
    // Every column leads back to itself.
    for (int x = TIMELINE_BAR_LEFT; x <= TIMELINE_BAR_RIGHT; x++)
        EXPECT_EQ(timeline_x_of(timeline_tick_at(x, LAST), LAST), x);
}

TEST(Timeline, TheStripIsTheBottomRows)
{
    EXPECT_TRUE(on_timeline(0, TIMELINE_TOP));
    EXPECT_TRUE(on_timeline(639, 479));
    EXPECT_FALSE(on_timeline(300, TIMELINE_TOP - 1));
    EXPECT_FALSE(on_timeline(300, 480));
    EXPECT_FALSE(on_timeline(-1, 470));
    EXPECT_FALSE(on_timeline(640, 470));
}

TEST(Timeline, ClockAndSpeedTexts)
{
    struct clock_row {
        long tick;
        const char *text;
    } clocks[] = {
        {0, "00:00"}, {49, "00:00"}, {50, "00:01"}, {50 * 59 + 49, "00:59"},
        {50 * 60, "01:00"}, {LAST, "30:00"}, {50 * 60 * 100 + 50 * 5, "100:05"},
    };
    for (const clock_row &r : clocks)
        EXPECT_EQ(clock_text(r.tick), r.text) << r.tick;
    struct speed_row {
        double speed;
        const char *text;
    } speeds[] = {{0.25, "0.25x"}, {0.5, "0.5x"}, {1, "1x"}, {16, "16x"}, {0, "max"}};
    for (const speed_row &r : speeds)
        EXPECT_EQ(speed_text(r.speed), r.text) << r.speed;
}

TEST(Timeline, MarkerJumps)
{
    const std::vector<timeline_marker> markers = {
        {100, MARK_HIT}, {100, MARK_KILL}, {250, MARK_DOCK}, {900, MARK_DESTROYED}};
    struct row {
        long tick, next, previous;
    } rows[] = {
        {0, 100, -1},
        {99, 100, -1},
        {100, 250, -1},     // two at one tick are one stop
        {101, 250, 100},
        {250, 900, 100},
        {900, -1, 250},
        {5000, -1, 900},
    };
    for (const row &r : rows) {
        EXPECT_EQ(next_marker_tick(markers, r.tick), r.next) << r.tick;
        EXPECT_EQ(previous_marker_tick(markers, r.tick), r.previous) << r.tick;
    }
    EXPECT_EQ(next_marker_tick({}, 0), -1);
    EXPECT_EQ(previous_marker_tick({}, 0), -1);
}

}  // namespace
