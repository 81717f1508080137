/*
 * Feeds scripts to the gene parser and checks either the genes it builds, written back as text, or
 * the line and message of the error it gives. Two tables hold most of the cases; parse() takes a
 * row's text, runs parse_script on it, passes an error on to record_error and turns the genes of a
 * success into one string to compare. The error lands in the shared record `reported`, which
 * parse() clears first, so a test must read it before parsing again. The later tests look at the
 * pool itself: how genes repeat through its slots, in what order next_gene hands them out, and
 * what a failed parse leaves behind.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "pilots/gene.h"
#include "pilots/script_parser.h"

namespace {

// The script words in number order, written out here rather than taken from
// the parser, so that a name standing at the wrong number shows.
const char *const sensor_words[] = {
    "TreasureDir", "PlanetDir", "ShipDir", "PlayerDir", "LaserDir", "MissileDir",
    "TreasureDist", "PlanetDist", "ShipDist", "PlayerDist", "LaserDist", "MissileDist",
    "BuyPlanet", "SellPlanet", "Money", "Cargo", "Damage", "V1", "V2",
};
// Indexed by a rule's steer_target, so Treasure is 0 and Missile 5; rule_text checks the range
// before it looks here.
const char *const steer_words[] = {"Treasure", "Planet", "Ship", "Player", "Laser", "Missile"};
// The mark at position n is that of operator number n: '=' is 1 and '@' is 7. The '?' at 0 doubles
// as the sign for a number that has no mark.
const char operator_marks[] = "?=!><}{@";

// What record_error saw of the latest parse. The count tells a parse without an error message (0)
// from one that gave one (1), which the text alone would not show for an empty message.
struct reported_error {
    int calls = 0;
    int line = 0;
    std::string text;
    // Nonzero when the parser marked the error as silent; the bad scripts expect that for
    // SCRIPT_END_MESSAGE and for no other message.
    int silent = 0;
};

// Shared by all the tests that go through parse(), and overwritten by the next call of it.
reported_error reported;

// Copies the text into a string, because the script_error it comes from is a local of parse() and
// is gone when the test looks.
void record_error(int line, const char *text, int silent)
{
    reported.calls++;
    reported.line = line;
    reported.text = text;
    reported.silent = silent;
}

// Any nonzero is_number makes the operand a literal; otherwise it is a sensor number, so 14 gives
// "Money" while a literal 14 gives "14".
std::string operand_text(std::int32_t is_number, std::int32_t operand)
{
    if (is_number)
        return std::to_string(operand);
    // There are 19 words, numbers 0 to 18. A number outside them is written as, say, "<sensor
    // 19>", so a wrong parse shows up as a readable mismatch and not as a read past the table.
    return operand >= 0 && operand < 19 ? sensor_words[operand] : "<sensor " + std::to_string(operand) + ">";
}

// Writes no blanks around the operator, whatever the script had, so "Money \t> 5" and "Money>5"
// come out the same.
std::string condition_text(const condition &c)
{
    // An operator number outside 0 to 7 becomes '?', which stands in none of the expected texts
    // and so fails the comparison.
    return operand_text(c.left_is_number, c.left) + operator_marks[c.op >= 0 && c.op <= 7 ? c.op : 0]
         + operand_text(c.right_is_number, c.right);
}

// A rule written back in the script's own syntax, actions in a fixed order
// and only those that differ from a blank rule.
std::string rule_text(const rule &r)
{
    // The first condition is written even when its operator is OP_NONE, and then shows a '?'; a
    // second condition with OP_NONE means the line had one condition and is left out.
    std::string out = condition_text(r.first);
    if (r.second.op != OP_NONE)
        out += " & " + condition_text(r.second);
    // A vote of zero is taken as not given: "Left=-0" leaves no trace in the text, so the tables
    // cannot tell it from a missing Left.
    auto vote = [&out](const char *name, std::int32_t amount) {
        if (amount != 0)
            out += std::string(" ") + name + "=" + std::to_string(amount);
    };
    vote("Left", r.left);
    vote("Right", r.right);
    vote("Forwards", r.forwards);
    vote("Fire", r.fire);
    // A rule has room for one steering action, so "Planet+1=1 Ship+2=3" comes back as "Ship+2=3"
    // alone. Unlike a vote, a steering amount of zero would still be written, since the target
    // decides.
    if (r.steer_target != STEER_NONE)
        out += std::string(" ") + (r.steer_target >= 0 && r.steer_target < 6 ? steer_words[r.steer_target] : "?")
             + "+" + std::to_string(r.steer_offset) + "=" + std::to_string(r.steer_amount);
    // Compared with MEMORY_KEEP and not with zero, because setting V1 to 0 is an action of its
    // own: "V1=-" must come back as "V1=0".
    if (r.v1_action != MEMORY_KEEP)
        out += " V1=" + std::to_string(r.v1_action);
    if (r.v2_action != MEMORY_KEEP)
        out += " V2=" + std::to_string(r.v2_action);
    return out;
}

// "S1 T2 W1 H2 [rule] [rule]": the five header values and each rule.
std::string gene_text(const gene &g)
{
    std::string out = "S" + std::to_string(g.speed) + " T" + std::to_string(g.turn_speed)
                    + " W" + std::to_string(g.weapon) + " H" + std::to_string(g.shields);
    // Bounded by rule_count, so the rules pointer is not touched for a gene without rules, where
    // it may be null.
    for (int i = 0; i < g.rule_count; i++)
        out += " [" + rule_text(g.rules[i]) + "]";
    return out;
}

// The outcome of one parse() call; after a failure genes stays empty, even if the pool already
// holds some.
struct parse_result {
    int ok;
    std::string genes;   // the script's own genes, " || " between them
};

// Parses from a heap copy of exactly the text's size, without a NUL after
// it, so that any read past the end is caught by the address sanitizer.
parse_result parse(const std::string &text, gene_pool &pool)
{
    // An empty script asks for an array of no elements, which is allowed and gives a pointer that
    // is not null; the copy of zero bytes then does nothing.
    std::unique_ptr<char[]> exact(new char[text.size()]);
    std::memcpy(exact.get(), text.data(), text.size());
    // Without this the error of an earlier row would still be there, and a good script after a bad
    // one would seem to have failed.
    reported = reported_error{};
    script_error error;
    parse_result result{parse_script(&pool, exact.get(), text.size(), &error), ""};
    // An error is known by its text, not by the return value. A parse that failed without a
    // message would leave calls at 0, and one that succeeded with a message would raise it to 1,
    // so the tests catch both.
    if (error.text[0])
        record_error(error.line, error.text, error.silent);
    // The result is tested first because a failed parse can leave genes in the pool. The loop
    // stops at script_genes, since the slots after that hold repeats of the same genes.
    for (int i = 0; result.ok && i < pool.script_genes; i++)
        result.genes += (i ? " || " : "") + gene_text(*pool.slots[i]);
    return result;
}

// One gene with header lines 1-4, "RuleCount=N" on line 5 and the rules
// from line 6.
std::string gene_with(int rule_count, const std::string &rules)
{
    // The count is written as given and not compared with the rules, so a test can announce two
    // rules and supply one.
    return "Speed=1\r\nTurnSpeed=2\r\nWeapon=1\r\nShields=2\r\nRuleCount=" + std::to_string(rule_count)
         + "\r\n" + rules;
}

const std::string empty_gene = "Speed=0\r\nTurnSpeed=0\r\nWeapon=0\r\nShields=0\r\nRuleCount=0\r\n";

std::string repeated(const std::string &text, int times)
{
    std::string out;
    for (int i = 0; i < times; i++)
        out += text;
    return out;
}

// One script that must parse, with the genes expected of it in the form gene_text gives them, not
// in the wording of the script.
struct good_script {
    const char *what;
    std::string text;
    const char *genes;
};

// The rows also fix how loose the syntax is. In "1-2=--5 Left=-0 Right=12-3" the first operand is
// 1 and its "-2" is passed over, "--5" is a minus without digits and so 0, Left is 0 and is not
// written, and Right is 12: the result is "1=0 Right=12". Numbers too large for 32 bits stop at
// the end of the range and do not wrap.
const good_script good_scripts[] = {
    {"the four-rule example",
     gene_with(4, "PlanetDist<40 & SellPlanet=0 Planet+4=5\r\nCargo>0 Planet+0=2\r\n"
                  "ShipDist<100 & ShipDir@0 Fire=1\r\n0=0 Forwards=1\r\n"),
     "S1 T2 W1 H2 [PlanetDist<40 & SellPlanet=0 Planet+4=5] [Cargo>0 Planet+0=2] "
     "[ShipDist<100 & ShipDir@0 Fire=1] [0=0 Forwards=1]"},
    {"no rules, header on one line", "Speed=2 TurnSpeed=0\tWeapon=2 Shields=0 RuleCount=0", "S2 T0 W2 H0"},
    {"every sensor and operator",
     gene_with(10, "TreasureDir=0 & PlanetDir!1\r\nShipDir>2 & PlayerDir<3\r\nLaserDir}4 & MissileDir{5\r\n"
                   "TreasureDist@6 & PlanetDist=7\r\nShipDist=8 & PlayerDist=9\r\nLaserDist=10 & MissileDist=11\r\n"
                   "BuyPlanet=12 & SellPlanet=13\r\nMoney=14 & Cargo=15\r\nDamage=16 & V1=17\r\nV2=18\r\n"),
     "S1 T2 W1 H2 [TreasureDir=0 & PlanetDir!1] [ShipDir>2 & PlayerDir<3] [LaserDir}4 & MissileDir{5] "
     "[TreasureDist@6 & PlanetDist=7] [ShipDist=8 & PlayerDist=9] [LaserDist=10 & MissileDist=11] "
     "[BuyPlanet=12 & SellPlanet=13] [Money=14 & Cargo=15] [Damage=16 & V1=17] [V2=18]"},
    {"every vote and memory action",
     gene_with(1, "0=0 Left=1 Right=-2 Forwards=3 Fire=4 V1=5 V2=-1"),
     "S1 T2 W1 H2 [0=0 Left=1 Right=-2 Forwards=3 Fire=4 V1=5 V2=-1]"},
    {"every steering target",
     gene_with(6, "0=0 Treasure+0=1\r\n0=0 Planet+1=2\r\n0=0 Ship+2=3\r\n0=0 Player+3=4\r\n"
                  "0=0 Laser+4=-5\r\n0=0 Missile+7=6"),
     "S1 T2 W1 H2 [0=0 Treasure+0=1] [0=0 Planet+1=2] [0=0 Ship+2=3] [0=0 Player+3=4] "
     "[0=0 Laser+4=-5] [0=0 Missile+7=6]"},
    {"the later action wins, one steering action in effect",
     gene_with(1, "0=0 Left=1 Left=2 Planet+1=1 Ship+2=3 V1=4 V1=-1"),
     "S1 T2 W1 H2 [0=0 Left=2 Ship+2=3 V1=-1]"},
    {"nothing between operands, operators and actions",
     gene_with(1, "Money>5&Cargo<3Fire=1"), "S1 T2 W1 H2 [Money>5 & Cargo<3 Fire=1]"},
    {"spaces and tabs around operators and the ampersand",
     gene_with(1, "Money \t> 5 \t& Cargo\t<3 Fire=1"), "S1 T2 W1 H2 [Money>5 & Cargo<3 Fire=1]"},
    {"empty lines between rules", gene_with(2, "\r\n\r\n  0=0 Fire=1\r\n\r\n\t\r\n1=1 Left=1\r\n\r\n"),
     "S1 T2 W1 H2 [0=0 Fire=1] [1=1 Left=1]"},
    {"left =5, and Left at a line end with =5 on the next", gene_with(2, "0=0 Left =5\r\n1=1 Left\r\n=6"),
     "S1 T2 W1 H2 [0=0 Left=5] [1=1 Left=6]"},
    {"blanks before plus and equals", gene_with(1, "0=0 Planet \r\n+4\r\n =5"), "S1 T2 W1 H2 [0=0 Planet+4=5]"},
    {"Speed=1- is speed 1", "Speed=1-\r\nTurnSpeed=0\r\nWeapon=0\r\nShields=0\r\nRuleCount=0", "S1 T0 W0 H0"},
    {"V1=- sets V1 to 0", gene_with(1, "0=0 V1=-"), "S1 T2 W1 H2 [0=0 V1=0]"},
    {"a number is an optional minus and the digits after it", gene_with(1, "1-2=--5 Left=-0 Right=12-3"),
     "S1 T2 W1 H2 [1=0 Right=12]"},
    {"Shields of eleven digits saturates",
     "Speed=0 TurnSpeed=0 Weapon=0 Shields=99999999999 RuleCount=0", "S0 T0 W0 H2147483647"},
    {"a number of a thousand digits saturates",
     "Speed=0 TurnSpeed=0 Weapon=0 Shields=" + std::string(1000, '7') + " RuleCount=0", "S0 T0 W0 H2147483647"},
    {"the ends of the 32-bit range",
     gene_with(1, "-" + std::string(1000, '9') + "<2147483648 Left=-2147483648 Right=2147483647"),
     "S1 T2 W1 H2 [-2147483648<2147483647 Left=-2147483648 Right=2147483647]"},
    {"spaces after the conditions of a line without actions", gene_with(2, "Money>5   \t\r\nCargo<3  "),
     "S1 T2 W1 H2 [Money>5] [Cargo<3]"},
    {"a number as the left operand", gene_with(1, "5<Money"), "S1 T2 W1 H2 [5<Money]"},
    {"line feeds only", "Speed=1\nTurnSpeed=2\nWeapon=1\nShields=2\nRuleCount=1\nPlayerDir@7 Fire=1\n",
     "S1 T2 W1 H2 [PlayerDir@7 Fire=1]"},
    {"two genes, one starting right after the other",
     gene_with(1, "0=0 Fire=1\r\n") + "Speed=0 TurnSpeed=0 Weapon=0 Shields=7 RuleCount=0\r\n\r\n",
     "S1 T2 W1 H2 [0=0 Fire=1] || S0 T0 W0 H7"},
    {"sixteen genes", repeated(empty_gene, 16), "S0 T0 W0 H0 || S0 T0 W0 H0 || S0 T0 W0 H0 || S0 T0 W0 H0 || "
     "S0 T0 W0 H0 || S0 T0 W0 H0 || S0 T0 W0 H0 || S0 T0 W0 H0 || S0 T0 W0 H0 || S0 T0 W0 H0 || "
     "S0 T0 W0 H0 || S0 T0 W0 H0 || S0 T0 W0 H0 || S0 T0 W0 H0 || S0 T0 W0 H0 || S0 T0 W0 H0"},
    {"blanks before and after", " \t\r\n" + empty_gene + "\r\n \t\n", "S0 T0 W0 H0"},
};

// Beyond the genes, each row checks that success comes without an error message and with a full
// pool.
TEST(ScriptParser, ReadsGoodScripts)
{
    for (const good_script &row : good_scripts) {
        SCOPED_TRACE(row.what);
        gene_pool pool;
        parse_result result = parse(row.text, pool);
        // A failure here leaves the whole test, so the rows after it are not run; the genes of a
        // failed parse would have nothing to say.
        ASSERT_TRUE(result.ok) << "line " << reported.line << ": " << reported.text;
        EXPECT_EQ(reported.calls, 0);
        EXPECT_EQ(result.genes, row.genes);
        // A script of one gene must fill the pool too, because the parser repeats the script's
        // genes through the slots left over.
        for (const auto &slot : pool.slots)
            EXPECT_NE(slot, nullptr);
    }
}

// One script that must fail, with the one message it must give.
struct bad_script {
    const char *what;
    std::string text;
    // Counted from 1, and the line where the parser gave up, which can be later than the line
    // where the faulty rule began.
    int line;
    const char *message;
};

const bad_script bad_scripts[] = {
    // The header.
    {"Speed =1", "Speed =1", 1, "Expecting Speed= statement"},
    {"Speed= 1", "Speed= 1", 1, "Expecting integer 0-2"},
    {"a header keyword missing", "Speed=1\r\nTurn=2", 2, "Expecting TurnSpeed= statement"},
    {"the text ends before a keyword", "Speed=1\r\nTurnSpeed=2\r\n", 3, "Expecting Weapon= statement"},
    {"a keyword cut by the end of the text", "Speed=1 TurnSpe", 1, "Expecting TurnSpeed= statement"},
    {"keywords match with case", "speed=1", 1, "Expecting Speed= statement"},
    {"a keyword at the very end", "Speed=", 1, "Expecting integer 0-2"},
    {"a value out of range", "Speed=1 TurnSpeed=2 Weapon=3", 1, "Expecting integer 0-2"},
    {"negative shields", "Speed=1 TurnSpeed=2 Weapon=1 Shields=-1", 1, "Expecting integer 0-2147483647"},
    {"RuleCount=100", "Speed=1 TurnSpeed=2 Weapon=1 Shields=2 RuleCount=100", 1, "Expecting integer 0-99"},
    {"a letter for a number", "Speed=x", 1, "Expecting integer 0-2"},
    // Actions.
    {"plus missing", gene_with(1, "0=0 Planet=4"), 6, "Expecting + statement"},
    {"equals missing after the offset", gene_with(1, "0=0 Planet+4 5"), 6, "Expecting = statement"},
    {"the text ends after an action name", gene_with(1, "0=0 Left"), 6, "Expecting = statement"},
    {"the text ends after equals", gene_with(1, "0=0 Left="), 6, "Expecting integer -2147483648-2147483647"},
    {"a space between equals and its number", gene_with(1, "0=0 Left= 5"), 6,
     "Expecting integer -2147483648-2147483647"},
    {"an offset beyond 7", gene_with(1, "0=0 Planet+8=1"), 6, "Expecting integer 0-7"},
    {"a memory value below -1", gene_with(1, "0=0 V1=-2"), 6, "Expecting integer -1-2147483647"},
    {"a number for an action", gene_with(1, "0=0 5=1"), 6, "Illegal action"},
    {"an unknown action", gene_with(1, "0=0 Jump=1"), 6, "Illegal Value"},
    {"a space after the last action", gene_with(1, "Money>5 Left=1 \r\n"), 6, "Illegal Value"},
    {"a space after the last action at the end of the text", gene_with(1, "Money>5 Left=1 "), 6, "Illegal Value"},
    {"a second rule on the same line", gene_with(2, "Money>5 Left=1 Cargo<3 Right=1\r\n0=0"), 6, "Illegal Value"},
    {"a third condition", gene_with(1, "Money>5 & Cargo<3 & Damage<1 Fire=1"), 6, "Illegal Value"},
    // Operands and operators.
    {"an unknown sensor", gene_with(1, "Speedometer>1 Fire=1\r\n" + std::string(40, ' ')), 6, "Illegal Value"},
    {"a sensor name cut by the end of the text", gene_with(1, "0=Mon"), 6, "Illegal Value"},
    {"an action name as a sensor", gene_with(1, "Left=1"), 6, "Illegal Value"},
    {"the shortest matching name", gene_with(1, "ShipDirection=1"), 6, "Illegal Operator"},
    {"an unknown operator", gene_with(1, "Money?5"), 6, "Illegal Operator"},
    {"a space for an operator", gene_with(1, "Money 5"), 6, "Illegal Operator"},
    {"the text ends at the operator", gene_with(1, "Money"), 6, "Illegal Operator"},
    {"the text ends at the operator after a long number", gene_with(1, std::string(1000, '9')), 6,
     "Illegal Operator"},
    // Line counting.
    {"an error on a later line", gene_with(3, "0=0\r\n\r\n1=1\r\nMoney?1"), 9, "Illegal Operator"},
    {"carriage returns passed before an equals count",
     gene_with(2, "0=0 Left\r\n\r\n=5\r\nMoney?1"), 9, "Illegal Operator"},
    {"seventeen genes", repeated(empty_gene, 16) + "\r\n" + empty_gene, 82, "Too many gene definitions"},
    {"anything after the sixteenth gene", repeated(empty_gene, 16) + "x", 81, "Too many gene definitions"},
    {"text after a gene begins another", empty_gene + "Fire=1", 6, "Expecting Speed= statement"},
    // The silent end: the text ends where an operand is due.
    {"one rule line too few", gene_with(2, "0=0 Fire=1\r\n"), 7, SCRIPT_END_MESSAGE},
    {"the text ends after an operator", gene_with(1, "Money> \t"), 6, SCRIPT_END_MESSAGE},
    {"the text ends after the ampersand", gene_with(1, "Money>5 & "), 6, SCRIPT_END_MESSAGE},
    {"the text ends after the operator of the second condition", gene_with(1, "Money>5 & Cargo<"), 6,
     SCRIPT_END_MESSAGE},
    // No genes at all.
    {"an empty script", "", 1, "No gene definitions"},
    {"a blank script", " \t\r\n\r\n\n", 4, "No gene definitions"},
    // Arbitrary bytes.
    {"binary data", std::string("\xff\xfe\x00\x01\x80", 5), 1, "Expecting Speed= statement"},
    {"a NUL inside a sensor name", gene_with(1, std::string("Mon\0ey>5 Fire=1\r\n", 17)), 6, "Illegal Value"},
    {"a NUL for an operator", gene_with(1, std::string("Money\0" "5", 7)), 6, "Illegal Operator"},
    {"a NUL inside a keyword", std::string("Spe\0ed=1", 8), 1, "Expecting Speed= statement"},
    {"a 30-character token at the very end", gene_with(1, std::string(30, 'x')), 6, "Illegal Value"},
    {"a 29-character token at the very end", gene_with(1, std::string(29, 'x')), 6, "Illegal Value"},
    {"a 31-character token", gene_with(1, std::string(31, 'x')), 6, "Illegal Value"},
};

// Uses expectations that do not stop the test, so one run shows all the rows that differ.
TEST(ScriptParser, ReportsBadScripts)
{
    for (const bad_script &row : bad_scripts) {
        SCOPED_TRACE(row.what);
        gene_pool pool;
        parse_result result = parse(row.text, pool);
        EXPECT_FALSE(result.ok);
        EXPECT_EQ(reported.calls, 1);
        EXPECT_EQ(reported.line, row.line);
        EXPECT_EQ(reported.text, row.message);
        // Compares contents, not pointers, and works both ways: the end-of-text message must be
        // silent, and an ordinary one must not be.
        EXPECT_EQ(reported.silent != 0, std::string(row.message) == SCRIPT_END_MESSAGE);
    }
}

// A line ends at LF, CR LF or a lone CR: every message names the line an
// editor shows, whichever the file uses, and a file that mixes them.
TEST(ScriptParser, CountsLinesAsAnEditorDoes)
{
    // '|' stands for the line end of each row.
    struct faulty_text {
        const char *what;
        const char *text;
        int line;
        const char *message;
    } texts[] = {
        {"a header keyword on line 3", "Speed=1|TurnSpeed=2|Weapn=1", 3, "Expecting Weapon= statement"},
        {"a rule on line 8 after a blank line", "Speed=1|TurnSpeed=2|Weapon=1|Shields=2|RuleCount=2||0=0|Money?1",
         8, "Illegal Operator"},
        {"blank lines before a second gene",
         "Speed=0 TurnSpeed=0 Weapon=0 Shields=0 RuleCount=0|||Speed=0 Turn", 4, "Expecting TurnSpeed= statement"},
        {"the end of the text after a last line end", "Speed=1|TurnSpeed=2|Weapon=1|Shields=0|RuleCount=1|", 6,
         SCRIPT_END_MESSAGE},
    };
    // CR LF must count once although both of its characters end a line when alone; a count of
    // either character by itself would get one of these three wrong.
    const struct {
        const char *name;
        const char *end;
    } line_ends[] = {{"LF", "\n"}, {"CR LF", "\r\n"}, {"CR", "\r"}};
    for (const faulty_text &row : texts) {
        for (const auto &end : line_ends) {
            SCOPED_TRACE(std::string(row.what) + ", " + end.name);
            std::string text;
            // Puts the line end under test in place of each '|', so no row can use that character
            // as part of its script.
            for (const char *c = row.text; *c; c++)
                text += *c == '|' ? std::string(end.end) : std::string(1, *c);
            gene_pool pool;
            EXPECT_FALSE(parse(text, pool).ok);
            EXPECT_EQ(reported.line, row.line);
            EXPECT_EQ(reported.text, row.message);
        }
    }
    // One file of all three, and LF CR, which is two line ends.
    struct mixed_text {
        std::string text;
        int line;
    } mixed[] = {
        {"Speed=1\nTurnSpeed=2\r\nWeapon=1\rShields=2\n\rRuleCount=2\r\n\n0=0\r\rMoney?1", 10},
        {"Speed=1\r\r\n\n\rx", 5},
    };
    for (const mixed_text &row : mixed) {
        SCOPED_TRACE(row.text);
        gene_pool pool;
        EXPECT_FALSE(parse(row.text, pool).ok);
        EXPECT_EQ(reported.line, row.line);
    }
}

TEST(ScriptParser, HugeTextsEndInAnError)
{
    struct row {
        const char *what;
        std::string text;
        int line;
        const char *message;
    } rows[] = {
        {"four million carriage returns", std::string(4000000, '\r'), 4000001, "No gene definitions"},
        {"a gene and then a megabyte of binary data",
         empty_gene + "\r\n" + std::string(1 << 20, '\x01'), 7, "Expecting Speed= statement"},
        {"a number of a million digits", "Speed=" + std::string(1000000, '1'), 1, "Expecting integer 0-2"},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(r.what);
        gene_pool pool;
        EXPECT_FALSE(parse(r.text, pool).ok);
        EXPECT_EQ(reported.line, r.line);
        EXPECT_EQ(reported.text, r.message);
    }
}

// With three genes in the script, slot k must hold gene k % 3: slot 3 repeats gene 0, slot 4 gene
// 1, and slot 15 gene 0 again.
TEST(ScriptParser, RepeatsTheScriptsGenesThroughTheSixteenSlots)
{
    gene_pool pool;
    // The speeds 0, 1 and 2 tell the genes apart. Just the middle one has a rule, so copies with
    // and without a rule array are both met.
    std::string three = "Speed=0 TurnSpeed=0 Weapon=0 Shields=0 RuleCount=0\r\n"
                        "Speed=1 TurnSpeed=0 Weapon=0 Shields=0 RuleCount=1 0=0 Fire=1\r\n"
                        "Speed=2 TurnSpeed=0 Weapon=0 Shields=0 RuleCount=0\r\n";
    // Must hold before the slots are looked into, since a failed parse can leave them null.
    ASSERT_TRUE(parse(three, pool).ok);
    EXPECT_EQ(pool.script_genes, 3);
    for (int k = 0; k < GENE_SLOTS; k++) {
        SCOPED_TRACE(k);
        ASSERT_NE(pool.slots[k], nullptr);
        EXPECT_EQ(pool.slots[k]->speed, k % 3);
    }
    // Copies own their rules; a copy of a gene without rules has no array.
    EXPECT_NE(pool.slots[4]->rules, pool.slots[1]->rules);
    // Equal in content though the arrays differ, so the copy is a full one.
    EXPECT_EQ(gene_text(*pool.slots[4]), gene_text(*pool.slots[1]));
    EXPECT_EQ(pool.slots[3]->rules, nullptr);
}

// The two genes alternate through the slots, so odd slots have speed 1 and even ones speed 0.
TEST(ScriptParser, HandsOutSlotOneFirstAndWrapsAfterFifteen)
{
    gene_pool pool;
    ASSERT_TRUE(parse("Speed=0 TurnSpeed=0 Weapon=0 Shields=0 RuleCount=0\r\n"
                      "Speed=1 TurnSpeed=0 Weapon=0 Shields=0 RuleCount=0\r\n", pool).ok);
    // next_gene moves the cursor on before it picks, so starting from 0 the first slot given is 1,
    // and slot 0 comes last in the round.
    int cursor = 0;   // as at the start of a game
    gene_slot first = next_gene(&pool, cursor);
    gene_slot second = next_gene(&pool, cursor);
    EXPECT_EQ(first.slot, 1);
    EXPECT_EQ(first.pilot->speed, 1);
    EXPECT_EQ(second.slot, 2);
    EXPECT_EQ(second.pilot->speed, 0);
    // Each call moves the shared cursor by one, so these calls both check slots 3 to 15 and bring
    // the cursor to where the wrap comes next.
    for (int i = 3; i <= 15; i++)
        EXPECT_EQ(next_gene(&pool, cursor).slot, i);
    gene_slot sixteenth = next_gene(&pool, cursor);
    EXPECT_EQ(sixteenth.slot, 0);
    // The pilot handed out is the pool's own gene and not a copy, so it is valid only as long as
    // the pool keeps that gene.
    EXPECT_EQ(sixteenth.pilot, pool.slots[0].get());
    EXPECT_EQ(next_gene(&pool, cursor).slot, 1);
}

// A failed parse does not empty the pool, so a caller must go by the return value and not by
// whether the first slots are filled.
TEST(ScriptParser, KeepsTheGenesPlacedBeforeAFailure)
{
    // The pool owns them and frees them; the leak checker of the sanitizer
    // build watches that.
    gene_pool pool;
    EXPECT_FALSE(parse(empty_gene + gene_with(2, "0=0 Fire=1\r\nMoney?1"), pool).ok);
    ASSERT_NE(pool.slots[0], nullptr);
    ASSERT_NE(pool.slots[1], nullptr);
    // The count is the one the header announced, although the text failed within the second rule;
    // it does not tell how many rules were read.
    EXPECT_EQ(pool.slots[1]->rule_count, 2);
    // The repeats are not made after a failure, so the slots past the failing gene stay null.
    EXPECT_EQ(pool.slots[2], nullptr);
}

// Calls parse_script directly, because parse() hands over an error record each time and the call
// without one would go untested.
TEST(ScriptParser, ReturnsItsErrorAndTellsNoOne)
{
    // Each caller shows the error its own way (an alert, a tool's line): the
    // parser itself writes nothing, and without an error record only fails.
    gene_pool pool;
    script_error error;
    // Capturing has to begin before both calls and ends where the text is fetched; googletest
    // allows one capture of this stream at a time.
    testing::internal::CaptureStderr();
    // The length 10 is seven characters of "Speed=1", the line end's two and the "x", leaving out
    // the literal's closing NUL.
    EXPECT_FALSE(parse_script(&pool, "Speed=1\r\nx", 10, &error));
    EXPECT_FALSE(parse_script(&pool, "Speed=1\r\nx", 10));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(error.line, 2);
    EXPECT_STREQ(error.text, "Expecting TurnSpeed= statement");
    EXPECT_FALSE(error.silent);
}

} // namespace
