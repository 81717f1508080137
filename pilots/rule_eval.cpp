#include "pilots/rule_eval.h"

#include <cstdint>

namespace {

// Gaps are kept in world units (2^20 per pixel); rules read whole pixels,
// rounded down, so a small overlap reads -1.
std::int32_t in_pixels(std::int32_t gap) { return gap >> 20; }

// What the rules read in one evaluation: every sensor as read_sensor gives
// it, and a last word that is always 0 for operands that are numbers. The
// memory values are kept up to date as the rules change them. The words are
// widened to 64 bits once here, so that each condition takes its operands'
// difference straight from memory.
enum { ZERO_WORD = SENSOR_COUNT };

struct readings {
    std::int64_t words[SENSOR_COUNT + 1];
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

// Every operator is a test of the operands' difference against a range: the
// values from lowest up to lowest + span, counted round the 64-bit ring, so
// that what lies outside one range is another range. Differences of two
// 32-bit values fill only 33 bits of the ring: a range far away from them
// holds for none.
struct difference_range {
    std::uint64_t lowest;
    std::uint64_t span;
};

constexpr std::uint64_t HALF_RING = std::uint64_t(1) << 63;
constexpr std::uint64_t LOWEST_NEGATIVE = HALF_RING;    // up to -1
constexpr std::uint64_t NOWHERE = HALF_RING >> 1;       // unreachable

difference_range range_of(std::int32_t op)
{
    switch (op) {
    case OP_NONE: return {0, ~std::uint64_t(0)};
    case OP_EQUAL: return {0, 0};
    case OP_NOT_EQUAL: return {1, ~std::uint64_t(0) - 1};
    case OP_GREATER: return {1, HALF_RING - 2};
    case OP_LESS: return {LOWEST_NEGATIVE, HALF_RING - 1};
    case OP_GREATER_EQUAL: return {0, HALF_RING - 1};
    case OP_LESS_EQUAL: return {LOWEST_NEGATIVE, HALF_RING};
    case OP_NEAR: return {~std::uint64_t(0) - 6, 14};  // -7 to 7: see holds
    default: return {NOWHERE, 0};                      // an unknown operator never holds
    }
}

// Near holds within one step on the compass, where 7 and 0 are neighbours.
// An operand is a sensor or a number, never both, so the sums are the
// operands themselves and cannot overflow.
[[gnu::noinline, gnu::cold]] bool near_exactly(const condition &c, const readings &r)
{
    return near_on_compass(static_cast<std::int32_t>(r.words[c.left_at]) + c.left_number,
                           static_cast<std::int32_t>(r.words[c.right_at]) + c.right_number);
}

// One path for every operator: no switch on the operator or the operands.
// The difference of two 32-bit values needs 33 bits, so it is taken in 64.
// Near's range, -7 to 7, holds every difference of operands near on the
// compass (the seam's are 7 and -7), so only the few in it are tested
// exactly; the many conditions that fail pay nothing for near.
bool holds(const condition &c, const readings &r)
{
    std::uint64_t difference = static_cast<std::uint64_t>(r.words[c.left_at] - r.words[c.right_at]);
    if (difference - c.lowest > c.span)
        return false;
    return !c.is_near || near_exactly(c, r);
}

// Where a sensor lies among the readings; any other number reads 0.
std::uint8_t word_of(std::int32_t sensor)
{
    return static_cast<std::uint8_t>(static_cast<std::uint32_t>(sensor) < SENSOR_COUNT ? sensor : ZERO_WORD);
}

void prepare_operand(std::int32_t is_number, std::int32_t operand, std::uint8_t &at, std::int32_t &number)
{
    at = is_number ? std::uint8_t(ZERO_WORD) : word_of(operand);
    number = is_number ? operand : 0;
}

void prepare_condition(condition &c)
{
    prepare_operand(c.left_is_number, c.left, c.left_at, c.left_number);
    prepare_operand(c.right_is_number, c.right, c.right_at, c.right_number);
    // The numbers move the range instead of the difference.
    difference_range range = range_of(c.op);
    c.lowest = range.lowest + static_cast<std::uint64_t>(std::int64_t(c.right_number) - c.left_number);
    c.span = range.span;
    c.is_near = c.op == OP_NEAR;
}

// Memory action as a mask and an addend: keep adds 0 to the value, decrease
// adds -1, and setting keeps none of the value and adds the new one.
void prepare_memory(std::int32_t action, std::uint32_t &keep, std::uint32_t &add)
{
    keep = action == MEMORY_KEEP || action == MEMORY_DECREASE ? ~0u : 0;
    add = action == MEMORY_KEEP ? 0 : static_cast<std::uint32_t>(action);
}

// Totals and memory values wrap at 32 bits rather than saturate, so a
// script cannot make a ship misbehave by summing huge votes; the sums are
// done unsigned because signed overflow is undefined.
//
// The memory actions take effect at once: later rules of the same
// evaluation see the new value.
void change_memory(std::int64_t &memory, std::uint32_t keep, std::uint32_t add)
{
    memory = static_cast<std::int32_t>((static_cast<std::uint32_t>(memory) & keep) + add);
}

// The totals as the evaluation sums them.
enum { VOTE_LEFT, VOTE_RIGHT, VOTE_FORWARDS, VOTE_FIRE, VOTE_KINDS };

// Where a steering vote goes, by the target's direction code turned by the
// offset: 0 straight on, 1-3 to the right, 4-7 to the left (so a target dead
// behind is a left vote).
const std::uint8_t steering_vote[8] = {
    VOTE_FORWARDS, VOTE_RIGHT, VOTE_RIGHT, VOTE_RIGHT, VOTE_LEFT, VOTE_LEFT, VOTE_LEFT, VOTE_LEFT,
};

action_totals as_totals(const std::uint32_t (&votes)[VOTE_KINDS])
{
    auto total = [&](int kind) { return static_cast<std::int32_t>(votes[kind]); };
    return {total(VOTE_LEFT), total(VOTE_RIGHT), total(VOTE_FORWARDS), total(VOTE_FIRE)};
}

} // namespace

std::int32_t read_sensor(const sensor_frame &frame, std::int32_t number)
{
    return static_cast<std::int32_t>(read_all(frame).words[word_of(number)]);
}

void prepare_rule(rule &r)
{
    prepare_condition(r.first);
    prepare_condition(r.second);
    // Most rules have one condition; the second then holds always.
    r.has_second = r.second.op != OP_NONE;
    bool steers = r.steer_target != STEER_NONE;
    r.steer_at = word_of(r.steer_target);
    r.steer_vote = steers ? r.steer_amount : 0;
    prepare_memory(r.v1_action, r.v1_keep, r.v1_add);
    prepare_memory(r.v2_action, r.v2_keep, r.v2_add);
    r.votes = (r.left | r.right | r.forwards | r.fire) != 0;
    r.remembers = (~r.v1_keep | r.v1_add | ~r.v2_keep | r.v2_add) != 0;
}

bool test_condition(const condition &c, const sensor_frame &frame)
{
    condition prepared = c;
    prepare_condition(prepared);
    return holds(prepared, read_all(frame));
}

namespace {

// One body for both: the untraced instantiation is the plain evaluation, so
// the ships nobody watches pay nothing for the trace. Flattened, as the
// single loop was: the conditions are tested inline.
template <bool traced>
[[gnu::flatten]] void run_rules(const gene &pilot, sensor_frame &frame, action_totals &totals,
                                rule_trace *trace)
{
    std::uint32_t votes[VOTE_KINDS] = {0, 0, 0, 0};
    // Steering votes are summed apart and added at the end (the sums wrap,
    // so the order does not matter): an indexed total would keep the fixed
    // votes from staying in registers.
    std::uint32_t steered[VOTE_KINDS] = {0, 0, 0, 0};
    readings now = read_all(frame);
    const rule *first = pilot.rules.get();
    const rule *end = first + (pilot.rule_count > 0 ? pilot.rule_count : 0);
    // Unrolled: most rules fail their first condition at once, and then
    // the loop's own step is a large part of what they cost.
#pragma GCC unroll 8
    for (const rule *next = first; next != end; next++) {
        const rule &r = *next;
        if (!holds(r.first, now) || (r.has_second && !holds(r.second, now)))
            continue;
        if constexpr (traced)
            trace_fired(*trace, static_cast<int>(next - first));
        // Most rules either vote, steer or remember; the other work would
        // add 0.
        if (r.votes) {
            votes[VOTE_LEFT] += static_cast<std::uint32_t>(r.left);
            votes[VOTE_RIGHT] += static_cast<std::uint32_t>(r.right);
            votes[VOTE_FORWARDS] += static_cast<std::uint32_t>(r.forwards);
            votes[VOTE_FIRE] += static_cast<std::uint32_t>(r.fire);
        }
        if (r.steer_vote) {
            std::uint32_t direction = static_cast<std::uint32_t>(now.words[r.steer_at])
                                    + static_cast<std::uint32_t>(r.steer_offset);
            steered[steering_vote[direction & 7]] += static_cast<std::uint32_t>(r.steer_vote);
        }
        if (r.remembers) {
            change_memory(now.words[SENSOR_V1], r.v1_keep, r.v1_add);
            change_memory(now.words[SENSOR_V2], r.v2_keep, r.v2_add);
        }
    }
    for (int kind = 0; kind < VOTE_KINDS; kind++)
        votes[kind] += steered[kind];
    frame.v1 = static_cast<std::int32_t>(now.words[SENSOR_V1]);
    frame.v2 = static_cast<std::int32_t>(now.words[SENSOR_V2]);
    totals = as_totals(votes);
}

} // namespace

void evaluate_gene(const gene &pilot, sensor_frame &frame, action_totals &totals,
                   rule_trace *trace)
{
    if (!trace) {
        run_rules<false>(pilot, frame, totals, nullptr);
        return;
    }
    trace_begin(*trace, frame);
    run_rules<true>(pilot, frame, totals, trace);
    trace_end(*trace, totals);
}
