// voidrake-league: pilots against pilots, rated with intervals.
//
//   voidrake-league [options] PILOT PILOT...
//
// Every pair of pilots shares arenas: the sixteen gene slots are dealt
// eight and eight (slot k to the pair's first pilot when k is even), and
// again the other way round, for every seed and every behaviour of the
// player's ship. Both pilots' ships are in one world, so whatever one does
// to the other (shots, bumps) counts as it happens. In each arena the pilot
// that did the player's ship more harm (shots and bumps) wins it, a tie
// counting half; a Bradley-Terry fit of those outcomes is the rating, 400
// points per factor of ten in the odds, with Novice at 1000 when it takes
// part and the mean at 1500 otherwise. The 95% interval comes from a
// bootstrap over the seeds.
//
// The class rule: each gene's Shields are capped at the highest Shields of
// the four presets, since the language gives shields no cost; --open lifts
// the cap. The game and the arena keep the language as it is.
//
// Each game is a pure function of its number (pair, behaviour, seed, way
// round), played in a world of its own by one of --jobs threads, and the
// results are gathered in that order, so every output is the same for
// every --jobs and for shards merged.
#include <allegro.h>
#include <sys/stat.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/printable_name.h"
#include "pilots/gene.h"
#include "shell/autopilot.h"
#include "shell/headless.h"
#include "shell/pilot_dialog.h"
#include "shell/stop_requests.h"
#include "tools/arena_game.h"
#include "tools/command_line.h"
#include "tools/game_jobs.h"
#include "tools/league/league_games.h"
#include "tools/league/league_page.h"
#include "tools/league/league_report.h"
#include "tools/league_rating.h"
#include "tools/pilot_options.h"
#include "world/events.h"
#include "world/game_state.h"
#include "world/player_ship.h"
#include "world/world.h"

namespace {

const char tool_name[] = "voidrake-league";

// ---- Playing one game --------------------------------------------------------

// Adds to the record what the arena's counts do not hold. The player's ship
// is repaired after every tick; a meter of its own adds up all the harm
// done to it, and each time it reaches an unshielded ship's life a player's
// ship counts as destroyed, by the pilot whose blow filled it, and the meter
// starts again.
struct league_watcher : arena_watcher {
    game_record &record;
    int way;
    long ticks;
    long meter = 0;

    league_watcher(game_record &r, int w, long t) : record(r), way(w), ticks(t) {}

    void hit_or_kill(long tick, const world_event &e, int by_slot, int whom_slot) override
    {
        int by = by_slot >= 0 ? side_of_slot(by_slot, way) : -1;
        int whom = whom_slot >= 0 ? side_of_slot(whom_slot, way) : -1;
        if (e.kind == EVENT_HIT) {
            if (by < 0)
                return;
            side_record &s = record.side[by];
            if (e.whom == player) {
                s.harm += e.amount;
                s.harm_in_time[tick * TIME_PARTS / ticks] += e.amount;
                meter += e.amount;
                if (meter >= PLAYER_LIFE) {
                    s.player_ships++;
                    meter = 0;
                }
            } else if (whom >= 0 && whom != by) {
                s.rival_harm += e.amount;
            }
            return;
        }
        if (e.kind != EVENT_KILL || whom < 0)
            return;
        death_cause cause;
        if (!e.shot)
            cause = DIED_ON_PLANET;
        else if (by < 0)
            cause = DIED_TO_PLAYER;
        else
            cause = by == whom ? DIED_TO_OWN_SIDE : DIED_TO_RIVAL;
        record.side[whom].died_of[cause]++;
        if (e.shot && by >= 0 && by != whom)
            record.side[by].rival_kills++;
    }
};

league_setup league;
std::vector<std::unique_ptr<gene_pool>> pools;   // one per pilot, capped
std::string record_dir;                          // empty: nothing recorded

// The game's recording: DIR/SEED-BEHAVIOUR-XvY.rpl, where X is the number
// (from 1, as named) of the pilot that flies the even slots and Y the
// other's.
arena_recording recording_of(const game_plan &g)
{
    arena_recording r;
    int even = g.way ? g.b : g.a, odd = g.way ? g.a : g.b;
    r.path = record_dir + "/" + std::to_string(league.seed + static_cast<std::uint64_t>(g.seed)) + "-" +
             player_behaviour_name(g.behaviour) + "-" + std::to_string(even + 1) + "v" +
             std::to_string(odd + 1) + ".rpl";
    r.pilots = {league.pilots[static_cast<std::size_t>(g.a)].flown,
                league.pilots[static_cast<std::size_t>(g.b)].flown};
    for (int k = 0; k < GENE_SLOTS; k++)
        r.slot_pilot[k] = side_of_slot(k, g.way);
    return r;
}

// The recorder writes one recording at a time in a process: games that
// record take turns.
std::mutex recorder;

std::string play_game(long index)
{
    game_plan g = plan_of(league, index);
    arena_setup setup;
    arena_recording recording;
    std::unique_lock<std::mutex> recording_turn(recorder, std::defer_lock);
    if (!record_dir.empty()) {
        recording = recording_of(g);
        setup.record = &recording;
        recording_turn.lock();
    }
    for (int k = 0; k < GENE_SLOTS; k++)
        setup.slot_pool[k] = pools[static_cast<std::size_t>(side_of_slot(k, g.way) ? g.b : g.a)].get();
    setup.ticks = league.ticks;
    setup.behaviour = g.behaviour;
    game_record record;
    league_watcher watcher(record, g.way, league.ticks);
    arena_result result;
    if (!run_arena(setup, league.seed + static_cast<std::uint64_t>(g.seed), result, nullptr, &watcher))
        return "";
    for (int k = 0; k < GENE_SLOTS; k++)
        add_tally(record.side[side_of_slot(k, g.way)].tally, result.slots[k]);
    return serialise(record);
}

// ---- Progress ----------------------------------------------------------------

struct progress_state {
    bool quiet = false;
    bool terminal = false;
    long total = 0;
    timespec start{};
    timespec last{};
    bool shown = false;
};

progress_state progress;

double seconds_since(const timespec &t)
{
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return double(now.tv_sec - t.tv_sec) + double(now.tv_nsec - t.tv_nsec) / 1e9;
}

std::string time_left(long done)
{
    if (!done)
        return "time left unknown";
    double left = seconds_since(progress.start) * double(progress.total - done) / double(done);
    long s = std::lround(left);
    char text[48];
    std::snprintf(text, sizeof text, "%ld:%02ld left", s / 60, s % 60);
    return text;
}

// On a terminal a bar, redrawn a few times a second; otherwise a line every
// five seconds, and one at the end.
void show_progress(long done)
{
    if (progress.quiet)
        return;
    double since = progress.shown ? seconds_since(progress.last) : 1e9;
    bool last = done == progress.total;
    if (progress.terminal) {
        if (since < 0.2 && !last)
            return;
        enum { WIDTH = 30 };
        long filled = progress.total ? done * WIDTH / progress.total : long(WIDTH);
        std::string bar(static_cast<std::size_t>(filled), '#');
        bar.resize(WIDTH, '.');
        std::fprintf(stderr, "\r[%s] %ld/%ld games, %s   ", bar.c_str(), done, progress.total,
                     last ? "done" : time_left(done).c_str());
        if (last)
            std::fputs("\n", stderr);
    } else {
        if (since < 5 && !last)
            return;
        std::fprintf(stderr, "%s: %ld/%ld games, %s\n", tool_name, done, progress.total,
                     last ? "done" : time_left(done).c_str());
    }
    std::fflush(stderr);
    clock_gettime(CLOCK_MONOTONIC, &progress.last);
    progress.shown = true;
}

// ---- Options -------------------------------------------------------------------------------

const char usage_text[] =
    "usage: voidrake-league [--seeds N] [--seed S] [--player B]... [--ticks T]\n"
    "                       [--jobs J] [--open] [--csv | --json] [--html FILE]\n"
    "                       [--shard K/N] [--record DIR] [--quiet] [--] PILOT PILOT...\n"
    "       voidrake-league [--csv | --json] [--html FILE] --merge SHARD...\n"
    "Every pair of pilots (Novice, Pilot, Master, Guru or script files) shares arenas;\n"
    "ratings with 95% intervals from who out-harmed whom.\n"
    "  --seeds N     seeds per pair and behaviour (default 16), from --seed S (default 1)\n"
    "  --player B    sit, cruise, circle, flee, fight or all; several allowed\n"
    "                (default: sit, cruise, circle and fight)\n"
    "  --ticks T     ticks per game (default 20000, 400 seconds of play)\n"
    "  --jobs J      games at once, in threads (default 1; 0: one per processor)\n"
    "  --open        no cap on Shields (by default capped at the highest of the presets)\n"
    "  --csv, --json the table for tools; --html FILE a page with plots as well\n"
    "  --shard K/N   play the K-th of N equal parts and write it as JSON\n"
    "  --merge       the arguments are shards; print the league they make up\n"
    "  --record DIR  each game also recorded as DIR/SEED-BEHAVIOUR-XvY.rpl for\n"
    "                voidrake-replay (X flies the even slots; pilots numbered from 1)\n"
    "  --quiet       no progress on standard error\n";

struct league_options {
    bool csv = false, json_out = false, quiet = false, merge = false;
    std::string html;
    std::string record;
    long jobs = 1;
    long shard = 0, shards = 0;   // shard 1..shards, or 0: the whole league
    std::vector<std::string> arguments;   // pilots, or shard files
};

league_options options;

int usage(const std::string &problem) { return bad_usage(tool_name, usage_text, problem.c_str()); }

const char player_choices[] = "--player needs sit, cruise, circle, flee, fight or all";

// The options that rule each other out, the defaults that depend on others,
// and the named pilots read as presets or script files.
int check_options()
{
    if (options.csv && options.json_out)
        return usage("--csv or --json, not both");
    if (options.merge) {
        if (options.shards)
            return usage("--merge or --shard, not both");
        if (!options.record.empty())
            return usage("--record plays games; --merge plays none");
        if (options.arguments.empty())
            return usage("--merge needs the shard files");
        return 0;
    }
    if (options.shards && (options.csv || options.json_out || !options.html.empty()))
        return usage("a shard is written as JSON; --csv, --json and --html are for the merge");
    if (options.arguments.size() < 2)
        return usage("name at least two pilots");
    if (options.arguments.size() > 64)
        return usage("at most 64 pilots");
    if (league.behaviours.empty())
        league.behaviours = {PLAYER_SIT, PLAYER_CRUISE, PLAYER_CIRCLE, PLAYER_FIGHT};
    for (const std::string &name : options.arguments) {
        league_pilot p;
        p.source = {name, preset_named(name), ""};
        if (p.source.preset < 0 && !read_script_file(name, p.source.text))
            return usage(printable_name(name) + " is neither a preset nor a readable file");
        league.pilots.push_back(p);
    }
    return 0;
}

int parse_options(int argc, char **argv)
{
    option_end end;
    for (int i = 1; i < argc; i++) {
        std::string a = argv[i];
        long long v = 0;
        if (end.ends_here(argv[i]))
            continue;
        auto value = [&](long long low, long long high) { return option_number(argc, argv, i, low, high, v); };
        if (!end.is_option(argv[i])) {
            options.arguments.push_back(a);
        } else if (a == "--ticks") {
            if (!value(TIME_PARTS, 1000000000))
                return usage("--ticks needs a number of ticks from " + std::to_string(TIME_PARTS));
            league.ticks = static_cast<long>(v);
        } else if (a == "--seed") {
            if (!value(0, INT64_MAX / 2))
                return usage("--seed needs a number from 0");
            league.seed = static_cast<std::uint64_t>(v);
        } else if (a == "--seeds") {
            if (!value(1, 100000))
                return usage("--seeds needs a number of seeds from 1");
            league.seeds = static_cast<long>(v);
        } else if (a == "--jobs") {
            if (!value(0, 1024))
                return usage("--jobs needs a number from 0 (one per processor)");
            options.jobs = static_cast<long>(v);
        } else if (a == "--player") {
            std::string name;
            if (!option_text(argc, argv, i, name))
                return usage(player_choices);
            if (!add_player_behaviours(name, league.behaviours))
                return usage(std::string(player_choices) + ", not " + name);
        } else if (a == "--open") {
            league.open = true;
        } else if (a == "--csv") {
            options.csv = true;
        } else if (a == "--json") {
            options.json_out = true;
        } else if (a == "--html") {
            if (!option_text(argc, argv, i, options.html) || options.html.empty())
                return usage("--html needs a file name");
        } else if (a == "--shard") {
            long long k = 0, n = 0;
            std::string text = i + 1 < argc ? argv[i + 1] : "";
            std::size_t slash = text.find('/');
            if (slash == std::string::npos || !read_number(text.substr(0, slash).c_str(), 1, 100000, &k) ||
                !read_number(text.substr(slash + 1).c_str(), 1, 100000, &n) || k > n)
                return usage("--shard needs K/N, the K-th of N parts, 1 <= K <= N");
            i++;
            options.shard = static_cast<long>(k);
            options.shards = static_cast<long>(n);
        } else if (a == "--record") {
            if (!option_text(argc, argv, i, options.record) || options.record.empty())
                return usage("--record needs a directory");
        } else if (a == "--merge") {
            options.merge = true;
        } else if (a == "--quiet") {
            options.quiet = true;
        } else {
            return usage("unknown option " + printable_name(a));
        }
    }
    return check_options();
}

// ---- Pilots ----------------------------------------------------------------------------------

// Of the pilot's script as read (a preset by its number): with the class
// rule, which the shards record beside it, it says what was flown.
std::string fingerprint_of(const pilot_source &pilot)
{
    std::uint64_t h = 0xcbf29ce484222325ULL;
    std::string text = pilot.preset >= 0 ? "preset " + std::to_string(pilot.preset) : pilot.text;
    for (unsigned char c : text) {
        h ^= c;
        h *= 0x100000001b3ULL;
    }
    char hex[20];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(h));
    return hex;
}

// Scripts first, before Allegro: a faulty one is refused before anything
// else, with the checker's message.
int check_scripts()
{
    for (league_pilot &p : league.pilots) {
        if (p.source.preset >= 0)
            continue;
        gene_pool pool;
        std::string failure;
        if (!parse_pilot(p.source, pool, &failure)) {
            std::fprintf(stderr, "%s: %s\n", tool_name, failure.c_str());
            return BAD_USAGE;
        }
    }
    return 0;
}

// The script with every Shields value above the cap written as the cap.
std::string capped_text(const std::string &text, long cap)
{
    static const std::string keyword = "Shields=";
    std::string out;
    std::size_t at = 0;
    for (std::size_t found; (found = text.find(keyword, at)) != std::string::npos;) {
        std::size_t digits = found + keyword.size(), end = digits;
        while (end < text.size() && text[end] >= '0' && text[end] <= '9')
            end++;
        out.append(text, at, digits - at);
        std::string number = text.substr(digits, end - digits);
        bool above = number.size() > 18 || (!number.empty() && std::stoll(number) > cap);
        out += above ? std::to_string(cap) : number;
        at = end;
    }
    return out + text.substr(at);
}

// Whether the script parses into genes that fly as the pool's do.
bool flies_as(const pilot_source &script, const gene_pool &pool)
{
    gene_pool parsed;
    if (!parse_pilot(script, parsed, nullptr))
        return false;
    for (int k = 0; k < GENE_SLOTS; k++) {
        const gene &a = *parsed.slots[k], &b = *pool.slots[k];
        if (a.speed != b.speed || a.turn_speed != b.turn_speed || a.weapon != b.weapon ||
            a.shields != b.shields || a.rule_count != b.rule_count)
            return false;
    }
    return true;
}

// The pools flown, with the class rule applied.
int prepare_pilots()
{
    league.shields_cap = preset_shields_cap();
    if (league.shields_cap < 0)
        return 0;
    for (league_pilot &p : league.pilots) {
        auto pool = std::make_unique<gene_pool>();
        if (!parse_pilot(p.source, *pool, nullptr))
            return 0;
        p.capped = !league.open && cap_shields(*pool, league.shields_cap);
        p.fingerprint = fingerprint_of(p.source);
        p.flown = p.source;
        if (p.capped && !record_dir.empty()) {
            p.flown.text = capped_text(p.source.text, league.shields_cap);
            if (!flies_as(p.flown, *pool)) {
                std::fprintf(stderr, "%s: %s: the capped script cannot be written for a recording\n",
                             tool_name, printable_name(p.source.name).c_str());
                return 0;
            }
        }
        pools.push_back(std::move(pool));
    }
    return -1;
}

// ---- Shards ------------------------------------------------------------------------------------

void shard_range(long games, long k, long n, long &first, long &end)
{
    first = games * (k - 1) / n;
    end = games * k / n;
}

std::string shard_json(long k, long n, long first, const std::vector<std::string> &lines)
{
    json games = json::array();
    for (const std::string &line : lines)
        games.push_back(line);
    json out = {{"voidrake_league_shard", 1}, {"league", setup_json(league)},
                {"part", k}, {"of", n}, {"first_game", first}, {"games", games}};
    return dump(out);
}

// The setup of the shards' league and its games in order; the whole league
// or a message.
bool read_shards(const std::vector<std::string> &files, league_setup &l,
                 std::vector<game_record> &games, std::string &problem)
{
    json first_setup;
    long of = 0;
    std::vector<std::vector<std::string>> parts;
    std::vector<bool> seen;
    for (const std::string &file : files) {
        std::ifstream in(file, std::ios::binary);
        if (!in) {
            problem = file + ": cannot be read";
            return false;
        }
        json shard = json::parse(in, nullptr, false);
        if (shard.is_discarded() || !shard.is_object() || !shard.contains("voidrake_league_shard") ||
            shard["voidrake_league_shard"] != 1 || !shard.contains("league") || !shard["part"].is_number_integer() ||
            !shard["of"].is_number_integer() || !shard["games"].is_array()) {
            problem = file + ": not a shard of voidrake-league";
            return false;
        }
        long part = shard["part"].get<long>(), n = shard["of"].get<long>();
        if (parts.empty()) {
            first_setup = shard["league"];
            of = n;
            if (of < 1 || of > 100000) {
                problem = file + ": not a shard of voidrake-league";
                return false;
            }
            parts.resize(static_cast<std::size_t>(of));
            seen.assign(static_cast<std::size_t>(of), false);
        } else if (shard["league"] != first_setup || n != of) {
            problem = file + ": a shard of another league than " + files[0] + "'s";
            return false;
        }
        if (part < 1 || part > of) {
            problem = file + ": not a shard of voidrake-league";
            return false;
        }
        if (seen[static_cast<std::size_t>(part - 1)]) {
            problem = file + ": part " + std::to_string(part) + " of " + std::to_string(of) + " twice";
            return false;
        }
        seen[static_cast<std::size_t>(part - 1)] = true;
        for (const json &line : shard["games"]) {
            if (!line.is_string()) {
                problem = file + ": not a shard of voidrake-league";
                return false;
            }
            parts[static_cast<std::size_t>(part - 1)].push_back(line.get<std::string>());
        }
    }
    for (long k = 0; k < of; k++)
        if (!seen[static_cast<std::size_t>(k)]) {
            problem = "part " + std::to_string(k + 1) + " of " + std::to_string(of) + " is missing";
            return false;
        }
    // The league the shards were played for.
    try {
        l = league_setup();
        for (const json &p : first_setup.at("pilots")) {
            league_pilot pilot;
            pilot.source = {p.at("name").get<std::string>(), -1, ""};
            pilot.source.preset = preset_named(pilot.source.name);
            pilot.capped = p.at("capped").get<bool>();
            pilot.fingerprint = p.at("fingerprint").get<std::string>();
            l.pilots.push_back(pilot);
        }
        l.ticks = first_setup.at("ticks").get<long>();
        l.seed = first_setup.at("seed").get<std::uint64_t>();
        l.seeds = first_setup.at("seeds").get<long>();
        for (const json &b : first_setup.at("player")) {
            int behaviour = player_behaviour_named(b.get<std::string>().c_str());
            if (behaviour < 0)
                throw std::runtime_error("behaviour");
            l.behaviours.push_back(behaviour);
        }
        l.open = first_setup.at("open").get<bool>();
        l.shields_cap = first_setup.at("shields_cap").get<long>();
    } catch (const std::exception &) {
        problem = files[0] + ": not a shard of voidrake-league";
        return false;
    }
    if (l.pilots.size() < 2 || l.pilots.size() > 64 || l.ticks < TIME_PARTS || l.seeds < 1 ||
        l.seeds > 100000 || l.behaviours.empty()) {
        problem = files[0] + ": not a shard of voidrake-league";
        return false;
    }
    long count = game_count(l);
    for (long k = 0; k < of; k++) {
        long first, end;
        shard_range(count, k + 1, of, first, end);
        if (static_cast<long>(parts[static_cast<std::size_t>(k)].size()) != end - first) {
            problem = "part " + std::to_string(k + 1) + " of " + std::to_string(of) +
                      " does not hold its games";
            return false;
        }
        for (const std::string &line : parts[static_cast<std::size_t>(k)]) {
            game_record r;
            if (!deserialise(line, r)) {
                problem = "part " + std::to_string(k + 1) + " of " + std::to_string(of) +
                          " holds a game that cannot be read";
                return false;
            }
            games.push_back(r);
        }
    }
    return true;
}

// ---- Output -------------------------------------------------------------------------------------

int write_outputs(const league_setup &l, const std::vector<game_record> &games)
{
    league_report report = make_report(l, games);
    if (!options.html.empty()) {
        std::ofstream out(options.html, std::ios::binary | std::ios::trunc);
        out << html_page(l, report);
        out.close();
        if (!out) {
            std::fprintf(stderr, "%s: %s: cannot be written\n", tool_name, options.html.c_str());
            return 1;
        }
    }
    if (options.json_out)
        std::printf("%s\n", dump(report_json(l, report)).c_str());
    else if (options.csv)
        print_csv(l, report);
    else
        print_text(l, report);
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        std::fprintf(stderr, "%s: standard output: %s\n", tool_name, std::strerror(errno));
        return 1;
    }
    return 0;
}

int merge_shards()
{
    league_setup l;
    std::vector<game_record> games;
    std::string problem;
    if (!read_shards(options.arguments, l, games, problem)) {
        std::fprintf(stderr, "%s: %s\n", tool_name, problem.c_str());
        return BAD_USAGE;
    }
    return write_outputs(l, games);
}

// The directory for the recordings, made when it is missing.
int make_record_dir()
{
    struct stat info;
    if (mkdir(record_dir.c_str(), 0777) != 0 && errno != EEXIST) {
        std::fprintf(stderr, "%s: cannot make %s: %s\n", tool_name, printable_name(record_dir).c_str(),
                     std::strerror(errno));
        return BAD_USAGE;
    }
    if (stat(record_dir.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
        std::fprintf(stderr, "%s: %s is not a directory\n", tool_name, printable_name(record_dir).c_str());
        return BAD_USAGE;
    }
    return 0;
}

int play_league()
{
    if (int status = check_scripts())
        return status;
    record_dir = options.record;
    if (!record_dir.empty())
        if (int status = make_record_dir())
            return status;
    catch_stop_signals();
    if (!headless_start(nullptr))
        return 2;
    if (!prepare_pilots()) {
        headless_stop();
        return 2;
    }
    long count = game_count(league), first = 0, end = count;
    if (options.shards)
        shard_range(count, options.shard, options.shards, first, end);
    progress.quiet = options.quiet;
    progress.terminal = isatty(STDERR_FILENO) != 0;
    progress.total = end - first;
    clock_gettime(CLOCK_MONOTONIC, &progress.start);
    game_jobs jobs;
    jobs.count = end - first;
    jobs.jobs = options.jobs;
    jobs.play = [first](long index) { return play_game(first + index); };
    jobs.progress = show_progress;
    std::vector<std::string> lines;
    games_outcome outcome = run_games_in_threads(tool_name, jobs, lines);
    if (outcome == GAMES_STOPPED) {
        // The games under way still read the pools and the art: the process
        // ends here, with nothing of theirs released under them.
        int number = stop_signal_number();
        if (progress.terminal && !options.quiet)
            std::fputs("\n", stderr);
        std::fprintf(stderr, "%s: stopped by signal %d; no table for unfinished games\n", tool_name,
                     number);
        std::fflush(stderr);
        std::_Exit(128 + number);
    }
    pools.clear();
    headless_stop();
    if (outcome != GAMES_DONE)
        return 1;
    if (options.shards) {
        std::printf("%s\n", shard_json(options.shard, options.shards, first, lines).c_str());
        return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 1;
    }
    std::vector<game_record> games(lines.size());
    for (std::size_t i = 0; i < lines.size(); i++)
        if (!deserialise(lines[i], games[i])) {
            std::fprintf(stderr, "%s: game %zu sent a result that cannot be read\n", tool_name, i + 1);
            return 1;
        }
    return write_outputs(league, games);
}

}  // namespace

int main(int argc, char **argv)
{
    int answered = answer_help_or_version(argc, argv, tool_name, usage_text);
    if (answered >= 0)
        return answered;
    if (int status = parse_options(argc, argv))
        return status;
    return options.merge ? merge_shards() : play_league();
}
END_OF_MAIN()
