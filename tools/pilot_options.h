// What the tools that fly pilots in the headless game (the arena, the
// trace) share on their command lines: numbers in a range, and a pilot
// named as a preset or as a script file.
#pragma once
#include <cerrno>
#include <cstdlib>
#include <string>

#include "pilots/script_file.h"
#include "shell/pilot_dialog.h"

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

// 0..3 for "Novice", "Pilot", "Master", "Guru"; -1 for anything else.
inline int preset_named(const std::string &name)
{
    for (int p = 0; p < 4; p++)
        if (name == preset_pilot_name(p))
            return p;
    return -1;
}

// The whole file as the pilot dialog reads it; false when it cannot be read.
inline bool read_script_file(const std::string &path, std::string &text)
{
    return read_script_file(path.c_str(), &text) == SCRIPT_FILE_READ;
}
