// What the keys held on the title screen ask for.
#include <gtest/gtest.h>

#include <vector>

#include "shell/input.h"
#include "shell/title_screen.h"

namespace {
// Holds the keys and joystick controls of each table row and checks the choice read_title_keys
// makes of them. no_feed is installed as the input feed and does nothing, so only what a row
// presses counts as held.
void no_feed() {}

TEST(title_keys, held_states_choose_play_or_quit)
{
    struct case_ {
        std::vector<int> keys;
        std::vector<joy_control> joystick;
        title_choice choice;
    } cases[] = {
        {{}, {}, TITLE_WAITING},
        {{KEY_ESC}, {}, TITLE_QUIT},
        {{KEY_SPACE}, {}, TITLE_PLAY},
        {{KEY_ENTER}, {}, TITLE_PLAY},
        {{}, {JOY_BUTTON0}, TITLE_PLAY},
        {{}, {JOY_BUTTON1}, TITLE_WAITING},
        {{KEY_P, KEY_B}, {JOY_LEFT}, TITLE_WAITING},
        {{KEY_SPACE, KEY_ESC}, {}, TITLE_QUIT},   // Esc is tested first
        {{KEY_ESC}, {JOY_BUTTON0}, TITLE_QUIT},
    };
    input_feed(no_feed);
    int n = 0;
    for (const case_ &c : cases) {
        // Held states last until they are released, so the row before would otherwise leak into
        // this one.
        input_feed_release_all();
        for (int k : c.keys)
            input_feed_key(k, true);
        for (joy_control j : c.joystick)
            input_feed_joy(j, true);
        EXPECT_EQ(read_title_keys(), c.choice) << "case " << n++;
    }
    input_feed(nullptr);
}
}
