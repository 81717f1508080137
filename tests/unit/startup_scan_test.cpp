/*
 * Feeds data_file_damage and load_whole_datafile small datafiles built byte by byte, then the
 * game's real file: whole, cut short, and with one byte changed at a time. The builders nest from
 * the inside out: contents such as bitmap, sample, tune_of or font go into object, and objects go
 * into datafile. scan_cases pairs each such file with the exact words expected for it, empty for a
 * whole file, and both table tests run over that one table, so a new row tries the walk and the
 * load alike. Cases reach the code under test through one file on disk that write_case overwrites
 * each time.
 */
#include <gtest/gtest.h>

#include <allegro.h>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "shell/datafile_scan.h"

namespace {

// --- tiny datafiles built byte by byte ------------------------------------

std::string be32(std::uint32_t v)
{
    // Most significant byte first, so 300 (0x12C) becomes 00 00 01 2C. The braces build the string
    // from a list of characters, which keeps the zero bytes that a C string would end at.
    return {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
}

// Takes an int so that negative fields can be written: the mask keeps the low 16 bits in two's
// complement, so -16 becomes FF F0 and -25 * 256 + 40 becomes E7 28.
std::string be16(int v)
{
    return {char((v >> 8) & 0xff), char(v & 0xff)};
}

// An uncompressed object with a name property, as dat writes it.
std::string object(const char *type, const std::string &contents)
{
    // The size stands twice, as stored and as unpacked, and the two agree because nothing is
    // compressed. The type is a C string of four characters and would end at a zero byte, so the
    // case with a zero in its type writes its bytes by hand. Everything before the contents takes
    // 28 bytes.
    return "propNAME" + be32(4) + "NAME" + type + be32(contents.size()) + be32(contents.size()) + contents;
}

// The count is written as given and not taken from the objects, which lets a case claim 2 objects
// and hold 1.
std::string datafile(std::uint32_t count, const std::string &objects)
{
    // The first four bytes mark an unpacked Allegro file and the next four a datafile. The nested
    // case drops the first four with substr(4), since an inner datafile carries no packing mark of
    // its own.
    return std::string("slh.ALL.") + be32(count) + objects;
}

// The number of pixel bytes is the caller's choice, so it can disagree with the size: 3x2 at 8
// bits needs 6, and the damaged cases pass 5 and 7. At 24 bits, 2x2 needs 12.
std::string bitmap(int depth, int w, int h, std::size_t pixel_bytes)
{
    return be16(depth) + be16(w) + be16(h) + std::string(pixel_bytes, '\x05');
}

// A negative bit count stands for stereo. The length counts sample frames, not bytes: -16 bits and
// length 4 need 4 * 2 channels * 2 bytes = 16 bytes of data.
std::string sample(int bits, std::uint32_t length, std::size_t data_bytes)
{
    return be16(bits) + be16(22050) + be32(length) + std::string(data_bytes, '\x80');
}

// A tune of the given divisions whose first track holds `events`, stated
// as `length` bytes long (-1: as long as they are); the other 31 are empty.
std::string tune_of(int divisions, const std::string &events, std::int64_t length = -1)
{
    // Only the stated length changes with the parameter, never the events. whole_track is 26
    // bytes, so its whole tune is 2 + 4 + 26 + 31 * 4 = 156 bytes, and a stated length of 300
    // reaches past the end of the object.
    std::string t = be16(divisions) + be32(length < 0 ? events.size() : std::uint32_t(length)) + events;
    for (int track = 1; track < 32; track++)
        t += be32(0);
    // An empty track is just its zero length, so with the first one the tune has 32 tracks.
    return t;
}

std::string tune_file(const std::string &events, int divisions = 96)
{
    // The object and file around the tune are well formed, so a refusal of such a case can come
    // only from the divisions or the events.
    return datafile(1, object("MIDI", tune_of(divisions, events)));
}

// Bytes written as hexadecimal pairs, for MIDI events.
std::string hex(const char *pairs)
{
    // The result is a std::string so that 00 pairs survive; they are frequent here, as most delta
    // times are 0.
    std::string out;
    for (const char *p = pairs; *p; p++)
        if (*p != ' ') {
            // Two characters are read at p, then p moves on once here and once in the loop header.
            // Digits must therefore come in whole pairs, with spaces only between pairs; an odd
            // digit at the end would carry p past the terminating zero.
            out += static_cast<char>(std::stoi(std::string(p, 2), nullptr, 16));
            p++;
        }
    return out;
}

// Delta time 0, the meta event 2F and its length 0. It has to be defined before whole_track, which
// is built from it: constants at this level are initialised in the order they are written.
const std::string end_of_track = hex("00 FF 2F 00");
// A program, a note on and, by running status, its note off, a tempo and a
// system exclusive block.
const std::string whole_track = hex("00 C0 05 00 90 3C 64 60 3C 00 00 FF 51 03 07 A1 20 00 F0 02 7E F7") + end_of_track;

// One range of two 8x8 glyphs, mono (a byte per row) or colour (a byte per pixel).
std::string font(bool mono, std::size_t last_glyph_bytes)
{
    // Only the second glyph's byte count comes from the caller, so font(false, 63) leaves the
    // first colour glyph whole and cuts the last one by a single byte.
    std::size_t glyph = mono ? 8 : 64;
    // The range runs from character 32 to 33, both ends included, which is why exactly two glyphs
    // follow, each with its own width and height.
    return be16(0) + be16(1) + char(mono ? 1 : 0) + be32(32) + be32(33) + be16(8) + be16(8) +
           std::string(glyph, '\x01') + be16(8) + be16(8) + std::string(last_glyph_bytes, '\x01');
}

// A font of the given ranges, each of one 8x8 glyph: a kind byte (mono 1,
// colour 0), the first and last character, the glyph.
std::string font_range(int kind, std::uint32_t character)
{
    // Adding a char to a std::string puts it in front as one byte. Any kind other than 0 gets the
    // 8 bytes of a mono glyph, so the case of kind 2 has nothing wrong but its kind.
    return char(kind) + be32(character) + be32(character) + be16(8) + be16(8) + std::string(kind == 0 ? 64 : 8, '\x01');
}
std::string font_of(const std::string &ranges, int count)
{
    // As with datafile, the count is the caller's claim and must match the ranges for a whole
    // font.
    return be16(0) + be16(count) + ranges;
}

// 6 bytes of header and 6 pixels make 12 bytes of contents and 40 for the object. The case cut at
// 14 bytes ends inside the property's value, which begins at byte 12.
const std::string whole_bitmap = object("BMP ", bitmap(8, 3, 2, 6));
const std::string whole_sample = object("SAMP", sample(-16, 4, 16));

// The file is held as a std::string because its bytes include zeros. The damage text is compared
// in full, so rewording a message in the scan means changing it here too.
struct scan_case {
    const char *why;
    std::string file;
    const char *damage;
};

const std::vector<scan_case> &scan_cases()
{
    // Built on the first call, inside a running test, when the constants it copies from this file
    // are already initialised.
    static const std::vector<scan_case> cases = {
        {"an 8-bit bitmap", datafile(1, whole_bitmap), ""},
        {"a true-colour bitmap", datafile(1, object("BMP ", bitmap(24, 2, 2, 12))), ""},
        {"a stereo 16-bit sample", datafile(1, whole_sample), ""},
        {"an 8-bit mono sample", datafile(1, object("SAMP", sample(8, 5, 5))), ""},
        {"a tune", tune_file(whole_track), ""},
        // Channel pressure carries one data byte: a second read would take
        // the next delta time's first byte (0x81) as data.
        {"a tune with a channel pressure", tune_file(hex("00 D0 40 81 00 80 3C 00") + end_of_track), ""},
        {"a mono font", datafile(1, object("FONT", font(true, 8))), ""},
        {"a colour font", datafile(1, object("FONT", font(false, 64))), ""},
        {"a font of two mono ranges", datafile(1, object("FONT", font_of(font_range(1, 32) + font_range(1, 33), 2))),
         ""},
        {"a palette", datafile(1, object("PAL ", std::string(1024, '\x3f'))), ""},
        {"raw data of any length", datafile(1, object("DATA", "bye\n")), ""},
        {"objects of several kinds", datafile(3, whole_bitmap + whole_sample + object("DATA", "x")), ""},

        {"an empty file", "", "cannot be read as a packed file"},
        {"a text file", "Thanks for playing\n", "cannot be read as a packed file"},
        {"a packed file of something else", "slh.JUNK" + be32(1), "not a datafile"},
        {"no objects", datafile(0, ""), "no sensible object count"},
        {"an absurd object count", datafile(100000, whole_bitmap), "no sensible object count"},
        {"fewer objects than counted", datafile(2, whole_bitmap), "the file ends inside object 1"},
        {"cut inside a property", datafile(1, whole_bitmap.substr(0, 14)), "the file ends inside object 0"},
        {"cut inside the contents", datafile(1, whole_bitmap.substr(0, whole_bitmap.size() - 1)),
         "the file ends inside object 0"},
        {"a property longer than the file", datafile(1, "propNAME" + be32(0x7fffffff) + "NAME"),
         "the file ends inside object 0"},
        {"stored and unpacked sizes that differ",
         datafile(1, std::string("BMP ") + be32(6) + be32(7) + bitmap(8, 0, 0, 0)),
         "object 0: an impossible size"},
        {"a bitmap short of pixels", datafile(1, object("BMP ", bitmap(8, 3, 2, 5))),
         "object 0: bitmap contents do not match its size"},
        {"a bitmap with pixels to spare", datafile(1, object("BMP ", bitmap(8, 3, 2, 7))),
         "object 0: bitmap contents do not match its size"},
        {"a bitmap of an unknown depth", datafile(1, object("BMP ", bitmap(7, 3, 2, 6))),
         "object 0: bitmap contents do not match its size"},
        {"a bitmap of negative width", datafile(1, object("BMP ", bitmap(8, -3, 2, 6))),
         "object 0: bitmap contents do not match its size"},
        {"a sample longer than its data", datafile(1, object("SAMP", sample(16, 4, 7))),
         "object 0: sample contents do not match its length"},
        {"a sample of 12 bits", datafile(1, object("SAMP", sample(12, 4, 6))),
         "object 0: sample contents do not match its length"},
        {"a tune track longer than the tune", datafile(1, object("MIDI", tune_of(96, whole_track, 300))),
         "object 0: a tune that does not read as MIDI"},
        {"a tune of empty tracks", tune_file(""), "object 0: a tune that does not read as MIDI"},
        {"a tune that takes no time", tune_file(hex("00 90 3C 64 00 3C 00") + end_of_track),
         "object 0: a tune that does not read as MIDI"},
        {"a tune of 0 divisions a beat", tune_file(whole_track, 0), "object 0: a tune that does not read as MIDI"},
        {"a tune timed in frames (negative divisions)", tune_file(whole_track, -25 * 256 + 40),
         "object 0: a tune that does not read as MIDI"},
        {"a track of bytes 0xFF", tune_file(std::string(64, '\xff')), "object 0: a tune that does not read as MIDI"},
        {"a track of zeros", tune_file(std::string(64, '\0')), "object 0: a tune that does not read as MIDI"},
        {"a track without its end", tune_file(hex("00 90 3C 64")), "object 0: a tune that does not read as MIDI"},
        {"bytes after the end of a track", tune_file(end_of_track + hex("00 90 3C 64")),
         "object 0: a tune that does not read as MIDI"},
        {"an end of track with a length", tune_file(hex("00 FF 2F 01 00")),
         "object 0: a tune that does not read as MIDI"},
        {"a running status with nothing to run on", tune_file(hex("00 3C 64") + end_of_track),
         "object 0: a tune that does not read as MIDI"},
        {"a running status after a meta event", tune_file(hex("00 90 3C 64 00 FF 01 00 00 3C 00") + end_of_track),
         "object 0: a tune that does not read as MIDI"},
        {"a note cut short by the track's end", tune_file(hex("00 90 3C")),
         "object 0: a tune that does not read as MIDI"},
        {"a status byte where a note's data belongs", tune_file(hex("00 90 3C 90") + end_of_track),
         "object 0: a tune that does not read as MIDI"},
        {"a meta event longer than its track", tune_file(hex("00 FF 01 7F 41") + end_of_track),
         "object 0: a tune that does not read as MIDI"},
        {"a system exclusive block longer than its track", tune_file(hex("00 F0 7F 41") + end_of_track),
         "object 0: a tune that does not read as MIDI"},
        {"a tempo of 0", tune_file(hex("00 FF 51 03 00 00 00") + end_of_track),
         "object 0: a tune that does not read as MIDI"},
        {"a tempo of two bytes", tune_file(hex("00 FF 51 02 07 A1") + end_of_track),
         "object 0: a tune that does not read as MIDI"},
        // Its three bytes are read only once they are known to be there.
        {"a tempo cut short by its track's end", tune_file(hex("00 FF 51 03 07 A1")),
         "object 0: a tune that does not read as MIDI"},
        {"a delta time of five bytes", tune_file(hex("81 81 81 81 00 90 3C 64") + end_of_track),
         "object 0: a tune that does not read as MIDI"},
        {"a real-time message in a track", tune_file(hex("00 F8") + end_of_track),
         "object 0: a tune that does not read as MIDI"},
        {"a font glyph cut short", datafile(1, object("FONT", font(false, 63))),
         "object 0: font contents do not match its glyphs"},
        {"a font range of a kind neither mono nor colour", datafile(1, object("FONT", font_of(font_range(2, 32), 1))),
         "object 0: font contents do not match its glyphs"},
        {"a mono range after a colour one",
         datafile(1, object("FONT", font_of(font_range(0, 32) + font_range(1, 33), 2))),
         "object 0: font contents do not match its glyphs"},
        {"a colour range after a mono one",
         datafile(1, object("FONT", font_of(font_range(1, 32) + font_range(0, 33), 2))),
         "object 0: font contents do not match its glyphs"},
        {"a character beyond Unicode", datafile(1, object("FONT", font_of(font_range(1, 0x7fffffff), 1))),
         "object 0: font contents do not match its glyphs"},
        {"an object type with a zero byte",
         datafile(1, "propNAME" + be32(1) + "N" + std::string("DA\0A", 4) + be32(1) + be32(1) + "x"),
         "object 0: a kind of object the game does not use"},
        {"a property of an unprintable kind",
         datafile(1, "prop" + be32(0xffffffff) + be32(1) + "P" + "DATA" + be32(1) + be32(1) + "x"),
         "a property of an unprintable kind in object 0"},
        {"a palette of 1000 bytes", datafile(1, object("PAL ", std::string(1000, '\0'))),
         "object 0: a palette of the wrong size"},
        {"a run-length sprite", datafile(1, object("RLE ", bitmap(8, 3, 2, 6))),
         "object 0: a kind of object the game does not use"},
        {"a nested datafile", datafile(1, object("FILE", datafile(1, whole_bitmap).substr(4))),
         "object 0: a kind of object the game does not use"},
        {"the end marker as a type", datafile(1, object("\xff\xff\xff\xff", "x")),
         "object 0: a kind of object the game does not use"},
        {"damage counted from the first object",
         datafile(2, whole_bitmap + object("SAMP", sample(16, 4, 9))),
         "object 1: sample contents do not match its length"},
    };
    return cases;
}

// A file of this test's own: ctest runs the tests of this binary side by side.
std::string case_path()
{
    // The test's name keeps tests apart and the process id keeps runs apart. current_test_info()
    // is null outside a running test, so this may be called only from within one.
    return testing::TempDir() + "voidrake_scan_" +
           testing::UnitTest::GetInstance()->current_test_info()->name() + "_" + std::to_string(getpid()) +
           ".dat";
}

// Declared at the top of a test, so the file goes away even when an ASSERT returns early. The
// destructor still runs inside the test body, where case_path gives the same name as before.
struct case_file_removal {
    ~case_file_removal() { std::remove(case_path().c_str()); }
};

std::string write_case(const std::string &bytes)
{
    std::string path = case_path();
    // Truncating matters because the cases share one path: a short case after a long one must not
    // keep the long one's tail. The stream closes on return, so the bytes are on disk before the
    // caller opens the file.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return path;
}

// Gives an empty string when the file cannot be opened; the callers assert a size above 1000
// first, so a missing file fails there and not in a loop over nothing.
std::string real_file()
{
    std::ifstream in(VOIDRAKE_DAT, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}

TEST(StartupScan, RefusesEveryDamagedStructure)
{
    case_file_removal removal;
    for (const scan_case &c : scan_cases())
        EXPECT_EQ(data_file_damage(write_case(c.file).c_str()), c.damage) << c.why;
    EXPECT_EQ(data_file_damage("/nonexistent/voidrake.dat"), "cannot be read as a packed file");
    // Opening a named pipe would wait for a writer for ever.
    EXPECT_EQ(data_file_damage(testing::TempDir().c_str()), "not a plain file") << "a directory";
    // This device never reaches an end, so the kind of file has to be settled before any reading
    // to the end.
    EXPECT_EQ(data_file_damage("/dev/zero"), "not a plain file");
    std::string pipe = case_path() + ".pipe";
    // Fatal on failure, since without the pipe the next check would meet a missing file. The pipe
    // has a name of its own that case_file_removal does not cover, hence the separate removal
    // below.
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    EXPECT_EQ(data_file_damage(pipe.c_str()), "not a plain file");
    std::remove(pipe.c_str());
}

// The start-up's loading refuses what the walk refuses, with the same words;
// only the second reading by Allegro's own chunk reader is not needed
// there, since the loader is handed the walk's unpacked copy.
TEST(StartupScan, TheWholeLoadRefusesWhatTheWalkRefuses)
{
    case_file_removal removal;
    for (const scan_case &c : scan_cases()) {
        std::string path = write_case(c.file);
        // Starting from "unset" shows that the load writes the text in both outcomes: it has to be
        // cleared on success and replaced on failure.
        std::string damage = "unset", expected = c.damage;
        DATAFILE *loaded = load_whole_datafile(path.c_str(), damage);
        bool by_the_reader = expected.find("the loader") != std::string::npos;
        if (loaded) {
            EXPECT_TRUE(expected.empty() || by_the_reader) << c.why;
            EXPECT_EQ(damage, "") << c.why;
            unload_datafile(loaded);
        } else {
            // A file the walk finds whole may still fail to load, but then the words must be
            // "cannot be loaded", so that a null result never comes without a reason.
            EXPECT_EQ(damage, expected.empty() ? "cannot be loaded" : expected) << c.why;
        }
    }
    std::string damage;
    EXPECT_EQ(load_whole_datafile("/nonexistent/voidrake.dat", damage), nullptr);
    EXPECT_EQ(damage, "cannot be read as a packed file");
    EXPECT_EQ(load_whole_datafile("/dev/zero", damage), nullptr);
    EXPECT_EQ(damage, "not a plain file");
}

// Loaded from the walk's unpacked copy, every object is what Allegro loads
// from the packed file itself: kind, name, size and contents.
TEST(StartupScan, TheWholeLoadGivesWhatAllegroLoadsFromTheFile)
{
    std::string damage = "unset";
    DATAFILE *ours = load_whole_datafile(VOIDRAKE_DAT, damage);
    ASSERT_NE(ours, nullptr) << damage;
    EXPECT_EQ(damage, "");
    // The reference: Allegro reads the packed file by itself, independently of the walk's copy.
    DATAFILE *allegros = load_datafile(VOIDRAKE_DAT);
    ASSERT_NE(allegros, nullptr);
    int n = 0;
    for (; allegros[n].type != DAT_END; n++) {
        const DATAFILE &a = allegros[n], &o = ours[n];
        // Fatal, because the casts below depend on the type. It also guards the loop's end: should
        // ours hold fewer objects, its end marker differs from a.type here and the test stops
        // before reading beyond it.
        ASSERT_EQ(o.type, a.type) << "object " << n;
        EXPECT_STREQ(get_datafile_property(&o, DAT_NAME), get_datafile_property(&a, DAT_NAME)) << n;
        EXPECT_EQ(o.size, a.size) << n;
        if (a.type == DAT_BITMAP) {
            BITMAP *ab = static_cast<BITMAP *>(a.dat), *ob = static_cast<BITMAP *>(o.dat);
            // The sizes must agree before the rows are compared, or memcmp could run past the
            // smaller bitmap. It compares w bytes of each row, a full row at one byte a pixel.
            ASSERT_EQ(ob->w, ab->w) << n;
            ASSERT_EQ(ob->h, ab->h) << n;
            for (int y = 0; y < ab->h; y++)
                ASSERT_EQ(std::memcmp(ob->line[y], ab->line[y], static_cast<std::size_t>(ab->w)), 0) << n;
        } else if (a.type == DAT_SAMPLE) {
            SAMPLE *as = static_cast<SAMPLE *>(a.dat), *os = static_cast<SAMPLE *>(o.dat);
            ASSERT_EQ(os->len, as->len) << n;
            // len counts frames, so the byte count is len times bytes per value times channels; 4
            // frames of 16-bit stereo are 16 bytes.
            EXPECT_EQ(std::memcmp(os->data, as->data, as->len * (as->bits / 8) * (as->stereo ? 2 : 1)), 0) << n;
        } else if (a.type == DAT_FONT) {
            // Fonts are compared by what they measure, the height and the width of a sample text,
            // rather than by their glyph memory.
            EXPECT_EQ(text_height(static_cast<FONT *>(o.dat)), text_height(static_cast<FONT *>(a.dat))) << n;
            EXPECT_EQ(text_length(static_cast<FONT *>(o.dat), "Game Paused $0123"),
                      text_length(static_cast<FONT *>(a.dat), "Game Paused $0123")) << n;
        } else if (a.type == DAT_MIDI) {
            MIDI *am = static_cast<MIDI *>(a.dat), *om = static_cast<MIDI *>(o.dat);
            for (int t = 0; t < MIDI_TRACKS; t++) {
                ASSERT_EQ(om->track[t].len, am->track[t].len) << n;
                if (am->track[t].len) {
                    EXPECT_EQ(std::memcmp(om->track[t].data, am->track[t].data, am->track[t].len), 0) << n;
                }
            }
        } else if (a.size > 0) {
            EXPECT_EQ(std::memcmp(o.dat, a.dat, a.size), 0) << n;   // palettes and raw data
        }
    }
    // Keeps the comparison from passing on a file with hardly any objects, where the loop would
    // have proved little.
    EXPECT_GT(n, 30);
    EXPECT_EQ(ours[n].type, DAT_END);
    unload_datafile(allegros);
    unload_datafile(ours);
}

TEST(StartupScan, TheGeneratedFileIsWholeAndEveryCutOfItIsNot)
{
    case_file_removal removal;
    std::string file = real_file();
    ASSERT_GT(file.size(), 1000u);
    EXPECT_EQ(data_file_damage(write_case(file).c_str()), "");
    for (int part = 0; part < 48; part++) {
        // Multiplying before dividing spaces the cuts evenly from 0 up to 47/48 of the file: for
        // 4800 bytes they fall at 0, 100 and so on to 4700. The check after the loop adds the
        // tightest cut, one byte short.
        std::size_t length = file.size() * part / 48;
        EXPECT_NE(data_file_damage(write_case(file.substr(0, length)).c_str()), "") << "cut at " << length;
    }
    EXPECT_NE(data_file_damage(write_case(file.substr(0, file.size() - 1)).c_str()), "");
}

// Whatever a changed byte does, the file is either refused by the walk or
// loads without harm: Allegro's loader never meets a file it would crash on.
TEST(StartupScan, AChangedByteIsRefusedOrHarmless)
{
    case_file_removal removal;
    std::string file = real_file();
    ASSERT_GT(file.size(), 1000u);
    int refused = 0;
    const int trials = 120;
    for (int trial = 0; trial < trials; trial++) {
        std::string changed = file;
        // Skips the first four bytes and spreads the trials evenly over the rest. For 1204 bytes
        // the step is 10: trial 0 changes byte 4, trial 119 byte 1194, so the index stays inside
        // the file.
        std::size_t at = 4 + (changed.size() - 4) * trial / trials;
        // Odd trials flip all eight bits, even ones two. Neither mask is zero, so the byte really
        // changes.
        changed[at] = static_cast<char>(changed[at] ^ (trial % 2 ? 0xff : 0x21));
        std::string path = write_case(changed);
        if (!data_file_damage(path.c_str()).empty()) {
            refused++;
            // A refused file must not go on to load_datafile, which is only ever given what the
            // walk has passed.
            continue;
        }
        // Null is as good an answer as a loaded file; what is tested is that loading and unloading
        // end normally.
        DATAFILE *loaded = load_datafile(path.c_str());
        if (loaded)
            unload_datafile(loaded);
        std::string damage;
        loaded = load_whole_datafile(path.c_str(), damage);
        if (loaded)
            unload_datafile(loaded);
    }
    // At least one refusal shows that the changes reach bytes the walk checks. A changed pixel,
    // for one, can leave the structure whole.
    EXPECT_GT(refused, 0);
}
