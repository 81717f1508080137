// The data file fuzzer's findings kept as tests of the start-up walk: every
// input that made Allegro's loader crash after the walk had passed it must
// now be refused by the walk, and the rows below hold each finding in its
// smallest form.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "shell/datafile_scan.h"

namespace fs = std::filesystem;

namespace {

std::string be16(int v) { return {static_cast<char>((v >> 8) & 0xff), static_cast<char>(v & 0xff)}; }
std::string be32(std::int32_t v)
{
    std::uint32_t u = static_cast<std::uint32_t>(v);
    return {static_cast<char>(u >> 24), static_cast<char>((u >> 16) & 0xff), static_cast<char>((u >> 8) & 0xff),
            static_cast<char>(u & 0xff)};
}

// A datafile of one uncompressed object.
std::string datafile_of(const char *type, const std::string &contents)
{
    std::string name = "F";
    return "slh.ALL." + be32(1) + "propNAME" + be32(static_cast<std::int32_t>(name.size())) + name + type +
           be32(static_cast<std::int32_t>(contents.size())) + be32(static_cast<std::int32_t>(contents.size())) +
           contents;
}

// A font of one range of two 8 x 8 glyphs (" " and "!"); `kind` is the
// byte in front of the range that tells mono (1) from colour (0) glyphs.
std::string font_with_range_kind(int kind)
{
    std::string contents = be16(0) + be16(1) + std::string(1, static_cast<char>(kind)) + be32(32) + be32(33);
    int glyph_bytes = kind == 0 ? 64 : 8;
    for (int c = 0; c < 2; c++)
        contents += be16(8) + be16(8) + std::string(static_cast<std::size_t>(glyph_bytes), '\x18');
    return datafile_of("FONT", contents);
}

class scratch_file {
public:
    explicit scratch_file(const std::string &bytes)
        : path((fs::temp_directory_path() / ("voidrake-regression-" + std::to_string(getpid()) + ".dat")).string())
    {
        std::ofstream(path, std::ios::binary) << bytes;
    }
    ~scratch_file() { std::remove(path.c_str()); }
    const std::string path;
};

TEST(DataFileRegressions, AFontRangeOfAnyKindButMonoOrColourIsRefused)
{
    // Allegro's loader freed memory twice for kinds 2, 3 and 103 in this
    // small file; in a larger one the fuzzer also saw 8 call through a
    // null pointer and 32 loop without end. The game's fonts are mono.
    const struct {
        int kind;
        bool whole;
    } rows[] = {{0, true}, {1, true}, {2, false}, {3, false}, {8, false}, {32, false}, {103, false}, {255, false}};
    for (const auto &row : rows) {
        SCOPED_TRACE(row.kind);
        scratch_file file(font_with_range_kind(row.kind));
        EXPECT_EQ(data_file_damage(file.path.c_str()).empty(), row.whole) << data_file_damage(file.path.c_str());
    }
}

TEST(DataFileRegressions, EveryInputThatCrashedTheLoaderIsRefused)
{
    const fs::path dir = fs::path(VOIDRAKE_SOURCE_DIR) / "tests" / "fuzz" / "regressions-datafile";
    int replayed = 0;
    for (const fs::directory_entry &entry : fs::directory_iterator(dir)) {
        if (!entry.is_regular_file() || entry.path().extension() != ".dat")
            continue;
        SCOPED_TRACE(entry.path().filename().string());
        EXPECT_NE(data_file_damage(entry.path().c_str()), "");
        replayed++;
    }
    EXPECT_GE(replayed, 1);
}

}  // namespace
