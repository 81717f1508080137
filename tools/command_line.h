// The conventions every tool keeps on its command line: --help prints the
// usage on standard output with status 0, --version prints the version, a
// bad argument prints the usage on standard error with status 2, and "--"
// ends the options, so that a file named "-x.BRN" can be named after it.
#pragma once
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/printable_name.h"

enum { BAD_USAGE = 2 };

// A whole decimal number from low to high, no more and no less.
inline bool read_number(const char *text, long long low, long long high, long long *value)
{
    char *end = nullptr;
    errno = 0;
    long long v = std::strtoll(text, &end, 10);
    if (errno || !*text || *end || v < low || v > high)
        return false;
    *value = v;
    return true;
}

// The value of the option at argv[i] is the argument after it: these read
// it and move i on to it; false when there is none (or it is no number from
// low to high).
inline bool option_number(int argc, char **argv, int &i, long long low, long long high, long long &v)
{
    if (i + 1 >= argc || !read_number(argv[i + 1], low, high, &v))
        return false;
    i++;
    return true;
}

inline bool option_text(int argc, char **argv, int &i, std::string &text)
{
    if (i + 1 >= argc)
        return false;
    text = argv[++i];
    return true;
}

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

// For a tool whose standard output is what it makes: at its exit, output
// that could not be written (a full disk) is said on standard error with
// the file's name and the error, and the status becomes 2. Call it before
// anything is printed, and again once Allegro is started: exit handlers run
// last registered first, and Allegro's own would change errno before this
// one reads it. A closed pipe still ends a tool by SIGPIPE, as it ends any
// filter.
inline const char *&tool_with_output()
{
    static const char *name = nullptr;
    return name;
}

inline void say_unwritten_output()
{
    int before = errno;   // a failed write that emptied the buffer left it
    errno = 0;
    int flushed = std::fflush(stdout);
    int error = flushed != 0 ? errno : before;
    if (flushed == 0 && !std::ferror(stdout))
        return;
    char target[4096];
    ssize_t length = readlink("/proc/self/fd/1", target, sizeof target);
    std::string file = length > 0 && target[0] == '/'
                           ? printable_name(target, static_cast<std::size_t>(length))
                           : std::string("standard output");
    if (!error)
        error = EIO;
    std::fprintf(stderr, "%s: cannot write %s: %s\n", tool_with_output(), file.c_str(),
                 std::strerror(error));
    std::fflush(stderr);
    _exit(2);
}

inline void check_output_at_exit(const char *name)
{
    tool_with_output() = name;
    std::atexit(say_unwritten_output);
}
