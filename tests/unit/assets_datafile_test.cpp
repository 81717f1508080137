// The generated data file: the objects the game reaches by number, with the
// types, sizes and colours the game's drawing and sound code rely on.
#include <gtest/gtest.h>
#include <allegro.h>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/game_data.h"
#include "tests/unit/test_support.h"

namespace {

// One row of the expected table. Both tests that walk the table read it: the listing test compares
// type as text, and the load test turns it into an Allegro type id with allegro_type. A row's
// position is its object number, so an object inserted in the data file shifts the rows after it.
struct expected_object {
    const char *type;   // as dat -l prints it
    // A zero w switches off the check of both sides; h is not looked at on its own.
    int w, h;           // fixed size of a bitmap, 0 where the game fixes none
};

// The table of objects, in file order.
const expected_object table[DAT_OBJECT_COUNT] = {
    {"BMP", 640, 480}, {"FONT", 0, 0},  {"BMP", 0, 0},    {"BMP", 0, 0},     {"BMP", 0, 0},
    {"BMP", 0, 0},     {"BMP", 0, 0},   {"BMP", 0, 0},    {"SAMP", 0, 0},    {"BMP", 0, 0},
    {"DATA", 0, 0},    {"SAMP", 0, 0},  {"SAMP", 0, 0},   {"MIDI", 0, 0},    {"MIDI", 0, 0},
    {"SAMP", 0, 0},    {"SAMP", 0, 0},  {"SAMP", 0, 0},   {"SAMP", 0, 0},    {"FONT", 0, 0},
    {"PAL", 0, 0},     {"BMP", 0, 0},   {"BMP", 0, 0},    {"BMP", 0, 0},     {"BMP", 0, 0},
    {"BMP", 0, 0},     {"DATA", 0, 0},  {"DATA", 0, 0},   {"DATA", 0, 0},    {"DATA", 0, 0},
    {"BMP", 0, 0},     {"BMP", 0, 0},   {"BMP", 0, 0},    {"BMP", 320, 200}, {"BMP", 80, 480},
    {"BMP", 640, 128}, {"MIDI", 0, 0},  {"PAL", 0, 0},    {"BMP", 0, 0},     {"SAMP", 0, 0},
};

// Turns the listing's type name into the id a loaded object carries. "DATA" has no branch of its
// own and takes the final return, and so does a name spelled differently from those above.
int allegro_type(const char *dat_type)
{
    if (!std::strcmp(dat_type, "BMP")) return DAT_BITMAP;
    if (!std::strcmp(dat_type, "FONT")) return DAT_FONT;
    if (!std::strcmp(dat_type, "SAMP")) return DAT_SAMPLE;
    if (!std::strcmp(dat_type, "MIDI")) return DAT_MIDI;
    if (!std::strcmp(dat_type, "PAL")) return DAT_PALETTE;
    return DAT_DATA;
}

// Runs the dat tool on the data file and returns its object lines, one string each, without line
// ends. If the command can't be started the result is empty, which the caller's count check then
// reports.
std::vector<std::string> dat_listing()
{
    std::vector<std::string> lines;
    // The single quotes keep a path with blanks in one argument. Error output joins the same pipe,
    // where the filter on a leading '-' below drops ordinary messages.
    std::string command = std::string("dat -l '") + VOIDRAKE_DAT + "' 2>&1";
    FILE *p = popen(command.c_str(), "r");
    if (!p)
        return lines;
    char buf[512];
    while (std::fgets(buf, sizeof buf, p))
        if (buf[0] == '-') {
            std::string line = buf;
            while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
                line.pop_back();
            lines.push_back(line);
        }
    pclose(p);
    return lines;
}

// Brightness and distance in the palette's 0..63 units.
double brightness(const RGB &c)
{
    // The weights add up to 1, so white (63, 63, 63) scores 63 and the limits in the tests are on
    // that same scale. Pure blue at full strength scores just 6.93.
    return 0.3 * c.r + 0.59 * c.g + 0.11 * c.b;
}

// Straight-line distance between two colours. Greys 4 steps apart are 6.93 from each other and
// greys 5 steps apart 8.66, so the limit of 8 used below falls between the two.
double distance(const RGB &a, const RGB &b)
{
    return std::sqrt(std::pow(a.r - b.r, 2) + std::pow(a.g - b.g, 2) + std::pow(a.b - b.b, 2));
}

// Where a picture's non-zero pixels lie; colour 0 counts as see-through. A picture without such
// pixels keeps top and bottom at -1 and count at 0.
struct opaque_extent {
    int top = -1, bottom = -1, count = 0;
    double top_centre = 0;   // mean column of the top row's pixels
};

opaque_extent extent_of(BITMAP *b)
{
    opaque_extent e;
    for (int y = 0; y < b->h; y++) {
        int sum = 0, n = 0;
        for (int x = 0; x < b->w; x++)
            if (getpixel(b, x, y)) {
                sum += x;
                n++;
            }
        // The first row with a pixel fixes top and its centre, and later rows can't change them,
        // while bottom moves on with each filled row. Pixels at columns 15 and 16 give a centre of
        // 15.5, the middle of a picture 32 wide.
        if (n && e.top < 0) {
            e.top = y;
            e.top_centre = static_cast<double>(sum) / n;
        }
        if (n)
            e.bottom = y;
        e.count += n;
    }
    return e;
}

// Pixels outside the circle a rotated copy keeps would be cut off in the turns.
int pixels_outside_circle(BITMAP *b)
{
    // The centre lies between pixels when the width is even: 32 gives c = 15.5 and r = 16, so (0,
    // 15) is inside at 15.51 and the corner (0, 0) is outside at 21.92. The width serves for both
    // axes, so the result has meaning for square pictures.
    double c = (b->w - 1) / 2.0, r = b->w / 2.0;
    int n = 0;
    for (int y = 0; y < b->h; y++)
        for (int x = 0; x < b->w; x++)
            if (getpixel(b, x, y) && std::hypot(x - c, y - c) > r)
                n++;
    return n;
}

}  // namespace

TEST(AssetsDatafile, DatListsTheFortyObjectsInOrderWithTheirTypesAndSizes)
{
    std::vector<std::string> lines = dat_listing();
    // Stops the test on a wrong count, because the loop indexes lines by object number.
    ASSERT_EQ(lines.size(), static_cast<size_t>(DAT_OBJECT_COUNT)) << "dat -l " << VOIDRAKE_DAT;
    for (int n = 0; n < DAT_OBJECT_COUNT; n++) {
        // "- TYPE - NAME - what it holds"
        char type[16] = "", name[64] = "";
        int what_at = 0;
        // The %n conversion isn't counted in the result, hence 2. It stores where the description
        // starts: for "- BMP - NAME - bitmap" that is 15. If the last dash is absent, what_at
        // keeps its 0 and the next check catches it. The widths 15 and 63 leave room for the
        // closing NUL.
        ASSERT_EQ(std::sscanf(lines[n].c_str(), "- %15s - %63s - %n", type, name, &what_at), 2)
            << lines[n];
        ASSERT_GT(what_at, 0) << lines[n];
        EXPECT_STREQ(type, table[n].type) << "object " << n;
        std::string what = lines[n].substr(static_cast<size_t>(what_at));
        if (!std::strcmp(table[n].type, "BMP")) {
            int w = 0, h = 0, depth = 0;
            ASSERT_EQ(std::sscanf(what.c_str(), "bitmap (%dx%d, %d bit)", &w, &h, &depth), 3)
                << "object " << n << ": " << what;
            EXPECT_EQ(depth, 8) << "object " << n;
            if (table[n].w) {
                EXPECT_EQ(w, table[n].w) << "object " << n;
                EXPECT_EQ(h, table[n].h) << "object " << n;
            }
        }
    }
}

TEST(AssetsDatafile, LoadsWithEveryObjectOfItsTypeAndEightBitPictures)
{
    require_game_data();
    int n = 0;
    // The loaded array has no stored length; an entry of type DAT_END closes it. The count is
    // settled before the loop below indexes by the table's size.
    while (art.data[n].type != DAT_END)
        n++;
    ASSERT_EQ(n, DAT_OBJECT_COUNT);
    for (int i = 0; i < DAT_OBJECT_COUNT; i++) {
        EXPECT_EQ(art.data[i].type, allegro_type(table[i].type)) << "object " << i;
        if (art.data[i].type == DAT_BITMAP) {
            EXPECT_EQ(bitmap_color_depth(data_bitmap(i)), 8) << "object " << i;
        }
    }
}

TEST(AssetsDatafile, SmallFontIsSevenByEightForEveryPrintableCharacter)
{
    require_game_data();
    FONT *f = data_font(DAT_SMALL_FONT);
    EXPECT_EQ(text_height(f), 8);
    for (int c = 32; c < 127; c++) {
        char s[2] = {static_cast<char>(c), 0};
        EXPECT_EQ(text_length(f, s), 7) << "character " << c;
    }
    // Nine characters of 7 pixels make 63, so a whole string is as wide as its characters
    // together, with no extra space between them.
    EXPECT_EQ(text_length(f, "carg:100%"), 63);
}

TEST(AssetsDatafile, BigFontFitsTheShipyardRowsAndDialogButtons)
{
    require_game_data();
    FONT *f = data_font(DAT_BIG_FONT);
    // Values are drawn at rows 24 pixels apart with the underline 16 below
    // their top; button texts start 8 pixels into 32-pixel buttons.
    EXPECT_GT(text_height(f), 8);
    // A height of 16 ends where the underline starts. In a button it takes rows 8 to 23 of the 32,
    // which leaves 8 below.
    EXPECT_LE(text_height(f), 16);
    // The preset buttons are 112 pixels wide.
    for (const char *label : {"Novice", "Pilot", "Master", "Guru"})
        EXPECT_LT(text_length(f, label), 112) << label;
    // Values in the left column must not run into the right column's labels.
    EXPECT_LE(text_length(f, "$99999"), 96);
    // The end screen writes its numbers 64 pixels after "Kills:" and "Money:".
    EXPECT_LT(text_length(f, "Kills:"), 64);
    EXPECT_LT(text_length(f, "Money:"), 64);
}

TEST(AssetsDatafile, GamePaletteNamedColoursAreDistinctAndReadableOnBlack)
{
    require_game_data();
    const RGB *pal = data_palette(DAT_GAME_PALETTE);
    // The components are unsigned, so a sum of 0 means that each is 0.
    EXPECT_EQ(pal[0].r + pal[0].g + pal[0].b, 0);
    const int named[] = {15, 217, 236, 24, 32, 56, 60, 64, 70, 96, 100, 160, 233, 234, 240, 255};
    for (int a : named) {
        EXPECT_GE(brightness(pal[a]), 12.0) << "entry " << a;
        // Comparing numbers, not positions, takes each pair once and skips an entry against
        // itself: 16 entries give 120 pairs. The list needs no sorting for this.
        for (int b : named)
            if (a < b) {
                EXPECT_GE(distance(pal[a], pal[b]), 8.0) << "entries " << a << " and " << b;
            }
    }
    // Every entry but 0 shows on black: enemy designs draw with random bytes.
    for (int i = 1; i < 256; i++)
        EXPECT_GE(std::max({pal[i].r, pal[i].g, pal[i].b}), 8) << "entry " << i;
}

TEST(AssetsDatafile, ExplosionStarAndFlameRampsBrightenTowardsWhite)
{
    require_game_data();
    struct ramp_case {
        int palette, first, last;
    } ramps[] = {
        {DAT_GAME_PALETTE, 8, 64},     // explosion light
        {DAT_GAME_PALETTE, 135, 166},  // stars
        {DAT_TITLE_PALETTE, 0, 254},   // title flames
    };
    for (const ramp_case &r : ramps) {
        const RGB *pal = data_palette(r.palette);
        // Starts one past the first entry, since each is compared with the one before it. The 0.01
        // lets neighbours of equal brightness pass in spite of rounding, so flat stretches are
        // allowed in a ramp.
        for (int i = r.first + 1; i <= r.last; i++)
            EXPECT_GE(brightness(pal[i]) + 0.01, brightness(pal[i - 1])) << "palette " << r.palette << " entry " << i;
        // The top of the ramp has to be bright, not exactly white: yellow at (63, 63, 0) scores
        // 56.07 and passes.
        EXPECT_GE(brightness(pal[r.last]), 55.0) << "palette " << r.palette;
    }
    const RGB *title = data_palette(DAT_TITLE_PALETTE);
    EXPECT_EQ(title[0].r + title[0].g + title[0].b, 0);
    // Flames glow red before they turn yellow.
    EXPECT_GT(title[64].r, 2 * title[64].g);
    const RGB *game = data_palette(DAT_GAME_PALETTE);
    EXPECT_GT(game[10].r, 2 * game[10].g);
}

TEST(AssetsDatafile, SpritesAreSquarePointUpAndSurviveRotation)
{
    require_game_data();
    const int sprites[] = {2, 3, 4, 5, 6, 7, 30, 31, 32, 38};
    for (int n : sprites) {
        BITMAP *b = data_bitmap(n);
        // Squareness comes first and ends the test on failure, because pixels_outside_circle
        // measures both axes by the width.
        ASSERT_EQ(b->w, b->h) << "object " << n;
        opaque_extent e = extent_of(b);
        EXPECT_GT(e.count, 0) << "object " << n;
        EXPECT_EQ(pixels_outside_circle(b), 0) << "object " << n;
        EXPECT_EQ(getpixel(b, 0, 0), 0) << "object " << n;
        // Pointing up: the tip is on the centre line.
        EXPECT_NEAR(e.top_centre, (b->w - 1) / 2.0, 1.0) << "object " << n;
    }
}

TEST(AssetsDatafile, ShipPicturesShareOneSizeAndTheFlameGrowsWithThrust)
{
    require_game_data();
    BITMAP *afterburner = data_bitmap(DAT_SHIP_AFTERBURNER), *thrust = data_bitmap(DAT_SHIP_THRUST);
    BITMAP *idle = data_bitmap(DAT_SHIP_IDLE);
    EXPECT_EQ(afterburner->w, idle->w);
    EXPECT_EQ(thrust->w, idle->w);
    EXPECT_LT(extent_of(idle).top, idle->h / 4);
    // The ship points up, so its flame leaves at the lower edge and a longer flame shows as a
    // lower last row. The strict comparisons put idle, thrust and afterburner in that order.
    EXPECT_GT(extent_of(thrust).bottom, extent_of(idle).bottom);
    EXPECT_GT(extent_of(afterburner).bottom, extent_of(thrust).bottom);
}

TEST(AssetsDatafile, PlanetsAreRoundWorldsLargeEnoughToDockAt)
{
    require_game_data();
    for (int t = 0; t < PLANET_TYPES; t++) {
        // Planet pictures occupy consecutive object numbers, with the type as the offset from the
        // first.
        BITMAP *b = data_bitmap(DAT_PLANET_IMAGE + t);
        EXPECT_EQ(b->w, b->h) << "planet type " << t;
        EXPECT_GE(b->w, 56) << "planet type " << t;
        EXPECT_LE(b->w, 100) << "planet type " << t;
        EXPECT_EQ(pixels_outside_circle(b), 0) << "planet type " << t;
        EXPECT_NE(getpixel(b, b->w / 2, b->h / 2), 0) << "planet type " << t;
        // Packs width and one sampled colour into a single number: 60 wide with colour 17 gives
        // 60017. An 8-bit colour stays below 1000, so the two parts can't mix, and a difference in
        // either one tells two planets apart. Both pictures are sampled at the same point, taken
        // from the width of b.
        for (int u = 0; u < t; u++)
            EXPECT_NE(b->w * 1000 + getpixel(b, b->w / 3, b->h / 3),
                      data_bitmap(DAT_PLANET_IMAGE + u)->w * 1000 +
                          getpixel(data_bitmap(DAT_PLANET_IMAGE + u), b->w / 3, b->h / 3))
                << "planet types " << u << " and " << t << " look alike";
    }
}

TEST(AssetsDatafile, FarewellTextEndsWithItsOnlyNul)
{
    require_game_data();
    const char *text = static_cast<const char *>(data_object(DAT_FAREWELL_TEXT));
    long size = data_size(DAT_FAREWELL_TEXT);
    ASSERT_GT(size, 1);
    EXPECT_EQ(text[size - 1], '\0');
    // strlen stops at the first NUL, so a length of size - 1 shows that none comes before the last
    // byte.
    EXPECT_EQ(static_cast<long>(std::strlen(text)), size - 1);
}

TEST(AssetsDatafile, PresetScriptsAreTextWithCarriageReturnLineEnds)
{
    require_game_data();
    for (int p = 0; p < PRESET_PILOTS; p++) {
        const char *text = static_cast<const char *>(data_object(DAT_PRESET_SCRIPT + p));
        // Built from the stored size and not as a C string, so that a NUL within the data would
        // end up in s and be found by the last check.
        std::string s(text, static_cast<size_t>(data_size(DAT_PRESET_SCRIPT + p)));
        // Searching backwards from position 0 can match just at the start, which makes this a test
        // for a prefix.
        EXPECT_EQ(s.rfind("Speed=", 0), 0u) << "preset " << p;
        EXPECT_NE(s.find("\r\n"), std::string::npos) << "preset " << p;
        EXPECT_EQ(s.find('\0'), std::string::npos) << "preset " << p;
    }
}

TEST(AssetsDatafile, SamplesAreModestMonoPcmAndTheEngineCoversItsRestartGap)
{
    require_game_data();
    // The numbers of the SAMP rows in the table; a sample added there belongs here as well.
    const int samples[] = {8, 11, 12, 15, 16, 17, 18, 39};
    for (int n : samples) {
        SAMPLE *s = data_sample(n);
        EXPECT_FALSE(s->stereo) << "object " << n;
        EXPECT_TRUE(s->bits == 8 || s->bits == 16) << "object " << n;
        EXPECT_LE(s->freq, 22050) << "object " << n;
        EXPECT_GT(s->len, 0u) << "object " << n;
        // len counts sample frames, so this means under two seconds: at 22050 Hz, fewer than
        // 44100.
        EXPECT_LT(s->len, static_cast<unsigned long>(s->freq) * 2) << "object " << n;
    }
    // The engine restarts every 7 ticks (140 ms) at pitch 1100: a copy must
    // last that long, or thrust would stutter.
    SAMPLE *engine = data_sample(DAT_ENGINE_SOUND);
    // Pitch 1000 is normal speed in Allegro, so 1100 plays 1.1 times as fast and shortens the
    // sound. At 11025 Hz a copy would need at least 1698 frames to fill 140 ms.
    EXPECT_GE(engine->len * 1000.0 / (engine->freq * 1.1), 140.0);
}
