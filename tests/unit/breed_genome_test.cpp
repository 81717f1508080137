/*
 * Checks that the breeder's genomes and the scripts written from them stay equivalent, and that
 * the ways of varying a genome keep to their limits. Scripts come from literals or from pilot
 * files under the source directory, pass through read_genome into a genome and go back to text
 * through write_genome. The later tests clamp, mutate and cross such genomes and compare the
 * results with their parents. Their random choices come from a breed_random with a fixed seed, so
 * a failing run can be repeated exactly.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "core/random.h"
#include "shell/game_loop.h"
#include "tools/breed/genome.h"

namespace {

// Reads in binary mode so that CR LF line ends arrive unchanged, which the exact text comparison
// of the round trip needs. A file that can't be opened gives an empty string.
std::string file_text(const std::string &relative)
{
    std::ifstream in(std::string(VOIDRAKE_SOURCE_DIR) + "/" + relative, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// Uses EXPECT because a function that returns a value can't use ASSERT. After a failure the test
// goes on with whatever read_genome left in g.
genome read_or_fail(const std::string &text)
{
    genome g;
    std::string error;
    EXPECT_TRUE(read_genome(text, g, error)) << error << "\n" << text;
    return g;
}

// Scripts as authors write them, and the text the breeder writes for each:
// one action order, no extra blanks, CR LF line ends, a number on the left.
struct written_case {
    const char *script;
    const char *written;
};

// The second case shows the actions put in order, from V1, V2, Fire, Left to V1, Left, Fire, V2.
// In the third, two steering actions in one rule leave just the later one, Player+0=5. The fourth
// holds two genes and the lowest and highest 32-bit integers.
const written_case written_cases[] = {
    {"Speed=1 TurnSpeed=2 Weapon=0 Shields=3 RuleCount=0",
     "Speed=1\r\nTurnSpeed=2\r\nWeapon=0\r\nShields=3\r\nRuleCount=0\r\n"},
    {"Speed=0\nTurnSpeed=0\nWeapon=2\nShields=0\nRuleCount=2\n"
     "V1=-1 V2=7 Fire=2 Left=-3\n5<Money & PlayerDir@7 Planet+4=-9 Forwards=1",
     "Speed=0\r\nTurnSpeed=0\r\nWeapon=2\r\nShields=0\r\nRuleCount=2\r\n"
     "V1=-1 Left=-3 Fire=2 V2=7\r\n5<Money & PlayerDir@7 Forwards=1 Planet+4=-9\r\n"},
    {"Speed=2 TurnSpeed=1 Weapon=1 Shields=1 RuleCount=1\r\nShipDist{PlayerDist Right=4 Ship+1=2 Player+0=5",
     "Speed=2\r\nTurnSpeed=1\r\nWeapon=1\r\nShields=1\r\nRuleCount=1\r\nShipDist{PlayerDist Right=4 Player+0=5\r\n"},
    {"Speed=0 TurnSpeed=0 Weapon=0 Shields=0 RuleCount=1 0!-2147483648 V1=0\r\n"
     "Speed=1 TurnSpeed=1 Weapon=1 Shields=2147483647 RuleCount=0",
     "Speed=0\r\nTurnSpeed=0\r\nWeapon=0\r\nShields=0\r\nRuleCount=1\r\n0!-2147483648 V1=0\r\n"
     "Speed=1\r\nTurnSpeed=1\r\nWeapon=1\r\nShields=2147483647\r\nRuleCount=0\r\n"},
};

TEST(BreedGenome, WritesTheCanonicalScriptAndReadsItBack)
{
    for (const written_case &c : written_cases) {
        genome g = read_or_fail(c.script);
        EXPECT_EQ(write_genome(g), c.written) << c.script;
        // Reading the written text again has to give an equal genome, so putting a script into
        // canonical form loses nothing the genome holds.
        EXPECT_EQ(read_or_fail(write_genome(g)), g) << c.script;
    }
}

TEST(BreedGenome, ThePresetsAndTheBenchmarkPilotsRoundTrip)
{
    for (const char *file : {"assets/pilots/NOVICE.BRN", "assets/pilots/PILOT.BRN",
                             "assets/pilots/MASTER.BRN", "assets/pilots/GURU.BRN",
                             "tests/pilots/RUSHER.BRN", "tests/pilots/SNIPER.BRN",
                             "tests/pilots/FIGHTER.BRN"}) {
        std::string text = file_text(file);
        ASSERT_FALSE(text.empty()) << file;
        genome g = read_or_fail(text);
        // These are written as the breeder writes, so the text comes back as it was.
        EXPECT_EQ(write_genome(g), text) << file;
    }
}

TEST(BreedGenome, ARefusedScriptGivesTheParsersLineAndMessage)
{
    const std::pair<const char *, const char *> cases[] = {
        {"Speed =1", "line 1: Expecting Speed= statement"},
        {"Speed=1\r\nTurnSpeed=9", "line 2: Expecting integer 0-2"},
        {"Speed=1 TurnSpeed=1 Weapon=1 Shields=1 RuleCount=1\r\nMoney>5 Left=1 ", "line 2: Illegal Value"},
        {"Speed=1 TurnSpeed=1 Weapon=1 Shields=1 RuleCount=2\r\n0=0 Left=1", "line 2: Unexpected end of script"},
        {"   \r\n", "line 2: No gene definitions"},
    };
    for (const auto &c : cases) {
        genome g;
        std::string error;
        EXPECT_FALSE(read_genome(c.first, g, error)) << c.first;
        EXPECT_EQ(error, c.second) << c.first;
    }
}

TEST(BreedGenome, ClampingHoldsShieldsAndRulesToTheClassRule)
{
    genome g = read_or_fail(file_text("assets/pilots/GURU.BRN"));
    g.genes[0].shields = 100000;
    genome_limits limits;
    limits.max_rules = 20;
    // One for the lowered shields and six for the rules cut to get down to 20. The second call
    // below returns 0, since a genome within the limits is left alone.
    EXPECT_EQ(clamp_genome(g, limits), 1 + 6);
    EXPECT_EQ(g.genes[0].shields, 3);
    EXPECT_EQ(g.genes[0].rules.size(), 20u);
    EXPECT_EQ(clamp_genome(g, limits), 0);
}

// Every genome the variations make writes a script that the game reads back
// to the same genome, within the limits; the game's own generator is never
// drawn on.
TEST(BreedGenome, EveryVariedGenomeIsAScriptTheGameAccepts)
{
    genome_limits limits;
    // A low cap makes growing and joining rule lists run into the limit often.
    limits.max_rules = 6;
    breed_random r{12345};
    std::vector<genome> population;
    for (const char *file : {"assets/pilots/GURU.BRN", "tests/pilots/FIGHTER.BRN"}) {
        genome g = read_or_fail(file_text(file));
        clamp_genome(g, limits);
        population.push_back(g);
    }
    genome two_genes;
    // Gives crossover parents with different numbers of genes, next to the two read from files.
    two_genes.genes = {random_empty_gene(r, limits), random_empty_gene(r, limits)};
    population.push_back(two_genes);
    // Remembers the state of the game's own generator, to be compared after all the variations.
    std::uint64_t game_generator = carried_state_now().random;
    for (int i = 0; i < 4000; i++) {
        const genome &a = population[r.next() % population.size()];
        const genome &b = population[r.next() % population.size()];
        genome child = r.chance(300) ? crossover(a, b, r, limits) : a;
        mutate(child, r, limits);
        for (const gene_genes &gene : child.genes) {
            ASSERT_LE(gene.rules.size(), 6u);
            ASSERT_LE(gene.shields, 3);
        }
        std::string text = write_genome(child);
        genome back;
        std::string error;
        ASSERT_TRUE(read_genome(text, back, error)) << error << "\n" << text;
        ASSERT_EQ(back, child) << text;
        // The child takes the place of a random member, so changes pile up over the 4000 rounds
        // while the population keeps its size. This comes last because a and b refer into the
        // population.
        population[r.next() % population.size()] = child;
    }
    EXPECT_EQ(carried_state_now().random, game_generator);
}

// Each kind of change happens: a variation that never fires would leave the
// search blind to it.
TEST(BreedGenome, MutationReachesEveryKindOfChange)
{
    genome_limits limits;
    genome parent = read_or_fail(
        "Speed=1 TurnSpeed=1 Weapon=1 Shields=1 RuleCount=3\r\n"
        "PlayerDist<100 Fire=1\r\nPlanetDist<40 & PlanetDir@0 Planet+4=6\r\n0=0 Player+0=3");
    std::set<std::string> seen;
    breed_random r{7};
    for (int i = 0; i < 3000; i++) {
        // Each round starts from the untouched parent, so what differs in the child comes from a
        // single call of mutate.
        genome child = parent;
        mutate(child, r, limits);
        const gene_genes &p = parent.genes[0], &c = child.genes[0];
        if (c.speed != p.speed || c.turn_speed != p.turn_speed || c.weapon != p.weapon ||
            c.shields != p.shields)
            seen.insert("header");
        if (c.rules.size() > p.rules.size())
            seen.insert("insertion");
        if (c.rules.size() < p.rules.size())
            seen.insert("deletion");
        // Once a rule has been added or removed, the rules no longer line up by index and the
        // comparison below would mean nothing.
        if (c.rules.size() != p.rules.size())
            continue;
        std::multiset<std::string> before, after;
        for (std::size_t k = 0; k < p.rules.size(); k++) {
            const gene_rule &a = p.rules[k], &b = c.rules[k];
            if (a.first.op != b.first.op || a.second.op != b.second.op)
                seen.insert("operator");
            if (a.first.right != b.first.right && a.first.left == b.first.left)
                seen.insert("constant");
            if (a.first.left != b.first.left || a.first.left_is_number != b.first.left_is_number ||
                a.first.right_is_number != b.first.right_is_number)
                seen.insert("operand");
            if ((a.second.op == 0) != (b.second.op == 0))
                seen.insert("second condition");
            if (a.left != b.left || a.right != b.right || a.forwards != b.forwards ||
                a.fire != b.fire || a.steer_target != b.steer_target ||
                a.steer_offset != b.steer_offset || a.steer_amount != b.steer_amount ||
                a.v1 != b.v1 || a.v2 != b.v2)
                seen.insert("action");
        }
        // Each rule is wrapped in a gene of its own with a zero header, so that its text can stand
        // for it in a sorted set. Equal multisets with unequal lists mean the same rules in
        // another order; a multiset also keeps count of rules that occur twice.
        for (const gene_rule &x : p.rules)
            before.insert(write_genome(genome{{gene_genes{0, 0, 0, 0, {x}}}}));
        for (const gene_rule &x : c.rules)
            after.insert(write_genome(genome{{gene_genes{0, 0, 0, 0, {x}}}}));
        if (before == after && p.rules != c.rules)
            seen.insert("order");
    }
    EXPECT_EQ(seen, (std::set<std::string>{"action", "constant", "deletion", "header", "insertion",
                                           "operand", "operator", "order", "second condition"}));
}

TEST(BreedGenome, CrossoverTakesGenesAndRulesFromBothParents)
{
    genome_limits limits;
    limits.max_rules = 99;   // no cap to cut the joined rules
    genome a = read_or_fail(file_text("assets/pilots/GURU.BRN"));
    genome b = read_or_fail(file_text("tests/pilots/RUSHER.BRN"));
    clamp_genome(a, limits);
    const std::vector<gene_rule> &ra = a.genes[0].rules, &rb = b.genes[0].rules;
    bool mixed = false, whole_a = false, whole_b = false;
    breed_random r{99};
    for (int i = 0; i < 200; i++) {
        genome child = crossover(a, b, r, limits);
        ASSERT_EQ(child.genes.size(), 1u);
        const std::vector<gene_rule> &rc = child.genes[0].rules;
        whole_a |= child == a;
        whole_b |= child == b;
        // A cut: a head of a's rules, then a tail of b's.
        std::size_t head = 0;
        // Takes the longest head shared with a; what remains must be the end of b's list. With 10
        // rules of which 7 match, the last 3 must equal b's last 3. If a rule of b happens to
        // equal a's at the cut, head grows by one and the shorter rest is still an end of b.
        while (head < rc.size() && head < ra.size() && rc[head] == ra[head])
            head++;
        std::size_t tail = rc.size() - head;
        // Has to hold before the next check, which steps back tail places from the end of rb.
        ASSERT_LE(tail, rb.size());
        ASSERT_TRUE(std::equal(rc.begin() + static_cast<long>(head), rc.end(),
                               rb.end() - static_cast<long>(tail)));
        mixed |= head > 0 && tail > 0;
    }
    // The 200 draws must include a real mixture as well as an unchanged copy of each parent.
    EXPECT_TRUE(mixed && whole_a && whole_b);
}

TEST(BreedGenome, TheSameSeedMakesTheSameVariations)
{
    genome_limits limits;
    genome start = read_or_fail(file_text("tests/pilots/SNIPER.BRN"));
    // Each run has its own generator and its own copy of the start genome. The text after each of
    // the 200 mutations is joined, so two runs that part for a while and meet again still differ.
    auto run = [&](std::uint64_t seed) {
        breed_random r{seed};
        genome g = start;
        std::string all;
        for (int i = 0; i < 200; i++) {
            mutate(g, r, limits);
            all += write_genome(g);
        }
        return all;
    };
    EXPECT_EQ(run(5), run(5));
    EXPECT_NE(run(5), run(6));
}

}  // namespace
