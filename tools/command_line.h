// The conventions every tool keeps on its command line: --help prints the
// usage on standard output with status 0, --version prints the version, a
// bad argument prints the usage on standard error with status 2, and "--"
// ends the options, so that a file named "-x.BRN" can be named after it.
#pragma once
#include <cstdio>
#include <cstring>

enum { BAD_USAGE = 2 };

// -1 when no argument before a "--" is --help, -h or --version; else the
// question is answered and the status to exit with is returned.
inline int answer_help_or_version(int argc, char **argv, const char *name, const char *usage)
{
    for (int i = 1; i < argc && std::strcmp(argv[i], "--") != 0; i++) {
        if (!std::strcmp(argv[i], "--help") || !std::strcmp(argv[i], "-h")) {
            std::fputs(usage, stdout);
            return 0;
        }
        if (!std::strcmp(argv[i], "--version")) {
            std::printf("%s %s\n", name, VOIDRAKE_VERSION);
            return 0;
        }
    }
    return -1;
}

// The problem (when there is one) and the usage on standard error; BAD_USAGE.
inline int bad_usage(const char *name, const char *usage, const char *problem)
{
    if (problem && *problem)
        std::fprintf(stderr, "%s: %s\n", name, problem);
    std::fputs(usage, stderr);
    return BAD_USAGE;
}

// "--" ends the options: every argument after it is an operand, even one
// that starts with "-". One of these walks a command line:
//     option_end end;
//     for (int i = 1; i < argc; i++) {
//         if (end.ends_here(argv[i])) continue;
//         if (!end.is_option(argv[i])) { ...an operand...; continue; }
//         ...the options...
//     }
class option_end {
public:
    // True for the first "--", which the caller skips.
    bool ends_here(const char *arg)
    {
        if (done_ || std::strcmp(arg, "--") != 0)
            return false;
        done_ = true;
        return true;
    }
    // Whether arg is read as an option: "-" alone is an operand.
    bool is_option(const char *arg) const { return !done_ && arg[0] == '-' && arg[1] != '\0'; }

private:
    bool done_ = false;
};
