// The fuzzers' findings kept as tests of the pilot script parser: the seed
// corpus and every input that ever crashed a fuzz target are replayed under
// the same checks the fuzz targets make (in the sanitizer build, also for
// reads outside the text and leaks), and the inputs the fuzzers reached
// that the parser's own table lacks stand here as rows with their outcome.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "pilots/gene.h"
#include "pilots/script_parser.h"
#include "tests/fuzz/fuzz_support.h"

namespace fs = std::filesystem;

namespace {

std::vector<unsigned char> file_bytes(const fs::path &path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Parses and flies one input as the fuzz targets do; a broken check aborts
// with its reason, as it does under the fuzzer.
int replay(const std::vector<unsigned char> &bytes)
{
    gene_pool pool;
    int ok = fuzz::parse_checked(pool, bytes.data(), bytes.size());
    if (ok)
        fuzz::fly_pool(pool, bytes.data(), bytes.size());
    return ok;
}

TEST(ParserRegressions, ReplaysTheSeedCorpusAndEveryInputThatCrashed)
{
    const fs::path fuzz_dir = fs::path(VOIDRAKE_SOURCE_DIR) / "tests" / "fuzz";
    int replayed = 0, parsed = 0;
    for (const char *dir : {"corpus", "regressions"}) {
        if (!fs::is_directory(fuzz_dir / dir))
            continue;
        for (const fs::directory_entry &entry : fs::directory_iterator(fuzz_dir / dir)) {
            if (!entry.is_regular_file() || entry.path().filename() == "README")
                continue;
            SCOPED_TRACE(entry.path().string());
            parsed += replay(file_bytes(entry.path())) != 0;
            replayed++;
        }
    }
    // The seeds hold the four presets and other good scripts.
    EXPECT_GE(replayed, 4);
    EXPECT_GE(parsed, 4);
}

struct found_input {
    const char *what;
    std::string text;
    int ok;
    int line;             // of the error; 0 when it parses
    const char *message;  // of the error; "" when it parses
};

const std::string header = "Speed=1 TurnSpeed=1 Weapon=1 Shields=1 ";

// Inputs the fuzzers reached at the edges of the format. None of them ever
// crashed; they stand here so that a change of the parser that breaks one
// shows as the plain failure of a row.
const found_input found_inputs[] = {
    // A run of minus signs is a number: its value is that of the leading
    // minus and the digits right after it, so all of these are 0.
    {"a lone minus as the rule count", header + "RuleCount=-", -1, 0, ""},
    {"minus signs only as shields", "Speed=0 TurnSpeed=0 Weapon=0 Shields=--- RuleCount=0", -1, 0, ""},
    {"both operands minus signs", header + "RuleCount=1 --=-- Fire=1", -1, 0, ""},
    {"a steering offset of minus zero", header + "RuleCount=1 0=0 Planet+-0=1", -1, 0, ""},
    {"a memory value of two minus signs and a digit", header + "RuleCount=1 0=0 V1=--1", -1, 0, ""},
    {"a minus after the digits of a steering offset", header + "RuleCount=1 0=0 Ship+7-=1", -1, 0, ""},
    {"minus eight is out of the steering range", header + "RuleCount=1 0=0 Ship+-8=1", 0, 1,
     "Expecting integer 0-7"},
    // The end of the text at every place where something is still due.
    {"the text ends after a steering name", header + "RuleCount=1 0=0 Player", 0, 1, "Expecting + statement"},
    {"the text ends after the plus", header + "RuleCount=1 0=0 Player+", 0, 1, "Expecting integer 0-7"},
    {"the text ends after the offset", header + "RuleCount=1 0=0 Player+3", 0, 1, "Expecting = statement"},
    {"the text ends after the ampersand and spaces", header + "RuleCount=1 0=0 &  \t", 0, 1,
     SCRIPT_END_MESSAGE},
    {"ninety-nine rules announced, none written", header + "RuleCount=99", 0, 1, SCRIPT_END_MESSAGE},
    {"the text ends right after a header keyword", header + "RuleCount=", 0, 1, "Expecting integer 0-99"},
    // Bytes that are not blanks where blanks are allowed.
    {"a NUL between two genes", header + "RuleCount=0" + std::string(1, '\0') + header + "RuleCount=0", 0, 1,
     "Expecting Speed= statement"},
    {"a form feed before the first gene", "\f" + header + "RuleCount=0", 0, 1, "Expecting Speed= statement"},
    {"an ampersand alone on a rule line", header + "RuleCount=1\r\n&", 0, 2, "Illegal Value"},
    {"a second ampersand", header + "RuleCount=1 0=0 & 1=1 & 2=2", 0, 1, "Illegal Value"},
    {"bytes above 127 in a sensor name", header + "RuleCount=1 Mon\xe9y>1", 0, 1, "Illegal Value"},
    {"an operator character standing for an operand", header + "RuleCount=1 ==0", 0, 1, "Illegal Value"},
    // Sixteen genes, each as short as the format allows, and a seventeenth.
    {"sixteen genes on one line", [] {
         std::string s;
         for (int i = 0; i < 16; i++)
             s += "Speed=0 TurnSpeed=0 Weapon=0 Shields=0 RuleCount=0 ";
         return s;
     }(), -1, 0, ""},
    {"a seventeenth gene on the same line", [] {
         std::string s;
         for (int i = 0; i < 17; i++)
             s += "Speed=0 TurnSpeed=0 Weapon=0 Shields=0 RuleCount=0 ";
         return s;
     }(), 0, 1, "Too many gene definitions"},
};

struct last_error {
    int calls = 0;
    int line = 0;
    std::string text;
};
last_error seen;

void remember_error(int line, const char *text, int)
{
    seen.calls++;
    seen.line = line;
    seen.text = text;
}

TEST(ParserRegressions, InputsFoundAtTheEdgesOfTheFormat)
{
    for (const found_input &row : found_inputs) {
        SCOPED_TRACE(row.what);
        // The exact bytes and nothing after them.
        std::vector<char> exact(row.text.begin(), row.text.end());
        seen = last_error{};
        gene_pool pool;
        script_error error;
        int ok = parse_script(&pool, exact.data(), exact.size(), &error);
        if (error.text[0])
            remember_error(error.line, error.text, error.silent);
        EXPECT_EQ(ok != 0, row.ok != 0);
        EXPECT_EQ(seen.calls, row.ok ? 0 : 1);
        if (!row.ok) {
            EXPECT_EQ(seen.line, row.line);
            EXPECT_EQ(seen.text, row.message);
        }
        // Whatever the outcome, the checks of the fuzz targets hold.
        EXPECT_EQ(replay(std::vector<unsigned char>(row.text.begin(), row.text.end())) != 0, row.ok != 0);
    }
}

}  // namespace
