/*
 * Swaps the game's global pictures, data table, screen bitmaps and pilot choice for small made-up
 * ones for as long as a fake_game_data object lives. The constructor copies the old globals into
 * saved_state before it replaces any of them, and the destructor puts them back and frees the
 * fakes. The same saved_state owns most of the fakes, so the pointers handed to the globals hold
 * until then. Objects that overlap must end in reverse order, or an older one's globals come back
 * too early.
 */
#include "tests/unit/loop_fixture.h"

#include <vector>

#include "cockpit/screen_update.h"
#include "core/game_data.h"
#include "pilots/enemy_design.h"
#include "pilots/gene.h"
#include "shell/game_loop.h"
#include "world/sprites.h"

namespace {

rotation_table make_table(int size, int colour_base)
{
    rotation_table table;
    // The three numbers belong together: 32 pictures of 1 << 3 = 8 steps each cover a turn of 256,
    // and 4 is half a picture's share, for rounding to the nearest.
    table.count = 32;
    table.shift = 3;
    table.half_step = 4;
    table.images = new BITMAP *[32];
    for (int j = 0; j < 32; j++) {
        table.images[j] = create_bitmap(size, size);
        // Neighbouring pictures differ in colour, but the colours repeat after eight: pictures 0
        // and 8 look alike.
        clear_to_color(table.images[j], colour_base + j % 8);
    }
    return table;
}

void free_table(rotation_table &table)
{
    for (int j = 0; j < table.count; j++)
        destroy_bitmap(table.images[j]);
    delete[] table.images;
    table.images = nullptr;
}

BITMAP *filled_bitmap(int w, int h, int colour)
{
    BITMAP *b = create_bitmap(w, h);
    clear_to_color(b, colour);
    return b;
}

}  // namespace

struct fake_game_data::saved_state {
    art_record art;   // what start-up prepared, put back afterwards
    BITMAP *back_buffer;
    BITMAP *screen;
    int (*chooser)(gene_pool *);

    std::vector<DATAFILE> entries;
    std::vector<BITMAP *> bitmaps;
    std::vector<SAMPLE *> samples;
    PALETTE palette;
    rotation_table ship;
    BITMAP *frames[EXPLOSION_FRAMES];
};

fake_game_data::fake_game_data() : saved(new saved_state)
{
    saved_state &s = *saved;
    s.art = art;
    s.back_buffer = back_buffer;
    s.screen = screen;
    s.chooser = pilot_chooser;

    // The extra last entry keeps the DAT_END mark that closes an Allegro data table. The vector
    // gets its full size here and must not grow later, because art.data points into it.
    s.entries.assign(DAT_OBJECT_COUNT + 1, DATAFILE{nullptr, DAT_END, 0, nullptr});
    auto put = [&](int n, void *object, int type) {
        s.entries[n].dat = object;
        s.entries[n].type = type;
        s.entries[n].size = 0;
    };
    auto put_bitmap = [&](int n, int w, int h, int colour) {
        BITMAP *b = filled_bitmap(w, h, colour);
        s.bitmaps.push_back(b);
        put(n, b, DAT_BITMAP);
    };
    // Every slot is emptied before the known objects go in, so an object the fixture does not
    // supply is a null pointer.
    for (int n = 0; n < DAT_OBJECT_COUNT; n++)
        put(n, nullptr, DAT_DATA);
    // Allegro's built-in font stands in for both fonts. It is not the fixture's own, so it is not
    // listed for freeing.
    put(DAT_BIG_FONT, font, DAT_FONT);
    put(DAT_SMALL_FONT, font, DAT_FONT);
    put_bitmap(DAT_GAME_OVER_IMAGE, 64, 32, 90);
    for (int t = 0; t < PLANET_TYPES; t++)
        put_bitmap(DAT_PLANET_IMAGE + t, 40 + 2 * t, 40, 20 + t);
    put_bitmap(DAT_STATUS_PANEL, 80, 480, FAKE_PANEL_COLOUR);
    put_bitmap(DAT_TREASURE_IMAGE, FAKE_TREASURE_SIZE, FAKE_TREASURE_SIZE, 70);
    // Palette levels run from 0 to 63, so i / 4 turns the 256 entries into a grey ramp.
    for (int i = 0; i < PAL_SIZE; i++)
        s.palette[i] = RGB{static_cast<unsigned char>(i / 4), static_cast<unsigned char>(i / 4),
                           static_cast<unsigned char>(i / 4), 0};
    put(DAT_GAME_PALETTE, s.palette, DAT_PALETTE);
    const int sounds[] = {DAT_MINE_SOUND, DAT_ENGINE_SOUND, DAT_EXPLOSION_SOUND, DAT_LASER_SOUND,
                          DAT_PROTON_SOUND, DAT_CANNON_SOUND, DAT_LAUNCH_SOUND, DAT_TREASURE_SOUND};
    for (int n : sounds) {
        SAMPLE *sample = create_sample(8, 0, 11025, 16);
        s.samples.push_back(sample);
        put(n, sample, DAT_SAMPLE);
    }
    art.data = s.entries.data();

    back_buffer = create_bitmap(640, 480);
    clear(back_buffer);
    screen = create_bitmap(640, 480);
    clear(screen);

    s.ship = make_table(FAKE_SHIP_SIZE, FAKE_SHIP_COLOUR);
    // All three ship sets share one table, which is why the destructor frees it just once.
    art.ship_idle_images = art.ship_thrust_images = art.ship_afterburner_images = &s.ship;
    treasure_table = make_table(FAKE_TREASURE_SIZE, 70);
    art.treasure_images = &treasure_table;
    art.treasure_radius = 6;
    for (int f = 0; f < EXPLOSION_FRAMES; f++)
        s.frames[f] = filled_bitmap(80, 80, 8 + f % 56);
    art.explosion_frames = s.frames;
    for (int i = 0; i < ENEMY_DESIGNS; i++)
        art.enemy_designs[i] = enemy_design{&s.ship, 100 + i};
    pilot_chooser = fake_pilot_choice;
}

fake_game_data::~fake_game_data()
{
    saved_state &s = *saved;
    // The chooser and the art record go back before any picture is freed, so neither is left
    // pointing at freed memory.
    pilot_chooser = s.chooser;
    art = s.art;
    for (BITMAP *frame : s.frames)
        destroy_bitmap(frame);
    free_table(treasure_table);
    free_table(s.ship);
    // This frees whatever screen points to at that moment, so a test that changes screen or
    // back_buffer must restore it before the fixture ends.
    destroy_bitmap(screen);
    screen = s.screen;
    destroy_bitmap(back_buffer);
    back_buffer = s.back_buffer;
    for (BITMAP *b : s.bitmaps)
        destroy_bitmap(b);
    for (SAMPLE *sample : s.samples)
        destroy_sample(sample);
    delete saved;
}

int fake_pilot_choice(gene_pool *pool)
{
    for (int i = 0; i < GENE_SLOTS; i++)
        pool->slots[i] = std::make_unique<gene>();
    // Nonzero means a choice was made; a chooser that returns 0 makes game_setup fail.
    return -1;
}

int count_colour(BITMAP *bmp, int x1, int y1, int x2, int y2, int colour)
{
    int found = 0;
    // Allegro's getpixel returns -1 outside the bitmap, so a rectangle that sticks out adds
    // nothing for an ordinary colour.
    for (int y = y1; y <= y2; y++)
        for (int x = x1; x <= x2; x++)
            if (getpixel(bmp, x, y) == colour)
                found++;
    return found;
}
