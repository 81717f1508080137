/*
 * Holds the program-wide game flags and the carried counters, and copies the counters out and back
 * together with the random generator's state. Restoring checks no ranges, so values from elsewhere
 * need carried_counters_fault first.
 */
#include "world/game_state.h"

#include <climits>

#include "core/datafile_ids.h"
#include "core/random.h"

int game_over = 0;
const char *message = nullptr;
int cloak = 0;
int invulnerable = 0;
int cheated = 0;
carried_counters carried;

carried_state carried_state_now() { return {random_state(), carried}; }

void restore_carried_state(const carried_state &state)
{
    set_random_state(state.random);
    carried = state.counters;
}

std::string carried_counters_fault(const carried_counters &c)
{
    // The pass counters may hold any value: they wrap.
    struct range {
        const char *name;
        int value, lowest, highest;
    };
    const range ranges[] = {
        {"radar_age", c.radar_age, 0, INT_MAX},
        {"radar_phase", c.radar_phase, 1, RADAR_RING_PHASES},
        {"planet_type_counter", c.planet_type_counter, 0, PLANET_TYPES - 1},
        {"engine_sound_countdown", c.engine_sound_countdown, 0, ENGINE_SOUND_REPEAT},
        {"alarm_countdown", c.alarm_countdown, 0, ALARM_REPEAT},
    };
    // Both bounds are allowed values, and the first counter outside its range ends the search: a
    // radar_phase of 15 passes, 16 is reported.
    for (const range &r : ranges)
        if (r.value < r.lowest || r.value > r.highest)
            return std::string(r.name) + " must be " + std::to_string(r.lowest) + " to " +
                   std::to_string(r.highest);
    return "";
}
