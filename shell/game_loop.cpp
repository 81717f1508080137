#include "shell/game_loop.h"

#include <allegro.h>

#include "cockpit/end_screen.h"
#include "cockpit/music.h"
#include "cockpit/pilot_inspector.h"
#include "cockpit/radar.h"
#include "cockpit/screen_update.h"
#include "cockpit/sound_effects.h"
#include "cockpit/star_field.h"
#include "cockpit/world_view.h"
#include "core/game_data.h"
#include "pilots/alien.h"
#include "pilots/gene.h"
#include "shell/commands.h"
#include "shell/display.h"
#include "shell/input.h"
#include "shell/palette_fade.h"
#include "shell/pilot_dialog.h"
#include "world/controls.h"
#include "world/game_state.h"
#include "world/planet.h"
#include "world/player_ship.h"
#include "world/sprites.h"
#include "world/world.h"
#include "world/world_step.h"

std::atomic<int> pending_ticks{0};
std::atomic<int> frozen{0};

int (*pilot_chooser)(gene_pool *pool) = choose_pilot;
void (*pass_watcher)(int n) = nullptr;

world *game_world = nullptr;
random_generator program_random;
carried_counters program_counters;
int quit_requested = 0;

namespace {

enum {
    PLANET_COUNT = 32,
    ENEMY_TARGET = 16,          // the enemy list is topped up while it holds 15 or fewer
    RADAR_REFRESH_STEPS = 8,    // the radar is copied after every ninth world step
    RADAR_X_FROM_RIGHT = 72,
    RADAR_Y = 8,
    RADAR_SIZE = 64,
};

gene_pool *pool = nullptr;
bool world_holds_state = false;   // the running world has the generator and the counters

// What the last pass left that a pass with no tick would show or do: the
// message it drew (one set since would be drawn, or one gone erased) and
// whether it took a typed character (a cheat word or the inspector may have
// changed the picture, and the next character waits).
const char *shown_message = nullptr;
bool took_a_character = false;

void add_enemy(world &w)
{
    list_add_random(w, w.enemy_list, new alien(w, pool), w.player);
}

void wait_while_held(int k1, int k2)
{
    for (;;) {
        input_refresh();
        if (!key_held(k1) && !key_held(k2))
            return;
        input_wait();
    }
}

void wait_until_held(int k1, int k2)
{
    for (;;) {
        input_refresh();
        if (key_held(k1) || key_held(k2))
            return;
        input_wait();
    }
}

// More than 32 ticks between two passes: rather than simulate a huge step
// the game gives up with an apology.
void too_slow_stop()
{
    clear(game_screen());
    static const char *const lines[] = {
        "Look mate, I'm sorry but this just",
        "isn't working. I'm doing my best,",
        "but your computer is too slow.",
        "Sorry and all that.",
    };
    for (int i = 0; i < 4; i++)
        textout_ex(game_screen(), font, lines[i], 16, 20 + 10 * i, 255, 0);
    wait_while_held(KEY_SPACE, KEY_ENTER);
    wait_until_held(KEY_SPACE, KEY_ENTER);
    typed_clear();
}

void refresh_radar()
{
    int x = SCREEN_WIDTH - RADAR_X_FROM_RIGHT;
    draw_radar(*game_world);
    blit(back_buffer, game_screen(), x, RADAR_Y, x, RADAR_Y, RADAR_SIZE, RADAR_SIZE);
    game_world->carried.radar_age = 0;
}

}

carried_state carried_state_now()
{
    if (game_world && world_holds_state)
        return carried_state_of(*game_world);
    return {program_random.state, program_counters};
}

void restore_carried_state(const carried_state &state)
{
    program_random.state = state.random;
    program_counters = state.counters;
    if (game_world && world_holds_state)
        take_carried_state(*game_world, state);
}

void hand_back_carried_state()
{
    if (!game_world || !world_holds_state)
        return;
    program_random = game_world->random;
    program_counters = game_world->carried;
    world_holds_state = false;
}

void game_tick()
{
    if (!frozen.load())
        pending_ticks.fetch_add(1);
    input_wake();
}
END_OF_FUNCTION(game_tick)

void redraw_all()
{
    rect_list_reset(&drawn_rects);
    rect_list_reset(&update_rects);
    draw_world(game_screen(), *game_world);
    blit(data_bitmap(DAT_STATUS_PANEL), back_buffer, 0, 0, WORLD_VIEW_WIDTH, 0,
         COCKPIT_WIDTH, PANEL_TOP);
    draw_panel(*game_world);
    draw_radar(*game_world);
    show_back_buffer(game_screen());
}

int game_setup()
{
    pool = new gene_pool;
    if (!pilot_chooser(pool)) {
        delete pool;
        pool = nullptr;
        clear(game_screen());
        return 0;
    }

    game_world = new world;
    world &w = *game_world;
    take_carried_state(w, {program_random.state, program_counters});
    world_holds_state = true;
    w.pilots = pool;
    w.player = new playership(start_loadout, art.ship_thrust_images, art.ship_afterburner_images,
                              art.ship_idle_images);
    quit_requested = 0;
    scatter_stars(&view_stars, *w.player, w.random);

    reset_cheats();
    inspector_reset();
    panel_dirty = 0;
    flash = 0;
    get_palette(flash_palette);
    w.message = nullptr;

    for (int i = 0; i < PLANET_COUNT; i++)
        list_add_random(w, w.planet_list, new planet(w), w.player);
    while (w.enemy_list->count < ENEMY_TARGET)
        add_enemy(w);

    play_tune(data_midi(DAT_GAME_TUNE), 1);
    // Sixteen silent plays, as the game always started its sound this way.
    for (int i = 0; i < 16; i++)
        play_sample(data_sample(DAT_LASER_SOUND), 0, 0, 10000, 0);
    redraw_all();
    w.game_over = 0;
    frozen = 0;
    pending_ticks = 0;
    return -1;
}

void step_game_world(const controls &c, int n)
{
    world &w = *game_world;
    // The ship flies, and so hears Esc, only while it is not destroyed.
    bool flies = w.player && !destroyed(*w.player);
    world_step(w, c, n);
    if (flies)
        quit_requested = c.quit ? -1 : 0;
}

int game_pass(int n)
{
    if (pass_watcher)
        pass_watcher(n);
    world &w = *game_world;
    if (quit_requested || w.game_over)
        return 0;
    input_refresh();
    const controls c = read_controls();
    if (n > 0) {
        if (n > MAX_TICKS_PER_PASS) {
            too_slow_stop();
            return 0;
        }
        if (flash)
            flash_step(w.carried, n);
        step_game_world(c, n);
        play_world_events(w);
    }
    // At most one enemy per pass: losses are made good over the next passes.
    if (w.enemy_list->count < ENEMY_TARGET)
        add_enemy(w);

    BITMAP *shown = game_screen();
    acquire_bitmap(shown);
    draw_world(shown, w);
    screen_update(shown);
    shown_message = w.message;
    w.message = nullptr;
    if (w.carried.radar_age > RADAR_REFRESH_STEPS)
        refresh_radar();
    release_bitmap(shown);

    took_a_character = typed_ready();
    handle_commands();
    return -1;
}

int pass_without_tick_changes_something()
{
    const world &w = *game_world;
    if (quit_requested || w.game_over || w.enemy_list->count < ENEMY_TARGET || panel_dirty ||
        w.message != shown_message || took_a_character)
        return -1;
    return input_news() ? -1 : 0;
}

void game_cleanup()
{
    hand_back_carried_state();
    delete game_world;
    game_world = nullptr;
    delete pool;
    pool = nullptr;
}

void end_of_game_screen()
{
    draw_end_screen(game_screen(), *game_world->player, program_random);

    // The flash left the palette nearly white: the screen emerges from it.
    fade_down_answering_stops(data_palette(DAT_GAME_PALETTE));

    // Only the joystick buttons must be let go first; a key still held
    // when the fade ends closes the screen at once.
    for (;;) {
        input_refresh();
        if (!joy_held(JOY_BUTTON0) && !joy_held(JOY_BUTTON1))
            break;
        input_wait();
    }
    rest(20);
    for (;;) {
        input_refresh();
        if (key_held(KEY_ENTER) || key_held(KEY_SPACE) || key_held(KEY_ESC) ||
            joy_held(JOY_BUTTON0) || joy_held(JOY_BUTTON1))
            break;
        input_wait();
    }
}

void play_game()
{
    if (!game_setup())
        return;
    LOCK_FUNCTION(game_tick);
    install_int_ex(game_tick, BPS_TO_TIMER(GAME_TICKS_PER_SECOND));

    // Taking the ticks with an exchange loses none that arrive meanwhile.
    // A pass with no tick and nothing new to show or do would draw the same
    // picture again: the loop rests instead, until the next tick or an
    // input wakes it.
    shown_message = nullptr;
    took_a_character = false;
    for (;;) {
        int n = pending_ticks.exchange(0);
        if (n == 0 && !pass_without_tick_changes_something()) {
            input_wait();
            continue;
        }
        if (!game_pass(n))
            break;
    }

    remove_int(game_tick);
    hand_back_carried_state();
    if (game_world->game_over) {
        end_of_game_screen();
    } else {
        fade_out_answering_stops(6);
        clear(game_screen());
        set_palette(data_palette(DAT_GAME_PALETTE));
    }
    game_cleanup();
}
