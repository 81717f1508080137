/*
 * Builds a fresh world and ship around each test and drives them by fed input instead of a real
 * keyboard. SetUp fills gaps in the shared art before it makes the ship, and TearDown deletes the
 * world before it frees any picture. In between, hold changes the fed keys and fly turns them into
 * controls for the ship, tick by tick.
 */
#include "tests/unit/player_fixture.h"

#include "cockpit/screen_update.h"
#include "core/random.h"
#include "shell/commands.h"
#include "shell/game_loop.h"
#include "shell/input.h"
#include "world/controls.h"
#include "world/events.h"
#include "world/game_state.h"
#include "world/object_list.h"
#include "world/sprites.h"

// Static, so one record serves all tests; SetUp empties it to keep them apart.
emitted_sounds flight_world::heard;

namespace {
// Deliberately empty: a feed that changes nothing leaves the keys as hold last set them.
void keep_fed_state() {}
}

// The 32 images at 1 << 3 steps each make 256 steps, and half_step is half of one image's 8. The
// caller must release the table with free_test_table.
rotation_table *make_test_table(int w, int h, int colour)
{
    rotation_table *table = new rotation_table;
    table->count = 32;
    table->shift = 3;
    table->half_step = 4;
    table->images = new BITMAP *[32];
    for (int i = 0; i < 32; i++) {
        table->images[i] = create_bitmap_ex(8, w, h);
        clear_to_color(table->images[i], 0);
        circlefill(table->images[i], w / 2, h / 2, (w < h ? w : h) / 2 - 1, colour);
    }
    return table;
}

void free_test_table(rotation_table *table)
{
    for (int i = 0; i < table->count; i++)
        destroy_bitmap(table->images[i]);
    delete[] table->images;
    delete table;
}

void flight_world::SetUp()
{
    for (int w = 0; w < WEAPON_COUNT; w++) {
        saved_projectiles[w] = art.projectile_images[w];
        saved_radius[w] = art.projectile_radius[w];
        if (!art.projectile_images[w]) {
            own_tables.push_back(art.projectile_images[w] = make_test_table(6, 6, 50 + w));
            art.projectile_radius[w] = 3;
        }
    }
    saved_treasure = art.treasure_images;
    saved_treasure_radius = art.treasure_radius;
    if (!art.treasure_images) {
        own_tables.push_back(art.treasure_images = make_test_table(10, 10, 60));
        art.treasure_radius = 5;
    }
    saved_explosions = art.explosion_frames;
    if (!art.explosion_frames) {
        own_explosions = new BITMAP *[EXPLOSION_FRAMES];
        for (int i = 0; i < EXPLOSION_FRAMES; i++) {
            own_explosions[i] = create_bitmap_ex(8, 8, 8);
            // Colours start at 1, so no frame is filled with 0.
            clear_to_color(own_explosions[i], i + 1);
        }
        art.explosion_frames = own_explosions;
    }
    idle = make_test_table(16, 16, 70);
    thrust = make_test_table(16, 16, 71);
    afterburner = make_test_table(16, 16, 72);

    game_world = new world;
    input_feed(keep_fed_state);
    heard.clear();
    flash = 0;
    ship = new playership(start_loadout, thrust, afterburner, idle);
    game_world->player = ship;
}

void flight_world::TearDown()
{
    // The ship goes with its world, so it is not deleted separately. This comes first because the
    // ship was built on the tables freed below.
    delete game_world;
    game_world = nullptr;
    ship = nullptr;
    input_feed(nullptr);
    flash = 0;

    free_test_table(idle);
    free_test_table(thrust);
    free_test_table(afterburner);
    for (int w = 0; w < WEAPON_COUNT; w++) {
        art.projectile_images[w] = saved_projectiles[w];
        art.projectile_radius[w] = saved_radius[w];
    }
    art.treasure_images = saved_treasure;
    art.treasure_radius = saved_treasure_radius;
    art.explosion_frames = saved_explosions;
    for (rotation_table *t : own_tables)
        free_test_table(t);
    if (own_explosions) {
        for (int i = 0; i < EXPLOSION_FRAMES; i++)
            destroy_bitmap(own_explosions[i]);
        delete[] own_explosions;
    }
}

// The controls follow at once, as if a pass had just begun.
void flight_world::hold(int scancode, bool down)
{
    input_feed_key(scancode, down);
    held = read_controls();
}

void flight_world::hold_joy(joy_control control, bool down)
{
    input_feed_joy(control, down);
    held = read_controls();
}

void flight_world::fly(int ticks)
{
    for (int i = 0; i < ticks; i++) {
        input_refresh();
        held = read_controls();
        ship->fly(*game_world, held);
    }
}

int flight_world::heard_count(int object)
{
    int n = 0;
    for (const heard_effect &e : heard.list())
        n += e.object == object;
    return n;
}
