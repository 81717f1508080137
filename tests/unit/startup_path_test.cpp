#include <gtest/gtest.h>

#include <allegro.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "shell/datafile_path.h"

namespace {

struct path_case {
    const char *why;
    std::string executable;
    std::string expected;
    std::string fault = "";   // why the data file cannot be named, for fitting_cases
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

// Paths of exactly `length` bytes ending in "/voidrake".
std::string executable_of_length(std::size_t length)
{
    return "/" + std::string(length - std::strlen("/voidrake") - 1, 'i') + "/voidrake";
}

const std::size_t longest = LONGEST_FILE_NAME;
const std::size_t grown = std::strlen(".dat");

const path_case fitting_cases[] = {
    {"an ordinary install", "/usr/games/voidrake", "/usr/games/voidrake.dat"},
    {"a path far beyond 80 bytes", executable_of_length(400), executable_of_length(400) + ".dat"},
    {"a data file name of the longest length Allegro opens", executable_of_length(longest - grown),
     executable_of_length(longest - grown) + ".dat"},
    {"a data file name one byte too long for Allegro", executable_of_length(longest - grown + 1), "",
     "the install path is longer than 1023 bytes"},
    {"an executable name that fills Allegro's buffer, so it may have been cut",
     executable_of_length(longest), "", "the install path is longer than 1023 bytes"},
    {"no executable name at all", "", "", "the game's own path cannot be found"},
};

}

TEST(StartupPath, DataFileLiesBesideTheExecutable)
{
    for (const path_case &c : path_cases)
        EXPECT_EQ(path_beside(c.executable, "voidrake.dat"), c.expected) << c.why;
}

TEST(StartupPath, OnlyNamesAllegroCanOpenWhole)
{
    for (const path_case &c : fitting_cases) {
        EXPECT_EQ(data_file_beside(c.executable), c.expected) << c.why;
        EXPECT_EQ(data_file_path_fault(c.executable), c.fault) << c.why;
    }
}

// Without the kernel's link (a system without /proc), Allegro's own name of
// the executable stands in.
TEST(StartupPath, AllegrosNameStandsInWhenTheLinkCannotBeRead)
{
    char allegro_name[LONGEST_FILE_NAME + 2] = "";
    get_executable_name(allegro_name, sizeof allegro_name);
    EXPECT_EQ(executable_path("/nonexistent/exe"), allegro_name);
}

// The executable's name is read from the kernel as bytes and turned into
// Allegro's text; the file functions turn it back. Whatever the locale's
// file name encoding, the round trip must give the same bytes, or a
// non-ASCII install directory is not found.
TEST(StartupPath, FileNamesComeBackAsTheirOwnBytes)
{
    const char *const names[] = {"/usr/games/voidrake", "/home/pilote-\xc3\xa9\xc3\xa8/voidrake",
                                 "/tmp/caf\xc3\xa9 100%/voidrake"};
    for (const char *raw : names) {
        char text[2 * LONGEST_FILE_NAME + 2];
        // uconvert hands back the name itself when nothing needs converting.
        const char *converted = uconvert(raw, get_filename_encoding(), text, U_CURRENT, sizeof text);
        EXPECT_EQ(native_file_name(converted), raw);
    }
    std::string running = executable_path();
    ASSERT_FALSE(running.empty());
    EXPECT_EQ(get_filename(native_file_name(running).c_str()), std::string("voidrake_tests"));
}

namespace {

// A prefix in a fresh temporary directory, with games/ and bin/ in it.
struct install_tree {
    std::string root;
    install_tree()
    {
        char name[] = "/tmp/voidrake-install-XXXXXX";
        root = mkdtemp(name) ? name : "";
        for (const char *dir : {"/games", "/bin", "/share", "/share/games", "/share/games/voidrake"})
            mkdir((root + dir).c_str(), 0755);
    }
    ~install_tree() { std::system(("rm -rf '" + root + "'").c_str()); }
    void put(const std::string &path) { std::fclose(std::fopen((root + path).c_str(), "w")); }
};

}

TEST(StartupPath, DataFileBesideFirstThenWhereAnInstallPutsIt)
{
    const std::string installed = "/games/../share/games/voidrake/voidrake.dat";
    struct {
        const char *why;
        const char *beside_it;   // what lies in games/ beside the executable
        bool data_installed;
        std::string expected;    // under the tree's root
    } cases[] = {
        {"a build tree or a copied game", "file", false, "/games/voidrake.dat"},
        {"beside it wins over the installed one", "file", true, "/games/voidrake.dat"},
        {"a directory in the data file's place is still that place", "directory", true,
         "/games/voidrake.dat"},
        {"an installed game", nullptr, true, installed},
        {"neither: the place beside it, for the message", nullptr, false, "/games/voidrake.dat"},
    };
    for (const auto &c : cases) {
        install_tree tree;
        ASSERT_FALSE(tree.root.empty());
        if (c.beside_it && std::string(c.beside_it) == "file")
            tree.put("/games/voidrake.dat");
        else if (c.beside_it)
            mkdir((tree.root + "/games/voidrake.dat").c_str(), 0755);
        if (c.data_installed)
            tree.put("/share/games/voidrake/voidrake.dat");
        EXPECT_EQ(data_file_for(tree.root + "/games/voidrake"), tree.root + c.expected) << c.why;
    }
    install_tree tree;
    tree.put("/share/games/voidrake/voidrake.dat");
    EXPECT_EQ(data_file_for(tree.root + "/bin/voidrake-check"),
              tree.root + "/bin/../share/games/voidrake/voidrake.dat") << "a tool on the path";
}
