// What the tools that fly pilots in the headless game (the arena, the
// trace, the league, the breeder) share on their command lines: the
// player's behaviours, and a pilot named as a preset or as a script file.
#pragma once
#include <string>
#include <vector>

#include "pilots/script_file.h"
#include "shell/autopilot.h"
#include "shell/pilot_dialog.h"
#include "tools/command_line.h"

// Adds the player's behaviour named by a --player value ("all" adds every
// one); false for a name that is none.
inline bool add_player_behaviours(const std::string &name, std::vector<int> &behaviours)
{
    if (name == "all") {
        for (int b = 0; b < PLAYER_BEHAVIOURS; b++)
            behaviours.push_back(b);
        return true;
    }
    int b = player_behaviour_named(name.c_str());
    if (b < 0)
        return false;
    behaviours.push_back(b);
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
