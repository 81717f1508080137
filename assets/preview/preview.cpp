// Composes the screens that use the data file's panels and fonts the way the
// game lays them out, and saves them as PCX pictures with their palette, so
// the art can be looked at in context without playing:
//
//   voidrake_preview voidrake.dat OUTPUT_DIR
//
// Built only on request (target voidrake_preview).
#include <allegro.h>
#include <cerrno>
#include <cstdio>
#include <string>

#include "core/datafile_ids.h"

namespace {

// Set by main before a screen is drawn. The three accessors below return pointers into it, which
// last until unload_datafile and are not freed on their own. Their casts check nothing, so the
// caller has to pick the one that fits the object's type.
DATAFILE *data;

BITMAP *bmp(int n) { return static_cast<BITMAP *>(data[n].dat); }
FONT *fnt(int n) { return static_cast<FONT *>(data[n].dat); }
RGB *pal(int n) { return static_cast<RGB *>(data[n].dat); }

void save(const std::string &dir, const char *name, BITMAP *b, int palette)
{
    std::string path = dir + "/" + name + ".pcx";
    if (save_bitmap(path.c_str(), b, pal(palette)) != 0)
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
}

void shipyard(BITMAP *screen_bmp)
{
    blit(bmp(DAT_BACKDROP), screen_bmp, 0, 0, 0, 0, 640, 480);
    int x0 = 160, y0 = 140;
    blit(bmp(DAT_SHIPYARD_PANEL), screen_bmp, 0, 0, x0, y0, 320, 200);
    const char *values[10] = {"$12345", "40%", "20%", "3", "12", "4", "10", "Yes", "No", "No"};
    // The values run in pairs, even entries in the left column and odd ones in the right: entry 3
    // lands at x 160 + 248 = 408 and y 140 + 57 + 24 = 221.
    for (int i = 0; i < 10; i++)
        textout_ex(screen_bmp, fnt(DAT_BIG_FONT), values[i], x0 + (i % 2 ? 248 : 108), y0 + 57 + 24 * (i / 2), 160, -1);
    // Rows count from 0, so the underline sits below the left value of the second row, at y 140 +
    // 73 + 24 = 237.
    int r = 1;
    hline(screen_bmp, x0 + 105, y0 + 73 + 24 * r, x0 + 135, 70);
    hline(screen_bmp, x0 + 106, y0 + 74 + 24 * r, x0 + 134, 70);
    const char *help = "Repairs cost $1000 per 10%: b=buy";
    // Allegro's built-in font is 8 pixels wide, so 4 per character is half the text: these 33
    // characters start at x 320 - 132 = 188.
    textout_ex(screen_bmp, font, help, x0 + 160 - 4 * static_cast<int>(std::string(help).size()), y0 + 192, 70, -1);
}

void end_screen(BITMAP *screen_bmp)
{
    clear(screen_bmp);
    // The remainders of large multiples scatter the stars, but in the same way on each run: star 1
    // falls on (239, 89).
    for (int i = 0; i < 48; i++)
        putpixel(screen_bmp, (i * 7919) % 640, (i * 104729) % 480, 135 + i % 32);
    BITMAP *p = bmp(DAT_GAME_OVER_IMAGE);
    draw_sprite(screen_bmp, p, 320 - p->w / 2, 80);
    textout_ex(screen_bmp, fnt(DAT_BIG_FONT), "Kills:", 213, 272, 160, -1);
    textout_ex(screen_bmp, fnt(DAT_BIG_FONT), "17", 277, 272, 160, -1);
    textout_ex(screen_bmp, fnt(DAT_BIG_FONT), "Money:", 213, 304, 160, -1);
    textout_ex(screen_bmp, fnt(DAT_BIG_FONT), "$23456", 277, 304, 160, -1);
}

void cockpit(BITMAP *screen_bmp)
{
    clear(screen_bmp);
    blit(bmp(DAT_STATUS_PANEL), screen_bmp, 0, 0, 560, 0, 80, 480);
    const char *lines[] = {"$1000", "carg:40%", "damg:100%", "shld:12", "1:laser", "2:ptn.gun",
                           "3:cannon", "4:missile", "5:torpedo", "6:mine", "ammo:12"};
    for (int i = 0; i < 11; i++)
        textout_ex(screen_bmp, fnt(DAT_SMALL_FONT), lines[i], 566, 81 + 11 * i, i == 6 || i == 8 ? 240 : 234, -1);
    // Two discs one pixel apart make a slightly tall dot. The 33 moves it three rows of 11 down
    // from the 1:laser line, onto 4:missile.
    circlefill(screen_bmp, 577, 128 + 33, 2, 234);
    circlefill(screen_bmp, 577, 129 + 33, 2, 234);
    circle(screen_bmp, 600, 40, 20, 233);
    putpixel(screen_bmp, 590, 30, 236);
    putpixel(screen_bmp, 610, 50, 217);
    putpixel(screen_bmp, 595, 52, 15);
    for (int i = 0; i < 24; i++)
        putpixel(screen_bmp, (i * 7919) % 560, (i * 104729) % 480, 135 + i);
    for (int t = 0; t < 5; t++)
        draw_sprite(screen_bmp, bmp(DAT_PLANET_IMAGE + t), 20 + 105 * t, 40);
    // These are plain object numbers, so the list depends on the order of objects in the data
    // file.
    int sprites[] = {32, 31, 30, 2, 3, 4, 5, 6, 7, 38};
    for (int i = 0; i < 10; i++)
        draw_sprite(screen_bmp, bmp(sprites[i]), 20 + 50 * i, 200);
    textout_ex(screen_bmp, fnt(DAT_SMALL_FONT), "$250", 270, 300, 100, -1);
    textout_ex(screen_bmp, fnt(DAT_SMALL_FONT), "Too many mines!", 220, 12, 60, -1);
    textout_ex(screen_bmp, fnt(DAT_SMALL_FONT), "cheat!", 0, 0, 32, -1);
}

}  // namespace

int main(int argc, char **argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: voidrake_preview voidrake.dat OUTPUT_DIR\n");
        return 2;
    }
    if (install_allegro(SYSTEM_NONE, &errno, atexit) != 0)
        return 1;
    // Has to come before create_bitmap, which uses the current depth: the screens are drawn with
    // palette indices and need 8 bits.
    set_color_depth(8);
    data = load_datafile(argv[1]);
    if (!data) {
        std::fprintf(stderr, "cannot load %s\n", argv[1]);
        return 1;
    }
    BITMAP *s = create_bitmap(640, 480);
    // One bitmap serves all three screens. The backdrop covers it completely here, and the other
    // two begin by clearing it.
    shipyard(s);
    save(argv[2], "shipyard", s, DAT_GAME_PALETTE);
    end_screen(s);
    save(argv[2], "end_screen", s, DAT_GAME_PALETTE);
    cockpit(s);
    save(argv[2], "cockpit", s, DAT_GAME_PALETTE);
    destroy_bitmap(s);
    // Waits until the last save, because the palette and the pictures live in the data file.
    unload_datafile(data);
    return 0;
}
