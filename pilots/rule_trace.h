// What one ship's pilot did on one tick, for the tools and screens that
// show a script author why a ship flies as it does: the sensors as its rules
// first read them, the rules that fired, the totals, and what the ship then
// did. Recorded only for a ship that someone watches (alien::trace); the
// ships nobody watches pay one null test per rule that fires.
#pragma once
#include <cstdint>
#include "pilots/gene.h"
#include "world/sensor_frame.h"

struct action_totals {
    std::int32_t left;
    std::int32_t right;
    std::int32_t forwards;
    std::int32_t fire;
};

enum ship_turn { TURN_LEFT = -1, TURN_STRAIGHT = 0, TURN_RIGHT = 1 };

// What a ship did on one tick with its totals.
struct ship_actions {
    int turn = TURN_STRAIGHT;
    int shot = 0;               // a shot was launched
    int repairs = 0;            // 10 % steps of damage repaired
    int bought = 0;             // 10 % steps of cargo bought
    int sold = 0;               // money earned by selling the hold
};

struct rule_trace {
    long evaluations = 0;       // grows by one per evaluation: a reader sees a new one
    sensor_frame before{};      // the frame as the first rule read it
    int fired[MAX_RULES] = {};  // indices within the gene, in order
    int fired_count = 0;
    action_totals totals{};
    ship_actions did;           // filled by the ship's update after the evaluation
};

// The evaluation's part: begun with the frame before the first rule, each
// rule that fires noted, ended with the totals.
void trace_begin(rule_trace &trace, const sensor_frame &frame);
inline void trace_fired(rule_trace &trace, int rule_index)
{
    if (trace.fired_count < MAX_RULES)
        trace.fired[trace.fired_count++] = rule_index;
}
void trace_end(rule_trace &trace, const action_totals &totals);

// The sensors that a gene's rules read (conditions and steering targets), as
// bit n for sensor n: what a reader of its trace wants to see.
std::uint32_t sensors_used(const gene &pilot);
