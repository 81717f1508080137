// Writes every object of voidrake.dat as a file into a directory, and a
// list of them in data file order ("TYPE file" per line) that the packing
// step hands to Allegro's dat tool one by one; and the game window's icon
// as source code (window_icon_xpm.cpp) beside them.
//
//   voidrake_assets OUTPUT_DIR PILOT_SCRIPT_DIR
//   voidrake_assets --tidy DATAFILE      (a step of the packing, see datafile_tidy.h)
//   voidrake_assets --icons DIR          (the desktop's icons, see icons.h)
#include <allegro.h>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "assets/datafile_tidy.h"
#include "assets/font.h"
#include "assets/icons.h"
#include "assets/midi_writer.h"
#include "assets/music.h"
#include "assets/palette.h"
#include "assets/pictures_planets.h"
#include "assets/pictures_screens.h"
#include "assets/pictures_sprites.h"
#include "assets/sound.h"
#include "assets/wav_writer.h"
#include "assets/xpm_writer.h"

namespace {

std::string out_dir;
// Both are filled by main before the first picture is saved; picture falls back on game_palette
// when no palette is given.
PALETTE game_palette, title_palette;
std::vector<std::string> manifest;

// Ends the program, so the helpers below simply carry on after their check without a failure path
// of their own.
void fail(const std::string &what)
{
    std::fprintf(stderr, "voidrake_assets: cannot write %s\n", what.c_str());
    std::exit(1);
}

// Number 2 and "laser" give OUTPUT_DIR/02_laser; the caller adds the extension. out_dir must be
// set before this is called.
std::string path_of(int number, const char *name)
{
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d_", number);
    return out_dir + "/" + buf + name;
}

// Called after a file has been written or found, so a line in the manifest stands for a file that
// was there.
void list(const char *type, const std::string &path)
{
    manifest.push_back(std::string(type) + " " + path);
}

// Takes over the bitmap and destroys it, so a caller can pass a drawing function's result
// directly. A null bitmap is reported like a failed save.
void picture(int number, const char *name, BITMAP *b, const RGB *pal = game_palette)
{
    std::string path = path_of(number, name) + ".pcx";
    if (!b || save_bitmap(path.c_str(), b, pal) != 0)
        fail(path);
    destroy_bitmap(b);
    list("BMP", path);
}

void palette_object(int number, const char *name, const RGB *pal)
{
    BITMAP *swatch = create_bitmap_ex(8, 16, 16);
    // The pixel at (x, y) gets index 16 * y + x, so the 256 pixels show each entry once. What
    // matters to the PAL object is the palette saved along with the image.
    for (int i = 0; i < 256; i++)
        putpixel(swatch, i % 16, i / 16, i);
    std::string path = path_of(number, name) + ".pcx";
    if (!swatch || save_bitmap(path.c_str(), swatch, pal) != 0)
        fail(path);
    destroy_bitmap(swatch);
    list("PAL", path);
}

void sample(int number, const char *name, const std::vector<double> &s)
{
    std::string path = path_of(number, name) + ".wav";
    if (!write_wav(path.c_str(), s))
        fail(path);
    list("SAMP", path);
}

void tune(int number, const char *name, const midi_song &song)
{
    std::string path = path_of(number, name) + ".mid";
    if (!write_midi(path.c_str(), song))
        fail(path);
    list("MIDI", path);
}

// The two font writers share one signature, so the font to write is chosen by the function passed
// in.
void font_object(int number, const char *name, int (*writer)(const char *, const RGB *))
{
    std::string path = path_of(number, name) + ".pcx";
    if (!writer(path.c_str(), game_palette))
        fail(path);
    list("FONT", path);
}

void text_object(int number, const char *name, const std::string &text)
{
    std::string path = path_of(number, name) + ".txt";
    std::FILE *f = std::fopen(path.c_str(), "wb");
    // The game prints the text as a C string: the terminating NUL is part of
    // the object.
    if (!f || std::fwrite(text.c_str(), 1, text.size() + 1, f) != text.size() + 1 || std::fclose(f) != 0)
        fail(path);
    list("DATA", path);
}

// The script is opened only to prove that it can be read; it is not copied, and the manifest
// points at it in its own directory.
void script_object(const std::string &dir, const char *file)
{
    std::string path = dir + "/" + file;
    std::FILE *f = std::fopen(path.c_str(), "rb");
    if (!f) {
        std::fprintf(stderr, "voidrake_assets: missing pilot script %s\n", path.c_str());
        std::exit(1);
    }
    std::fclose(f);
    list("DATA", path);
}

const char farewell[] =
    "Thank you for flying voidrake.\n"
    "Every picture, sound and tune of this game was made by its own code.\n"
    "Clear skies, pilot.\n";

}  // namespace

int main(int argc, char **argv)
{
    // Handled before Allegro starts, because this mode only edits bytes in a file and needs
    // neither bitmaps nor palettes.
    if (argc == 3 && std::string(argv[1]) == "--tidy") {
        if (zero_palette_padding(argv[2]))
            return 0;
        std::fprintf(stderr, "voidrake_assets: %s is not an uncompressed datafile\n", argv[2]);
        return 1;
    }
    if (argc != 3) {
        std::fprintf(stderr, "usage: voidrake_assets OUTPUT_DIR PILOT_SCRIPT_DIR\n"
                             "       voidrake_assets --icons DIR\n");
        return 2;
    }
    // SYSTEM_NONE is enough for drawing into memory bitmaps, so the tool runs on a build machine
    // without a display.
    if (install_allegro(SYSTEM_NONE, &errno, atexit) != 0) {
        std::fprintf(stderr, "voidrake_assets: cannot start Allegro\n");
        return 1;
    }
    set_color_depth(8);
    // Both remaining modes need the game palette, so it is built before they part.
    build_game_palette(game_palette);
    build_title_palette(title_palette);
    // Has to be tested before argv[1] is taken as the output directory, since both modes have two
    // arguments.
    if (std::string(argv[1]) == "--icons") {
        if (write_icons(argv[2], game_palette))
            return 0;
        std::fprintf(stderr, "voidrake_assets: cannot write the icons into %s\n", argv[2]);
        return 1;
    }
    out_dir = argv[1];
    std::string pilots = argv[2];

    // The calls from here on must stay in the order of their numbers: the manifest records call
    // order, while the number only goes into the file name.
    picture(0, "backdrop", draw_backdrop());
    font_object(1, "big_font", write_big_font_grid);
    const char *shots[6] = {"laser", "proton", "cannon", "missile", "torpedo", "mine"};
    // The names are matched to draw_projectile by index alone, and the six files take numbers 2 to
    // 7.
    for (int w = 0; w < 6; w++)
        picture(2 + w, shots[w], draw_projectile(w));
    sample(8, "mine_blip", mine_blip());
    picture(9, "game_over", draw_game_over());
    text_object(10, "farewell", farewell);
    sample(11, "engine", engine_hum());
    sample(12, "explosion", explosion_boom());
    tune(13, "death_tune", death_tune());
    tune(14, "game_tune", game_tune());
    sample(15, "laser_shot", laser_shot());
    sample(16, "proton_shot", proton_shot());
    sample(17, "cannon_shot", cannon_shot());
    sample(18, "missile_launch", missile_whoosh());
    font_object(19, "small_font", write_small_font_grid);
    palette_object(20, "game_palette", game_palette);
    const char *planets[5] = {"planet_rocky", "planet_ocean", "planet_gas", "planet_ice", "planet_volcanic"};
    // Planets take numbers 21 to 25, again paired with their names by index.
    for (int p = 0; p < 5; p++)
        picture(21 + p, planets[p], draw_planet(p));
    // These four fill places 26 to 29 of the list. They carry no number themselves, so adding or
    // removing one shifts the objects after it away from the numbers in their names.
    script_object(pilots, "NOVICE.BRN");
    script_object(pilots, "PILOT.BRN");
    script_object(pilots, "MASTER.BRN");
    script_object(pilots, "GURU.BRN");
    picture(30, "ship_afterburner", draw_player_ship(ENGINE_AFTERBURNER));
    picture(31, "ship_thrust", draw_player_ship(ENGINE_THRUST));
    picture(32, "ship_idle", draw_player_ship(ENGINE_OFF));
    picture(33, "shipyard_panel", draw_shipyard_panel());
    picture(34, "status_panel", draw_status_panel());
    // The one picture saved with a palette other than the game's; its colours would come out wrong
    // under the default argument.
    picture(35, "title", draw_title(), title_palette);
    tune(36, "title_tune", title_tune());
    palette_object(37, "title_palette", title_palette);
    picture(38, "treasure", draw_treasure());
    sample(39, "treasure_chime", treasure_chime());

    // Drawn afresh because picture has already destroyed the bitmap of object 32. The result is
    // source code, not a data file object, so it is not listed.
    BITMAP *icon = draw_player_ship(ENGINE_OFF);
    std::string icon_path = out_dir + "/window_icon_xpm.cpp";
    if (!icon || !write_xpm_source(icon_path.c_str(), icon, game_palette, "voidrake_icon_xpm"))
        fail(icon_path);
    destroy_bitmap(icon);

    // Written last, so a run that stopped at an earlier object does not get as far as producing a
    // new list.
    std::string list_path = out_dir + "/objects.lst";
    std::FILE *f = std::fopen(list_path.c_str(), "w");
    if (!f)
        fail(list_path);
    for (const std::string &line : manifest)
        std::fprintf(f, "%s\n", line.c_str());
    if (std::fclose(f) != 0)
        fail(list_path);
    return 0;
}
