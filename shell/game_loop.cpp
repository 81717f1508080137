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

void add_enemy()
{
    list_add_random(enemy_list, new alien(pool), player);
}

void wait_while_held(int k1, int k2)
{
    for (;;) {
        input_refresh();
        if (!key_held(k1) && !key_held(k2))
            return;
        rest(1);
    }
}

void wait_until_held(int k1, int k2)
{
    for (;;) {
        input_refresh();
        if (key_held(k1) || key_held(k2))
            return;
        rest(1);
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
    draw_radar();
    blit(back_buffer, game_screen(), x, RADAR_Y, x, RADAR_Y, RADAR_SIZE, RADAR_SIZE);
    carried.radar_age = 0;
}

}

void game_tick()
{
    if (!frozen.load())
        pending_ticks.fetch_add(1);
}
END_OF_FUNCTION(game_tick)

void redraw_all()
{
    rect_list_reset(&drawn_rects);
    rect_list_reset(&update_rects);
    draw_world(game_screen());
    blit(data_bitmap(DAT_STATUS_PANEL), back_buffer, 0, 0, WORLD_VIEW_WIDTH, 0,
         COCKPIT_WIDTH, PANEL_TOP);
    draw_panel();
    draw_radar();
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

    create_world(new playership(start_loadout, ship_thrust_images, ship_afterburner_images,
                                 ship_idle_images));
    scatter_stars(&view_stars, *player);

    reset_cheats();
    inspector_reset();
    panel_dirty = 0;
    flash = 0;
    get_palette(flash_palette);
    message = nullptr;

    for (int i = 0; i < PLANET_COUNT; i++)
        list_add_random(planet_list, new planet, player);
    while (enemy_list->count < ENEMY_TARGET)
        add_enemy();

    play_tune(data_midi(DAT_GAME_TUNE), 1);
    // Sixteen silent plays, as the game always started its sound this way.
    for (int i = 0; i < 16; i++)
        play_sample(data_sample(DAT_LASER_SOUND), 0, 0, 10000, 0);
    redraw_all();
    game_over = 0;
    frozen = 0;
    pending_ticks = 0;
    return -1;
}

int game_pass(int n)
{
    if (pass_watcher)
        pass_watcher(n);
    if (player->quit_requested || game_over)
        return 0;
    input_refresh();
    player_controls = read_controls();
    if (n > 0) {
        if (n > MAX_TICKS_PER_PASS) {
            too_slow_stop();
            return 0;
        }
        if (flash)
            flash_step(n);
        world_step(n);
        play_world_events();
    }
    // At most one enemy per pass: losses are made good over the next passes.
    if (enemy_list->count < ENEMY_TARGET)
        add_enemy();

    BITMAP *shown = game_screen();
    acquire_bitmap(shown);
    draw_world(shown);
    screen_update(shown);
    message = nullptr;
    if (carried.radar_age > RADAR_REFRESH_STEPS)
        refresh_radar();
    release_bitmap(shown);

    handle_commands();
    return -1;
}

void game_cleanup()
{
    // The enemies still point at genes of the pool when it goes; nothing
    // touches them between the two steps.
    delete pool;
    pool = nullptr;
    destroy_world();
}

void end_of_game_screen()
{
    draw_end_screen(game_screen(), *player);

    // The flash left the palette nearly white: the screen emerges from it.
    fade_down_answering_stops(data_palette(DAT_GAME_PALETTE));

    // Only the joystick buttons must be let go first; a key still held
    // when the fade ends closes the screen at once.
    for (;;) {
        input_refresh();
        if (!joy_held(JOY_BUTTON0) && !joy_held(JOY_BUTTON1))
            break;
        rest(1);
    }
    rest(20);
    for (;;) {
        input_refresh();
        if (key_held(KEY_ENTER) || key_held(KEY_SPACE) || key_held(KEY_ESC) ||
            joy_held(JOY_BUTTON0) || joy_held(JOY_BUTTON1))
            break;
        rest(1);
    }
}

void play_game()
{
    if (!game_setup())
        return;
    LOCK_FUNCTION(game_tick);
    install_int_ex(game_tick, BPS_TO_TIMER(GAME_TICKS_PER_SECOND));

    // Taking the ticks with an exchange loses none that arrive meanwhile.
    for (;;) {
        int n = pending_ticks.exchange(0);
        if (!game_pass(n))
            break;
        if (n == 0)
            rest(0);   // give the timer thread its turn while nothing has elapsed
    }

    remove_int(game_tick);
    if (game_over) {
        end_of_game_screen();
    } else {
        fade_out_answering_stops(6);
        clear(game_screen());
        set_palette(data_palette(DAT_GAME_PALETTE));
    }
    game_cleanup();
}
