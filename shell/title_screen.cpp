/*
 * Runs the title screen from fade-in to fade-out on the calling thread. Each turn steps the
 * flames, waits for the timer's flag and then reads the held keys, until they ask to play or quit.
 */
#include "shell/title_screen.h"

#include "cockpit/music.h"
#include "cockpit/screen_update.h"
#include "cockpit/title_picture.h"
#include "core/game_data.h"
#include "core/screen_geometry.h"
#include "shell/display.h"
#include "shell/game_loop.h"
#include "shell/input.h"
#include "shell/palette_fade.h"

std::atomic<int> title_tick{0};

void title_timer()
{
    // Set before the wake, or the waiting loop could find the flag still zero and sleep through
    // this tick.
    title_tick = -1;
    input_wake();
}
END_OF_FUNCTION(title_timer)

title_choice read_title_keys()
{
    input_refresh();
    if (key_held(KEY_ESC))
        return TITLE_QUIT;
    if (key_held(KEY_SPACE) || key_held(KEY_ENTER) || joy_held(JOY_BUTTON0))
        return TITLE_PLAY;
    return TITLE_WAITING;
}

namespace {
enum { TITLE_FPS = 70, FLAME_BAND_HEIGHT = 128 };

void wait_for_title_tick()
{
    // The close button and stop signals call input_wake too, so the flag is tested again after
    // each wait.
    while (!title_tick)
        input_wait();
    title_tick = 0;
}
}

int title_screen()
{
    title_flames flames;
    BITMAP *shown = game_screen();
    title_flames_create(&flames, shown, SCREEN_WIDTH, FLAME_BAND_HEIGHT, program_random);
    play_tune(data_midi(DAT_TITLE_TUNE), 1);
    // Black first, so the picture stays unseen while it is drawn and appears only with the fade.
    set_palette(black_palette);
    clear_bitmap(back_buffer);
    draw_title_picture(shown);
    fade_in_answering_stops(data_palette(DAT_TITLE_PALETTE), 2);

    // A tick left from an earlier visit would let the first frame pass without waiting.
    title_tick = 0;
    LOCK_FUNCTION(title_timer);
    install_int_ex(title_timer, BPS_TO_TIMER(TITLE_FPS));
    typed_clear();

    // The tick flag does not count: a slow frame is followed by the next at
    // once, without catching up.
    title_choice choice = TITLE_WAITING;
    while (choice == TITLE_WAITING) {
        title_flames_step(&flames);
        wait_for_title_tick();
        choice = read_title_keys();
    }

    remove_int(title_timer);
    fade_out_answering_stops(6);
    // Cleared while still faded out, so the game's palette does not show the old picture in wrong
    // colours.
    clear_bitmap(shown);
    set_palette(data_palette(DAT_GAME_PALETTE));
    title_flames_destroy(&flames);
    return choice == TITLE_PLAY ? -1 : 0;
}
