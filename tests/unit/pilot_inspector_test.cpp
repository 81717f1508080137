// The pilot inspector draws over the world view and changes nothing else.
#include <gtest/gtest.h>

#include <vector>

#include "cockpit/pilot_inspector.h"
#include "cockpit/screen_update.h"
#include "core/game_data.h"
#include "core/random.h"
#include "core/screen_geometry.h"
#include "shell/game_loop.h"
#include "shell/headless.h"
#include "shell/state_hash.h"
#include "tests/unit/test_support.h"
#include "world/game_state.h"
#include "world/player_ship.h"
#include "world/projectiles.h"
#include "world/sensing_ship.h"
#include "world/world.h"

#include <algorithm>

namespace {

class inspected_game : public ::testing::Test {
protected:
    void SetUp() override
    {
        require_sprites();
        ASSERT_TRUE(headless_start(nullptr));
        headless_use_preset(3);
    }
    void TearDown() override { headless_stop(); }
};

enum { PASSES = 300, TICKS_PER_PASS = 2 };

enum { BOX_W = 166, BOX_MAX_H = 240 };

// Outside both lower corners, where the box may stand.
bool outside_the_box(int x, int y)
{
    return y < back_buffer->h - BOX_MAX_H || (x >= BOX_W && x < WORLD_VIEW_WIDTH - BOX_W);
}

// Pixels of a colour in the world view of the back buffer, the box's
// corners left out.
int count_beside_the_box(int colour)
{
    int n = 0;
    for (int y = 0; y < back_buffer->h; y++)
        for (int x = 0; x < WORLD_VIEW_WIDTH; x++)
            n += outside_the_box(x, y) && getpixel(back_buffer, x, y) == colour;
    return n;
}

// The legend's swatch k (two to a row, three rows at the foot of the box)
// shows its colour, in one of the two corners.
bool swatch_shown(int k, int colour)
{
    for (int left : {0, WORLD_VIEW_WIDTH - BOX_W})
        if (getpixel(back_buffer, left + 5 + (k % 2) * 83, back_buffer->h - 27 + (k / 2) * 9)
            == colour)
            return true;
    return false;
}

struct played {
    std::vector<std::uint64_t> hashes;   // after every pass
    std::vector<int> shown;              // inspector_shown() after every pass
};

// The same game from the same generator, with keys typed at given passes.
played play(const carried_state &start, const std::vector<std::pair<int, int>> &typed)
{
    played p;
    restore_carried_state(start);
    EXPECT_TRUE(headless_begin_game());
    headless_hold(KEY_UP, true);
    headless_hold(KEY_SPACE, true);
    for (int pass = 0; pass < PASSES; pass++) {
        for (const auto &t : typed)
            if (t.first == pass)
                headless_type(t.second << 8);
        headless_hold(KEY_LEFT, pass % 50 < 10);
        if (!headless_pass(TICKS_PER_PASS))
            break;
        p.hashes.push_back(world_state_hash());
        p.shown.push_back(inspector_shown());
    }
    headless_end_game();
    return p;
}

TEST_F(inspected_game, the_game_plays_the_same_with_the_inspector_toggled)
{
    carried_state start = carried_state_now();
    played plain = play(start, {});
    played inspected = play(start, {{20, KEY_F1}, {60, KEY_TAB}, {61, KEY_TAB}, {120, KEY_F1},
                             {150, KEY_F1}, {151, KEY_TAB}});
    ASSERT_EQ(plain.hashes.size(), static_cast<std::size_t>(PASSES));
    EXPECT_EQ(plain.hashes, inspected.hashes);
    EXPECT_FALSE(inspected.shown[19]);
    EXPECT_TRUE(inspected.shown[20]);
    EXPECT_TRUE(inspected.shown[119]);
    EXPECT_FALSE(inspected.shown[120]);
    EXPECT_TRUE(inspected.shown[PASSES - 1]);
}

// The world view of a bitmap (the back buffer or the screen), row by row.
std::vector<int> view_of(BITMAP *bitmap)
{
    std::vector<int> pixels;
    for (int y = 0; y < bitmap->h; y++)
        for (int x = 0; x < WORLD_VIEW_WIDTH; x++)
            pixels.push_back(getpixel(bitmap, x, y));
    return pixels;
}

// The enemies in the world view, nearest to the player's ship first: the
// order the inspector watches them in.
std::vector<item *> enemies_in_view()
{
    std::vector<std::pair<long long, item *>> found;
    for (int i = 0; i < game_world->enemy_list->count; i++) {
        item *e = game_world->enemy_list->items[i];
        long long dx = wrap_diff(e->x, game_world->player->x) >> PIXEL_SHIFT;
        long long dy = wrap_diff(e->y, game_world->player->y) >> PIXEL_SHIFT;
        if (dx + WORLD_VIEW_WIDTH / 2 >= 0 && dx + WORLD_VIEW_WIDTH / 2 < WORLD_VIEW_WIDTH &&
            dy + SCREEN_HEIGHT / 2 >= 0 && dy + SCREEN_HEIGHT / 2 < SCREEN_HEIGHT)
            found.push_back({dx * dx + dy * dy, e});
    }
    std::stable_sort(found.begin(), found.end(),
                     [](const auto &a, const auto &b) { return a.first < b.first; });
    std::vector<item *> in_view;
    for (const auto &f : found)
        in_view.push_back(f.second);
    return in_view;
}

// A game standing still (passes without ticks) with the inspector shown.
void start_inspecting()
{
    program_random.state = 0x5eed;
    ASSERT_TRUE(headless_begin_game());
    for (int pass = 0; pass < 5; pass++)
        ASSERT_TRUE(headless_pass(TICKS_PER_PASS));
    // Two enemies brought into view; with no ticks nothing moves them on.
    ASSERT_GE(game_world->enemy_list->count, 2);
    game_world->enemy_list->items[0]->x = game_world->player->x + 100 * PIXEL;
    game_world->enemy_list->items[0]->y = game_world->player->y + 60 * PIXEL;
    game_world->enemy_list->items[1]->x = game_world->player->x - 150 * PIXEL;
    game_world->enemy_list->items[1]->y = game_world->player->y - 90 * PIXEL;
    headless_type(KEY_F1 << 8);
    ASSERT_TRUE(headless_pass(0));
    ASSERT_TRUE(headless_pass(0));
    ASSERT_TRUE(inspector_shown());
}

TEST_F(inspected_game, tab_moves_on_to_the_next_ship_in_view)
{
    start_inspecting();
    ASSERT_GE(enemies_in_view().size(), 2u);
    std::vector<int> first = view_of(back_buffer);
    ASSERT_TRUE(headless_pass(0));
    ASSERT_EQ(view_of(back_buffer), first);   // standing still, it draws the same
    headless_type(KEY_TAB << 8);
    ASSERT_TRUE(headless_pass(0));
    ASSERT_TRUE(headless_pass(0));
    EXPECT_NE(view_of(back_buffer), first);
    headless_end_game();
}

// A laser shot some way from the watched ship: its line runs there unless
// the shot is the ship's own, which its sensors do not see.
TEST_F(inspected_game, the_laser_line_never_goes_to_the_ships_own_shot)
{
    for (bool own : {true, false}) {
        SCOPED_TRACE(own ? "its own shot" : "the player's shot");
        start_inspecting();
        ASSERT_EQ(0, game_world->projectile_list->count);
        item *watched = enemies_in_view().at(0);
        long long dx = wrap_diff(watched->x, game_world->player->x) >> PIXEL_SHIFT;
        // On the far side of the player's ship from the watched one.
        world_pos x = game_world->player->x + (dx > 0 ? -120 : 120) * PIXEL;
        int before = count_beside_the_box(INSPECT_LASER);
        list_add_at(game_world->projectile_list, new laser(*game_world, 0, 0, 0, own ? watched : game_world->player), x, game_world->player->y);
        // One step: the shot search runs on every one, and the line shows
        // what it chose.
        ASSERT_TRUE(headless_pass(1));
        ASSERT_TRUE(headless_pass(0));
        int added = count_beside_the_box(INSPECT_LASER) - before;
        if (own)
            EXPECT_LT(added, 20);
        else
            EXPECT_GT(added, 60);
        headless_end_game();
    }
}

TEST_F(inspected_game, shown_it_draws_its_lines_and_box_and_hidden_it_leaves_no_trace)
{
    program_random.state = 0x5eed;
    ASSERT_TRUE(headless_begin_game());
    for (int pass = 0; pass < 5; pass++)
        ASSERT_TRUE(headless_pass(TICKS_PER_PASS));
    // Passes without ticks from here on: the world stands still.
    ASSERT_TRUE(headless_pass(0));
    std::vector<int> drawn = view_of(back_buffer), shown_on_screen = view_of(headless_display());
    const int legend[] = {INSPECT_TREASURE, INSPECT_PLANET, INSPECT_SHIP, INSPECT_PLAYER,
                          INSPECT_LASER, INSPECT_MISSILE};

    // Keys are read at the end of a pass: the next one draws with them.
    headless_type(KEY_F1 << 8);
    ASSERT_TRUE(headless_pass(0));
    ASSERT_TRUE(inspector_shown());
    ASSERT_TRUE(headless_pass(0));
    for (int k = 0; k < 6; k++)
        EXPECT_TRUE(swatch_shown(k, legend[k])) << "colour " << legend[k];
    EXPECT_NE(view_of(headless_display()), shown_on_screen);

    headless_type(KEY_F1 << 8);
    ASSERT_TRUE(headless_pass(0));
    ASSERT_FALSE(inspector_shown());
    ASSERT_TRUE(headless_pass(0));
    EXPECT_EQ(view_of(back_buffer), drawn);
    EXPECT_EQ(view_of(headless_display()), shown_on_screen);

    // The lines go where the watched ship's searches found things: four
    // steps, and every search has run for it; the line to the player's ship
    // runs into the middle of the view. With the ship's record cleared none
    // is drawn: nothing is chosen again from the lists.
    headless_type(KEY_F1 << 8);
    ASSERT_TRUE(headless_pass(0));
    for (int step = 0; step < 4; step++)
        ASSERT_TRUE(headless_pass(1));
    ASSERT_TRUE(headless_pass(0));
    int with_lines = count_beside_the_box(INSPECT_PLAYER);
    int watched = 0;
    for (int i = 0; i < game_world->enemy_list->count; i++)
        if (sensed_place *places = static_cast<sensing_ship *>(game_world->enemy_list->items[i])->sensed) {
            watched++;
            for (int k = 0; k < SENSED_THINGS; k++)
                places[k].seen = false;
        }
    EXPECT_EQ(watched, 1);
    ASSERT_TRUE(headless_pass(0));
    EXPECT_GT(with_lines, count_beside_the_box(INSPECT_PLAYER) + 20);
    headless_end_game();
}

}  // namespace
