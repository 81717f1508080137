#include "shell/title_screen.h"

#include <cstdlib>

#include "cockpit/music.h"
#include "cockpit/screen_update.h"
#include "core/game_data.h"
#include "core/random.h"
#include "shell/input.h"

std::atomic<int> title_tick{0};

void title_timer() { title_tick = -1; }
END_OF_FUNCTION(title_timer)

void title_flames_create(title_flames *flames, BITMAP *target, int width, int height)
{
    flames->target = target;
    flames->width = width;
    flames->height = height;
    flames->active = 2;
    flames->countdown = 0;
    flames->bitmap = width > 0 && height > 0 ? create_bitmap_ex(8, width, height) : nullptr;
    if (flames->bitmap)
        clear_to_color(flames->bitmap, 0);
    for (int &spot : flames->spots)
        spot = width > 0 ? game_random() % width : 0;
}

void title_flames_destroy(title_flames *flames)
{
    if (flames->bitmap)
        destroy_bitmap(flames->bitmap);
    flames->bitmap = nullptr;
}

// Rows are done from the top down, so each row takes what the row below
// held before this frame. Row 0 is never written; the bottom row is rebuilt
// by the sources. Heats are even, so taking 2 never goes below 0.
void flames_scroll_and_cool(BITMAP *heat)
{
    for (int y = 1; y <= heat->h - 2; y++) {
        unsigned char *row = heat->line[y];
        const unsigned char *below = heat->line[y + 1];
        for (int x = 0; x < heat->w; x++)
            row[x] = below[x] ? static_cast<unsigned char>(below[x] - 2) : 0;
    }
}

// A V-shaped profile: 0 at the source, 2 more per column, 48 at spot - 24
// and 46 at spot + 23. Columns outside the buffer are dropped, not wrapped.
void flames_add_source(BITMAP *heat, int spot)
{
    unsigned char *row = heat->line[heat->h - 1];
    for (int j = spot - FLAME_HALF_WIDTH; j < spot + FLAME_HALF_WIDTH; j++) {
        if (j < 0 || j >= heat->w)
            continue;
        int v = row[j] + 2 * std::abs(spot - j);
        if (v > 255)
            v = 255;
        row[j] = static_cast<unsigned char>(v & ~1);
    }
}

// A step of -3 to +4 columns, wrapping round the buffer.
int flames_move_source(int spot, int random_value, int width)
{
    spot += (random_value & 7) - 3;
    if (spot < 0)
        spot += width;
    if (spot >= width)
        spot -= width;
    return spot;
}

// One more source every ninth frame, up to one per 16 columns of the
// target and never more than there are spots.
void flames_light(title_flames *flames)
{
    int limit = flames->target->w / 16;
    if (limit > FLAME_SPOTS)
        limit = FLAME_SPOTS;
    if (flames->active < limit && --flames->countdown < 0) {
        flames->active++;
        flames->countdown = 8;
    }
}

void title_flames_step(title_flames *flames)
{
    BITMAP *heat = flames->bitmap;
    if (heat) {
        flames_scroll_and_cool(heat);
        unsigned char *bottom = heat->line[heat->h - 1];
        for (int x = 0; x < heat->w; x++)
            bottom[x] = 0;
        // The sources draw from the game's one generator, so how long the
        // title was shown changes the numbers of the next game.
        for (int i = 0; i < flames->active; i++) {
            flames_add_source(heat, flames->spots[i]);
            flames->spots[i] = flames_move_source(flames->spots[i], game_random(), flames->width);
        }
        blit(heat, flames->target, 0, 0, 0, flames->target->h - flames->height, flames->width,
             flames->height);
    }
    flames_light(flames);
}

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
    while (!title_tick)
        rest(1);
    title_tick = 0;
}
}

int title_screen()
{
    title_flames flames;
    title_flames_create(&flames, screen, SCREEN_W, FLAME_BAND_HEIGHT);
    play_tune(data_midi(DAT_TITLE_TUNE), 1);
    set_palette(black_palette);
    clear_bitmap(back_buffer);
    clear_bitmap(screen);
    // The title picture has a fixed size, whatever the screen.
    blit(data_bitmap(DAT_TITLE_IMAGE), screen, 0, 0, 0, 64, 640, 128);
    fade_in(data_palette(DAT_TITLE_PALETTE), 2);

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
    fade_out(6);
    clear_bitmap(screen);
    set_palette(data_palette(DAT_GAME_PALETTE));
    title_flames_destroy(&flames);
    return choice == TITLE_PLAY ? -1 : 0;
}
