// The game's entry point. Everything it does lives in the game library, so
// the tests and tools link the same code. The command line only answers
// --help and --version: the game itself has no options.
#include <allegro.h>

#include <cstring>
#include <string>

#include "shell/replay.h"
#include "shell/startup.h"
#include "shell/window_icon.h"
#include "tools/command_line.h"

// Generated with the data file (assets/xpm_writer.h).
extern const char *voidrake_icon_xpm[];

namespace {

const char usage_text[] =
    "usage: voidrake [--help] [--version]\n"
    "A real-time space combat and trading game. It takes no arguments:\n"
    "choose the enemy pilot in the game's own dialog.\n"
    "  --help     this text\n"
    "  --version  the game's version\n"
    "Environment: VOIDRAKE_RECORD=FILE records the games played into FILE\n"
    "(the second into FILE.2, and so on) for voidrake-replay.\n";

// Answers --help and --version, refuses anything else with status 2, and
// returns -1 when the game may start. It runs before Allegro is started, so
// no display is needed and no window opens for a mistyped option.
int read_command_line(int argc, char **argv)
{
    int answered = answer_help_or_version(argc, argv, "voidrake", usage_text);
    if (answered >= 0)
        return answered;
    if (argc < 2 || (argc == 2 && !std::strcmp(argv[1], "--")))
        return -1;
    std::string problem;
    if (!std::strcmp(argv[1], "--"))
        problem = std::string("the game takes no arguments: ") + argv[2];
    else if (argv[1][0] == '-')
        problem = std::string("unknown option ") + argv[1];
    else
        problem = std::string("the game takes no arguments: ") + argv[1];
    return bad_usage("voidrake", usage_text, problem.c_str());
    return -1;
}

}

int main(int argc, char **argv)
{
    int answered = read_command_line(argc, argv);
    if (answered >= 0)
        return answered;
    use_window_icon(voidrake_icon_xpm);
    // VOIDRAKE_RECORD=FILE records the games played into FILE.
    record_games_if_asked();
    return run_voidrake();
}
END_OF_MAIN()
