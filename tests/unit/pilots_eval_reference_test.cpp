// The rule evaluation against a plain evaluator written straight from the
// rules of the game: on many generated genes and frames both must vote the
// same totals, leave the same memory values and fire the same rules.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <string>
#include <vector>

#include "core/random.h"
#include "pilots/gene.h"
#include "pilots/rule_eval.h"
#include "pilots/rule_trace.h"
#include "pilots/script_parser.h"
#include "shell/game_loop.h"

namespace {

// ---- The plain evaluator: every operand looked up by its sensor number,
// every operator by its code.

std::int32_t plain_sensor(const sensor_frame &f, std::int32_t number)
{
    const std::int32_t pixels = 20;
    switch (number) {
    case SENSOR_TREASURE_DIR: return f.treasure_dir;
    case SENSOR_PLANET_DIR: return f.planet_dir;
    case SENSOR_SHIP_DIR: return f.ship_dir;
    case SENSOR_PLAYER_DIR: return f.player_dir;
    case SENSOR_LASER_DIR: return f.laser_dir;
    case SENSOR_MISSILE_DIR: return f.missile_dir;
    case SENSOR_TREASURE_DIST: return f.treasure_gap >> pixels;
    case SENSOR_PLANET_DIST: return f.planet_gap >> pixels;
    case SENSOR_SHIP_DIST: return f.ship_gap >> pixels;
    case SENSOR_PLAYER_DIST: return f.player_gap >> pixels;
    case SENSOR_LASER_DIST: return f.laser_gap >> pixels;
    case SENSOR_MISSILE_DIST: return f.missile_gap >> pixels;
    case SENSOR_BUY_PLANET: return f.buy_flag;
    case SENSOR_SELL_PLANET: return f.sell_flag;
    case SENSOR_MONEY: return f.money;
    case SENSOR_CARGO: return f.cargo;
    case SENSOR_DAMAGE: return f.damage;
    case SENSOR_V1: return f.v1;
    case SENSOR_V2: return f.v2;
    default: return 0;
    }
}

std::int32_t plain_operand(const sensor_frame &f, std::int32_t is_number, std::int32_t operand)
{
    return is_number ? operand : plain_sensor(f, operand);
}

bool plain_holds(const condition &c, const sensor_frame &f)
{
    std::int64_t a = plain_operand(f, c.left_is_number, c.left);
    std::int64_t b = plain_operand(f, c.right_is_number, c.right);
    switch (c.op) {
    case OP_NONE: return true;
    case OP_EQUAL: return a == b;
    case OP_NOT_EQUAL: return a != b;
    case OP_GREATER: return a > b;
    case OP_LESS: return a < b;
    case OP_GREATER_EQUAL: return a >= b;
    case OP_LESS_EQUAL: return a <= b;
    case OP_NEAR: return (a - b >= -1 && a - b <= 1) || (a == 0 && b == 7) || (a == 7 && b == 0);
    default: return false;
    }
}

std::int32_t plus(std::int32_t a, std::int32_t b)
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}

void plain_memory(std::int32_t action, std::int32_t &memory)
{
    if (action == MEMORY_DECREASE)
        memory = plus(memory, -1);
    else if (action != MEMORY_KEEP)
        memory = action;
}

action_totals plain_evaluate(const gene &g, sensor_frame &f, std::vector<int> &fired)
{
    action_totals t{0, 0, 0, 0};
    for (int i = 0; i < g.rule_count; i++) {
        const rule &r = g.rules[i];
        if (!plain_holds(r.first, f) || !plain_holds(r.second, f))
            continue;
        fired.push_back(i);
        t.left = plus(t.left, r.left);
        t.right = plus(t.right, r.right);
        t.forwards = plus(t.forwards, r.forwards);
        t.fire = plus(t.fire, r.fire);
        if (r.steer_target != STEER_NONE) {
            std::int32_t code = plus(plain_sensor(f, r.steer_target), r.steer_offset) & 7;
            std::int32_t &vote = code == 0 ? t.forwards : code <= 3 ? t.right : t.left;
            vote = plus(vote, r.steer_amount);
        }
        plain_memory(r.v1_action, f.v1);
        plain_memory(r.v2_action, f.v2);
    }
    return t;
}

// ---- Generated genes and frames. Numbers and readings come from one small
// set, so that conditions hold as often as not and every edge is met: the
// compass seam, the ends of the 32-bit range, gaps whose pixels round down.

int draw(int n) { return game_random(program_random) % n; }

std::int32_t edge_number()
{
    static const std::int32_t edges[] = {
        0, 1, -1, 2, 6, 7, 8, 40, 100, 1010, 2047, -2048, INT_MAX, INT_MIN, INT_MAX - 1, INT_MIN + 1,
    };
    if (draw(4) == 0) {
        std::uint32_t high = static_cast<std::uint32_t>(game_random(program_random)) << 1;
        return static_cast<std::int32_t>(high ^ static_cast<std::uint32_t>(game_random(program_random)));
    }
    return edges[draw(sizeof edges / sizeof edges[0])];
}

// Mostly real sensors; now and then a number no sensor has, which reads 0.
std::int32_t sensor_number()
{
    static const std::int32_t strays[] = {SENSOR_COUNT, -1, INT_MAX, INT_MIN};
    return draw(12) == 0 ? strays[draw(4)] : draw(SENSOR_COUNT);
}

condition generated_condition()
{
    condition c{};
    c.left_is_number = draw(4) == 0 ? -1 : 0;
    c.right_is_number = draw(3) == 0 ? 0 : -1;
    c.left = c.left_is_number ? edge_number() : sensor_number();
    c.right = c.right_is_number ? edge_number() : sensor_number();
    static const std::int32_t unknown[] = {8, -1, INT_MAX};
    c.op = draw(16) == 0 ? unknown[draw(3)] : draw(OP_NEAR + 1);
    return c;
}

std::int32_t memory_action()
{
    switch (draw(4)) {
    case 0: return MEMORY_KEEP;
    case 1: return MEMORY_DECREASE;
    case 2: return draw(8);
    default: return edge_number() & INT_MAX;
    }
}

rule generated_rule()
{
    rule r = blank_rule();
    r.first = generated_condition();
    if (draw(2))
        r.second = generated_condition();
    r.left = draw(2) ? edge_number() : 0;
    r.right = draw(2) ? edge_number() : 0;
    r.forwards = draw(2) ? edge_number() : 0;
    r.fire = draw(2) ? edge_number() : 0;
    // Without a target the offset and amount, whatever they hold, steer nothing.
    if (draw(2))
        r.steer_target = draw(6);
    r.steer_offset = draw(8);
    r.steer_amount = edge_number();
    r.v1_action = memory_action();
    r.v2_action = memory_action();
    prepare_rule(r);
    return r;
}

// A parsed gene of the given number of rules, each then replaced by a
// generated one: the rules a script cannot spell (unknown operators, sensor
// numbers out of range) are tried too.
struct generated_gene {
    gene_pool pool;
    explicit generated_gene(int rule_count)
    {
        std::string text = "Speed=0 TurnSpeed=0 Weapon=0 Shields=0 RuleCount=" + std::to_string(rule_count) + "\r\n";
        for (int i = 0; i < rule_count; i++)
            text += "0=0\r\n";
        EXPECT_TRUE(parse_script(&pool, text.data(), text.size()));
        for (int i = 0; i < rule_count; i++)
            pool.slots[0]->rules[i] = generated_rule();
    }
    const gene &pilot() const { return *pool.slots[0]; }
};

std::int32_t direction() { return draw(8) == 0 ? edge_number() : draw(8); }

// A gap in world units: a number of pixels and a part of a pixel, wrapping.
std::int32_t gap()
{
    if (draw(2))
        return edge_number();
    std::uint32_t pixels = static_cast<std::uint32_t>(edge_number());
    return static_cast<std::int32_t>((pixels << 20) + static_cast<std::uint32_t>(draw(1 << 20)));
}

sensor_frame generated_frame()
{
    sensor_frame f{};
    f.treasure_dir = direction();
    f.planet_dir = direction();
    f.ship_dir = direction();
    f.player_dir = direction();
    f.laser_dir = direction();
    f.missile_dir = direction();
    f.treasure_gap = gap();
    f.planet_gap = gap();
    f.ship_gap = gap();
    f.player_gap = gap();
    f.laser_gap = gap();
    f.missile_gap = gap();
    f.buy_flag = draw(2) ? 0 : -1;
    f.sell_flag = draw(2) ? 0 : -1;
    f.money = edge_number();
    f.cargo = draw(11) * 10;
    f.damage = draw(2) ? draw(100) : edge_number();
    f.v1 = draw(2) ? draw(8) : edge_number();
    f.v2 = draw(2) ? draw(8) : edge_number();
    return f;
}

std::string totals_text(const action_totals &t)
{
    return std::to_string(t.left) + " " + std::to_string(t.right) + " " + std::to_string(t.forwards) + " "
         + std::to_string(t.fire);
}

TEST(RuleEvalReference, GeneratedGenesVoteAndRememberAsThePlainEvaluation)
{
    program_random = random_generator{};
    long rules_fired = 0, rules_tried = 0;
    for (int k = 0; k < 3000; k++) {
        generated_gene g(1 + draw(MAX_RULES / 8));
        for (int n = 0; n < 8; n++) {
            sensor_frame frame = generated_frame();
            sensor_frame plain_frame = frame, traced_frame = frame;
            std::vector<int> fired;
            action_totals expected = plain_evaluate(g.pilot(), plain_frame, fired);
            action_totals totals{7, 7, 7, 7}, traced_totals{7, 7, 7, 7};
            evaluate_gene(g.pilot(), frame, totals);
            rule_trace trace;
            evaluate_gene(g.pilot(), traced_frame, traced_totals, &trace);

            SCOPED_TRACE("gene " + std::to_string(k) + ", frame " + std::to_string(n));
            ASSERT_EQ(totals_text(totals), totals_text(expected));
            ASSERT_EQ(totals_text(traced_totals), totals_text(expected));
            ASSERT_EQ(frame.v1, plain_frame.v1);
            ASSERT_EQ(frame.v2, plain_frame.v2);
            ASSERT_EQ(traced_frame.v1, plain_frame.v1);
            ASSERT_EQ(traced_frame.v2, plain_frame.v2);
            ASSERT_EQ(std::vector<int>(trace.fired, trace.fired + trace.fired_count), fired);
            rules_fired += static_cast<long>(fired.size());
            rules_tried += g.pilot().rule_count;
        }
    }
    // The generated cases go both ways often enough to mean something.
    EXPECT_GT(rules_fired, rules_tried / 8);
    EXPECT_LT(rules_fired, rules_tried * 7 / 8);
}

}  // namespace
