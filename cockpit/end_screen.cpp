/*
 * Draws the stars on back_buffer and copies that to the shown bitmap, then puts the picture,
 * labels and numbers straight on the shown bitmap, so the copy has to come before them.
 */
#include "cockpit/end_screen.h"

#include "cockpit/screen_update.h"
#include "core/game_data.h"
#include "core/random.h"
#include "world/player_ship.h"

namespace {
enum { END_SCREEN_STARS = 48, END_TEXT_COLOUR = 160 };
}

void draw_end_screen(BITMAP *shown, const playership &ship, random_generator &random)
{
    const int w = SCREEN_WIDTH;
    const int h = SCREEN_HEIGHT;
    // Clearing and putpixel obey the clip rectangle; a smaller one left by earlier drawing would
    // keep part of the buffer from being redrawn.
    set_clip_rect(back_buffer, 0, 0, w - 1, h - 1);
    clear(back_buffer);
    for (int i = 0; i < END_SCREEN_STARS; i++) {
        int x = game_random(random) % w;
        int y = game_random(random) % h;
        int k = game_random(random) % 32;
        putpixel(back_buffer, x, y, 135 + k);
    }
    blit(back_buffer, shown, 0, 0, 0, 0, w, h);

    BITMAP *picture = data_bitmap(DAT_GAME_OVER_IMAGE);
    draw_sprite(shown, picture, w / 2 - picture->w / 2, h / 6);
    FONT *big = data_font(DAT_BIG_FONT);
    textout_ex(shown, big, "Kills:", w / 3, h / 2 + 32, END_TEXT_COLOUR, -1);
    draw_number(shown, w / 3 + 64, h / 2 + 32, 0, ship.kills, 0);
    textout_ex(shown, big, "Money:", w / 3, h / 2 + 64, END_TEXT_COLOUR, -1);
    draw_number(shown, w / 3 + 64, h / 2 + 64, '$', ship.gear.money, 0);
}
