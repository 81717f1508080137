/*
 * Turns pilot scripts into plain genomes that can be copied, compared, varied at random and
 * written back as script text. read_genome parses through parse_script and copies the pool's genes
 * into value types; write_genome produces the text form of the same fields. Between the two,
 * mutate and crossover change genomes with values drawn from a breed_random, whose state alone
 * decides the outcome, so adding or reordering draws changes what a given seed breeds. Both finish
 * with clamp_genome, which holds the result to the caller's limits. Absent parts have fixed marks
 * that reading, writing and mutation share: operator 0, vote 0, steering target -1 and memory
 * action -2.
 */
#include "tools/breed/genome.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "pilots/gene.h"
#include "pilots/script_parser.h"

namespace {

// Sensor numbers, as used by conditions. value_for_sensor tests them as ranges, so directions must
// stay below the gaps and the gaps below the flags. SENSORS is one past the last number, so draws
// from 0 to SENSORS - 1 reach 0..18.
enum {
    SENSORS = 19,
    DIRECTION_SENSORS = 6,   // 0..5; the gaps are 6..11
    STEER_TARGETS = 6,
    FIRST_GAP = 6, LAST_GAP = 11, BUY_FLAG = 12, SELL_FLAG = 13,
    MONEY = 14, CARGO = 15, DAMAGE = 16, MEMORY_V1 = 17, MEMORY_V2 = 18,
};

const std::int32_t FULL_MIN = INT32_MIN;
const std::int32_t FULL_MAX = INT32_MAX;

// ---- Reading ------------------------------------------------------------------

gene_condition condition_of(const condition &c)
{
    gene_condition g;
    g.left_is_number = c.left_is_number != 0;
    g.right_is_number = c.right_is_number != 0;
    g.left = c.left;
    g.right = c.right;
    g.op = c.op;
    return g;
}

gene_rule rule_of(const rule &r)
{
    gene_rule g;
    g.first = condition_of(r.first);
    g.second = condition_of(r.second);
    // Operator 0 means there is no second condition. Resetting the whole condition drops any
    // operands left in it, which would otherwise make two equal rules compare as different.
    if (g.second.op == 0)
        g.second = gene_condition();
    g.left = r.left;
    g.right = r.right;
    g.forwards = r.forwards;
    g.fire = r.fire;
    g.steer_target = r.steer_target;
    // Offset and amount mean nothing without a target, so they keep their defaults then, again for
    // the sake of comparison.
    if (g.steer_target >= 0) {
        g.steer_offset = r.steer_offset;
        g.steer_amount = r.steer_amount;
    }
    g.v1 = r.v1_action;
    g.v2 = r.v2_action;
    return g;
}

// ---- Writing --------------------------------------------------------------------

void write_operand(std::string &out, bool is_number, std::int32_t value)
{
    if (is_number)
        out += std::to_string(value);
    else
        out += sensor_name(value);
}

void write_condition(std::string &out, const gene_condition &c)
{
    write_operand(out, c.left_is_number, c.left);
    out += operator_char(c.op);
    write_operand(out, c.right_is_number, c.right);
}

void write_action(std::string &out, const char *name, std::int32_t value)
{
    out += ' ';
    out += name;
    out += '=';
    out += std::to_string(value);
}

// Writes one rule as a line: a condition, perhaps " & " and a second one, then the actions that
// are present. Steering at offset 4 with amount 5 becomes the target's name followed by "+4=5".
void write_rule(std::string &out, const gene_rule &r)
{
    write_condition(out, r.first);
    if (r.second.op) {
        out += " & ";
        write_condition(out, r.second);
    }
    if (r.left)
        write_action(out, "Left", r.left);
    if (r.right)
        write_action(out, "Right", r.right);
    if (r.forwards)
        write_action(out, "Forwards", r.forwards);
    if (r.fire)
        write_action(out, "Fire", r.fire);
    if (r.steer_target >= 0) {
        out += ' ';
        out += action_name(r.steer_target);
        out += '+';
        out += std::to_string(r.steer_offset);
        out += '=';
        out += std::to_string(r.steer_amount);
    }
    // 0 and -1 are real memory actions and must be written, so absence is marked by -2 here and
    // not by 0 as for the votes.
    if (r.v1 != -2)
        write_action(out, "V1", r.v1);
    if (r.v2 != -2)
        write_action(out, "V2", r.v2);
    out += "\r\n";
}

// ---- Drawing values ---------------------------------------------------------------

// A number that a condition on this sensor can tell apart: a direction, a
// gap in pixels, a flag, money, a percentage or a memory value.
std::int32_t value_for_sensor(std::int32_t sensor, breed_random &r)
{
    if (sensor < DIRECTION_SENSORS)
        return r.between(0, 7);
    // One gap in ten is drawn from -4..10, so that close distances are tried more often than an
    // even draw over 0..400 would give.
    if (sensor <= LAST_GAP)
        return r.chance(100) ? r.between(-4, 10) : r.between(0, 400);
    if (sensor == BUY_FLAG || sensor == SELL_FLAG)
        return r.chance(500) ? -1 : 0;
    if (sensor == MONEY)
        return r.between(0, 2000);
    if (sensor == CARGO || sensor == DAMAGE)
        return r.between(0, 100);
    // What is left is the two memory sensors; the range covers the 0..12 that random_action
    // stores, with a little to spare on both sides.
    return r.between(-2, 12);
}

// A number moved a little: by one for the small ranges, else by up to a
// fifth of itself (at least a few).
std::int32_t nudge(std::int32_t v, breed_random &r)
{
    // At most 2^31 / 5, so the sum stays in 64 bits and the draw in 32.
    auto reach = static_cast<std::int32_t>(std::max<std::int64_t>(3, std::llabs(std::int64_t(v)) / 5));
    // With v = 10 a fifth is 2, so the minimum of 3 applies and the result lies in 7..13; with v =
    // 100 it lies in 80..120.
    std::int64_t moved = std::int64_t(v) + r.between(-reach, reach);
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(moved, FULL_MIN, FULL_MAX));
}

// 0 is not in either range, because has_action and write_rule take a vote of 0 as no action.
std::int32_t random_amount(breed_random &r) { return r.chance(150) ? r.between(-10, -1) : r.between(1, 15); }

gene_condition random_condition(breed_random &r)
{
    gene_condition c;
    c.left = r.between(0, SENSORS - 1);
    c.op = r.between(1, 7);
    // Directions get operator 7 four times in ten on top of its even share of the draw above.
    if (c.left < DIRECTION_SENSORS && r.chance(400))
        c.op = 7;   // "@": within one step of a direction
    if (r.chance(150)) {
        c.right_is_number = false;
        c.right = r.between(0, SENSORS - 1);
    } else {
        c.right = value_for_sensor(c.left, r);
    }
    return c;
}

// The condition that always holds, as authors write it.
gene_condition always()
{
    gene_condition c;
    c.left_is_number = true;
    c.op = 1;
    return c;
}

// One of: a fixed vote, a steering action, a memory action.
void random_action(gene_rule &g, breed_random &r)
{
    // Out of ten draws four steer, one fires, one votes forwards, one turns left or right and
    // three act on memory. The field drawn is overwritten, so a second call on the same rule may
    // replace the first action instead of adding one.
    int which = r.between(0, 9);
    if (which < 4) {
        g.steer_target = r.between(0, STEER_TARGETS - 1);
        // Three in ten are set to 0, three in ten to 4, and the rest are even over 0..7.
        g.steer_offset = r.chance(600) ? (r.chance(500) ? 0 : 4) : r.between(0, 7);
        g.steer_amount = random_amount(r);
    } else if (which == 4) {
        g.fire = r.between(1, 3);
    } else if (which == 5) {
        g.forwards = random_amount(r);
    } else if (which == 6) {
        (r.chance(500) ? g.left : g.right) = random_amount(r);
    } else {
        std::int32_t &v = r.chance(500) ? g.v1 : g.v2;
        // Draws -1 or 0..12 but not -2, which would leave the rule without this action.
        v = r.chance(300) ? -1 : r.between(0, 12);
    }
}

bool has_action(const gene_rule &g)
{
    return g.left || g.right || g.forwards || g.fire || g.steer_target >= 0 || g.v1 != -2 || g.v2 != -2;
}

// ---- Mutations of one rule ------------------------------------------------------------

void mutate_condition(gene_condition &c, breed_random &r)
{
    switch (r.between(0, 4)) {
    case 0:   // the left operand: another sensor, its constant redrawn to suit
        // The left side becomes a sensor even if it was a number, which is how an always-true
        // condition can turn into a real test.
        c.left_is_number = false;
        c.left = r.between(0, SENSORS - 1);
        // The old constant suited the old sensor: 1500 tells amounts of money apart, but no
        // direction, as those are drawn from 0..7.
        if (c.right_is_number)
            c.right = value_for_sensor(c.left, r);
        break;
    case 1:
        c.op = r.between(1, 7);
        break;
    case 2:   // the right operand: a sensor, or back to a number
        // A number becomes a sensor three times in ten and is otherwise redrawn; a sensor on the
        // right goes back to a number every time.
        if (c.right_is_number && r.chance(300)) {
            c.right_is_number = false;
            c.right = r.between(0, SENSORS - 1);
        } else {
            c.right_is_number = true;
            c.right = c.left_is_number ? r.between(0, 10) : value_for_sensor(c.left, r);
        }
        break;
    default:  // a constant nudged
        // The right constant is nudged first, the left one only when the right is a sensor. With
        // sensors on both sides there is no constant, so the right sensor is redrawn.
        if (c.right_is_number)
            c.right = nudge(c.right, r);
        else if (c.left_is_number)
            c.left = nudge(c.left, r);
        else
            c.right = r.between(0, SENSORS - 1);
        break;
    }
}

void mutate_action(gene_rule &g, breed_random &r)
{
    switch (r.between(0, 5)) {
    case 0:   // another action added (or one redrawn)
        random_action(g, r);
        return;
    case 1:   // one dropped, while another stays
    {
        // The drop is tried on a copy, so a rule whose last action would go stays as it was.
        // Dropping an action the rule lacks changes nothing.
        gene_rule without = g;
        switch (r.between(0, 5)) {
        case 0: without.left = without.right = 0; break;
        case 1: without.forwards = 0; break;
        case 2: without.fire = 0; break;
        case 3: without.steer_target = -1; without.steer_offset = without.steer_amount = 0; break;
        case 4: without.v1 = -2; break;
        default: without.v2 = -2; break;
        }
        if (has_action(without))
            g = without;
        return;
    }
    default:  // an amount nudged, or the steering turned
        break;
    }
    // The steering amount counts as present only with a target set; nudging it otherwise would
    // alter a field that write_rule does not write.
    std::int32_t *amounts[] = {&g.left, &g.right, &g.forwards, &g.fire, &g.steer_amount};
    std::vector<std::int32_t *> present;
    for (std::int32_t *a : amounts)
        if (*a && (a != &g.steer_amount || g.steer_target >= 0))
            present.push_back(a);
    if (g.steer_target >= 0 && r.chance(400)) {
        if (r.chance(500))
            g.steer_offset = r.between(0, 7);
        else
            g.steer_target = r.between(0, STEER_TARGETS - 1);
    } else if (!present.empty()) {
        std::int32_t *a = present[static_cast<std::size_t>(r.between(0, static_cast<int>(present.size()) - 1))];
        *a = nudge(*a, r);
    } else if (g.v1 >= 0 || g.v2 >= 0) {
        std::int32_t &v = g.v1 >= 0 ? g.v1 : g.v2;
        // Held at 0 or above, since a nudge from 1 could reach -2 and erase the action, or -1 and
        // make it a different one.
        v = std::max(0, nudge(v, r));
    } else {
        // Reached when there is no amount to nudge, for instance when the rule's one action is
        // V1=-1; it gains or redraws an action instead.
        random_action(g, r);
    }
}

void mutate_rule(gene_rule &g, breed_random &r)
{
    switch (r.between(0, 5)) {
    case 0:
    case 1:
        mutate_condition(g.first, r);
        break;
    case 2:
        if (g.second.op)
            mutate_condition(g.second, r);
        else
            g.second = random_condition(r);
        break;
    case 3:
        // An existing second condition is removed half the time. Otherwise the first one is
        // replaced outright, three times in ten by the condition that always holds.
        if (g.second.op && r.chance(500))
            g.second = gene_condition();
        else
            g.first = r.chance(300) ? always() : random_condition(r);
        break;
    default:
        mutate_action(g, r);
        break;
    }
}

// A random index below count. The count must be at least 1: for 0 the range would be empty and
// between would divide by zero.
int pick(breed_random &r, std::size_t count) { return r.between(0, static_cast<int>(count) - 1); }

void mutate_header(gene_genes &g, breed_random &r, const genome_limits &limits)
{
    switch (r.between(0, 3)) {
    case 0: g.speed = r.between(0, 2); break;
    case 1: g.turn_speed = r.between(0, 2); break;
    case 2: g.weapon = r.between(0, 2); break;
    default: g.shields = r.between(0, std::max(0, limits.max_shields)); break;
    }
}

void mutate_gene(gene_genes &g, breed_random &r, const genome_limits &limits)
{
    std::vector<gene_rule> &rules = g.rules;
    int room = static_cast<int>(rules.size()) < limits.max_rules;
    // A gene with no rules can only gain one or change its header.
    if (rules.empty()) {
        if (room && r.chance(850))
            rules.push_back(random_rule(r));
        else
            mutate_header(g, r, limits);
        return;
    }
    // Of a hundred draws 10 change the header, 45 one rule, 10 swap two rules, 20 add a rule and
    // 15 remove one.
    int which = r.between(0, 99);
    if (which < 10) {
        mutate_header(g, r, limits);
    } else if (which < 55) {
        mutate_rule(rules[pick(r, rules.size())], r);
    } else if (which < 65) {
        if (rules.size() > 1) {
            // Both picks may fall on the same rule, and the order then stays as it is.
            int a = pick(r, rules.size()), b = pick(r, rules.size());
            std::swap(rules[a], rules[b]);
        } else {
            mutate_rule(rules[0], r);
        }
    } else if (which < 85) {
        if (room) {
            gene_rule added = random_rule(r);
            // Three times in ten the new rule is a mutated copy of an existing one. It is copied
            // out before the insertion, which may move the vector's storage.
            if (r.chance(300)) {
                added = rules[pick(r, rules.size())];
                mutate_rule(added, r);
            }
            // The position may equal the size, which appends the rule.
            rules.insert(rules.begin() + r.between(0, static_cast<int>(rules.size())), added);
        } else {
            // A gene already at its limit loses a rule instead, which makes room for a later
            // addition.
            rules.erase(rules.begin() + pick(r, rules.size()));
        }
    } else {
        rules.erase(rules.begin() + pick(r, rules.size()));
    }
}

// A gene of parent a crossed with one of parent b.
gene_genes cross_genes(const gene_genes &a, const gene_genes &b, breed_random &r)
{
    // Each header value comes from either parent at even odds. The rules are the head of a's list
    // and the tail of b's, cut independently: 5 rules cut at 3 and 4 rules cut at 1 give 3 + 3 =
    // 6. The child may thus have more rules than either parent, up to both lists together, and
    // crossover trims it afterwards.
    gene_genes child;
    child.speed = r.chance(500) ? a.speed : b.speed;
    child.turn_speed = r.chance(500) ? a.turn_speed : b.turn_speed;
    child.weapon = r.chance(500) ? a.weapon : b.weapon;
    child.shields = r.chance(500) ? a.shields : b.shields;
    int cut_a = r.between(0, static_cast<int>(a.rules.size()));
    int cut_b = r.between(0, static_cast<int>(b.rules.size()));
    child.rules.assign(a.rules.begin(), a.rules.begin() + cut_a);
    child.rules.insert(child.rules.end(), b.rules.begin() + cut_b, b.rules.end());
    return child;
}

}  // namespace

// ---- The generator ---------------------------------------------------------------

std::uint64_t breed_random::next()
{
    // This is SplitMix64: the state advances by a fixed odd step and a mixed copy of it is
    // returned. The state is a single 64-bit number, so restoring it repeats the sequence; the
    // unsigned arithmetic wraps by design.
    std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

std::int32_t breed_random::between(std::int32_t low, std::int32_t high)
{
    // Both ends are included: between(-3, 3) has a span of 7, and a remainder of 0..6 is added to
    // -3. The subtraction is done in 64 bits because the full 32-bit range would overflow. high
    // must not be below low.
    std::uint64_t span = static_cast<std::uint64_t>(std::int64_t(high) - low) + 1;
    return static_cast<std::int32_t>(std::int64_t(low) + static_cast<std::int64_t>(next() % span));
}

// chance(150) holds for remainders 0..149, so 0 never holds and 1000 always does. A draw is used
// up either way.
bool breed_random::chance(int per_mille) { return static_cast<int>(next() % 1000) < per_mille; }

// ---- Comparisons ---------------------------------------------------------------------

bool gene_condition::operator==(const gene_condition &o) const
{
    return left_is_number == o.left_is_number && right_is_number == o.right_is_number &&
           left == o.left && right == o.right && op == o.op;
}

// Compares every field, even an offset without a steering target, which is why rule_of leaves
// unused fields at their defaults.
bool gene_rule::operator==(const gene_rule &o) const
{
    return first == o.first && second == o.second && left == o.left && right == o.right &&
           forwards == o.forwards && fire == o.fire && steer_target == o.steer_target &&
           steer_offset == o.steer_offset && steer_amount == o.steer_amount && v1 == o.v1 &&
           v2 == o.v2;
}

// The order of the rules counts: the same rules in another order make a different gene.
bool gene_genes::operator==(const gene_genes &o) const
{
    return speed == o.speed && turn_speed == o.turn_speed && weapon == o.weapon &&
           shields == o.shields && rules == o.rules;
}

// ---- Reading and writing ---------------------------------------------------------------

bool read_genome(const std::string &text, genome &g, std::string &error)
{
    gene_pool pool;
    script_error failure;
    if (!parse_script(&pool, text.data(), text.size(), &failure)) {
        // An empty message means the parser named no faulty line, so there is no line number to
        // give.
        error = failure.text[0] ? "line " + std::to_string(failure.line) + ": " + failure.text
                                : "the script holds no gene";
        return false;
    }
    // Cleared only once the parse has succeeded; after a failure the caller's genome is as it was.
    g.genes.clear();
    // script_genes bounds the walk, so slots beyond the script's own genes are not copied.
    for (int k = 0; k < pool.script_genes; k++) {
        const gene &from = *pool.slots[k];
        gene_genes to;
        to.speed = from.speed;
        to.turn_speed = from.turn_speed;
        to.weapon = from.weapon;
        to.shields = from.shields;
        for (int i = 0; i < from.rule_count; i++)
            to.rules.push_back(rule_of(from.rules[i]));
        g.genes.push_back(std::move(to));
    }
    return true;
}

std::string write_genome(const genome &g)
{
    std::string out;
    for (const gene_genes &gene : g.genes) {
        out += "Speed=" + std::to_string(gene.speed) + "\r\n";
        out += "TurnSpeed=" + std::to_string(gene.turn_speed) + "\r\n";
        out += "Weapon=" + std::to_string(gene.weapon) + "\r\n";
        out += "Shields=" + std::to_string(gene.shields) + "\r\n";
        // The count is taken from the list itself, so it matches the number of rule lines that
        // follow. Genes come one after another with no separator, and a genome without genes gives
        // an empty string.
        out += "RuleCount=" + std::to_string(gene.rules.size()) + "\r\n";
        for (const gene_rule &r : gene.rules)
            write_rule(out, r);
    }
    return out;
}

// Returns how many things were cut: one for each gene whose shields were lowered and one for each
// rule removed. A gene with too much shields and 11 rules under a limit of 8 adds 1 + 3 = 4.
int clamp_genome(genome &g, const genome_limits &limits)
{
    int changed = 0;
    for (gene_genes &gene : g.genes) {
        if (gene.shields > limits.max_shields) {
            gene.shields = limits.max_shields;
            changed++;
        }
        if (static_cast<int>(gene.rules.size()) > limits.max_rules) {
            changed += static_cast<int>(gene.rules.size()) - limits.max_rules;
            // Rules go from the end of the list, so the earlier ones survive. max_rules must not
            // be negative, as the cast would make it a huge size.
            gene.rules.resize(static_cast<std::size_t>(limits.max_rules));
        }
    }
    return changed;
}

// ---- Variation ---------------------------------------------------------------------------

gene_genes random_empty_gene(breed_random &r, const genome_limits &limits)
{
    gene_genes g;
    g.speed = r.between(0, 2);
    g.turn_speed = r.between(0, 2);
    g.weapon = r.between(0, 2);
    g.shields = r.between(0, std::max(0, limits.max_shields));
    return g;
}

gene_rule random_rule(breed_random &r)
{
    gene_rule g;
    g.first = r.chance(250) ? always() : random_condition(r);
    if (r.chance(350))
        g.second = random_condition(r);
    // This first draw gives the rule at least one action; the second one below may overwrite it
    // but cannot leave the rule without any.
    random_action(g, r);
    if (r.chance(200))
        random_action(g, r);
    return g;
}

void mutate(genome &g, breed_random &r, const genome_limits &limits)
{
    int changes = r.between(1, 3);
    // The changes may fall on the same gene, each building on the one before. The genome must hold
    // at least one gene for pick to work.
    for (int i = 0; i < changes; i++)
        mutate_gene(g.genes[pick(r, g.genes.size())], r, limits);
    clamp_genome(g, limits);
}

genome crossover(const genome &a, const genome &b, breed_random &r, const genome_limits &limits)
{
    genome child;
    // The child has as many genes as a, each in its parent's position. A shorter b is reused from
    // its start: with 3 genes in b, gene 4 of a meets gene 1 of b. If a has genes, b must have
    // some too, or the remainder divides by zero.
    for (std::size_t k = 0; k < a.genes.size(); k++) {
        const gene_genes &ga = a.genes[k];
        const gene_genes &gb = b.genes[k % b.genes.size()];
        int how = r.between(0, 2);
        // One third of the genes come whole from a, one third whole from b, and the rest are
        // crossed rule by rule.
        child.genes.push_back(how == 0 ? ga : how == 1 ? gb : cross_genes(ga, gb, r));
    }
    clamp_genome(child, limits);
    return child;
}

int rule_total(const genome &g)
{
    int n = 0;
    for (const gene_genes &gene : g.genes)
        n += static_cast<int>(gene.rules.size());
    return n;
}
