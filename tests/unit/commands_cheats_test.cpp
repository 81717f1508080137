// The three cheat words, fed one typed character at a time.
#include <gtest/gtest.h>

#include <string>

#include "cockpit/world_view.h"
#include "shell/commands.h"
#include "shell/game_loop.h"
#include "tests/unit/test_support.h"
#include "world/game_state.h"
#include "world/player_ship.h"
#include "world/sprites.h"
#include "world/world.h"

namespace {
// Types words into match_cheat_character one character at a time and compares what comes back, and
// what changes in game_world, with the expected result. The matcher remembers its place in each
// word between calls, so every test starts with reset_cheats, or letters from an earlier sequence
// would count towards the next. Two of the words toggle a flag that is -1 when on. The third shows
// up in the returned bits, the player's money and panel_dirty instead.
struct cheat_case {
    const char *typed;
    int cloak, invulnerable, cheated;
    int gold;   // "goldrushes" completed at least once
};

const cheat_case cases[] = {
    {"", 0, 0, 0, 0},
    {"cloaky", -1, 0, -1, 0},
    {"cloakycloaky", 0, 0, -1, 0},                 // a second time switches it off, "cheat!" stays
    {"bravepilots", 0, -1, -1, 0},
    {"bravepilotsbravepilots", 0, 0, -1, 0},
    {"goldrushes", 0, 0, -1, -1},
    {"ccloaky", 0, 0, 0, 0},                       // a wrong letter is not retried as the first
    {"cloacloaky", 0, 0, 0, 0},
    {"cloakxcloaky", -1, 0, -1, 0},                // typed again from its first letter: works
    {"Cloaky", 0, 0, 0, 0},                        // exact case
    {"CLOAKY", 0, 0, 0, 0},
    {"cloakY", 0, 0, 0, 0},
    {"goldrushe", 0, 0, 0, 0},
    {"xgoldrushesx", 0, 0, -1, -1},
    {"gold rushes", 0, 0, 0, 0},
    {"bcloakyravepilots", -1, 0, -1, 0},           // words do not wait for each other
    {"cloakybravepilotsgoldrushes", -1, -1, -1, -1},
    {"brave\rpilots", 0, 0, 0, 0},
};

playership *make_player()
{
    require_sprites();
    return new playership(start_loadout, art.ship_thrust_images, art.ship_afterburner_images, art.ship_idle_images);
}

TEST(commands_cheats, typed_sequences)
{
    world_on_screen on_screen;
    game_world->player = make_player();
    for (const cheat_case &c : cases) {
        reset_cheats();
        // One ship serves all rows, so the money and panel_dirty are set afresh here. Otherwise
        // the effects of a "goldrushes" row would still be there for the rows after it.
        game_world->player->gear.money = 1234;
        panel_dirty = 0;
        // Gathers the results of all characters. In "xgoldrushesx" the word is complete one
        // character before the end, so the last result alone would not tell.
        int completed = 0;
        for (const char *p = c.typed; *p; p++)
            completed |= match_cheat_character(static_cast<unsigned char>(*p));
        const std::string where = std::string("typed \"") + c.typed + "\"";
        EXPECT_EQ(game_world->cloak, c.cloak) << where;
        EXPECT_EQ(game_world->invulnerable, c.invulnerable) << where;
        EXPECT_EQ(game_world->cheated, c.cheated) << where;
        EXPECT_EQ((completed & CHEAT_GOLD) != 0, c.gold != 0) << where;
        // The money is set, not added to: starting from 1234 it must become 100000, not 101234.
        EXPECT_EQ(game_world->player->gear.money, c.gold ? 100000 : 1234) << where;
        EXPECT_EQ(panel_dirty != 0, c.gold != 0) << where;
    }
    reset_cheats();
}

TEST(commands_cheats, reset_forgets_half_typed_words)
{
    world_on_screen on_screen;
    reset_cheats();
    for (char ch : std::string("cloak"))
        match_cheat_character(ch);
    reset_cheats();
    // Had the five letters survived the reset, this one would complete "cloaky" and return a bit.
    EXPECT_EQ(match_cheat_character('y'), 0);
    EXPECT_EQ(game_world->cloak, 0);
}

TEST(commands_cheats, key_codes_without_a_character_break_a_word)
{
    world_on_screen on_screen;
    reset_cheats();
    for (char ch : std::string("cloa"))
        match_cheat_character(ch);
    // If the zero were skipped instead of compared, "cloa" and "ky" would join up and switch the
    // cloak on.
    match_cheat_character(0);   // an arrow key gives no character
    for (char ch : std::string("ky"))
        match_cheat_character(ch);
    EXPECT_EQ(game_world->cloak, 0);
}

TEST(commands_cheats, goldrushes_without_a_ship_only_marks_the_cheat)
{
    world_on_screen on_screen;
    reset_cheats();
    ASSERT_EQ(game_world->player, nullptr);
    int completed = 0;
    for (char ch : std::string("goldrushes"))
        completed |= match_cheat_character(ch);
    // Compared whole, so no other cheat's bit may be set. With a null player there is no money to
    // change, yet the word must still be recognised.
    EXPECT_EQ(completed, CHEAT_GOLD);
    EXPECT_EQ(game_world->cheated, -1);
    reset_cheats();
}
}
