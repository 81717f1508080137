// What the fuzz targets and the regression test share: the parser's alerts
// routed to a recorder that checks each report, a check of everything a
// successful parse promises the game (the enemies index tables with these
// values unchecked), and a flight of every parsed gene over random sensor
// frames.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "pilots/gene.h"
#include "pilots/rule_eval.h"
#include "pilots/script_parser.h"
#include "world/item.h"
#include "world/sensor_frame.h"

namespace fuzz {

// A broken promise is a crash to libFuzzer, which then keeps the input.
[[noreturn]] inline void broken(const char *what)
{
    std::fprintf(stderr, "fuzz check failed: %s\n", what);
    std::abort();
}

inline void check(bool holds, const char *what)
{
    if (!holds)
        broken(what);
}

struct error_record {
    int calls;
    int line;
    int silent;
};

inline error_record &reported()
{
    static error_record record;
    return record;
}

// The messages the parser may show, as a prefix: the two "Expecting" ones
// carry a keyword or a range after it.
inline bool known_message(const char *text)
{
    static const char *const known[] = {
        "Expecting ", "Illegal Value", "Illegal Operator", "Illegal action",
        "Too many gene definitions", "No gene definitions", SCRIPT_END_MESSAGE,
    };
    for (const char *k : known)
        if (std::strncmp(text, k, std::strlen(k)) == 0)
            return true;
    return false;
}

inline void record_error(int line, const char *text, int silent)
{
    error_record &r = reported();
    r.calls++;
    r.line = line;
    r.silent = silent;
    check(text != nullptr && known_message(text), "an unknown error message");
    check(line >= 1, "an error before line 1");
    check((silent != 0) == (std::strcmp(text, SCRIPT_END_MESSAGE) == 0),
          "only the end of the text is silent");
}

inline bool valid_operand(std::int32_t is_number, std::int32_t operand)
{
    return is_number == -1 || (is_number == 0 && operand >= 0 && operand < SENSOR_COUNT);
}

inline void check_condition(const condition &c, bool may_be_none)
{
    check(c.op >= (may_be_none ? 0 : 1) && c.op <= 7, "an operator out of range");
    if (c.op != OP_NONE) {
        check(valid_operand(c.left_is_number, c.left), "a left operand out of range");
        check(valid_operand(c.right_is_number, c.right), "a right operand out of range");
    }
}

inline void check_gene(const gene &g)
{
    check(g.speed >= 0 && g.speed <= 2, "speed out of range");
    check(g.turn_speed >= 0 && g.turn_speed <= 2, "turn speed out of range");
    check(g.weapon >= 0 && g.weapon <= 2, "weapon out of range");
    check(g.shields >= 0, "negative shields");
    check(g.rule_count >= 0 && g.rule_count <= 99, "rule count out of range");
    check((g.rules != nullptr) == (g.rule_count > 0), "a rule array that does not match the count");
    for (int i = 0; i < g.rule_count; i++) {
        const rule &r = g.rules[i];
        check_condition(r.first, false);
        check_condition(r.second, true);
        check(r.steer_target >= STEER_NONE && r.steer_target <= 5, "a steering target out of range");
        if (r.steer_target != STEER_NONE)
            check(r.steer_offset >= 0 && r.steer_offset <= 7, "a steering offset out of range");
        check(r.v1_action >= MEMORY_KEEP && r.v2_action >= MEMORY_KEEP, "a memory action out of range");
    }
}

// Parses the bytes from an exact-size heap copy (no NUL after them, so a
// read past the end is an address sanitizer report) and checks the outcome:
// a success fills all sixteen slots with sound genes and reports nothing; a
// failure reports exactly once.
inline int parse_checked(gene_pool &pool, const std::uint8_t *data, std::size_t size)
{
    char *exact = static_cast<char *>(std::malloc(size ? size : 1));
    if (size)
        std::memcpy(exact, data, size);
    reported() = error_record{0, 0, 0};
    script_error error;
    int ok = parse_script(&pool, exact, size, &error);
    if (error.text[0])
        record_error(error.line, error.text, error.silent);
    std::free(exact);
    if (ok) {
        check(reported().calls == 0, "a success that reported an error");
        check(pool.script_genes >= 1 && pool.script_genes <= GENE_SLOTS, "a success without genes");
        for (const auto &slot : pool.slots) {
            check(slot != nullptr, "an empty slot after a success");
            check_gene(*slot);
        }
    } else {
        check(reported().calls == 1, "a failure not reported exactly once");
    }
    return ok;
}


// A small generator seeded from the input, so that every run of one input
// sees the same frames and a crash reproduces.
struct frame_source {
    std::uint64_t state;

    std::uint32_t next()
    {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return static_cast<std::uint32_t>(state >> 11);
    }

    // Mostly the values the world writes, sometimes the extremes.
    std::int32_t reading(std::int32_t low, std::int32_t high)
    {
        static const std::int32_t extremes[] = {INT32_MIN, INT32_MIN + 1, -1, 0, 1, 7, 8, INT32_MAX};
        std::uint32_t pick = next();
        if (pick % 8 == 0)
            return extremes[(pick >> 3) % 8];
        std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(high) - low) + 1;
        return static_cast<std::int32_t>(low + static_cast<std::int64_t>(next() % span));
    }

    std::int32_t direction() { return reading(0, 7); }
    std::int32_t gap() { return reading(-(1 << 20), UNBOUNDED); }
    std::int32_t flag() { return next() % 2 ? -1 : 0; }
};

inline std::uint64_t seed_of(const std::uint8_t *data, std::size_t size)
{
    std::uint64_t h = 1469598103934665603ull;
    for (std::size_t i = 0; i < size; i++)
        h = (h ^ data[i]) * 1099511628211ull;
    return h ? h : 1;
}

inline void fill_readings(frame_source &source, sensor_frame &f)
{
    f.treasure_dir = source.direction();
    f.planet_dir = source.direction();
    f.ship_dir = source.direction();
    f.player_dir = source.direction();
    f.laser_dir = source.direction();
    f.missile_dir = source.direction();
    f.treasure_gap = source.gap();
    f.planet_gap = source.gap();
    f.ship_gap = source.gap();
    f.player_gap = source.gap();
    f.laser_gap = source.gap();
    f.missile_gap = source.gap();
    f.buy_flag = source.flag();
    f.sell_flag = source.flag();
    f.money = source.reading(0, 1000000);
    f.cargo = source.reading(0, 100);
    f.damage = source.reading(0, 100);
}

inline bool same_except_memory(const sensor_frame &a, const sensor_frame &b)
{
    sensor_frame x = a, y = b;
    x.v1 = y.v1 = 0;
    x.v2 = y.v2 = 0;
    return std::memcmp(&x, &y, sizeof x) == 0;
}

constexpr int ticks_per_gene = 64;


// Runs every gene of the pool for a while against sensor frames drawn from
// the input, the way an enemy runs its gene on every tick: the memory values
// carry over from one evaluation to the next, every other reading is new.
// Votes of any size must add up without undefined behaviour, an evaluation
// may change no reading but the two memory values, and the same frame must
// give the same votes.
inline void fly_pool(const gene_pool &pool, const std::uint8_t *data, std::size_t size)
{
    frame_source source{seed_of(data, size)};
    for (int slot = 0; slot < GENE_SLOTS; slot++) {
        sensor_frame frame = fresh_sensor_frame();
        for (int tick = 0; tick < ticks_per_gene; tick++) {
            if (tick > 0)
                fill_readings(source, frame);
            sensor_frame before = frame;
            action_totals totals;
            evaluate_gene(*pool.slots[slot], frame, totals);
            check(same_except_memory(before, frame), "an evaluation changed a sensor reading");
            sensor_frame again = before;
            action_totals second;
            evaluate_gene(*pool.slots[slot], again, second);
            check(std::memcmp(&totals, &second, sizeof totals) == 0 &&
                      std::memcmp(&frame, &again, sizeof frame) == 0,
                  "an evaluation that depends on more than its frame");
        }
    }
}

}  // namespace fuzz
