// The world view and the status panel, checked on the pixels of the back
// buffer and on the rectangles recorded for the screen update.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "cockpit/screen_update.h"
#include "cockpit/sound_effects.h"
#include "cockpit/star_field.h"
#include "cockpit/world_view.h"
#include "core/game_data.h"
#include "shell/commands.h"
#include "core/datafile_ids.h"
#include "tests/unit/test_support.h"
#include "shell/game_loop.h"
#include "tests/unit/loop_fixture.h"
#include "world/events.h"
#include "world/game_state.h"
#include "world/player_ship.h"
#include "world/sprites.h"
#include "world/world.h"

namespace {

// A whole-pixel position, wrapping like every position in the world.
world_pos pixels(int p) { return static_cast<world_pos>(static_cast<std::uint32_t>(p) << PIXEL_SHIFT); }

bool same_rect(const dirty_rect &r, int x, int y, int w, int h)
{
    return r.x == x && r.y == y && r.w == w && r.h == h;
}

bool recorded(int x, int y, int w, int h)
{
    for (int i = 0; i < drawn_rects.count; i++)
        if (same_rect(drawn_rects.rects[i], x, y, w, h))
            return true;
    return false;
}

// A world of empty lists around a player at the origin, with the stars
// parked in the top-left corner so that pictures elsewhere stand alone.
class small_world : public ::testing::Test {
protected:
    fake_game_data data;

    void SetUp() override
    {
        game_world = new world;
        game_world->player = new playership(start_loadout, art.ship_thrust_images,
                                            art.ship_afterburner_images, art.ship_idle_images);
        game_world->player->x = game_world->player->y = 0;
        view_stars.seen_x = view_stars.seen_y = 0;
        for (int i = 0; i < STAR_COUNT; i++)
            view_stars.stars[i] = star_point{std::uint32_t(i) << PIXEL_SHIFT, 0};
        reset_cheats();
        game_world->message = nullptr;
        rect_list_clear(&drawn_rects);
        rect_list_clear(&update_rects);
    }

    void TearDown() override
    {
        delete game_world;
        game_world = nullptr;
        reset_cheats();
        rect_list_clear(&drawn_rects);
        rect_list_clear(&update_rects);
    }

    // A plain 20 x 20 picture in one colour, placed in the effect list.
    item *add_box(int px, int py, int colour)
    {
        BITMAP *picture = create_bitmap(20, 20);
        clear_to_color(picture, colour);
        pictures.push_back(picture);
        item *box = new item;
        box->image = picture;
        box->take_size_of(picture);
        list_add_at(game_world->effect_list, box, pixels(px), pixels(py));
        return box;
    }

    ~small_world() override
    {
        for (BITMAP *p : pictures)
            destroy_bitmap(p);
    }

    std::vector<BITMAP *> pictures;
};

}  // namespace

TEST_F(small_world, draw_item_culls_off_view_items_and_records_odd_sizes)
{
    item box;
    box.image = create_bitmap(20, 10);
    clear_to_color(box.image, 3);
    box.take_size_of(box.image);
    struct cull_case {
        int cx, cy;
        bool drawn;
    } cases[] = {
        {280, 240, true}, {570, 240, true},   // x = 560: at the edge, drawn (then clipped)
        {571, 240, false}, {-11, 240, true}, {-12, 240, false},   // x + w = 0 is still drawn
        {280, 485, true}, {280, 486, false}, {280, -6, true}, {280, -7, false},
    };
    for (const cull_case &c : cases) {
        rect_list_clear(&drawn_rects);
        draw_item(&box, back_buffer, c.cx, c.cy);
        EXPECT_EQ(drawn_rects.count, c.drawn ? 1 : 0) << c.cx << "," << c.cy;
        if (c.drawn && drawn_rects.count == 1) {
            EXPECT_TRUE(same_rect(drawn_rects.rects[0], c.cx - 10, c.cy - 5, 21, 11));
        }
    }
    destroy_bitmap(box.image);
}

TEST_F(small_world, draw_list_draws_each_object_at_its_nearest_copy)
{
    struct wrap_case {
        int px;            // pixels to the right of the player in the world
        bool drawn;
        int left;          // recorded left edge when drawn
    } cases[] = {
        {100, true, 370},     // 280 + 100 - 10
        {4095, true, 269},    // one pixel to the left
        {2000, false, 0},     // 2000 to the right: off the view
        {2100, false, 0},     // 1996 to the left: off the view
        {4096 - 291, true, -21},
        {4096 - 292, false, 0},
    };
    for (const wrap_case &c : cases) {
        add_box(c.px, 0, 5);
        rect_list_clear(&drawn_rects);
        draw_list(game_world->effect_list, back_buffer, game_world->player);
        EXPECT_EQ(drawn_rects.count, c.drawn ? 1 : 0) << c.px;
        if (c.drawn && drawn_rects.count == 1) {
            EXPECT_TRUE(same_rect(drawn_rects.rects[0], c.left, 230, 21, 21)) << c.px;
        }
        list_destroy(game_world->effect_list);
        game_world->effect_list = list_create();
    }
}

TEST_F(small_world, nothing_reaches_the_cockpit_column)
{
    draw_panel(*game_world);
    add_box(280 + 5, 0, 5);   // its right half lies over the panel column
    draw_world(screen, *game_world);
    EXPECT_EQ(count_colour(back_buffer, 555, 230, 559, 249, 5), 5 * 20);
    EXPECT_EQ(count_colour(back_buffer, 560, 0, 639, 479, 5), 0);
    EXPECT_EQ(back_buffer->cl, 0);
    EXPECT_EQ(back_buffer->cr, 640);   // the clip is left at the whole screen
}

TEST_F(small_world, draw_world_erases_last_frame_and_draws_stars_ship_and_texts)
{
    item *box = add_box(100, 100, 5);
    draw_world(screen, *game_world);
    EXPECT_EQ(getpixel(back_buffer, 380, 340), 5);
    EXPECT_EQ(getpixel(back_buffer, 3, 0), 135 + 3);                  // star 3
    EXPECT_TRUE(recorded(3, 0, 1, 1));
    EXPECT_EQ(getpixel(back_buffer, 280, 240), FAKE_SHIP_COLOUR);    // the ship at the centre
    EXPECT_TRUE(recorded(270, 230, 21, 21));

    box->x = 150 * PIXEL;   // moved away: its old place is black again
    view_stars.stars[3].y = 7 << PIXEL_SHIFT;
    draw_world(screen, *game_world);
    EXPECT_EQ(getpixel(back_buffer, 380, 340), 0);
    EXPECT_EQ(getpixel(back_buffer, 430, 340), 5);
    EXPECT_EQ(getpixel(back_buffer, 3, 0), 0);
    EXPECT_EQ(getpixel(back_buffer, 3, 7), 135 + 3);
}

TEST_F(small_world, a_destroyed_ship_is_not_drawn_and_cloak_covers_it)
{
    game_world->player->damage = 100;
    draw_world(screen, *game_world);
    EXPECT_EQ(getpixel(back_buffer, 280, 240), 0);
    EXPECT_FALSE(recorded(270, 230, 21, 21));

    game_world->player->damage = 0;
    game_world->cloak = -1;
    draw_world(screen, *game_world);
    EXPECT_EQ(getpixel(back_buffer, 280, 240), 0);
    EXPECT_EQ(getpixel(back_buffer, 272, 240), 0);
    EXPECT_EQ(getpixel(back_buffer, 271, 231), FAKE_SHIP_COLOUR);   // the ship's corners show
    EXPECT_EQ(getpixel(back_buffer, 289, 249), FAKE_SHIP_COLOUR);
}

TEST_F(small_world, cheat_notice_and_message_line)
{
    game_world->cheated = -1;
    game_world->message = "No planet within range";   // 22 characters
    draw_world(screen, *game_world);
    EXPECT_TRUE(recorded(0, 0, 48, 8));
    EXPECT_GT(count_colour(back_buffer, 0, 0, 47, 7, 32), 0);
    int x = (560 - 8 * 22) / 2;
    EXPECT_TRUE(recorded(x, 12, 8 * 22, 8));
    EXPECT_GT(count_colour(back_buffer, x, 12, x + 8 * 22 - 1, 19, 60), 0);
    EXPECT_EQ(count_colour(back_buffer, 0, 12, x - 1, 19, 60), 0);

    game_world->message = "abcdefghijklmnopqrst";   // 20 characters: (560 - 160) / 2
    draw_world(screen, *game_world);
    EXPECT_TRUE(recorded(200, 12, 160, 8));
}

TEST_F(small_world, panel_shows_values_in_place)
{
    game_world->player->gear.money = 1000;
    game_world->player->gear.cargo = 30;
    draw_panel(*game_world);
    BITMAP *want = create_bitmap(80, 8);
    struct line_case {
        int y;
        const char *text;
    } cases[] = {{81, "$1000"}, {92, "carg:30%"}, {103, "damg:0%"}, {114, "shld:0"}};
    for (const line_case &c : cases) {
        clear_to_color(want, FAKE_PANEL_COLOUR);
        textout_ex(want, font, c.text, 6, 0, 234, -1);
        bool same = true;
        for (int y = 0; y < 8; y++)
            for (int x = 0; x < 80; x++)
                same = same && getpixel(back_buffer, 560 + x, c.y + y) == getpixel(want, x, y);
        EXPECT_TRUE(same) << c.text;
    }
    destroy_bitmap(want);
    // The panel leaves the radar frame above it alone.
    EXPECT_EQ(count_colour(back_buffer, 560, 0, 639, 74, FAKE_PANEL_COLOUR), 0);
}

// With the game's own font and panel picture, every panel line at its widest
// keeps as much black to the right of its text as to the left: three columns
// before the frame of the panel's text screen (x 563 to 638).
TEST(panel_texts, every_line_ends_three_columns_inside_the_text_screen)
{
    require_game_data();
    void *real_font = art.data[DAT_SMALL_FONT].dat;
    void *real_panel = art.data[DAT_STATUS_PANEL].dat;
    fake_game_data data;
    art.data[DAT_SMALL_FONT].dat = real_font;
    art.data[DAT_STATUS_PANEL].dat = real_panel;
    world_on_screen on_screen;
    game_world->player = new playership(start_loadout, art.ship_thrust_images, art.ship_afterburner_images,
                                        art.ship_idle_images);
    game_world->player->gear.money = 9999999;
    game_world->player->gear.cargo = game_world->player->damage = 100;
    game_world->player->gear.shields = 99;
    game_world->player->gear.has_proton_gun = game_world->player->gear.has_matter_cannon = -1;
    for (int weapon : {3, 4, 5}) {
        SCOPED_TRACE(weapon);
        game_world->player->gear.missiles = game_world->player->gear.torpedoes = game_world->player->gear.mines = 99;
        game_world->player->weapon = weapon;
        clear(back_buffer);
        draw_panel(*game_world);
        int rightmost = 0, leftmost = 640;
        for (int y = 81; y < 199; y++)
            for (int x = 560; x < 640; x++)
                if (getpixel(back_buffer, x, y) == 234) {
                    rightmost = std::max(rightmost, x);
                    leftmost = std::min(leftmost, x);
                }
        EXPECT_EQ(leftmost, 566);
        EXPECT_LE(rightmost, 635);
    }
    for (int owned : {0, -1}) {
        game_world->player->gear.has_proton_gun = game_world->player->gear.has_matter_cannon = owned;
        game_world->player->gear.missiles = game_world->player->gear.torpedoes = game_world->player->gear.mines = owned ? 1 : 0;
        game_world->player->weapon = 0;
        clear(back_buffer);
        draw_panel(*game_world);
        EXPECT_EQ(count_colour(back_buffer, 636, 81, 639, 198, owned ? 234 : 240), 0);
    }
}

TEST_F(small_world, panel_colours_owned_and_missing_weapons)
{
    struct weapon_line {
        int y;
        int loadout::*owned;
    } lines[] = {
        {136, &loadout::has_proton_gun}, {147, &loadout::has_matter_cannon},
        {158, &loadout::missiles}, {169, &loadout::torpedoes}, {180, &loadout::mines},
    };
    for (int owned : {0, -1, 3}) {
        for (const weapon_line &l : lines)
            game_world->player->gear.*l.owned = owned;
        draw_panel(*game_world);
        int ink = owned ? 234 : 240;
        int other = owned ? 240 : 234;
        for (const weapon_line &l : lines) {
            EXPECT_GT(count_colour(back_buffer, 566, l.y, 639, l.y + 7, ink), 0) << l.y;
            EXPECT_EQ(count_colour(back_buffer, 566, l.y, 639, l.y + 7, other), 0) << l.y;
        }
        EXPECT_GT(count_colour(back_buffer, 566, 125, 639, 132, 234), 0);   // the laser: always
    }
}

TEST_F(small_world, selection_dots_and_the_ammo_line)
{
    // Everything owned, so every line is in the same ink and only the dots
    // tell the selected line from the others.
    game_world->player->gear.has_proton_gun = game_world->player->gear.has_matter_cannon = -1;
    game_world->player->gear.missiles = 7;
    game_world->player->gear.torpedoes = 8;
    game_world->player->gear.mines = 9;
    for (int weapon = 0; weapon < 6; weapon++) {
        game_world->player->weapon = weapon;
        draw_panel(*game_world);
        int dot_ink[6];
        for (int n = 0; n < 6; n++)
            dot_ink[n] = count_colour(back_buffer, 575, 126 + 11 * n, 579, 131 + 11 * n, 234);
        EXPECT_EQ(getpixel(back_buffer, 577, 128 + 11 * weapon), 234);
        for (int n = 0; n < 6; n++) {
            if (n != weapon) {
                EXPECT_GT(dot_ink[weapon], dot_ink[n]) << weapon << " " << n;
            }
        }
        int ammo_ink = count_colour(back_buffer, 560, 191, 639, 198, 234);
        EXPECT_EQ(ammo_ink > 0, weapon >= 3) << weapon;
    }
}

// The world says the panel changed; playing its events marks the panel,
// and drawing redraws it and clears the mark.
TEST_F(small_world, dirty_panel_is_redrawn_and_copied_once)
{
    panel_dirty = 0;
    emit_panel_change(*game_world);
    play_world_events(*game_world);
    ASSERT_EQ(panel_dirty, -1);
    game_world->player->gear.money = 4321;
    draw_world(screen, *game_world);
    EXPECT_EQ(panel_dirty, 0);
    EXPECT_GT(count_colour(screen, 560, 81, 639, 88, 234), 0);
    EXPECT_GT(count_colour(screen, 560, 200, 639, 479, FAKE_PANEL_COLOUR), 0);

    clear(screen);
    draw_world(screen, *game_world);   // not dirty: the panel on the screen is left alone
    EXPECT_EQ(count_colour(screen, 560, 75, 639, 479, FAKE_PANEL_COLOUR), 0);
}

TEST(erase_dirty, fills_pixels_and_boxes_with_black_and_skips_empty_ones)
{
    BITMAP *b = create_bitmap(50, 50);
    clear_to_color(b, 4);
    rect_list l;
    rect_list_add(&l, 1, 1, 1, 1);
    rect_list_add(&l, 10, 10, 5, 3);
    rect_list merged;   // as merging leaves them: used-up and empty entries kept
    rect_list_assign(&merged, &l);
    merged.rects[0] = dirty_rect{30, 30, 0, 6};
    erase_dirty(&merged, b);
    EXPECT_EQ(count_colour(b, 0, 0, 49, 49, 0), 15);
    rect_list_free(&merged);
    erase_dirty(&l, b);
    EXPECT_EQ(count_colour(b, 0, 0, 49, 49, 0), 1 + 15);
    EXPECT_EQ(getpixel(b, 1, 1), 0);
    EXPECT_EQ(count_colour(b, 10, 10, 14, 12, 0), 15);
    rect_list_free(&l);
    destroy_bitmap(b);
}
