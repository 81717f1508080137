#include "pilots/script_parser.h"

#include "pilots/rule_eval.h"

#include <allegro.h>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "world/sensor_frame.h"

namespace {

// The text being read, its length, the reading position and the line
// counter. Every read checks the position against the length: the text need
// not end with a NUL and may hold NULs of its own.
struct script_text {
    const char *text;
    std::size_t length;
    std::size_t pos;
    int line;
    script_error *error;   // may be null
};

// Arrays of characters, not of pointers, so that the tables need no
// relocation and stay in read-only memory.
const char sensor_names[SENSOR_COUNT][13] = {
    "TreasureDir", "PlanetDir", "ShipDir", "PlayerDir", "LaserDir", "MissileDir",
    "TreasureDist", "PlanetDist", "ShipDist", "PlayerDist", "LaserDist", "MissileDist",
    "BuyPlanet", "SellPlanet", "Money", "Cargo", "Damage", "V1", "V2",
};

enum action_number {
    ACTION_TREASURE, ACTION_PLANET, ACTION_SHIP, ACTION_PLAYER, ACTION_LASER,
    ACTION_MISSILE, ACTION_LEFT, ACTION_RIGHT, ACTION_FORWARDS, ACTION_FIRE,
    ACTION_V1, ACTION_V2, ACTION_COUNT
};

const char action_names[ACTION_COUNT][9] = {
    "Treasure", "Planet", "Ship", "Player", "Laser", "Missile",
    "Left", "Right", "Forwards", "Fire", "V1", "V2",
};

// The operator characters in the order of their codes 1..7.
const char operator_chars[] = "=!><}{@";

// A name is looked for in at most this many characters before giving up.
const std::size_t longest_token = 30;

// The one place a parse failure goes; returns failure for the caller to pass up.
int report(const script_text &t, const char *text, bool silent)
{
    if (t.error) {
        t.error->line = t.line;
        std::snprintf(t.error->text, sizeof t.error->text, "%s", text);
        t.error->silent = silent;
    }
    return 0;
}

int fail(const script_text &t, const char *text) { return report(t, text, false); }
int fail_at_end(const script_text &t) { return report(t, SCRIPT_END_MESSAGE, true); }

bool at_end(const script_text &t) { return t.pos >= t.length; }
char current(const script_text &t) { return t.text[t.pos]; }

bool is_space(char c) { return c == ' ' || c == '\t'; }
bool is_line_end(char c) { return c == '\r' || c == '\n'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_number_char(char c) { return is_digit(c) || c == '-'; }

void skip_spaces(script_text &t)
{
    while (!at_end(t) && is_space(current(t)))
        t.pos++;
}

// A line ends at LF, at CR LF or at a lone CR, so that a message names the
// line an editor shows for Linux, DOS and old Mac files alike. The CR of a
// CR LF pair ends nothing by itself: its LF counts.
bool ends_line_here(const script_text &t)
{
    char c = current(t);
    return c == '\n' || (c == '\r' && (t.pos + 1 >= t.length || t.text[t.pos + 1] != '\n'));
}

// Spaces and line ends, counting the lines they end.
void skip_blanks(script_text &t)
{
    while (!at_end(t) && (is_space(current(t)) || is_line_end(current(t)))) {
        if (ends_line_here(t) && t.line < INT_MAX)
            t.line++;
        t.pos++;
    }
}

// Measures the run of digits and minus signs at the reading position and
// computes its value: an optional leading minus and the digits right after
// it, saturating at the ends of the 32-bit range however long the run is.
std::size_t number_run(const script_text &t, std::int32_t &value)
{
    std::size_t end = t.pos;
    while (end < t.length && is_number_char(t.text[end]))
        end++;
    std::size_t i = t.pos;
    bool negative = i < end && t.text[i] == '-';
    if (negative)
        i++;
    const std::int64_t limit = negative ? -static_cast<std::int64_t>(INT32_MIN) : INT32_MAX;
    std::int64_t magnitude = 0;
    for (; i < end && is_digit(t.text[i]); i++) {
        magnitude = magnitude * 10 + (t.text[i] - '0');
        if (magnitude > limit)
            magnitude = limit;
    }
    value = static_cast<std::int32_t>(negative ? -magnitude : magnitude);
    return end - t.pos;
}

int expect_integer(script_text &t, const char *keyword, std::int32_t minimum,
                   std::int32_t maximum, std::int32_t &value)
{
    skip_blanks(t);
    std::size_t keyword_length = std::strlen(keyword);
    if (t.length - t.pos < keyword_length || std::memcmp(t.text + t.pos, keyword, keyword_length) != 0) {
        char message[64];
        std::snprintf(message, sizeof message, "Expecting %s statement", keyword);
        return fail(t, message);
    }
    t.pos += keyword_length;
    std::int32_t number;
    std::size_t run = number_run(t, number);
    if (run == 0 || number < minimum || number > maximum) {
        char message[64];
        std::snprintf(message, sizeof message, "Expecting integer %d-%d",
                      static_cast<int>(minimum), static_cast<int>(maximum));
        return fail(t, message);
    }
    t.pos += run;
    value = number;
    return 1;
}

enum read_outcome { READ_FAILED, READ_NAME, READ_NUMBER, READ_AT_END };

// Reads a number or the shortest prefix of the text that is a name of the
// table. At the end of the text nothing is reported: what that means
// depends on what was expected, so the caller says.
template <std::size_t N>
read_outcome read_value(script_text &t, const char (*names)[N], int name_count,
                        std::int32_t &value)
{
    skip_spaces(t);
    if (at_end(t))
        return READ_AT_END;
    if (is_number_char(current(t)))
        return expect_integer(t, "", INT32_MIN, INT32_MAX, value) ? READ_NUMBER : READ_FAILED;
    for (std::size_t n = 1; n <= longest_token && n <= t.length - t.pos; n++) {
        for (int k = 0; k < name_count; k++) {
            if (std::strlen(names[k]) == n && std::memcmp(t.text + t.pos, names[k], n) == 0) {
                t.pos += n;
                value = k;
                return READ_NAME;
            }
        }
    }
    fail(t, "Illegal Value");
    return READ_FAILED;
}

int read_operand(script_text &t, std::int32_t &operand, std::int32_t &is_number)
{
    switch (read_value(t, sensor_names, SENSOR_COUNT, operand)) {
    case READ_NAME: is_number = 0; return 1;
    case READ_NUMBER: is_number = -1; return 1;
    case READ_AT_END: return fail_at_end(t);
    case READ_FAILED: break;
    }
    return 0;
}

int read_operator(script_text &t, std::int32_t &op)
{
    skip_spaces(t);
    const char *found = at_end(t) || current(t) == '\0' ? nullptr : std::strchr(operator_chars, current(t));
    if (!found)
        return fail(t, "Illegal Operator");
    op = static_cast<std::int32_t>(found - operator_chars) + 1;
    t.pos++;
    return 1;
}

int read_condition(script_text &t, condition &c)
{
    return read_operand(t, c.left, c.left_is_number) && read_operator(t, c.op)
        && read_operand(t, c.right, c.right_is_number);
}

int parse_action(script_text &t, rule &r)
{
    std::int32_t action;
    switch (read_value(t, action_names, ACTION_COUNT, action)) {
    case READ_NAME: break;
    case READ_NUMBER: return fail(t, "Illegal action");
    // Only spaces are left after the last action: an action was due, so
    // this is the trailing-space error, not the silent end of a short script.
    case READ_AT_END: return fail(t, "Illegal Value");
    case READ_FAILED: return 0;
    }
    switch (action) {
    case ACTION_LEFT: return expect_integer(t, "=", INT32_MIN, INT32_MAX, r.left);
    case ACTION_RIGHT: return expect_integer(t, "=", INT32_MIN, INT32_MAX, r.right);
    case ACTION_FORWARDS: return expect_integer(t, "=", INT32_MIN, INT32_MAX, r.forwards);
    case ACTION_FIRE: return expect_integer(t, "=", INT32_MIN, INT32_MAX, r.fire);
    case ACTION_V1: return expect_integer(t, "=", -1, INT32_MAX, r.v1_action);
    case ACTION_V2: return expect_integer(t, "=", -1, INT32_MAX, r.v2_action);
    default:
        r.steer_target = action;
        return expect_integer(t, "+", 0, 7, r.steer_offset)
            && expect_integer(t, "=", INT32_MIN, INT32_MAX, r.steer_amount);
    }
}

int parse_rule(script_text &t, rule &r)
{
    skip_blanks(t);
    if (!read_condition(t, r.first))
        return 0;
    skip_spaces(t);
    if (!at_end(t) && current(t) == '&') {
        t.pos++;
        if (!read_condition(t, r.second))
            return 0;
    }
    // The line end stays for the next blank skip, which counts it.
    while (!at_end(t) && !is_line_end(current(t))) {
        skip_spaces(t);
        if (!parse_action(t, r))
            return 0;
    }
    prepare_rule(r);
    return 1;
}

int parse_gene(script_text &t, gene &g)
{
    g.rules.reset();
    g.rule_count = 0;
    std::int32_t rule_count;
    if (!expect_integer(t, "Speed=", 0, 2, g.speed)
        || !expect_integer(t, "TurnSpeed=", 0, 2, g.turn_speed)
        || !expect_integer(t, "Weapon=", 0, 2, g.weapon)
        || !expect_integer(t, "Shields=", 0, INT32_MAX, g.shields)
        || !expect_integer(t, "RuleCount=", 0, MAX_RULES, rule_count))
        return 0;
    if (rule_count == 0)
        return 1;
    g.rules = std::make_unique<rule[]>(rule_count);
    g.rule_count = rule_count;
    for (int i = 0; i < rule_count; i++)
        g.rules[i] = blank_rule();
    for (int i = 0; i < rule_count; i++)
        if (!parse_rule(t, g.rules[i]))
            return 0;
    return 1;
}

// Slot k ends up holding gene k mod n of a script of n genes.
void repeat_genes(gene_pool *pool, int genes)
{
    for (int i = genes; i < GENE_SLOTS; i++) {
        pool->slots[i] = std::make_unique<gene>(*pool->slots[i - genes]);
    }
}

} // namespace

int parse_script(gene_pool *pool, const char *text, std::size_t length, script_error *error)
{
    script_text t{text, text ? length : 0, 0, 1, error};
    pool->script_genes = 0;
    int genes = 0;
    skip_blanks(t);
    while (!at_end(t)) {
        if (genes == GENE_SLOTS)
            return fail(t, "Too many gene definitions");
        pool->slots[genes] = std::make_unique<gene>();
        if (!parse_gene(t, *pool->slots[genes++]))
            return 0;
        skip_blanks(t);
    }
    // Nothing to fill the slots with: an empty pool would leave the enemies
    // without pilots, so an empty or blank script is an error like any other.
    if (genes == 0)
        return fail(t, "No gene definitions");
    repeat_genes(pool, genes);
    pool->script_genes = genes;
    return 1;
}

const char *sensor_name(std::int32_t number)
{
    return number >= 0 && number < SENSOR_COUNT ? sensor_names[number] : nullptr;
}

const char *action_name(std::int32_t number)
{
    return number >= 0 && number < ACTION_COUNT ? action_names[number] : nullptr;
}

char operator_char(std::int32_t op)
{
    return op >= 1 && op <= 7 ? operator_chars[op - 1] : '\0';
}
