/*
 * Runs small rule scripts through evaluate_gene and checks the optional rule_trace: the sensors as
 * they stood beforehand, the indices of the rules that fired and the resulting totals. A one_gene
 * turns rule text into a parsed pilot, and frame_with supplies the sensor readings. Tracing must
 * not alter the outcome, so the first test evaluates with and without a trace and compares the
 * results byte for byte. The last test covers sensors_used, which reports as a bit mask what a
 * pilot's rules read.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "pilots/gene.h"
#include "pilots/rule_eval.h"
#include "pilots/rule_trace.h"
#include "pilots/script_parser.h"

namespace {

struct one_gene {
    gene_pool pool;
    explicit one_gene(const std::string &rules)
    {
        // RuleCount in the header is taken from the newlines, so each rule must end in one; an
        // empty string gives a pilot with no rules.
        int lines = 0;
        for (char c : rules)
            lines += c == '\n';
        std::string text = "Speed=0 TurnSpeed=0 Weapon=0 Shields=0 RuleCount=" + std::to_string(lines)
                         + "\n" + rules;
        EXPECT_TRUE(parse_script(&pool, text.data(), text.size())) << text;
    }
    const gene &pilot() const { return *pool.slots[0]; }
};

sensor_frame frame_with(std::int32_t v1, std::int32_t treasure_dir)
{
    sensor_frame frame;
    // Sensors that a case does not set read as 0.
    std::memset(&frame, 0, sizeof frame);
    frame.v1 = v1;
    frame.treasure_dir = treasure_dir;
    return frame;
}

struct trace_case {
    const char *rules;
    std::int32_t v1, treasure_dir;
    // Indices of the rules expected to fire, in script order.
    std::vector<int> fired;
};

// The trace shows what the evaluation read and did, and the evaluation does
// the same with and without one.
TEST(RuleTrace, RecordsTheSensorsBeforeAndTheRulesThatFired)
{
    // Rules run in order on live values. With V1 at 3, V1=5 sets it to 5, so the next rule sees 5;
    // V1=-1 instead lowers 3 to 2, so V1=3 fails and V1=2 fires.
    const trace_case cases[] = {
        {"", 3, 0, {}},
        {"0=0 V1=5\nV1=5 Fire=1\nV1=3 Left=1\n", 3, 0, {0, 1}},
        {"V1=3 V1=-1\nV1=3 Right=2\nV1=2 Left=2\n", 3, 0, {0, 2}},
        {"TreasureDir@0 Treasure+0=4\nTreasureDir@0 Treasure+4=4\nTreasureDir=6 Left=1\n", 7, 7, {0, 1}},
        {"TreasureDir@0 & V1>0 Forwards=1\n0=1 Fire=9\n", 0, 1, {}},
    };
    for (const trace_case &c : cases) {
        one_gene g(c.rules);
        sensor_frame plain = frame_with(c.v1, c.treasure_dir);
        // The evaluation writes V1 back into its frame, so each run needs its own copy to start
        // from the same readings.
        sensor_frame traced = plain;
        action_totals untraced_totals, traced_totals;
        evaluate_gene(g.pilot(), plain, untraced_totals);
        rule_trace trace;
        evaluate_gene(g.pilot(), traced, traced_totals, &trace);

        SCOPED_TRACE(c.rules);
        EXPECT_EQ(trace.evaluations, 1);
        // Holds even where a rule changes V1, because the copy is taken before the rules run.
        EXPECT_EQ(trace.before.v1, c.v1);
        EXPECT_EQ(std::vector<int>(trace.fired, trace.fired + trace.fired_count), c.fired);
        EXPECT_EQ(std::memcmp(&traced, &plain, sizeof plain), 0);
        EXPECT_EQ(std::memcmp(&traced_totals, &untraced_totals, sizeof untraced_totals), 0);
        EXPECT_EQ(std::memcmp(&trace.totals, &untraced_totals, sizeof untraced_totals), 0);
    }
}

TEST(RuleTrace, EachEvaluationStartsAFreshRecord)
{
    // The rule fires once, taking V1 from 1 to 0, and then no longer applies to the same frame.
    one_gene g("V1>0 Left=1 V1=-1\n");
    sensor_frame frame = frame_with(1, 0);
    rule_trace trace;
    action_totals totals;
    evaluate_gene(g.pilot(), frame, totals, &trace);
    // A leftover value that the second evaluation has to clear; only the evaluations counter
    // carries on.
    trace.did.shot = -1;
    evaluate_gene(g.pilot(), frame, totals, &trace);
    EXPECT_EQ(trace.evaluations, 2);
    EXPECT_EQ(trace.fired_count, 0);
    EXPECT_EQ(trace.before.v1, 0);
    EXPECT_EQ(trace.did.shot, 0);
}

// A sensor counts on either side of a comparison, and steering by an object counts as reading its
// direction. Assigning to V2 is not a read, so the fourth case yields the missile bit alone.
TEST(RuleTrace, SensorsUsedAreThoseOfConditionsAndSteering)
{
    struct {
        const char *rules;
        std::uint32_t used;
    } cases[] = {
        {"", 0},
        {"0=0 Forwards=1\n", 0},
        {"V1=5 & 3<Money Fire=1\n", 1u << SENSOR_V1 | 1u << SENSOR_MONEY},
        {"0=0 Missile+4=1 V2=1\n", 1u << SENSOR_MISSILE_DIR},
        {"PlanetDist<V2 Left=1\nShipDir@0 Player+0=1\n",
         1u << SENSOR_PLANET_DIST | 1u << SENSOR_V2 | 1u << SENSOR_SHIP_DIR | 1u << SENSOR_PLAYER_DIR},
    };
    for (const auto &c : cases) {
        one_gene g(c.rules);
        EXPECT_EQ(sensors_used(g.pilot()), c.used) << c.rules;
    }
}

}  // namespace
