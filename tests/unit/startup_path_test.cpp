#include <gtest/gtest.h>

#include <string>

#include "shell/datafile_path.h"

namespace {

struct path_case {
    const char *why;
    std::string executable;
    std::string expected;
};

// Longer than any fixed buffer a path is ever composed in.
const std::string deep_directory = "/home/player/" + std::string(300, 'd') + "/" + std::string(4000, 'e');

const path_case path_cases[] = {
    {"installed program", "/usr/games/voidrake", "/usr/games/voidrake.dat"},
    {"directory names with spaces, dots and a percent sign", "/opt/my games/v1.0/100%/voidrake",
     "/opt/my games/v1.0/100%/voidrake.dat"},
    {"renamed executable", "/srv/bin/vr-1.2.x86_64", "/srv/bin/voidrake.dat"},
    {"directory only, as without a window system", "./", "./voidrake.dat"},
    {"bare name without any directory", "voidrake", "voidrake.dat"},
    {"nothing at all", "", "voidrake.dat"},
    {"install path far beyond 80 bytes", deep_directory + "/voidrake", deep_directory + "/voidrake.dat"},
};

}

TEST(StartupPath, DataFileLiesBesideTheExecutable)
{
    for (const path_case &c : path_cases)
        EXPECT_EQ(path_beside(c.executable, "voidrake.dat"), c.expected) << c.why;
}
