// The one printable form of a name: one line, readable, every byte
// recoverable; and its starts that never cut a character or an escape.
#include <gtest/gtest.h>

#include <string>

#include "core/printable_name.h"

TEST(printable_name, is_one_line_with_every_byte_readable)
{
    struct name_case {
        std::string name, shown;
    } cases[] = {
        {"PILOT.BRN", "PILOT.BRN"},
        {"", ""},
        {"lower case.brn", "lower case.brn"},
        {"caf\xc3\xa9 na\xc3\xafve \xe2\x82\xac \xf0\x9f\x9a\x80", "caf\xc3\xa9 na\xc3\xafve \xe2\x82\xac \xf0\x9f\x9a\x80"},
        {"two\nlines.brn", "two\\nlines.brn"},
        {"cr\rtab\t.brn", "cr\\rtab\\t.brn"},
        {"back\\slash", "back\\\\slash"},
        {"\\x41", "\\\\x41"},   // a name that looks like an escape stays tellable from one
        {std::string("nul\0byte", 8), "nul\\x00byte"},
        {"esc\x1b[2J del\x7f", "esc\\x1b[2J del\\x7f"},
        {"caf\xe9.BRN", "caf\\xe9.BRN"},                     // Latin-1
        {"\xff\xfe", "\\xff\\xfe"},
        {"\xc3", "\\xc3"},                                   // cut at the end of the name
        {"\xc3(", "\\xc3("},                                 // a lead byte without its follower
        {"\x80x", "\\x80x"},                                 // a follower without its lead
        {"\xc0\xaf", "\\xc0\\xaf"},                          // an overlong '/'
        {"\xe0\x80\xaf", "\\xe0\\x80\\xaf"},                 // overlong in three bytes
        {"\xed\xa0\x80", "\\xed\\xa0\\x80"},                 // a surrogate half
        {"\xf4\x90\x80\x80", "\\xf4\\x90\\x80\\x80"},        // past U+10FFFF
        {"\xc2\x85next", "\\xc2\\x85next"},                  // the C1 next-line control
        {"\xc2\xa0nbsp", "\xc2\xa0nbsp"},
    };
    for (const name_case &c : cases) {
        SCOPED_TRACE(c.shown);
        EXPECT_EQ(printable_name(c.name), c.shown);
        EXPECT_EQ(printable_name(c.name.data(), c.name.size()), c.shown);
    }
}

TEST(printable_name, prefixes_end_between_characters_and_escapes)
{
    struct prefix_case {
        std::string printable;
        std::size_t max_bytes, prefix;
    } cases[] = {
        {"ABCDEF", 4, 4},
        {"ABC", 10, 3},
        {"ABC", 0, 0},
        {"AB\\xe9CD", 3, 2},
        {"AB\\xe9CD", 5, 2},
        {"AB\\xe9CD", 6, 6},
        {"AB\\nCD", 3, 2},
        {"AB\\nCD", 4, 4},
        {"AB\\\\", 3, 2},
        {"A\xc3\xa9" "B", 2, 1},
        {"A\xc3\xa9" "B", 3, 3},
        {"\xf0\x9f\x9a\x80", 3, 0},
    };
    for (const prefix_case &c : cases) {
        SCOPED_TRACE(c.printable + " in " + std::to_string(c.max_bytes));
        EXPECT_EQ(printable_prefix(c.printable, c.max_bytes), c.prefix);
    }
}
