/*
 * Turns a breeding run into lines of "key value" text and builds the run again from them.
 * state_text and load_state must agree on every key, since the reader refuses a line it doesn't
 * know. The first line names the format and the "end" line closes it; between them the keys may
 * come in any order, except that an opponent's text must follow its name. Scripts hold line ends
 * of their own, so they travel with their length in bytes and are cut out by count, not by
 * searching.
 */
#include "tools/breed/run_state.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "shell/autopilot.h"
#include "tools/command_line.h"

namespace {

const char tool[] = "voidrake-breed";

// Records of "key value" lines; a text goes as "key LENGTH", a line end,
// the bytes and a line end.
void put_text(std::string &out, const char *key, const std::string &text)
{
    // The length counts the script's bytes alone, without the line end put after them: a script of
    // 40 bytes under "best" gives "best 40", a line end, the 40 bytes and one more line end, which
    // take_text checks for.
    out += key;
    out += ' ' + std::to_string(text.size()) + "\n" + text + "\n";
}

}  // namespace

std::string state_text(const breed_options &options, const std::vector<pilot_source> &field,
                       const breed_state &state)
{
    std::ostringstream o;
    o << "voidrake-breed state 1\n";
    o << "seed " << options.seed << "\n";
    o << "open " << options.open << "\n";
    o << "generations " << options.generations << "\n";
    char minutes[32];
    // Seventeen significant digits bring a double back to exactly the same value when it is read.
    std::snprintf(minutes, sizeof minutes, "%.17g", options.minutes);
    o << "minutes " << minutes << "\n";
    o << "population " << options.population << "\n";
    o << "rules " << options.max_rules << "\n";
    o << "genes " << options.genes << "\n";
    o << "ticks " << options.ticks << "\n";
    o << "seeds " << options.seeds << "\n";
    o << "final-seeds " << options.final_seeds << "\n";
    o << "final-ticks " << options.final_ticks << "\n";
    for (int b : options.behaviours)
        o << "player " << player_behaviour_name(b) << "\n";
    std::string out = o.str();
    for (const pilot_source &p : field) {
        // The name goes last because it may hold spaces: the reader splits at the first space
        // only, so "2 Red Fox" gives preset 2 and the name "Red Fox".
        out += "against-name " + std::to_string(p.preset) + " " + p.name + "\n";
        put_text(out, "against-text", p.text);
    }
    out += "generation " + std::to_string(state.generation) + "\n";
    out += "random " + std::to_string(state.random.state) + "\n";
    char elapsed[32];
    std::snprintf(elapsed, sizeof elapsed, "%.3f", state.elapsed);
    out += std::string("elapsed ") + elapsed + "\n";
    // In full, so that a resumed run draws its curve from the same numbers.
    for (const log_row &r : state.rows) {
        char row[400];
        // The row always fits: six doubles of at most 24 characters, a long of at most 20, an int
        // of at most 11 and the few fixed characters stay under 200.
        std::snprintf(row, sizeof row, "row %ld,%.17g,%.17g,%.17g,%.17g,%d,%.17g,%.17g\n", r.generation, r.best,
                      r.mean, r.worst, r.best_out_harmed, r.rules, r.game_seconds, r.wall_seconds);
        out += row;
    }
    put_text(out, "best", write_genome(state.best));
    for (const genome &g : state.population)
        put_text(out, "pilot", write_genome(g));
    out += "end\n";
    return out;
}

// Reads in one pass, writing into the arguments as it goes, so after false they may be half
// replaced and must not be used. Options that state_text doesn't write, such as jobs, out and
// quiet, keep the caller's values.
bool load_state(const std::string &dir, breed_options &options, std::vector<pilot_source> &field,
                breed_state &state)
{
    std::ifstream in(dir + "/state", std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "%s: %s/state cannot be read: nothing to resume\n", tool, dir.c_str());
        return false;
    }
    std::ostringstream all;
    all << in.rdbuf();
    std::string text = all.str();
    std::size_t pos = 0;
    auto fail = [&](const std::string &why) {
        std::fprintf(stderr, "%s: %s/state: %s\n", tool, dir.c_str(), why.c_str());
        return false;
    };
    // A last line without its line end counts as no line, so a file that breaks off inside "end"
    // is not taken for a whole one.
    auto next_line = [&](std::string &line) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string::npos)
            return false;
        line = text.substr(pos, end - pos);
        pos = end + 1;
        return true;
    };
    auto take_text = [&](const std::string &length, std::string &to) {
        char *end = nullptr;
        unsigned long long n = std::strtoull(length.c_str(), &end, 10);
        // The order of the tests matters: once n is known to be no more than what is left, the
        // subtraction after it can't wrap round. With 10 bytes left, n may be 9 at most, as the
        // closing line end needs the tenth. A length too big for the type becomes its maximum and
        // is refused here too.
        if (length.empty() || *end || n > text.size() - pos || text.size() - pos - n < 1 ||
            text[pos + n] != '\n')
            return false;
        to = text.substr(pos, n);
        pos += n + 1;
        return true;
    };
    // A --generations or --minutes given with --resume replaces both of the
    // run's own stop conditions.
    bool stop_given = options.generations || options.minutes;
    std::string line;
    if (!next_line(line) || line != "voidrake-breed state 1")
        return fail("not a breeder's state");
    // The lists below are filled by appending, so whatever the caller had in them must go first.
    options.behaviours.clear();
    field.clear();
    state = breed_state();
    bool ended = false;
    while (!ended && next_line(line)) {
        std::size_t space = line.find(' ');
        // Without a space the whole line is the key and the value is empty, as for "end".
        std::string word = line.substr(0, space), value = space == std::string::npos ? "" : line.substr(space + 1);
        long long v = 0;
        // Used inside the conditions below, so a known key with a value out of range matches no
        // branch and ends as a faulty line: "population 2" is refused because the least is 3.
        auto number = [&](long long low, long long high) { return read_number(value.c_str(), low, high, &v); };
        if (word == "end") {
            ended = true;
        } else if (word == "seed" && number(0, INT64_MAX)) {
            options.seed = static_cast<std::uint64_t>(v);
        } else if (word == "open" && number(0, 1)) {
            options.open = v != 0;
        } else if (word == "generations" && number(0, 1000000000)) {
            // With only --minutes given, generations stays 0 and the saved count doesn't come back
            // to end the run early.
            if (!stop_given)
                options.generations = static_cast<long>(v);
        } else if (word == "minutes") {
            if (!stop_given)
                options.minutes = std::atof(value.c_str());
        } else if (word == "population" && number(3, 100000)) {
            options.population = static_cast<long>(v);
        } else if (word == "rules" && number(1, MAX_RULES)) {
            options.max_rules = static_cast<long>(v);
        } else if (word == "genes" && number(1, GENE_SLOTS)) {
            options.genes = static_cast<long>(v);
        } else if (word == "ticks" && number(1, 1000000000)) {
            options.ticks = static_cast<long>(v);
        } else if (word == "seeds" && number(1, 100000)) {
            options.seeds = static_cast<long>(v);
        } else if (word == "final-seeds" && number(0, 100000)) {
            options.final_seeds = static_cast<long>(v);
        } else if (word == "final-ticks" && number(1, 1000000000)) {
            options.final_ticks = static_cast<long>(v);
        } else if (word == "player" && player_behaviour_named(value.c_str()) >= 0) {
            options.behaviours.push_back(player_behaviour_named(value.c_str()));
        } else if (word == "against-name") {
            std::size_t sp = value.find(' ');
            if (sp == std::string::npos)
                return fail("a faulty opponent line");
            // The text stays empty until the against-text record, which always fills the opponent
            // added last.
            field.push_back(pilot_source{value.substr(sp + 1), std::atoi(value.substr(0, sp).c_str()), ""});
            if (field.back().preset < -1 || field.back().preset > 3)
                return fail("a faulty opponent line");
        } else if (word == "against-text") {
            if (field.empty() || !take_text(value, field.back().text))
                return fail("a faulty opponent text");
        } else if (word == "generation" && number(0, 1000000000)) {
            state.generation = static_cast<long>(v);
        } else if (word == "random") {
            // The generator's state uses all 64 bits, more than number() can hold in a signed
            // value, so it is read as unsigned here.
            char *end = nullptr;
            state.random.state = std::strtoull(value.c_str(), &end, 10);
            if (value.empty() || *end)
                return fail("a faulty generator state");
        } else if (word == "elapsed") {
            state.elapsed = std::atof(value.c_str());
        } else if (word == "row") {
            log_row r{};
            // sscanf returns how many fields it converted; a row with fewer than eight is refused.
            if (std::sscanf(value.c_str(), "%ld,%lf,%lf,%lf,%lf,%d,%lf,%lf", &r.generation, &r.best,
                            &r.mean, &r.worst, &r.best_out_harmed, &r.rules, &r.game_seconds,
                            &r.wall_seconds) != 8)
                return fail("a faulty log row");
            state.rows.push_back(r);
        } else if (word == "best" || word == "pilot") {
            std::string script, error;
            genome g;
            if (!take_text(value, script) || !read_genome(script, g, error))
                return fail("a faulty pilot: " + error);
            if (word == "best")
                state.best = g;
            else
                state.population.push_back(g);
        } else {
            return fail("a faulty line: " + line.substr(0, 60));
        }
    }
    // The pilots are counted only now, so the population line may stand before or after them. A
    // population of 24 with 23 pilots is refused, as is a file without "end", without an opponent
    // or without a player.
    if (!ended || static_cast<long>(state.population.size()) != options.population || field.empty() ||
        options.behaviours.empty())
        return fail("cut short");
    return true;
}
