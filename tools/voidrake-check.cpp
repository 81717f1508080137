// voidrake-check: checks pilot scripts exactly as the game reads them, with
// the game's own parser, and says what the game's alert would say.
//
//   voidrake-check [--json] FILE...
//
// Exit status 0 when every file is a good script, 1 when any is faulty,
// 2 when a file cannot be read (as the dialog would not: a missing file or
// anything but a plain file, one over 4 MiB) or the arguments are wrong.
// It never starts Allegro, so it needs no display.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/printable_name.h"
#include "pilots/gene.h"
#include "pilots/script_file.h"
#include "pilots/script_parser.h"
#include "tools/command_line.h"

namespace {

using json = nlohmann::ordered_json;   // keys in the order a reader expects

enum exit_status { ALL_GOOD = 0, SCRIPT_FAULTY = 1, CANNOT_CHECK = 2 };

// The parser's error: the same line and text as the game's alert. The
// silent failure is printed too, with its own text.
script_error last_failure;

const char usage_text[] =
    "usage: voidrake-check [--json] FILE...\n"
    "Checks pilot scripts (.BRN) as the game reads them.\n"
    "  --json  one JSON object per file and line, with the parsed genes\n";

// The file as the pilot dialog reads it; when it cannot be read, says on
// standard error what the dialog's alert would say ("Error opening", or
// "Error reading" and why) and gives null.
std::unique_ptr<char[]> read_file(const char *path, long *length)
{
    std::unique_ptr<char[]> text;
    script_file_fault fault = read_script_file(path, &text, length);
    if (fault == SCRIPT_FILE_NO_MEMORY) {
        std::fprintf(stderr, "voidrake-check: %s: Out of memory\n", printable_name(path).c_str());
    } else if (fault != SCRIPT_FILE_READ) {
        const char *reason = script_file_reason(fault);
        std::fprintf(stderr, "voidrake-check: %s: %s%s%s\n", printable_name(path).c_str(), script_file_error(fault),
                     reason ? ": " : "", reason ? reason : "");
    }
    return text;
}

json operand_json(std::int32_t is_number, std::int32_t operand)
{
    const char *name = is_number ? nullptr : sensor_name(operand);
    return name ? json(name) : json(operand);
}

json condition_json(const condition &c)
{
    return {{"left", operand_json(c.left_is_number, c.left)},
            {"op", std::string(1, operator_char(c.op))},
            {"right", operand_json(c.right_is_number, c.right)}};
}

json steer_json(const rule &r)
{
    if (r.steer_target == STEER_NONE)
        return nullptr;
    return {{"target", action_name(r.steer_target)},
            {"offset", r.steer_offset},
            {"amount", r.steer_amount}};
}

json memory_json(std::int32_t action)
{
    return action == MEMORY_KEEP ? json(nullptr) : json(action);
}

json rule_json(const rule &r)
{
    json conditions = json::array();
    for (const condition *c : {&r.first, &r.second})
        if (c->op != OP_NONE)
            conditions.push_back(condition_json(*c));
    return {{"conditions", conditions},
            {"left", r.left}, {"right", r.right}, {"forwards", r.forwards}, {"fire", r.fire},
            {"steer", steer_json(r)},
            {"v1", memory_json(r.v1_action)}, {"v2", memory_json(r.v2_action)}};
}

json gene_json(const gene &g)
{
    json rules = json::array();
    for (int i = 0; i < g.rule_count; i++)
        rules.push_back(rule_json(g.rules[i]));
    return {{"speed", g.speed}, {"turn_speed", g.turn_speed}, {"weapon", g.weapon},
            {"shields", g.shields}, {"rules", rules}};
}

// File names need not be UTF-8; JSON text must be, so odd bytes are replaced.
std::string dump(const json &object)
{
    return object.dump(-1, ' ', false, json::error_handler_t::replace);
}

void report_json(const char *path, int ok, const gene_pool &pool)
{
    json out = {{"file", path}, {"ok", ok != 0}};
    if (ok) {
        // The genes as the script wrote them, not the sixteen slots.
        json genes = json::array();
        for (int i = 0; i < pool.script_genes; i++)
            genes.push_back(gene_json(*pool.slots[i]));
        out["genes"] = genes;
    } else {
        out["line"] = last_failure.line;
        out["message"] = last_failure.text;
    }
    std::cout << dump(out) << '\n';
}

void report_text(const char *path, int ok, const gene_pool &pool)
{
    if (ok)
        std::cout << printable_name(path) << ": ok, " << pool.script_genes << (pool.script_genes == 1 ? " gene\n" : " genes\n");
    else
        std::cout << printable_name(path) << ':' << last_failure.line << ": " << last_failure.text << '\n';
}

exit_status check_file(const char *path, bool as_json)
{
    long length = 0;
    std::unique_ptr<char[]> text = read_file(path, &length);
    if (!text)
        return CANNOT_CHECK;
    gene_pool pool;
    last_failure = script_error{};
    int ok = parse_script(&pool, text.get(), static_cast<std::size_t>(length), &last_failure);
    if (as_json)
        report_json(path, ok, pool);
    else
        report_text(path, ok, pool);
    return ok ? ALL_GOOD : SCRIPT_FAULTY;
}

} // namespace

int main(int argc, char **argv)
{
    check_output_at_exit("voidrake-check");
    int answered = answer_help_or_version(argc, argv, "voidrake-check", usage_text);
    if (answered >= 0)
        return answered;
    bool as_json = false;
    std::vector<const char *> files;
    option_end end;
    for (int i = 1; i < argc; i++) {
        const char *arg = argv[i];
        if (end.ends_here(arg))
            continue;
        if (!end.is_option(arg)) {
            files.push_back(arg);
        } else if (std::strcmp(arg, "--json") == 0) {
            as_json = true;
        } else {
            return bad_usage("voidrake-check", usage_text, ("unknown option " + printable_name(arg)).c_str());
        }
    }
    if (files.empty())
        return bad_usage("voidrake-check", usage_text, nullptr);

    exit_status worst = ALL_GOOD;
    for (const char *path : files) {
        exit_status status = check_file(path, as_json);
        if (status > worst)
            worst = status;
    }
    return worst;
}
