// The game's two pixel fonts. Both are drawn from one set of 8x8 glyphs:
// the small font uses them seven columns wide, the large one is twice as tall,
// softened, with proportional widths. The pictures draw their labels
// with the same glyphs, so the art and the game's texts match.
#pragma once
#include <allegro.h>

enum { GLYPH_FIRST = 32, GLYPH_LAST = 126, GLYPH_COUNT = GLYPH_LAST - GLYPH_FIRST + 1 };
enum { BIG_FONT_HEIGHT = 16, SMALL_FONT_ADVANCE = 7 };

// Row bits of the 8x8 glyph of a printable character, bit 7 leftmost.
const unsigned char *small_glyph(int ch);

// Writes a grid image that Allegro's dat tool turns into a mono font.
int write_small_font_grid(const char *path, const RGB *palette);
int write_big_font_grid(const char *path, const RGB *palette);

// Text drawing into our own pictures, in one colour, transparent background.
void draw_small_text(BITMAP *bmp, int x, int y, const char *text, int colour);
void draw_big_text(BITMAP *bmp, int x, int y, const char *text, int colour);
int big_text_width(const char *text);

// A glyph of the large font: 16 rows of up to 16 pixels (bit 15 leftmost).
struct big_glyph {
    unsigned short rows[BIG_FONT_HEIGHT];
    int width;      // advance in pixels, spacing included
};
const big_glyph &big_glyph_of(int ch);
