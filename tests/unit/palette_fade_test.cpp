// The palette fades stepped by a clock of the test's own: each takes the
// time it should, ends on the palette it fades to, and looks for a stop
// between every two of its steps, the end-of-game screen's fade too.
#include <gtest/gtest.h>

#include <allegro.h>

#include <cstring>
#include <string>

#include "shell/game_loop.h"
#include "shell/input.h"
#include "shell/palette_fade.h"
#include "tests/unit/loop_fixture.h"

namespace {

struct stopped {};

struct fake_clock_state {
    int retraces = 0;
    PALETTE shown;
    std::string log;        // S: a palette shown, A: a look for a stop
    int shows = 0;
    int stop_at_look = 0;   // the look (1, 2, ...) that finds a stop; 0: none
    int looks = 0;
    bool moved_back = false;   // a step went against the fade's direction
    int direction = 0;         // +1 brighter, -1 darker
};

fake_clock_state fake;

int fake_retraces() { return fake.retraces; }
void fake_read(RGB *palette) { std::memcpy(palette, fake.shown, sizeof fake.shown); }
void fake_show(const RGB *palette)
{
    for (int i = 0; i < PAL_SIZE; i++) {
        int change = palette[i].r - fake.shown[i].r;
        if (change * fake.direction < 0)
            fake.moved_back = true;
    }
    std::memcpy(fake.shown, palette, sizeof fake.shown);
    fake.log += 'S';
    fake.shows++;
}
void fake_wait() { fake.retraces++; }
void fake_answer()
{
    fake.log += 'A';
    if (++fake.looks == fake.stop_at_look)
        throw stopped{};
}

const fade_clock test_clock = {fake_retraces, fake_read, fake_show, fake_wait, fake_answer};

void fill(RGB *palette, int r, int g, int b)
{
    for (int i = 0; i < PAL_SIZE; i++)
        palette[i] = RGB{static_cast<unsigned char>(r), static_cast<unsigned char>(g),
                         static_cast<unsigned char>(b), 0};
}

bool same(const RGB *a, const RGB *b)
{
    for (int i = 0; i < PAL_SIZE; i++)
        if (a[i].r != b[i].r || a[i].g != b[i].g || a[i].b != b[i].b)
            return false;
    return true;
}

// A palette of many levels, with entries at the top and the bottom.
void title_like(RGB *palette)
{
    for (int i = 0; i < PAL_SIZE; i++)
        palette[i] = RGB{static_cast<unsigned char>(i % 64), static_cast<unsigned char>(63 - i % 64),
                         static_cast<unsigned char>(i / 4), 0};
}

enum fade_kind { IN, OUT, DOWN };

struct fade_case {
    const char *name;
    fade_kind kind;
    int speed;       // in and out
    int retraces;    // how long it takes
    int shows;       // the palettes it shows
};

class palette_fade : public ::testing::Test {
protected:
    void SetUp() override
    {
        fake = fake_clock_state();
        use_fade_clock(&test_clock);
    }
    void TearDown() override { use_fade_clock(nullptr); }

    // Starts the fade from where it starts, towards `to`.
    void run(const fade_case &c, RGB *to)
    {
        if (c.kind == IN) {
            fill(fake.shown, 0, 0, 0);
            title_like(to);
            fake.direction = 1;
            fade_in_answering_stops(to, c.speed);
        } else if (c.kind == OUT) {
            title_like(fake.shown);
            fill(to, 0, 0, 0);
            fake.direction = -1;
            fade_out_answering_stops(c.speed);
        } else {
            fill(fake.shown, 63, 63, 63);   // the flash's white
            title_like(to);
            fake.direction = -1;
            fade_down_answering_stops(to);
        }
    }
};

const fade_case fades[] = {
    // Speed 2 is the title's fade in: 64 retraces, about 0.9 s.
    {"in at speed 2", IN, 2, 64, 65},
    {"in at speed 6", IN, 6, 22, 23},
    {"in at speed 64", IN, 64, 2, 3},
    {"out at speed 6", OUT, 6, 22, 23},
    {"out at speed 1", OUT, 1, 128, 65},
    // From white, one step a component: 63 of them, then the one that
    // finds nothing left to lower.
    {"down from white", DOWN, 0, 0, 64},
};

}  // namespace

TEST_F(palette_fade, each_fade_takes_its_time_and_ends_on_its_palette)
{
    for (const fade_case &c : fades) {
        SCOPED_TRACE(c.name);
        SetUp();
        PALETTE to;
        run(c, to);
        EXPECT_TRUE(same(fake.shown, to));
        EXPECT_FALSE(fake.moved_back);
        EXPECT_EQ(c.retraces, fake.retraces);
        EXPECT_EQ(c.shows, fake.shows);
    }
}

TEST_F(palette_fade, every_step_is_followed_by_a_look_for_a_stop)
{
    for (const fade_case &c : fades) {
        SCOPED_TRACE(c.name);
        SetUp();
        PALETTE to;
        run(c, to);
        EXPECT_EQ(std::string::npos, fake.log.find("SS")) << fake.log;
    }
}

TEST_F(palette_fade, a_stop_found_ends_the_fade_at_that_step)
{
    for (const fade_case &c : fades) {
        SetUp();
        PALETTE to;
        run(c, to);
        const int all_looks = fake.looks;
        for (int look : {1, 2, all_looks / 2}) {
            SCOPED_TRACE(std::string(c.name) + ", look " + std::to_string(look));
            SetUp();
            fake.stop_at_look = look;
            EXPECT_THROW(run(c, to), stopped);
            EXPECT_GE(look, fake.shows);   // nothing more shown after the stop
            EXPECT_FALSE(same(fake.shown, to));
        }
    }
}

// The flash leaves the palette white when the ship is destroyed; the end
// screen brings the game's colours back from it, and a stop signal then is
// answered between two of its steps, not by the last-resort exit.
TEST_F(palette_fade, the_end_screen_answers_a_stop_during_its_fade)
{
    fake_game_data data;
    // Space held: a screen that did not look for the stop ends at once.
    input_feed([] { input_feed_key(KEY_SPACE, true); });
    ASSERT_TRUE(game_setup());
    fill(fake.shown, 63, 63, 63);
    fake.stop_at_look = 5;
    EXPECT_THROW(end_of_game_screen(), stopped);
    EXPECT_EQ(5, fake.shows);
    game_cleanup();
    input_feed(nullptr);
}
