/*
 * Runs the start-up data file check against altered copies of the loaded entry array. Each case in
 * a table names one change and the exact fault text it must produce, or an empty text when the
 * file stays usable. The test takes a new copy for each case, applies the change, then asks for
 * both the fault text and the usable verdict, which have to agree. Only entries are rewritten, so
 * the loaded objects stay as they were for whatever runs next.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/game_data.h"
#include "shell/datafile_check.h"
#include "tests/unit/test_support.h"

namespace {

// A shallow copy of the loaded voidrake.dat's entry array, ending in DAT_END,
// that a case may change without touching the objects themselves.
std::vector<DATAFILE> copy_of_game_data()
{
    require_game_data();
    std::vector<DATAFILE> entries;
    int n = 0;
    // The entry is pushed before its type is tested, so the DAT_END marker is copied too and the
    // copy has one element more than there are objects.
    do
        entries.push_back(art.data[n]);
    while (art.data[n++].type != DAT_END);
    return entries;
}

// Shortens the file by turning entry count into the end marker: with 39, objects 0 to 38 remain.
// Later elements stay in the vector behind the marker, and count must be a valid index.
void end_after(std::vector<DATAFILE> &entries, int count)
{
    entries[count].type = DAT_END;
    entries[count].dat = nullptr;
}

// Objects the cases put in wrong places; made once, freed at exit.
struct stand_ins {
    // The wrong-sized pictures keep one dimension right: 640x100 for 640x128, 64x480 for 80x480,
    // 320x320 for 320x200.
    BITMAP *small = create_bitmap(16, 16);
    BITMAP *short_title = create_bitmap(640, 100);
    BITMAP *narrow_panel = create_bitmap(64, 480);
    // Full backdrop size, so that the colour depth is its only fault.
    BITMAP *backdrop_24bit = create_bitmap_ex(24, 640, 480);
    BITMAP *square_panel = create_bitmap(320, 320);
    // Exactly three characters with no room for a zero; the cases pass it with size 3 and size 0.
    char unterminated[3] = {'b', 'y', 'e'};
    ~stand_ins()
    {
        destroy_bitmap(small);
        destroy_bitmap(short_title);
        destroy_bitmap(narrow_panel);
        destroy_bitmap(backdrop_24bit);
        destroy_bitmap(square_panel);
    }
};

stand_ins &made()
{
    // Built on the first call, which comes from inside a case's change and so after the game data
    // was required.
    static stand_ins objects;
    return objects;
}

// Replaces type, contents and size together. The old object is not freed, since the loaded data
// still refers to it.
void put(std::vector<DATAFILE> &entries, int n, int type, void *dat, long size = 0)
{
    entries[n].type = type;
    entries[n].dat = dat;
    entries[n].size = size;
}

struct fault_case {
    const char *why;
    std::function<void(std::vector<DATAFILE> &)> change;
    const char *fault;   // "" when the file stays usable
};

const std::vector<fault_case> &fault_cases()
{
    static const std::vector<fault_case> cases = {
        {"the generated file as it is", [](std::vector<DATAFILE> &) {}, ""},
        {"extra objects after the last one the game uses",
         [](std::vector<DATAFILE> &e) {
             // Inserted before the last element, so DAT_END still closes the array.
             e.insert(e.end() - 1, DATAFILE{made().small, DAT_BITMAP, 0, nullptr});
         },
         ""},
        {"a file without objects", [](std::vector<DATAFILE> &e) { end_after(e, 0); },
         "holds 0 objects, not 40"},
        {"the last object missing", [](std::vector<DATAFILE> &e) { end_after(e, 39); },
         "holds 39 objects, not 40"},
        {"a file of an older layout", [](std::vector<DATAFILE> &e) { end_after(e, 30); },
         "holds 30 objects, not 40"},
        {"a picture grabbed as a font", [](std::vector<DATAFILE> &e) { e[2].type = DAT_FONT; },
         "object 2 is not a BITMAP"},
        {"a picture where a font belongs",
         [](std::vector<DATAFILE> &e) { put(e, 19, DAT_BITMAP, made().small); },
         "object 19 is not a FONT"},
        {"a sample where a tune belongs",
         [](std::vector<DATAFILE> &e) { e[13] = e[8]; }, "object 13 is not a MIDI"},
        {"raw data where a palette belongs",
         [](std::vector<DATAFILE> &e) { e[20].type = DAT_DATA; }, "object 20 is not a PALETTE"},
        {"a tune where a sample belongs", [](std::vector<DATAFILE> &e) { e[39] = e[36]; },
         "object 39 is not a SAMPLE"},
        {"a font where a script belongs", [](std::vector<DATAFILE> &e) { e[29] = e[1]; },
         "object 29 is not a DATA"},
        {"an object without contents",
         [](std::vector<DATAFILE> &e) { put(e, 26, DAT_DATA, nullptr); }, "object 26 is empty"},
        {"a true-colour backdrop",
         [](std::vector<DATAFILE> &e) { put(e, 0, DAT_BITMAP, made().backdrop_24bit); },
         "object 0 is not an 8-bit bitmap"},
        {"a title picture too short",
         [](std::vector<DATAFILE> &e) { put(e, 35, DAT_BITMAP, made().short_title); },
         "object 35 is not 640x128"},
        {"a status panel too narrow",
         [](std::vector<DATAFILE> &e) { put(e, 34, DAT_BITMAP, made().narrow_panel); },
         "object 34 is not 80x480"},
        {"a shipyard panel of the wrong height",
         [](std::vector<DATAFILE> &e) { put(e, 33, DAT_BITMAP, made().square_panel); },
         "object 33 is not 320x200"},
        {"a small picture as the backdrop",
         [](std::vector<DATAFILE> &e) { put(e, 0, DAT_BITMAP, made().small); },
         "object 0 is not 640x480"},
        {"a farewell text without its zero",
         [](std::vector<DATAFILE> &e) { put(e, 10, DAT_DATA, made().unterminated, 3); },
         "object 10 is not a zero-terminated text"},
        {"a farewell text of no bytes",
         [](std::vector<DATAFILE> &e) { put(e, 10, DAT_DATA, made().unterminated, 0); },
         "object 10 is not a zero-terminated text"},
    };
    return cases;
}

}

TEST(StartupDataFile, UsableOnlyWithEveryObjectOfTheRightKind)
{
    for (const fault_case &c : fault_cases()) {
        // A new copy each time keeps one case's damage out of the next.
        std::vector<DATAFILE> entries = copy_of_game_data();
        c.change(entries);
        EXPECT_EQ(data_file_fault(entries.data()), c.fault) << c.why;
        // An empty expected fault means the verdict must be usable; any other text means it must
        // not be.
        EXPECT_EQ(data_file_usable(entries.data()) != 0, *c.fault == '\0') << c.why;
    }
}

TEST(StartupDataFile, NoDataIsUnusable)
{
    EXPECT_FALSE(data_file_usable(nullptr));
}
