#include "pilots/rule_eval.h"

#include <cstdint>

namespace {

// Gaps are kept in world units (2^20 per pixel); rules read whole pixels,
// rounded down, so a small overlap reads -1.
std::int32_t in_pixels(std::int32_t gap) { return gap >> 20; }

// Totals and memory values wrap at 32 bits rather than saturate, so a
// script cannot make a ship misbehave by summing huge votes; the sum is done
// unsigned because signed overflow is undefined.
std::int32_t wrapping_add(std::int32_t a, std::int32_t b)
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}

// Every rule reads two operands on every tick of every enemy: kept here,
// where the evaluation's own calls are inlined.
inline std::int32_t sensor_value(const sensor_frame &frame, std::int32_t number)
{
    switch (number) {
    case SENSOR_TREASURE_DIR: return frame.treasure_dir;
    case SENSOR_PLANET_DIR: return frame.planet_dir;
    case SENSOR_SHIP_DIR: return frame.ship_dir;
    case SENSOR_PLAYER_DIR: return frame.player_dir;
    case SENSOR_LASER_DIR: return frame.laser_dir;
    case SENSOR_MISSILE_DIR: return frame.missile_dir;
    case SENSOR_TREASURE_DIST: return in_pixels(frame.treasure_gap);
    case SENSOR_PLANET_DIST: return in_pixels(frame.planet_gap);
    case SENSOR_SHIP_DIST: return in_pixels(frame.ship_gap);
    case SENSOR_PLAYER_DIST: return in_pixels(frame.player_gap);
    case SENSOR_LASER_DIST: return in_pixels(frame.laser_gap);
    case SENSOR_MISSILE_DIST: return in_pixels(frame.missile_gap);
    case SENSOR_BUY_PLANET: return frame.buy_flag;
    case SENSOR_SELL_PLANET: return frame.sell_flag;
    case SENSOR_MONEY: return frame.money;
    case SENSOR_CARGO: return frame.cargo;
    case SENSOR_DAMAGE: return frame.damage;
    case SENSOR_V1: return frame.v1;
    case SENSOR_V2: return frame.v2;
    default: return 0;
    }
}

// For each comparing operator, the outcomes it holds for: bit 0 less, bit 1
// equal, bit 2 greater.
const std::uint8_t holds_for[OP_NEAR] = {
    7, 2 /* = */, 1 | 4 /* <> */, 4 /* > */, 1 /* < */, 4 | 2 /* >= */, 1 | 2 /* <= */,
};

// What the rules read in one evaluation: every sensor as read_sensor gives
// it, and a last word that is always 0 for operands that are numbers. The
// memory values are kept up to date as the rules change them.
enum { ZERO_WORD = SENSOR_COUNT };

struct readings {
    std::int32_t words[SENSOR_COUNT + 1];
};

readings read_all(const sensor_frame &frame)
{
    readings r = {{
        frame.treasure_dir, frame.planet_dir, frame.ship_dir, frame.player_dir, frame.laser_dir,
        frame.missile_dir, in_pixels(frame.treasure_gap), in_pixels(frame.planet_gap),
        in_pixels(frame.ship_gap), in_pixels(frame.player_gap), in_pixels(frame.laser_gap),
        in_pixels(frame.missile_gap), frame.buy_flag, frame.sell_flag, frame.money, frame.cargo,
        frame.damage, frame.v1, frame.v2, 0,
    }};
    static_assert(SENSOR_V2 == 18 && ZERO_WORD == 19, "the readings follow the sensor numbers");
    return r;
}

// Within one step on the compass of direction codes, 7 and 0 being neighbours.
bool near_on_compass(std::int32_t a, std::int32_t b)
{
    std::int64_t d = static_cast<std::int64_t>(a) - b;
    if (d >= -1 && d <= 1)
        return true;
    return (a == 0 && b == 7) || (a == 7 && b == 0);
}

// One path for every operator: no switch on the operator or the operands.
bool holds(const condition &c, const readings &r)
{
    std::int32_t left = r.words[c.left_at] + c.left_add;
    std::int32_t right = r.words[c.right_at] + c.right_add;
    if (c.is_near)
        return near_on_compass(left, right);
    int outcome = (left > right) - (left < right) + 1;
    return !((c.fails_for >> outcome) & 1);
}

void prepare_operand(std::int32_t is_number, std::int32_t operand, std::int32_t &at, std::int32_t &add)
{
    bool sensor = !is_number && static_cast<std::uint32_t>(operand) < SENSOR_COUNT;
    at = sensor ? operand : ZERO_WORD;
    add = is_number ? operand : 0;
}

// Where the steering vote goes: the target's direction code turned by the
// offset, 0 straight on, 1-3 to the right, 4-7 to the left (so a target dead
// behind is a left vote).
void steer(const rule &r, const sensor_frame &frame, action_totals &totals)
{
    std::uint32_t code = static_cast<std::uint32_t>(sensor_value(frame, r.steer_target))
                       + static_cast<std::uint32_t>(r.steer_offset);
    switch (code & 7) {
    case 0: totals.forwards = wrapping_add(totals.forwards, r.steer_amount); break;
    case 1: case 2: case 3: totals.right = wrapping_add(totals.right, r.steer_amount); break;
    default: totals.left = wrapping_add(totals.left, r.steer_amount); break;
    }
}

// The memory actions take effect at once: later rules of the same
// evaluation see the new value.
void change_memory(std::int32_t action, std::int32_t &memory)
{
    if (action == MEMORY_KEEP)
        return;
    memory = action == MEMORY_DECREASE ? wrapping_add(memory, -1) : action;
}

} // namespace

std::int32_t read_sensor(const sensor_frame &frame, std::int32_t number)
{
    return sensor_value(frame, number);
}

void prepare_condition(condition &c)
{
    prepare_operand(c.left_is_number, c.left, c.left_at, c.left_add);
    prepare_operand(c.right_is_number, c.right, c.right_at, c.right_add);
    c.is_near = c.op == OP_NEAR;
    c.fails_for = static_cast<std::uint32_t>(c.op) < OP_NEAR ? 7 & ~holds_for[c.op] : 7;
    if (c.op == OP_NONE || c.is_near)
        c.fails_for = 0;
}

bool test_condition(const condition &c, const sensor_frame &frame)
{
    condition prepared = c;
    prepare_condition(prepared);
    return holds(prepared, read_all(frame));
}

void evaluate_gene(const gene &pilot, sensor_frame &frame, action_totals &totals,
                   rule_trace *trace)
{
    if (trace)
        trace_begin(*trace, frame);
    totals = action_totals{0, 0, 0, 0};
    readings now = read_all(frame);
    for (int i = 0; i < pilot.rule_count; i++) {
        const rule &r = pilot.rules[i];
        if (!holds(r.first, now) || !holds(r.second, now))
            continue;
        if (trace)
            trace_fired(*trace, i);
        totals.left = wrapping_add(totals.left, r.left);
        totals.right = wrapping_add(totals.right, r.right);
        totals.forwards = wrapping_add(totals.forwards, r.forwards);
        totals.fire = wrapping_add(totals.fire, r.fire);
        if (r.steer_target != STEER_NONE)
            steer(r, frame, totals);
        change_memory(r.v1_action, frame.v1);
        change_memory(r.v2_action, frame.v2);
        now.words[SENSOR_V1] = frame.v1;
        now.words[SENSOR_V2] = frame.v2;
    }
    if (trace)
        trace_end(*trace, totals);
}
