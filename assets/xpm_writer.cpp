/*
 * Turns an 8-bit picture into C source text that holds an XPM image. write_xpm_source first counts
 * the colours in use, because the XPM header states that number ahead of the colour table, then
 * builds the whole text in memory and writes it at the end. The colour table and the pixel rows
 * both take their codes from code_of, which keeps them matching.
 */
#include "assets/xpm_writer.h"

#include <cstdio>
#include <string>

namespace {

// Two characters per pixel: the palette index in hexadecimal.
std::string code_of(int index)
{
    char code[3];
    std::snprintf(code, sizeof code, "%02x", index);
    return code;
}

// An XPM colour is 8-bit: the palette's 6-bit components, scaled.
std::string colour_line(int index, const RGB &c)
{
    // Index 0 is the transparent colour of Allegro's 8-bit sprites.
    if (index == 0)
        return code_of(0) + " c None";
    char rgb[16];
    // 63 becomes 255 and 32 becomes 129, rounded down.
    std::snprintf(rgb, sizeof rgb, "#%02X%02X%02X", c.r * 255 / 63, c.g * 255 / 63, c.b * 255 / 63);
    return code_of(index) + " c " + rgb;
}

}

int write_xpm_source(const char *path, BITMAP *picture, const RGB *palette, const char *name)
{
    bool used[PAL_SIZE] = {};
    int colours = 0;
    for (int y = 0; y < picture->h; y++)
        for (int x = 0; x < picture->w; x++) {
            // The pixel value is a palette index and also the index into used, so the picture has
            // to be 8-bit.
            int c = getpixel(picture, x, y);
            colours += !used[c];
            used[c] = true;
        }
    std::string text = "// Made by voidrake_assets from the game's own picture.\n";
    text += "const char *" + std::string(name) + "[] = {\n";
    text += "    \"" + std::to_string(picture->w) + " " + std::to_string(picture->h) + " " +
            std::to_string(colours) + " 2\",\n";
    for (int i = 0; i < PAL_SIZE; i++)
        if (used[i])
            text += "    \"" + colour_line(i, palette[i]) + "\",\n";
    for (int y = 0; y < picture->h; y++) {
        text += "    \"";
        for (int x = 0; x < picture->w; x++)
            text += code_of(getpixel(picture, x, y));
        text += "\",\n";
    }
    text += "};\n";
    std::FILE *f = std::fopen(path, "w");
    if (!f)
        return 0;
    bool written = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    return std::fclose(f) == 0 && written;
}
