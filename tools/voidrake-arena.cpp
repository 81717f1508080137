// voidrake-arena: pilot scripts flown against each other in the real world.
//
//   voidrake-arena [options] PILOT...
//
// Each PILOT is a preset ("Novice", "Pilot", "Master", "Guru") or a rule
// script file. The sixteen gene slots are dealt out in turn: slot k flies
// gene k of pilot k mod (number of pilots), so two pilots get eight slots
// each. The player's ship starts at the world's origin and flies by one of
// the autopilot's behaviours (it sits still unless told otherwise); it is a
// target that the pilots see and shoot, and it is repaired after every tick,
// so it stays in play and the harm done to it can be summed.
//
//   --ticks N        ticks per arena (default 20000, 400 seconds of play)
//   --seed S         the generator at the arena's start: the world's
//                    placement and every later draw (default 1)
//   --seeds N        N arenas, seeds S to S + N - 1; the table adds them up
//   --jobs J         arenas run at once, in threads of this one process
//                    (default 1; 0: one per processor it may use; arenas
//                    that are recorded run one at a time)
//   --invisible      the player's ship is hidden from the pilots (cloak)
//   --invulnerable   the player's ship takes no damage (shots pass through)
//   --player B       how the player's ship flies: sit, cruise (straight on),
//                    circle, flee (away from the nearest enemy, full thrust)
//                    or fight (at the nearest enemy, the laser firing); all
//                    five with "all"; several --player give a table each
//   --genes          a row per gene of each pilot too, the sum of the slots
//                    that fly it
//   --record DIR     each arena also recorded as DIR/SEED-BEHAVIOUR.rpl, for
//                    voidrake-replay --verify and --watch (DIR is made if
//                    it is missing)
//   --csv, --json    the table for tools instead of for people
//   --quiet          no progress line
//
// The table has a row per gene slot and a row per pilot: ships flown and
// lost (by shots and by planets), shots fired and shots that hit a ship,
// the hits and the damage on the player's ship among them (the harm), the
// damage of the ship's own bumps into enemies (rams: it takes them at its
// own speed, so a ship that sits takes none; bumps into planets are not
// counted at all), the ships the player's shots destroyed, treasure taken,
// money earned by selling cargo, repairs bought, and the mean lifetime in
// ticks of the ships flown (those still flying at the end count the ticks
// they had). From the harm follow the harm per minute of play and the time
// the pilot needs to deal an unshielded ship 100 damage, its life; from the
// kills, the player's kills per minute. All are means over the arenas. A
// pilot's rank orders the pilots by the harm they did to the player's ship,
// most first (ties: fewer ships lost first): how hard a pilot is to play
// against.
//
// Hits, kills, treasure taken and trades are read from the events of each
// world step; ships flown, their lifetimes and shots fired from the lists
// before and after it.
#include <allegro.h>
#include <time.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/printable_name.h"
#include "pilots/gene.h"
#include "shell/autopilot.h"
#include "shell/headless.h"
#include "shell/stop_requests.h"
#include "tools/arena_game.h"
#include "tools/command_line.h"
#include "tools/game_jobs.h"
#include "tools/pilot_options.h"

namespace {

// ---- Options ---------------------------------------------------------------

struct arena_options {
    std::vector<pilot_source> pilots;
    long ticks = 20000;
    std::uint64_t seed = 1;
    long seeds = 1;
    long jobs = 1;
    int invisible = 0;
    int invulnerable = 0;
    std::vector<int> behaviours;   // of the player's ship, one table each
    int behaviour = PLAYER_SIT;    // the one being run
    int csv = 0;
    int json = 0;
    int quiet = 0;
    int genes = 0;
    std::string record_dir;        // empty: nothing recorded
};

arena_options options;

const char usage_text[] =
    "usage: voidrake-arena [--ticks N] [--seed S] [--seeds N] [--jobs J]\n"
    "                      [--invisible] [--invulnerable] [--player B]...\n"
    "                      [--genes] [--record DIR] [--csv | --json] [--quiet]\n"
    "                      PILOT...   (Novice, Pilot, Master, Guru or a script file)\n"
    "Flies pilots headless against the player's ship and ranks them by the harm they do.\n";

int usage(const char *problem)
{
    return bad_usage("voidrake-arena", usage_text, problem);
}

// ---- One arena ---------------------------------------------------------------

std::vector<std::unique_ptr<gene_pool>> pilot_pools;

int pilot_of_slot(int slot) { return slot % static_cast<int>(options.pilots.size()); }

// Slot k flies gene k of its pilot's pool, which repeats the script's genes.
int gene_of_slot(int slot)
{
    const gene_pool &pool = *pilot_pools[pilot_of_slot(slot)];
    return pool.script_genes > 0 ? slot % pool.script_genes : 0;
}

// The arena of the behaviour being run: slot k flies gene k of pilot k mod
// (number of pilots).
arena_setup current_setup()
{
    arena_setup setup;
    for (int k = 0; k < GENE_SLOTS; k++)
        setup.slot_pool[k] = pilot_pools[pilot_of_slot(k)].get();
    setup.ticks = options.ticks;
    setup.invisible = options.invisible != 0;
    setup.invulnerable = options.invulnerable != 0;
    setup.behaviour = options.behaviour;
    return setup;
}

// What the arena of a seed records when asked to.
arena_recording recording;

const arena_recording *recording_of(std::uint64_t seed)
{
    if (options.record_dir.empty())
        return nullptr;
    recording.path = options.record_dir + "/" + std::to_string(seed) + "-" +
                     player_behaviour_name(options.behaviour) + ".rpl";
    recording.pilots = options.pilots;
    for (int k = 0; k < GENE_SLOTS; k++)
        recording.slot_pilot[k] = pilot_of_slot(k);
    return &recording;
}

// ---- Running many --------------------------------------------------------------

// Ticks played by every arena so far, told by each every 1000 ticks.
std::atomic<long> ticks_played{0};
void count_ticks(long) { ticks_played += 1000; }

// At most a few times a second; the last one always.
void show_progress(long done_ticks, long total_ticks, long arenas_done)
{
    if (options.quiet)
        return;
    static timespec last = {0, 0};
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    long elapsed_ms = (now.tv_sec - last.tv_sec) * 1000 + (now.tv_nsec - last.tv_nsec) / 1000000;
    if (elapsed_ms < 250 && arenas_done < options.seeds)
        return;
    last = now;
    std::fprintf(stderr, "\rarenas %ld/%ld, ticks %ld/%ld (%ld%%)   ", arenas_done, options.seeds,
                 done_ticks, total_ticks, total_ticks ? done_ticks * 100 / total_ticks : 100);
    std::fflush(stderr);
}

// The arenas in threads of this process, at most jobs at once, added up in
// the order of their seeds: the table is the same for every --jobs. The
// recorder is the program's one, so arenas that are recorded are played one
// at a time.
int run_all(arena_result &total)
{
    const long total_ticks = options.ticks * options.seeds;
    ticks_played = 0;
    game_jobs games;
    games.count = options.seeds;
    games.jobs = options.record_dir.empty() ? options.jobs : 1;
    games.play = [](long index) {
        std::uint64_t seed = options.seed + static_cast<std::uint64_t>(index);
        arena_setup setup = current_setup();
        setup.record = recording_of(seed);
        arena_result r;
        if (!run_arena(setup, seed, r, count_ticks, nullptr))
            return std::string();
        return serialise(r);
    };
    games.progress = [total_ticks](long done) {
        show_progress(std::min(ticks_played.load(), total_ticks), total_ticks, done);
    };
    std::vector<std::string> lines;
    games_outcome outcome = run_games_in_threads("voidrake-arena", games, lines);
    if (!options.quiet)
        std::fputs("\n", stderr);
    if (outcome == GAMES_STOPPED) {
        // The arenas under way still use the pilots and the pictures: the
        // process ends here, without freeing them or running exit handlers.
        int number = stop_signal_number();
        std::fprintf(stderr, "voidrake-arena: stopped by signal %d; no table for unfinished arenas\n",
                     number);
        std::fflush(stderr);
        _exit(128 + number);
    }
    if (outcome != GAMES_DONE)
        return 0;
    for (const std::string &line : lines) {
        arena_result r;
        if (!deserialise(line, r)) {
            std::fprintf(stderr, "voidrake-arena: an arena's result was lost\n");
            return 0;
        }
        add_result(total, r);
    }
    return -1;
}

// ---- The table -------------------------------------------------------------------

struct table_row {
    std::string label;   // "slot 3", "gene 1" or the pilot's name
    int slot;            // -1 for a pilot's or a gene's row
    std::string pilot;
    slot_tally tally;
    int rank = 0;
    int gene = -1;       // a gene's row: its number in the pilot's script
};

double mean_lifetime(const slot_tally &t) { return t.ships ? double(t.lifetime) / t.ships : 0; }

enum { TICKS_PER_MINUTE = 3000, TICKS_PER_SECOND = 50 };

long all_ticks() { return options.ticks * options.seeds; }

double per_minute(long amount) { return double(amount) * TICKS_PER_MINUTE / all_ticks(); }

// Seconds until the harm adds up to 100, an unshielded ship's life; -1 for
// a pilot that did no harm (it never would).
double seconds_to_100(const slot_tally &t)
{
    return t.harm ? 100.0 * all_ticks() / TICKS_PER_SECOND / t.harm : -1;
}


std::vector<table_row> make_rows(const arena_result &total)
{
    std::vector<table_row> rows;
    for (int k = 0; k < GENE_SLOTS; k++)
        rows.push_back({"slot " + std::to_string(k), k, options.pilots[pilot_of_slot(k)].name,
                        total.slots[k]});
    std::vector<table_row> pilots;
    for (std::size_t p = 0; p < options.pilots.size(); p++) {
        table_row row{options.pilots[p].name, -1, options.pilots[p].name, {}};
        for (int k = 0; k < GENE_SLOTS; k++)
            if (pilot_of_slot(k) == static_cast<int>(p))
                add_tally(row.tally, total.slots[k]);
        pilots.push_back(row);
    }
    std::vector<table_row *> order;
    for (table_row &row : pilots)
        order.push_back(&row);
    std::stable_sort(order.begin(), order.end(), [](const table_row *a, const table_row *b) {
        if (a->tally.harm != b->tally.harm)
            return a->tally.harm > b->tally.harm;
        return a->tally.lost < b->tally.lost;
    });
    for (std::size_t i = 0; i < order.size(); i++)
        order[i]->rank = static_cast<int>(i + 1);
    rows.insert(rows.end(), pilots.begin(), pilots.end());
    if (options.genes)
        for (std::size_t p = 0; p < options.pilots.size(); p++)
            for (int g = 0; g < std::max(1, pilot_pools[p]->script_genes); g++) {
                table_row row{"gene " + std::to_string(g), -1, options.pilots[p].name, {}, 0, g};
                for (int k = 0; k < GENE_SLOTS; k++)
                    if (pilot_of_slot(k) == static_cast<int>(p) && gene_of_slot(k) == g)
                        add_tally(row.tally, total.slots[k]);
                rows.push_back(row);
            }
    return rows;
}

void print_text(const std::vector<table_row> &rows, bool first)
{
    if (!first)
        std::printf("\n");
    std::printf("%ld arena%s of %ld ticks, seeds %llu..%llu, player %s%s%s\n", options.seeds,
                options.seeds == 1 ? "" : "s", options.ticks,
                static_cast<unsigned long long>(options.seed),
                static_cast<unsigned long long>(options.seed + options.seeds - 1),
                player_behaviour_name(options.behaviour),
                options.invisible ? ", invisible" : "", options.invulnerable ? ", invulnerable" : "");
    std::printf("%-8s %-12s %6s %6s %6s %6s %7s %6s %6s %6s %8s %7s %6s %6s %8s %8s %7s %8s %4s\n",
                "slot", "pilot", "ships", "lost", "shot", "planet", "shots", "hits", "on_you", "harm",
                "harm/min", "to_100s", "kills", "k/min", "treasure", "traded$", "repairs", "lifetime",
                "rank");
    for (const table_row &r : rows) {
        if (&r == &rows[GENE_SLOTS] || (r.gene >= 0 && rows[&r - &rows[0] - 1].gene < 0))
            std::printf("\n");
        const slot_tally &t = r.tally;
        char rank[8] = "";
        if (r.slot < 0 && r.gene < 0)
            std::snprintf(rank, sizeof rank, "%d", r.rank);
        char to_100[16] = "never";
        if (t.harm)
            std::snprintf(to_100, sizeof to_100, "%.0f", seconds_to_100(t));
        std::string pilot = printable_name(r.pilot);
        pilot.resize(printable_prefix(pilot, 12));
        std::printf("%-8s %-12s %6ld %6ld %6ld %6ld %7ld %6ld %6ld %6ld %8.1f %7s %6ld %6.2f %8ld "
                    "%8ld %7ld %8.0f %4s\n",
                    r.slot >= 0 || r.gene >= 0 ? r.label.c_str() : "all", pilot.c_str(), t.ships, t.lost,
                    t.lost_to_shots, t.lost_to_planets, t.shots, t.hits, t.player_hits, t.harm,
                    per_minute(t.harm), to_100, t.kills, per_minute(t.kills), t.treasure,
                    t.trade_income, t.repairs, mean_lifetime(t), rank);
    }
}

void print_csv(const std::vector<table_row> &rows, bool header)
{
    if (header) {
        std::printf("slot,pilot");
        for (const tally_field &f : tally_fields)
            std::printf(",%s", f.name);
        std::printf(",mean_lifetime,harm_per_minute,seconds_to_100,kills_per_minute,rank,player\n");
    }
    for (const table_row &r : rows) {
        std::string pilot = printable_name(r.pilot);
        std::replace(pilot.begin(), pilot.end(), '"', '\'');
        std::printf("%s,\"%s\"", r.slot >= 0 ? std::to_string(r.slot).c_str() : r.gene >= 0 ? r.label.c_str() : "all",
                    pilot.c_str());
        for (const tally_field &f : tally_fields)
            std::printf(",%ld", r.tally.*f.count);
        std::printf(",%.1f,%.2f,%.1f,%.3f,%s,%s\n", mean_lifetime(r.tally), per_minute(r.tally.harm),
                    seconds_to_100(r.tally), per_minute(r.tally.kills),
                    r.slot < 0 && r.gene < 0 ? std::to_string(r.rank).c_str() : "",
                    player_behaviour_name(options.behaviour));
    }
}

nlohmann::json json_table(const std::vector<table_row> &rows)
{
    nlohmann::json out;
    out["player"] = player_behaviour_name(options.behaviour);
    out["ticks"] = options.ticks;
    out["seed"] = options.seed;
    out["arenas"] = options.seeds;
    out["player_invisible"] = options.invisible != 0;
    out["player_invulnerable"] = options.invulnerable != 0;
    nlohmann::json slots = nlohmann::json::array(), pilots = nlohmann::json::array(),
                   genes = nlohmann::json::array();
    for (const table_row &r : rows) {
        nlohmann::json row;
        row["pilot"] = printable_name(r.pilot);   // JSON holds UTF-8 only
        for (const tally_field &f : tally_fields)
            row[f.name] = r.tally.*f.count;
        row["mean_lifetime"] = mean_lifetime(r.tally);
        row["harm_per_minute"] = per_minute(r.tally.harm);
        row["seconds_to_100"] = seconds_to_100(r.tally);
        row["kills_per_minute"] = per_minute(r.tally.kills);
        if (r.slot >= 0) {
            row["slot"] = r.slot;
            slots.push_back(row);
        } else if (r.gene >= 0) {
            row["gene"] = r.gene;
            genes.push_back(row);
        } else {
            row["rank"] = r.rank;
            pilots.push_back(row);
        }
    }
    out["slots"] = slots;
    out["pilots"] = pilots;
    if (options.genes)
        out["genes"] = genes;
    return out;
}

int parse_options(int argc, char **argv)
{
    option_end end;
    for (int i = 1; i < argc; i++) {
        std::string a = argv[i];
        long long v = 0;
        if (end.ends_here(argv[i]))
            continue;
        const bool operand = !end.is_option(argv[i]);
        auto value = [&](long long low, long long high) { return option_number(argc, argv, i, low, high, v); };
        if (operand) {
            pilot_source p{a, preset_named(a), ""};
            if (p.preset < 0 && !read_script_file(a, p.text))
                return usage((printable_name(a) + " is neither a preset nor a readable file").c_str());
            options.pilots.push_back(p);
        } else if (a == "--ticks") {
            if (!value(1, 1000000000))
                return usage("--ticks needs a number of ticks from 1");
            options.ticks = static_cast<long>(v);
        } else if (a == "--seed") {
            if (!value(0, INT64_MAX))
                return usage("--seed needs a number from 0");
            options.seed = static_cast<std::uint64_t>(v);
        } else if (a == "--seeds") {
            if (!value(1, 100000))
                return usage("--seeds needs a number of arenas from 1");
            options.seeds = static_cast<long>(v);
        } else if (a == "--jobs") {
            if (!value(0, 1024))
                return usage("--jobs needs a number from 0 (one per processor)");
            options.jobs = static_cast<long>(v);
        } else if (a == "--invisible") {
            options.invisible = -1;
        } else if (a == "--invulnerable") {
            options.invulnerable = -1;
        } else if (a == "--player") {
            std::string name;
            if (!option_text(argc, argv, i, name))
                return usage("--player needs sit, cruise, circle, flee, fight or all");
            if (!add_player_behaviours(name, options.behaviours))
                return usage(("--player needs sit, cruise, circle, flee, fight or all, not " + name).c_str());
        } else if (a == "--record") {
            if (!option_text(argc, argv, i, options.record_dir) || options.record_dir.empty())
                return usage("--record needs a directory");
        } else if (a == "--csv") {
            options.csv = -1;
        } else if (a == "--json") {
            options.json = -1;
        } else if (a == "--quiet") {
            options.quiet = -1;
        } else if (a == "--genes") {
            options.genes = -1;
        } else {
            return usage(("unknown option " + printable_name(a)).c_str());
        }
    }
    if (options.pilots.empty())
        return usage("name at least one pilot");
    if (options.pilots.size() > GENE_SLOTS)
        return usage("at most 16 pilots: there are 16 gene slots");
    if (options.csv && options.json)
        return usage("--csv or --json, not both");
    if (options.behaviours.empty())
        options.behaviours.push_back(PLAYER_SIT);
    if (!options.record_dir.empty()) {
        struct stat info;
        if (mkdir(options.record_dir.c_str(), 0777) != 0 && errno != EEXIST) {
            std::fprintf(stderr, "voidrake-arena: cannot make %s: %s\n",
                         printable_name(options.record_dir).c_str(), std::strerror(errno));
            return 2;
        }
        if (stat(options.record_dir.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
            std::fprintf(stderr, "voidrake-arena: %s is not a directory\n",
                         printable_name(options.record_dir).c_str());
            return 2;
        }
    }
    // The progress line only where someone watches it.
    if (!isatty(STDERR_FILENO))
        options.quiet = -1;
    return 0;
}

}  // namespace

int main(int argc, char **argv)
{
    check_output_at_exit("voidrake-arena");
    int answered = answer_help_or_version(argc, argv, "voidrake-arena", usage_text);
    if (answered >= 0)
        return answered;
    if (int status = parse_options(argc, argv))
        return status;
    catch_stop_signals();
    if (!headless_start(nullptr))
        return 2;
    check_output_at_exit("voidrake-arena");   // before Allegro's exit handler
    pilot_pools = parse_pilots("voidrake-arena", options.pilots);
    if (pilot_pools.empty())
        return 2;
    std::vector<std::vector<table_row>> tables;
    int ok = -1;
    for (int b : options.behaviours) {
        options.behaviour = b;
        arena_result total;
        if (!(ok = run_all(total)))
            break;
        tables.push_back(make_rows(total));
    }
    pilot_pools.clear();
    headless_stop();
    if (int number = stop_signal_number()) {
        std::fprintf(stderr, "voidrake-arena: stopped by signal %d; no table for unfinished arenas\n",
                     number);
        return 128 + number;
    }
    if (!ok)
        return 1;
    // One table per behaviour; JSON gives an array of them when there are several.
    nlohmann::json all = nlohmann::json::array();
    for (std::size_t i = 0; i < tables.size(); i++) {
        options.behaviour = options.behaviours[i];
        if (options.json)
            all.push_back(json_table(tables[i]));
        else if (options.csv)
            print_csv(tables[i], i == 0);
        else
            print_text(tables[i], i == 0);
    }
    if (options.json)
        std::printf("%s\n", (all.size() == 1 ? all[0] : all).dump(2).c_str());
    return 0;
}
END_OF_MAIN()
