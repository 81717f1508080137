// The behaviours' names, apart from their flying: the recording reader
// names a behaviour without linking the world.
#include "shell/autopilot.h"

#include <cstring>

namespace {

const char *const names[PLAYER_BEHAVIOURS] = {"sit", "cruise", "circle", "flee", "fight"};

}  // namespace

const char *player_behaviour_name(int behaviour)
{
    return behaviour >= 0 && behaviour < PLAYER_BEHAVIOURS ? names[behaviour] : "";
}

int player_behaviour_named(const char *name)
{
    for (int b = 0; b < PLAYER_BEHAVIOURS; b++)
        if (std::strcmp(name, names[b]) == 0)
            return b;
    return -1;
}
