/*
 * Each test spells a pilot's rules as script text, parses them into a gene, runs it over a
 * hand-built sensor frame and checks the vote totals and the memory left in V1 and V2. Frames
 * start all zero, so a test sets just the fields that matter to it. The evaluator writes memory
 * back into the frame it is given, which lets a test carry one frame through several runs. Sensor
 * reads and conditions are also called directly, to reach sensor numbers and operators that the
 * script syntax cannot spell.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>

#include "pilots/gene.h"
#include "pilots/rule_eval.h"
#include "pilots/script_parser.h"

namespace {

const std::int32_t pixel = 1 << 20;   // world units per pixel

// A pool holding one gene of the given rule lines, parsed as a script.
struct pilot {
    gene_pool pool;
    // rule_count goes into the header and must match the rule lines passed in; with too few lines
    // the parse fails.
    explicit pilot(const std::string &rules, int rule_count)
    {
        std::string text = "Speed=0 TurnSpeed=0 Weapon=0 Shields=0 RuleCount=" + std::to_string(rule_count)
                         + "\r\n" + rules;
        EXPECT_TRUE(parse_script(&pool, text.data(), text.size())) << text;
    }
    const gene &first() const { return *pool.slots[0]; }
};

sensor_frame quiet_frame()
{
    sensor_frame frame;
    std::memset(&frame, 0, sizeof frame);
    return frame;
}

// The frame is not const because V1 and V2 actions change it; a second run on the same frame
// starts from the memory the first one left.
action_totals run(const pilot &p, sensor_frame &frame)
{
    action_totals totals{7, 7, 7, 7};   // stale values must be cleared
    evaluate_gene(p.first(), frame, totals);
    return totals;
}

void expect_totals(const action_totals &t, std::int32_t left, std::int32_t right, std::int32_t forwards,
                   std::int32_t fire)
{
    EXPECT_EQ(t.left, left);
    EXPECT_EQ(t.right, right);
    EXPECT_EQ(t.forwards, forwards);
    EXPECT_EQ(t.fire, fire);
}

TEST(RuleEval, AGeneWithoutRulesVotesNothing)
{
    pilot p("", 0);
    sensor_frame frame = quiet_frame();
    frame.v1 = 3;
    expect_totals(run(p, frame), 0, 0, 0, 0);
    EXPECT_EQ(frame.v1, 3);
}

TEST(RuleEval, EveryRuleThatHoldsAddsItsVotes)
{
    // With Money 50 and Cargo 2, rules one and three hold: Left is 1 + 4 and Forwards -6. Rule
    // four fails on 2 > 3 although its first condition holds, so its Fire=100 is not added.
    pilot p("0=0 Left=1 Fire=2\r\nMoney>100 Right=10\r\nMoney>5 & Cargo<3 Left=4 Forwards=-6\r\n"
            "Money>5 & Cargo>3 Fire=100", 4);
    sensor_frame frame = quiet_frame();
    frame.money = 50;
    frame.cargo = 2;
    expect_totals(run(p, frame), 5, 0, -6, 2);
}

TEST(RuleEval, TotalsWrapAtThirtyTwoBits)
{
    // Planet+0 with planet direction 0 votes forwards, so the steering amounts wrap like plain
    // votes: 2147483647 + 2 gives INT_MIN + 1.
    pilot p("0=0 Left=2147483647 Right=-2147483648 Fire=2147483647 Planet+0=2147483647\r\n"
            "0=0 Left=1 Right=-1 Fire=2147483647 Planet+0=2", 2);
    sensor_frame frame = quiet_frame();
    expect_totals(run(p, frame), INT_MIN, INT_MAX, INT_MIN + 1, -2);
}

TEST(RuleEval, MemoryChangesTakeEffectAtOnce)
{
    // V1=5 opening a line is a condition; after a condition it is an action. Rule two sees the 5
    // that rule one just stored, and its V2=-1 takes one off 0, which rule three sees. Rule four
    // fails because V1 is no longer 0.
    pilot p("0=0 V1=5\r\nV1=5 Fire=1 V2=-1\r\nV2=-1 Left=1\r\nV1=0 Right=1", 4);
    sensor_frame frame = quiet_frame();
    expect_totals(run(p, frame), 1, 0, 0, 1);
    EXPECT_EQ(frame.v1, 5);
    EXPECT_EQ(frame.v2, -1);
}

TEST(RuleEval, DecreasingGoesBelowZeroWithoutLimit)
{
    pilot p("0=0 V1=-1", 1);
    sensor_frame frame = quiet_frame();
    frame.v1 = 1;
    for (int i = 0; i < 3; i++)
        run(p, frame);
    EXPECT_EQ(frame.v1, -2);
    frame.v1 = INT_MIN;
    run(p, frame);
    EXPECT_EQ(frame.v1, INT_MAX);
}

TEST(RuleEval, SteeringVotesByTheTargetsDirection)
{
    // Offset plus direction, modulo 8, picks the vote: 0 is forwards, 1 to 3 right, 4 to 7 left.
    // Offset 4 with direction 6 gives 10, which wraps to 2 and votes right.
    struct row {
        int offset;
        int direction;
        const char *vote;
    } rows[] = {
        {0, 0, "forwards"}, {0, 1, "right"}, {0, 2, "right"}, {0, 3, "right"},
        {0, 4, "left"}, {0, 5, "left"}, {0, 7, "left"},
        {4, 0, "left"}, {4, 2, "left"}, {4, 4, "forwards"}, {4, 6, "right"},
        {7, 1, "forwards"}, {1, 7, "forwards"},
    };
    for (const row &r : rows) {
        SCOPED_TRACE("offset " + std::to_string(r.offset) + ", direction " + std::to_string(r.direction));
        pilot p("0=0 Treasure+" + std::to_string(r.offset) + "=5", 1);
        sensor_frame frame = quiet_frame();
        frame.treasure_dir = r.direction;
        action_totals t = run(p, frame);
        std::string vote = t.forwards == 5 ? "forwards" : t.right == 5 ? "right" : t.left == 5 ? "left" : "none";
        EXPECT_EQ(vote, r.vote);
        // The chain above stops at the first total equal to 5; the sum catches an amount voted
        // twice.
        EXPECT_EQ(t.left + t.right + t.forwards, 5);
    }
}

TEST(RuleEval, EachSteeringTargetReadsItsOwnDirection)
{
    const char *targets[] = {"Treasure", "Planet", "Ship", "Player", "Laser", "Missile"};
    for (int k = 0; k < 6; k++) {
        SCOPED_TRACE(targets[k]);
        pilot p(std::string("0=0 ") + targets[k] + "+0=1", 1);
        sensor_frame frame = quiet_frame();
        std::int32_t *directions[] = {&frame.treasure_dir, &frame.planet_dir, &frame.ship_dir,
                                      &frame.player_dir, &frame.laser_dir, &frame.missile_dir};
        for (std::int32_t *d : directions)
            *d = 4;                 // every other target behind: a left vote
        *directions[k] = 2;         // this one to the right
        expect_totals(run(p, frame), 0, 1, 0, 0);
    }
}

TEST(RuleEval, EverySensorNameReadsItsField)
{
    sensor_frame frame = quiet_frame();
    // Both tables follow the sensor numbers, so k serves as field index, word index and argument
    // of read_sensor.
    std::int32_t *fields[] = {
        &frame.treasure_dir, &frame.planet_dir, &frame.ship_dir, &frame.player_dir, &frame.laser_dir,
        &frame.missile_dir, &frame.treasure_gap, &frame.planet_gap, &frame.ship_gap, &frame.player_gap,
        &frame.laser_gap, &frame.missile_gap, &frame.buy_flag, &frame.sell_flag, &frame.money,
        &frame.cargo, &frame.damage, &frame.v1, &frame.v2,
    };
    const char *names[] = {
        "TreasureDir", "PlanetDir", "ShipDir", "PlayerDir", "LaserDir", "MissileDir",
        "TreasureDist", "PlanetDist", "ShipDist", "PlayerDist", "LaserDist", "MissileDist",
        "BuyPlanet", "SellPlanet", "Money", "Cargo", "Damage", "V1", "V2",
    };
    for (int k = 0; k < 19; k++) {
        bool gap = k >= 6 && k < 12;
        // The other fields hold 100 to 118, so a mixed-up field cannot read 42; a mixed-up gap
        // would read 0 pixels.
        for (int j = 0; j < 19; j++)
            *fields[j] = 100 + j;
        *fields[k] = gap ? 42 * pixel : 42;
        SCOPED_TRACE(names[k]);
        EXPECT_EQ(read_sensor(frame, k), 42);
        pilot p(std::string(names[k]) + "=42 Fire=1", 1);
        EXPECT_EQ(run(p, frame).fire, 1);
    }
    EXPECT_EQ(read_sensor(frame, 19), 0);
    EXPECT_EQ(read_sensor(frame, -1), 0);
    EXPECT_EQ(read_sensor(frame, INT_MAX), 0);
}

TEST(RuleEval, GapsReadInWholePixelsRoundedDown)
{
    // Rounding goes towards minus infinity, not zero: -1 unit already reads -1, and one unit below
    // -1 pixel reads -2.
    struct row {
        std::int32_t gap;
        std::int32_t pixels;
    } rows[] = {
        {0, 0}, {pixel - 1, 0}, {5 * pixel + 7, 5}, {-1, -1}, {-pixel, -1}, {-pixel - 1, -2},
        {INT_MAX, 2047}, {INT_MIN, -2048},
    };
    for (const row &r : rows) {
        sensor_frame frame = quiet_frame();
        frame.treasure_gap = r.gap;
        EXPECT_EQ(read_sensor(frame, SENSOR_TREASURE_DIST), r.pixels) << r.gap;
    }
}

TEST(RuleEval, ConditionsCompareSignedValues)
{
    // The script writes "at least" as } and "at most" as {.
    struct row {
        const char *condition;
        std::int32_t money;
        bool holds;
    } rows[] = {
        {"Money=5", 5, true}, {"Money=5", 6, false}, {"Money!5", 6, true}, {"Money!5", 5, false},
        {"Money>5", 6, true}, {"Money>5", 5, false}, {"Money<5", 4, true}, {"Money<5", 5, false},
        {"Money}5", 5, true}, {"Money}5", 4, false}, {"Money{5", 5, true}, {"Money{5", 6, false},
        {"Money>-1", 0, true}, {"Money<0", INT_MIN, true}, {"5<Money", 6, true}, {"0=0", 1, true},
        {"Money>2147483647", INT_MAX, false}, {"Money<-2147483648", INT_MIN, false},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(std::string(r.condition) + " with money " + std::to_string(r.money));
        pilot p(std::string(r.condition) + " Fire=1", 1);
        sensor_frame frame = quiet_frame();
        frame.money = r.money;
        EXPECT_EQ(run(p, frame).fire, r.holds ? 1 : 0);
    }
}

TEST(RuleEval, NearHoldsWithinOneStepOnTheCompass)
{
    // INT_MIN - INT_MAX wraps to 1 in 32 bits and would pass as near, so the difference has to be
    // taken in a wider type.
    struct row {
        std::int32_t left;
        std::int32_t right;
        bool holds;
    } rows[] = {
        {0, 7, true}, {7, 0, true}, {6, 0, false}, {0, 6, false}, {6, 7, true}, {3, 3, true},
        {3, 5, false}, {0, 1, true}, {INT_MIN, INT_MAX, false}, {INT_MAX, INT_MIN, false},
        {-1, 0, true}, {8, 7, true},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(std::to_string(r.left) + " @ " + std::to_string(r.right));
        condition c{-1, -1, r.left, r.right, OP_NEAR};
        EXPECT_EQ(test_condition(c, quiet_frame()), r.holds);
    }
    pilot p("PlayerDir@7 Fire=1", 1);
    for (int dir = 0; dir < 8; dir++) {
        sensor_frame frame = quiet_frame();
        frame.player_dir = dir;
        EXPECT_EQ(run(p, frame).fire, dir == 6 || dir == 7 || dir == 0 ? 1 : 0) << dir;
    }
}

TEST(RuleEval, NoConditionHoldsAndAnUnknownOperatorDoesNot)
{
    // The operands are equal, so the unknown operators below fail because of their code and not
    // because of the values.
    condition c{-1, -1, 1, 1, OP_NONE};
    EXPECT_TRUE(test_condition(c, quiet_frame()));
    for (std::int32_t op : {8, -1, INT_MAX}) {
        c.op = op;
        EXPECT_FALSE(test_condition(c, quiet_frame())) << op;
    }
}

} // namespace
