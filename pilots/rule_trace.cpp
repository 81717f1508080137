/*
 * Resets a watched ship's trace before its rules run and stores the totals afterwards; separately,
 * collects a gene's sensors into a bit mask from the parsed fields.
 */
#include "pilots/rule_trace.h"

namespace {

std::uint32_t operand_sensor(std::int32_t is_number, std::int32_t operand)
{
    if (is_number || operand < 0 || operand >= SENSOR_COUNT)
        return 0;
    return 1u << operand;
}

std::uint32_t condition_sensors(const condition &c)
{
    // Such a condition holds whatever its operands, so they don't count as read.
    if (c.op == OP_NONE)
        return 0;
    return operand_sensor(c.left_is_number, c.left) | operand_sensor(c.right_is_number, c.right);
}

}  // namespace

void trace_begin(rule_trace &trace, const sensor_frame &frame)
{
    trace.evaluations++;
    trace.before = frame;
    // Old entries stay in fired; only those below the count are valid.
    trace.fired_count = 0;
    trace.did = ship_actions{};
}

void trace_end(rule_trace &trace, const action_totals &totals) { trace.totals = totals; }

std::uint32_t sensors_used(const gene &pilot)
{
    std::uint32_t used = 0;
    for (int i = 0; i < pilot.rule_count; i++) {
        const rule &r = pilot.rules[i];
        used |= condition_sensors(r.first) | condition_sensors(r.second);
        // Targets share the direction sensors' numbers: Player, 3, sets bit 3, PlayerDir.
        used |= operand_sensor(0, r.steer_target);
    }
    return used;
}
