// What one game hands on to the next (the running game's own state is in
// its world, world/world.h).
#pragma once
#include <cstdint>
#include <string>

#include "core/random.h"

// What one game hands on to the next: the generator and the counters that
// are never reset between games. The rules read some (the pass counters'
// cadence, the planet types' turn, the engine sound's countdown), the
// cockpit others (the radar's age and pulse, the alarm's countdown); all of
// them decide how the next game plays or sounds, so a replay stores them at
// the start of its game and puts them back before playing, and the state
// hash covers them.

struct carried_counters {
    int player_pass_counter = 0;
    int enemy_pass_counter = 0;
    int radar_age = 0;              // world steps since the radar was last copied
    int radar_phase = 1;            // the radar's pulse ring, 1..15
    int planet_type_counter = 1;    // the type of the next planet made
    int engine_sound_countdown = 0; // ticks until the engine sample restarts
    int alarm_countdown = 0;        // passes until the damage alarm sounds again
};

// Calls visit(name, counter) for each counter, always in this order: the
// order of a replay's start line and of the state hash.
template <typename Counters, typename Visit>
void visit_counters(Counters &c, Visit visit)
{
    visit("player_pass_counter", c.player_pass_counter);
    visit("enemy_pass_counter", c.enemy_pass_counter);
    visit("radar_age", c.radar_age);
    visit("radar_phase", c.radar_phase);
    visit("planet_type_counter", c.planet_type_counter);
    visit("engine_sound_countdown", c.engine_sound_countdown);
    visit("alarm_countdown", c.alarm_countdown);
}

// The cycles three of the counters run through.
enum { RADAR_RING_PHASES = 15, ENGINE_SOUND_REPEAT = 6, ALARM_REPEAT = 2 };

// Empty when every counter holds a value the game can leave in it;
// otherwise the first that does not, with its range ("radar_phase must be
// 1 to 15"). A counter out of its range would index past a table or
// overflow where the game counts it on.
std::string carried_counters_fault(const carried_counters &c);

struct carried_state {
    std::uint64_t random = random_generator::START;
    carried_counters counters;
};
