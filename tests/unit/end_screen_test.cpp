// The end-of-game picture, drawn on any bitmap.
#include <gtest/gtest.h>

#include <allegro.h>

#include "cockpit/end_screen.h"
#include "cockpit/screen_update.h"
#include "core/random.h"
#include "shell/game_loop.h"
#include "tests/unit/loop_fixture.h"
#include "tests/unit/test_support.h"
#include "world/player_ship.h"

namespace {

TEST(end_screen, shows_kills_and_money_on_its_bitmap_with_three_draws_a_star)
{
    require_game_data();
    BITMAP *saved_back_buffer = back_buffer;
    // The global back buffer is swapped for one of the test's own. The old pointer is kept first
    // so that it can be put back at the end.
    back_buffer = create_bitmap(SCREEN_WIDTH, SCREEN_HEIGHT);
    BITMAP *shown = create_bitmap(SCREEN_WIDTH, SCREEN_HEIGHT);
    clear(shown);
    playership ship(start_loadout, nullptr, nullptr, nullptr);
    ship.kills = 7;
    ship.gear.money = 4321;

    program_random = random_generator{};
    // Drawing 3 x 48 = 144 numbers by hand gives the state the generator should end in. The
    // picture then starts from the same fresh generator, so one draw more or fewer leaves a
    // different state.
    for (int i = 0; i < 3 * 48; i++)
        game_random(program_random);
    std::uint64_t after_the_stars = carried_state_now().random;
    program_random = random_generator{};
    draw_end_screen(shown, ship, program_random);
    EXPECT_EQ(carried_state_now().random, after_the_stars);

    // "Kills:" and "Money:" at a third of the width, their values 64 further.
    const int text = 160, left = SCREEN_WIDTH / 3, kills_y = SCREEN_HEIGHT / 2 + 32;
    EXPECT_GT(count_colour(shown, left, kills_y, left + 60, kills_y + 15, text), 0);
    EXPECT_GT(count_colour(shown, left + 64, kills_y, left + 100, kills_y + 15, text), 0);
    EXPECT_GT(count_colour(shown, left, kills_y + 32, left + 60, kills_y + 47, text), 0);
    // This box reaches further right than the one for kills, because "$4321" has five characters
    // where "7" has one.
    EXPECT_GT(count_colour(shown, left + 64, kills_y + 32, left + 140, kills_y + 47, text), 0);

    destroy_bitmap(shown);
    destroy_bitmap(back_buffer);
    back_buffer = saved_back_buffer;
}

}
