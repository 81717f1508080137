/*
 * Checks the counters carried between games against a table of inclusive ranges and words the
 * first breach, in table order, as a message.
 */
#include "world/game_state.h"

#include <climits>

#include "core/datafile_ids.h"

std::string carried_counters_fault(const carried_counters &c)
{
    // The pass counters may hold any value: they wrap.
    struct range {
        const char *name;
        int value, lowest, highest;
    };
    // Thrusting reloads the engine countdown to 6, so the repeat itself is legal; a planet uses
    // its type before wrapping the counter, so PLANET_TYPES is already too high.
    const range ranges[] = {
        {"radar_age", c.radar_age, 0, INT_MAX},
        {"radar_phase", c.radar_phase, 1, RADAR_RING_PHASES},
        {"planet_type_counter", c.planet_type_counter, 0, PLANET_TYPES - 1},
        {"engine_sound_countdown", c.engine_sound_countdown, 0, ENGINE_SOUND_REPEAT},
        {"alarm_countdown", c.alarm_countdown, 0, ALARM_REPEAT},
    };
    for (const range &r : ranges)
        if (r.value < r.lowest || r.value > r.highest)
            return std::string(r.name) + " must be " + std::to_string(r.lowest) + " to " +
                   std::to_string(r.highest);
    return "";
}
