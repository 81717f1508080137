#include "world/effects.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "core/game_data.h"
#include "world/events.h"
#include "world/game_state.h"
#include "world/rotation_table.h"
#include "world/world.h"

explosion::explosion(BITMAP **f, int fin) : final(fin), frames(f)
{
    image = frames ? frames[0] : nullptr;
    take_size_of(image);
}

// Frame 0 shows at creation, frames 1 to 79 on the next 79 ticks; the 80th
// tick removes it, and the player's final explosion ends the game then.
int explosion::update(world &w)
{
    frame_number++;
    if (frame_number < EXPLOSION_FRAMES) {
        if (frames)
            image = frames[frame_number];
        return 0;
    }
    if (final) {
        w.game_over = -1;
        emit_game_over(w);
    }
    return 1;
}

enum { YIPPEE_TEXT_SIZE = 64, YIPPEE_COLOUR = 100, GLYPH_SIZE = 8 };

yippee::yippee(const char *format, ...)
{
    char text[YIPPEE_TEXT_SIZE];
    va_list args;
    va_start(args, format);
    // Bounded: a longer text is cut at 63 characters rather than overrunning.
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);

    int length = static_cast<int>(std::strlen(text));
    // An empty text still gets a picture, one glyph wide, so that the
    // object always has one to draw.
    int width = GLYPH_SIZE * (length > 0 ? length : 1);
    image = create_bitmap(width, GLYPH_SIZE);
    clear_to_color(image, 0);
    textout_ex(image, data_font(DAT_SMALL_FONT), text, 0, 0, YIPPEE_COLOUR, 0);
    take_size_of(image);
}

yippee::yippee(const yippee &other) : item(other), life(other.life)
{
    image = nullptr;
    if (other.image) {
        image = create_bitmap(other.image->w, other.image->h);
        if (image)
            blit(other.image, image, 0, 0, 0, 0, other.image->w, other.image->h);
    }
}

yippee::~yippee()
{
    if (image)
        destroy_bitmap(image);
}

int yippee::update(world &)
{
    life--;
    return life <= 0;
}
