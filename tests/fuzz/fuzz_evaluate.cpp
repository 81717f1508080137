// libFuzzer target: parse the bytes as a script and, when it parses, run
// every gene of the pool for a while against sensor frames drawn from the
// input, the way an enemy runs its gene on every tick: the memory values
// carry over from one evaluation to the next, every other reading is new.
// Votes of any size must add up without undefined behaviour, and an
// evaluation may change no reading but the two memory values.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "pilots/rule_eval.h"
#include "tests/fuzz/fuzz_support.h"
#include "world/item.h"

namespace {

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

std::uint64_t seed_of(const std::uint8_t *data, std::size_t size)
{
    std::uint64_t h = 1469598103934665603ull;
    for (std::size_t i = 0; i < size; i++)
        h = (h ^ data[i]) * 1099511628211ull;
    return h ? h : 1;
}

void fill_readings(frame_source &source, sensor_frame &f)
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

bool same_except_memory(const sensor_frame &a, const sensor_frame &b)
{
    sensor_frame x = a, y = b;
    x.v1 = y.v1 = 0;
    x.v2 = y.v2 = 0;
    return std::memcmp(&x, &y, sizeof x) == 0;
}

const int ticks_per_gene = 64;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    gene_pool pool;
    if (!fuzz::parse_checked(pool, data, size))
        return 0;
    frame_source source{seed_of(data, size)};
    for (int slot = 0; slot < GENE_SLOTS; slot++) {
        sensor_frame frame = fresh_sensor_frame();
        for (int tick = 0; tick < ticks_per_gene; tick++) {
            if (tick > 0)
                fill_readings(source, frame);
            sensor_frame before = frame;
            action_totals totals;
            evaluate_gene(*pool.slots[slot], frame, totals);
            fuzz::check(same_except_memory(before, frame), "an evaluation changed a sensor reading");
            // The same frame gives the same votes: nothing else is read.
            sensor_frame again = before;
            action_totals second;
            evaluate_gene(*pool.slots[slot], again, second);
            fuzz::check(std::memcmp(&totals, &second, sizeof totals) == 0 &&
                        std::memcmp(&frame, &again, sizeof frame) == 0,
                        "an evaluation that depends on more than its frame");
        }
    }
    return 0;
}
