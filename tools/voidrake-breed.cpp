// voidrake-breed: pilot scripts bred by a genetic search, in arena games
// against a field of opponents.
//
//   voidrake-breed --out DIR [options] (--from-scratch | START...)
//   voidrake-breed --resume DIR [--jobs J] [--generations G] [--minutes M]
//
// A START is a preset ("Novice", "Pilot", "Master", "Guru") or a script
// file; --from-scratch starts from genes with no rules at all. Each
// generation every candidate shares arenas with every opponent of
// --against (by default the four presets and the hand-written pilots of
// tests/pilots/): eight gene slots each, both ways round, for each player
// behaviour of --player (default sit and fight) on the generation's own
// seeds. Its fitness is the harm its ships did to the player's ship (shots
// and bumps, as the league counts harm) per minute of those games, and
// candidates are ranked by it (ties: more games
// in which it out-harmed the opponent, then fewer rules, then the earlier
// candidate).
//
// The class rule of the league holds throughout: Shields are capped at the
// highest Shields of the four presets, in candidates and opponents alike
// (--open lifts it).
//
// Each generation keeps its best two unchanged; the rest are children of
// parents chosen by tournaments of three, a crossover of two in three
// cases out of ten, always mutated. All choices come from the breeder's own
// generator, seeded by --seed; each game is a world of its own, a pure
// function of its pilots and seed, played in one of --jobs threads, so
// --jobs changes nothing but the time.
//
// In --out DIR: best-GEN.BRN for every generation and best.BRN (the best of
// the last), log.csv (generation, best, mean and worst fitness, the share
// of its games the best out-harmed its opponent in, the rules in the best,
// and the seconds of play simulated), times.csv (the wall-clock seconds of
// each generation, kept apart so that log.csv is the same on every run),
// curve.svg (the learning curve) and state (what --resume needs; it is
// written after every generation and when the run is stopped). At the end
// voidrake-league (beside this program) rates the best against the
// opponents on fresh seeds, which no fitness game used, with its default
// player behaviours; its table is printed and kept in league.txt, and the
// opponents' scripts are copied beside it.
#include <sched.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fstream>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "core/datafile_ids.h"
#include "core/game_data.h"
#include "pilots/gene.h"
#include "pilots/script_parser.h"
#include "shell/autopilot.h"
#include "shell/headless.h"
#include "shell/pilot_dialog.h"
#include "shell/stop_requests.h"
#include "tools/arena_game.h"
#include "tools/breed/genome.h"
#include "tools/breed/run_state.h"
#include "tools/command_line.h"
#include "tools/pilot_options.h"
#include "world/controls.h"
#include "world/game_state.h"

namespace {

const char tool[] = "voidrake-breed";

// ---- Options -----------------------------------------------------------------

breed_options options;

const char usage_text[] =
    "usage: voidrake-breed --out DIR [--from-scratch | START...] [--against PILOT]...\n"
    "                      [--player B]... [--open] [--seed S] [--jobs J]\n"
    "                      [--generations G] [--minutes M] [--population N] [--rules N]\n"
    "                      [--genes N] [--ticks T] [--seeds N] [--final-seeds N]\n"
    "                      [--final-ticks T] [--quiet]\n"
    "       voidrake-breed --resume DIR [--jobs J] [--generations G] [--minutes M] [--quiet]\n"
    "Breeds pilot scripts that harm the player's ship most in arenas shared with the\n"
    "opponents (default: Novice Pilot Master Guru and tests/pilots/*.BRN).\n";

int usage(const std::string &problem) { return bad_usage(tool, usage_text, problem.c_str()); }

// ---- Pilots -----------------------------------------------------------------

bool read_pilot(const std::string &name, pilot_source &p)
{
    p = pilot_source{name, preset_named(name), ""};
    return p.preset >= 0 || read_script_file(name, p.text);
}

// The name a pilot goes by in the tables: a file's last part.
std::string short_name(const std::string &name)
{
    std::size_t slash = name.find_last_of('/');
    return slash == std::string::npos ? name : name.substr(slash + 1);
}

// tests/pilots beside the current directory, else the one of the source
// tree this tool was built from.
std::string benchmark_directory()
{
    struct stat st;
    if (stat("tests/pilots", &st) == 0 && S_ISDIR(st.st_mode))
        return "tests/pilots";
#ifdef VOIDRAKE_SOURCE_DIR
    std::string built = std::string(VOIDRAKE_SOURCE_DIR) + "/tests/pilots";
    if (stat(built.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
        return built;
#endif
    return "";
}

std::vector<std::string> default_field()
{
    std::vector<std::string> names;
    for (int p = 0; p < 4; p++)
        names.push_back(preset_pilot_name(p));
    std::string dir = benchmark_directory();
    std::vector<std::string> files;
    if (DIR *d = dir.empty() ? nullptr : opendir(dir.c_str())) {
        while (dirent *e = readdir(d)) {
            std::string n = e->d_name;
            if (n.size() > 4 && n.compare(n.size() - 4, 4, ".BRN") == 0)
                files.push_back(dir + "/" + n);
        }
        closedir(d);
    }
    std::sort(files.begin(), files.end());
    names.insert(names.end(), files.begin(), files.end());
    return names;
}

std::string preset_text(int preset)
{
    int object = DAT_PRESET_SCRIPT + preset;
    return std::string(static_cast<const char *>(data_object(object)),
                       static_cast<std::size_t>(data_size(object)));
}

std::string text_of(const pilot_source &p) { return p.preset >= 0 ? preset_text(p.preset) : p.text; }

// ---- Games ---------------------------------------------------------------------

// Two pilots in one arena: a flies the even slots, b the odd ones.
struct game_task {
    int a, b;   // indexes into the pools of the games being run
    std::uint64_t seed;
    int behaviour;
    long ticks;
};

// Harm as the league counts it: what shots and bumps did to the player's ship.
struct game_outcome {
    long harm_a = 0, harm_b = 0;
};

std::vector<const gene_pool *> game_pools;

// Every game is a world of its own, starting from the carried counters of
// program start and with the player's controls let go, so that its outcome
// is a function of its task alone, whatever ran before it in the process.
bool play(const game_task &t, game_outcome &o)
{
    arena_setup setup;
    for (int k = 0; k < GENE_SLOTS; k++)
        setup.slot_pool[k] = game_pools[static_cast<std::size_t>(k % 2 ? t.b : t.a)];
    setup.ticks = t.ticks;
    setup.behaviour = t.behaviour;
    arena_result r;
    if (!run_arena(setup, t.seed, r, nullptr, nullptr))
        return false;
    o = game_outcome();
    for (int k = 0; k < GENE_SLOTS; k++)
        (k % 2 ? o.harm_b : o.harm_a) += r.slots[k].harm + r.slots[k].rams;
    return true;
}

bool progress_on_terminal() { return !options.quiet && isatty(STDERR_FILENO); }

void show_games(const std::string &label, std::size_t done, std::size_t total)
{
    static time_t last = 0;
    time_t now = time(nullptr);
    if (!progress_on_terminal() || (now == last && done < total))
        return;
    last = now;
    std::fprintf(stderr, "\r%s: games %zu/%zu   ", label.c_str(), done, total);
    std::fflush(stderr);
}

long job_count()
{
    if (options.jobs > 0)
        return options.jobs;
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) == 0)
        return std::max(1, CPU_COUNT(&set));
    return std::max(1L, sysconf(_SC_NPROCESSORS_ONLN));
}

// Plays every task, `--jobs` at a time in threads of this process, each
// game a world of its own; false when stopped by a signal or when a game
// could not begin (said on stderr). Which thread plays a game changes
// nothing: its outcome is a function of its task.
bool run_games(const std::vector<game_task> &tasks, std::vector<game_outcome> &outcomes,
               const std::string &label)
{
    outcomes.assign(tasks.size(), game_outcome());
    std::size_t jobs = static_cast<std::size_t>(
        std::min<long>(job_count(), std::max<long>(1, static_cast<long>(tasks.size()))));
    std::atomic<std::size_t> next{0}, done{0};
    std::atomic<bool> failed{false};
    std::mutex lock;
    std::condition_variable finished;
    auto work = [&]() {
        for (;;) {
            if (stop_signal_number() || failed)
                return;
            std::size_t i = next++;
            if (i >= tasks.size())
                return;
            if (!play(tasks[i], outcomes[i]))
                failed = true;
            done++;
            std::lock_guard<std::mutex> hold(lock);
            finished.notify_one();
        }
    };
    std::vector<std::thread> threads;
    for (std::size_t k = 0; k < jobs; k++)
        threads.emplace_back(work);
    {
        // The main flow shows the progress and hears a stop signal, whose
        // handler only leaves word; the games in flight end within a game.
        std::unique_lock<std::mutex> hold(lock);
        while (done < tasks.size() && !failed && !stop_signal_number()) {
            finished.wait_for(hold, std::chrono::milliseconds(200));
            show_games(label, done, tasks.size());
        }
    }
    for (std::thread &t : threads)
        t.join();
    if (stop_signal_number())
        return false;
    if (failed) {
        std::fprintf(stderr, "%s: a game could not begin\n", tool);
        return false;
    }
    show_games(label, done, tasks.size());
    return true;
}

// ---- Seeds ----------------------------------------------------------------------

std::uint64_t mix(std::uint64_t x)
{
    breed_random r{x};
    return r.next();
}

// Fitness games draw their seeds from 2^62 .. 2^63 - 1; the final league
// takes a run of seeds from 2^61 up (the league's seeds stay below 2^62),
// so its seeds are fresh.
const std::uint64_t FITNESS_SEEDS = 1ull << 62, FINAL_SEEDS = 1ull << 61;

std::uint64_t fitness_seed(long generation, long k)
{
    std::uint64_t drawn = mix(mix(options.seed) ^ (static_cast<std::uint64_t>(generation) << 24) ^
                              static_cast<std::uint64_t>(k));
    return FITNESS_SEEDS | (drawn & (FITNESS_SEEDS - 1));
}

std::uint64_t final_seed_base()
{
    return FINAL_SEEDS | (mix(options.seed ^ 0x5EED5EED5EEDull) & ((FINAL_SEEDS >> 1) - 1));
}

// ---- The run's state -------------------------------------------------------------

breed_state state;

// The opponents, their pools and the class rule.
std::vector<pilot_source> field;
std::vector<std::unique_ptr<gene_pool>> field_pools;
genome_limits limits;

std::string csv_row(const log_row &r)
{
    char line[256];
    std::snprintf(line, sizeof line, "%ld,%.1f,%.1f,%.1f,%.3f,%d,%.0f", r.generation, r.best, r.mean,
                  r.worst, r.best_out_harmed, r.rules, r.game_seconds);
    return line;
}

bool write_file(const std::string &path, const std::string &text)
{
    std::string partial = path + ".partial";
    {
        std::ofstream out(partial, std::ios::binary | std::ios::trunc);
        out << text;
        out.flush();
        if (!out) {
            std::fprintf(stderr, "%s: cannot write %s\n", tool, partial.c_str());
            return false;
        }
    }
    if (std::rename(partial.c_str(), path.c_str()) != 0) {
        std::fprintf(stderr, "%s: cannot write %s: %s\n", tool, path.c_str(), std::strerror(errno));
        return false;
    }
    return true;
}

std::string path_in(const std::string &name) { return options.out + "/" + name; }

bool save_state() { return write_file(path_in("state"), state_text(options, field, state)); }

// ---- Outputs --------------------------------------------------------------------

std::string log_csv()
{
    std::string out = "generation,best,mean,worst,best_out_harmed,rules,game_seconds\n";
    for (const log_row &r : state.rows)
        out += csv_row(r) + "\n";
    return out;
}

std::string times_csv()
{
    std::string out = "generation,seconds\n";
    for (const log_row &r : state.rows) {
        char line[64];
        std::snprintf(line, sizeof line, "%ld,%.2f\n", r.generation, r.wall_seconds);
        out += line;
    }
    return out;
}

// A round step for about `parts` marks up to `high`: 1, 2 or 5 times a power of ten.
double round_step(double high, int parts)
{
    double raw = std::max(high / parts, 1e-9), power = 1;
    while (power * 10 <= raw)
        power *= 10;
    while (power > raw)
        power /= 10;
    for (double m : {1.0, 2.0, 5.0, 10.0})
        if (m * power >= raw)
            return m * power;
    return 10 * power;
}

// The learning curve: best and mean fitness by generation.
std::string curve_svg()
{
    const int width = 640, height = 360, left = 60, right = 20, top = 40, bottom = 44;
    double high = 1;
    for (const log_row &r : state.rows)
        high = std::max(high, r.best);
    double y_step = round_step(high, 5);
    high = std::ceil(high / y_step) * y_step;
    long last = state.rows.empty() ? 1 : std::max(1L, state.rows.back().generation);
    long x_step = std::max(1L, static_cast<long>(round_step(double(last), 6)));
    auto x = [&](double g) { return left + (width - left - right) * g / double(last); };
    auto y = [&](double v) { return height - bottom - (height - top - bottom) * v / high; };
    std::ostringstream o;
    o.setf(std::ios::fixed);
    o.precision(1);
    o << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << width << "\" height=\"" << height
      << "\" viewBox=\"0 0 " << width << " " << height << "\" font-family=\"sans-serif\" font-size=\"12\">\n";
    o << "<rect width=\"100%\" height=\"100%\" fill=\"white\"/>\n";
    o << "<text x=\"" << left << "\" y=\"18\">voidrake-breed: harm per minute to the player's ship, by generation "
         "(seed " << options.seed << ")</text>\n";
    for (double v = 0; v <= high + y_step / 2; v += y_step) {
        o << "<line x1=\"" << left << "\" y1=\"" << y(v) << "\" x2=\"" << width - right << "\" y2=\"" << y(v)
          << "\" stroke=\"" << (v == 0 ? "black" : "#dddddd") << "\"/>\n";
        o << "<text x=\"" << left - 6 << "\" y=\"" << y(v) + 4 << "\" text-anchor=\"end\">"
          << static_cast<long>(v) << "</text>\n";
    }
    for (long g = 0; g <= last; g += x_step)
        o << "<text x=\"" << x(double(g)) << "\" y=\"" << height - bottom + 16 << "\" text-anchor=\"middle\">" << g
          << "</text>\n";
    o << "<text x=\"" << x(double(last) / 2) << "\" y=\"" << height - 8 << "\" text-anchor=\"middle\">generation</text>\n";
    auto series = [&](double log_row::*field_of, const char *colour, const char *name, int column) {
        o << "<polyline fill=\"none\" stroke=\"" << colour << "\" stroke-width=\"2\" points=\"";
        for (const log_row &r : state.rows)
            o << x(double(r.generation)) << "," << y(r.*field_of) << " ";
        o << "\"/>\n";
        o << "<text x=\"" << left + 80 * column << "\" y=\"34\" fill=\"" << colour << "\">" << name << "</text>\n";
    };
    series(&log_row::best, "#c0392b", "best", 0);
    series(&log_row::mean, "#2471a3", "mean", 1);
    o << "</svg>\n";
    return o.str();
}

bool write_log()
{
    return write_file(path_in("log.csv"), log_csv()) && write_file(path_in("times.csv"), times_csv()) &&
           write_file(path_in("curve.svg"), curve_svg());
}

bool write_outputs(long generation, const genome &best)
{
    char name[32];
    std::snprintf(name, sizeof name, "best-%04ld.BRN", generation);
    std::string script = write_genome(best);
    return write_file(path_in(name), script) && write_file(path_in("best.BRN"), script) && write_log();
}

// ---- One generation ------------------------------------------------------------

double now_seconds()
{
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return double(t.tv_sec) + t.tv_nsec / 1e9;
}

// Parses a genome's script into a pool, the class rule applied already.
std::unique_ptr<gene_pool> pool_of(const genome &g)
{
    auto pool = std::make_unique<gene_pool>();
    std::string text = write_genome(g);
    if (!parse_script(pool.get(), text.data(), text.size()))
        return nullptr;
    return pool;
}

struct scored {
    double fitness = 0;     // harm per minute
    long out_harmed = 0;    // games in which it did more harm than the opponent
    long games = 0;
};

// The tasks of a set of pilot pairs: every behaviour, every seed, both ways
// round.
void add_pair_tasks(std::vector<game_task> &tasks, int a, int b, const std::vector<std::uint64_t> &seeds,
                    long ticks)
{
    for (int behaviour : options.behaviours)
        for (std::uint64_t seed : seeds) {
            tasks.push_back({a, b, seed, behaviour, ticks});
            tasks.push_back({b, a, seed, behaviour, ticks});
        }
}

void add_outcome(scored &s, const game_task &t, const game_outcome &o, int who)
{
    long mine = t.a == who ? o.harm_a : o.harm_b, theirs = t.a == who ? o.harm_b : o.harm_a;
    s.fitness += double(mine);
    s.out_harmed += mine > theirs;
    s.games++;
}

const int TICKS_PER_MINUTE = 3000;

bool evaluate(long generation, std::vector<scored> &scores)
{
    std::vector<std::unique_ptr<gene_pool>> candidates;
    game_pools.clear();
    for (const auto &p : field_pools)
        game_pools.push_back(p.get());
    int first = static_cast<int>(game_pools.size());
    for (const genome &g : state.population) {
        candidates.push_back(pool_of(g));
        if (!candidates.back()) {
            std::fprintf(stderr, "%s: a candidate's script was refused:\n%s", tool, write_genome(g).c_str());
            return false;
        }
        game_pools.push_back(candidates.back().get());
    }
    std::vector<std::uint64_t> seeds;
    for (long k = 0; k < options.seeds; k++)
        seeds.push_back(fitness_seed(generation, k));
    std::vector<game_task> tasks;
    for (std::size_t c = 0; c < state.population.size(); c++)
        for (int o = 0; o < first; o++)
            add_pair_tasks(tasks, first + static_cast<int>(c), o, seeds, options.ticks);
    std::vector<game_outcome> outcomes;
    std::string label = "generation " + std::to_string(generation);
    if (!run_games(tasks, outcomes, label))
        return false;
    scores.assign(state.population.size(), scored());
    for (std::size_t i = 0; i < tasks.size(); i++) {
        int c = std::max(tasks[i].a, tasks[i].b) - first;
        add_outcome(scores[static_cast<std::size_t>(c)], tasks[i], outcomes[i], first + c);
    }
    for (scored &s : scores)
        s.fitness = s.games ? s.fitness * TICKS_PER_MINUTE / (double(options.ticks) * s.games) : 0;
    return true;
}

std::vector<std::size_t> ranking(const std::vector<scored> &scores)
{
    std::vector<std::size_t> order(scores.size());
    for (std::size_t i = 0; i < order.size(); i++)
        order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        if (scores[a].fitness != scores[b].fitness)
            return scores[a].fitness > scores[b].fitness;
        if (scores[a].out_harmed != scores[b].out_harmed)
            return scores[a].out_harmed > scores[b].out_harmed;
        return rule_total(state.population[a]) < rule_total(state.population[b]);
    });
    return order;
}

const int ELITES = 2, TOURNAMENT = 3, CROSSOVER_PER_MILLE = 300;

std::vector<genome> next_population(const std::vector<std::size_t> &order)
{
    std::vector<std::size_t> rank_of(order.size());
    for (std::size_t r = 0; r < order.size(); r++)
        rank_of[order[r]] = r;
    breed_random &r = state.random;
    auto tournament = [&]() {
        std::size_t best = static_cast<std::size_t>(r.between(0, static_cast<int>(order.size()) - 1));
        for (int k = 1; k < TOURNAMENT; k++) {
            std::size_t other = static_cast<std::size_t>(r.between(0, static_cast<int>(order.size()) - 1));
            if (rank_of[other] < rank_of[best])
                best = other;
        }
        return best;
    };
    std::vector<genome> next;
    for (int e = 0; e < ELITES && e < static_cast<int>(order.size()); e++)
        next.push_back(state.population[order[static_cast<std::size_t>(e)]]);
    while (static_cast<long>(next.size()) < options.population) {
        const genome &a = state.population[tournament()];
        genome child = r.chance(CROSSOVER_PER_MILLE) ? crossover(a, state.population[tournament()], r, limits) : a;
        mutate(child, r, limits);
        next.push_back(child);
    }
    return next;
}

// The time the run has still to go, as "m:ss left": by the mean time of
// the generations so far when it stops at a generation, by the clock when
// it stops at a time; the first of the two.
std::string time_left()
{
    double left = -1;
    if (options.generations && state.generation > 0)
        left = state.elapsed / double(state.generation) * double(options.generations - state.generation);
    if (options.minutes) {
        double by_clock = std::max(0.0, options.minutes * 60 - state.elapsed);
        left = left < 0 ? by_clock : std::min(left, by_clock);
    }
    if (left < 0)
        return "";
    long seconds = static_cast<long>(left + 0.5);
    char text[32];
    std::snprintf(text, sizeof text, ", %ld:%02ld left", seconds / 60, seconds % 60);
    return text;
}

void show_generation(const log_row &row)
{
    if (options.quiet)
        return;
    std::fprintf(stderr, "%sgeneration %ld%s: best %.1f, mean %.1f, worst %.1f harm per minute; "
                 "best out-harmed %.0f%% of its games, %d rule%s; %.1f s%s\n",
                 progress_on_terminal() ? "\r" : "", row.generation,
                 options.generations ? ("/" + std::to_string(options.generations)).c_str() : "",
                 row.best, row.mean, row.worst, row.best_out_harmed * 100, row.rules, row.rules == 1 ? "" : "s",
                 row.wall_seconds, time_left().c_str());
}

// ---- The final league -------------------------------------------------------------

// voidrake-league beside this program, or empty.
std::string league_tool()
{
    char self[4096];
    ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0)
        return "";
    std::string path(self, static_cast<std::size_t>(n));
    path = path.substr(0, path.find_last_of('/') + 1) + "voidrake-league";
    return access(path.c_str(), X_OK) == 0 ? path : "";
}

// The league itself rates the best against the field on fresh seeds; its
// table is what it prints. False when it fails or a stop signal comes (the
// league is then stopped too).
bool league_of_tool(const std::string &league, std::string &table)
{
    std::vector<std::string> args = {league, "--seed", std::to_string(final_seed_base()), "--seeds",
                                     std::to_string(options.final_seeds), "--ticks",
                                     std::to_string(options.final_ticks), "--jobs", std::to_string(job_count())};
    if (options.open)
        args.push_back("--open");
    if (options.quiet)
        args.push_back("--quiet");
    // The league runs in the run's directory, on copies of the opponents'
    // scripts as the run read them, so that its table shows short names and
    // rates the pilots the fitness games flew.
    args.push_back("--");
    args.push_back("best.BRN");
    std::vector<std::string> taken = {"best.BRN"};
    for (const pilot_source &p : field) {
        if (p.preset >= 0) {
            args.push_back(p.name);
            continue;
        }
        std::string name = short_name(p.name);
        while (name.rfind("best", 0) == 0 || name == "state" ||
               std::find(taken.begin(), taken.end(), name) != taken.end())
            name = "vs-" + name;
        taken.push_back(name);
        if (!write_file(path_in(name), p.text))
            return false;
        args.push_back(name);
    }
    std::vector<char *> argv;
    for (std::string &a : args)
        argv.push_back(&a[0]);
    argv.push_back(nullptr);
    int fds[2];
    if (pipe(fds) != 0) {
        std::perror("voidrake-breed: pipe");
        return false;
    }
    std::fflush(stdout);
    std::fflush(stderr);
    pid_t pid = fork();
    if (pid < 0) {
        std::perror("voidrake-breed: fork");
        close(fds[0]);
        close(fds[1]);
        return false;
    }
    if (pid == 0) {
        release_stop_signals();
        if (chdir(options.out.c_str()) != 0)
            _exit(127);
        dup2(fds[1], STDOUT_FILENO);
        close(fds[0]);
        close(fds[1]);
        execv(argv[0], argv.data());
        std::perror("voidrake-breed: voidrake-league");
        _exit(127);
    }
    close(fds[1]);
    table.clear();
    bool stopped = false;
    for (;;) {
        pollfd waiting{fds[0], POLLIN, 0};
        if (poll(&waiting, 1, 1000) < 0 && errno != EINTR)
            break;
        if (stop_signal_number()) {
            kill(pid, SIGTERM);
            stopped = true;
            break;
        }
        if (!(waiting.revents & (POLLIN | POLLHUP)))
            continue;
        char chunk[4096];
        ssize_t got = read(fds[0], chunk, sizeof chunk);
        if (got <= 0)
            break;
        table.append(chunk, static_cast<std::size_t>(got));
    }
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (stopped || stop_signal_number())
        return false;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "%s: the final league failed\n", tool);
        return false;
    }
    return true;
}

bool final_league(std::string &table)
{
    std::string league = league_tool();
    if (league.empty()) {
        std::fprintf(stderr, "%s: voidrake-league is not beside this program: no final league\n", tool);
        return false;
    }
    return league_of_tool(league, table);
}

// ---- Setting up -------------------------------------------------------------------

int parse_options(int argc, char **argv)
{
    std::vector<std::string> against_names;
    bool resume_overrides_only = true;
    bool options_done = false;
    for (int i = 1; i < argc; i++) {
        std::string a = argv[i];
        long long v = 0;
        auto value = [&](long long low, long long high) { return option_number(argc, argv, i, low, high, v); };
        auto text = [&](std::string &to) { return option_text(argc, argv, i, to); };
        if (options_done || a.empty() || a[0] != '-') {
            pilot_source p;
            if (!read_pilot(a, p))
                return usage(a + " is neither a preset nor a readable file");
            options.starts.push_back(p);
            resume_overrides_only = false;
        } else if (a == "--") {
            options_done = true;
        } else if (a == "--jobs") {
            if (!value(0, 1024))
                return usage("--jobs needs a number from 0 (the processors this process may use)");
            options.jobs = static_cast<long>(v);
        } else if (a == "--generations") {
            if (!value(1, 1000000000))
                return usage("--generations needs a number from 1");
            options.generations = static_cast<long>(v);
        } else if (a == "--minutes") {
            std::string m;
            char *end = nullptr;
            if (!text(m) || (options.minutes = std::strtod(m.c_str(), &end), *end) || !(options.minutes > 0) ||
                options.minutes > 1e6)
                return usage("--minutes needs a number of minutes above 0");
        } else if (a == "--quiet") {
            options.quiet = true;
        } else if (a == "--resume") {
            if (!text(options.resume))
                return usage("--resume needs the directory of a run");
        } else {
            resume_overrides_only = false;
            if (a == "--from-scratch") {
                options.from_scratch = true;
            } else if (a == "--against") {
                std::string name;
                if (!text(name))
                    return usage("--against needs a preset or a script file");
                against_names.push_back(name);
            } else if (a == "--player") {
                std::string name;
                if (!text(name) || player_behaviour_named(name.c_str()) < 0)
                    return usage("--player needs sit, cruise, circle, flee or fight");
                options.behaviours.push_back(player_behaviour_named(name.c_str()));
            } else if (a == "--open") {
                options.open = true;
            } else if (a == "--seed") {
                if (!value(0, INT64_MAX))
                    return usage("--seed needs a number from 0");
                options.seed = static_cast<std::uint64_t>(v);
            } else if (a == "--out") {
                if (!text(options.out))
                    return usage("--out needs a directory");
            } else if (a == "--population") {
                if (!value(3, 100000))
                    return usage("--population needs a number from 3");
                options.population = static_cast<long>(v);
            } else if (a == "--rules") {
                if (!value(1, MAX_RULES))
                    return usage("--rules needs a number from 1 to 99");
                options.max_rules = static_cast<long>(v);
            } else if (a == "--genes") {
                if (!value(1, GENE_SLOTS))
                    return usage("--genes needs a number from 1 to 16");
                options.genes = static_cast<long>(v);
            } else if (a == "--ticks") {
                if (!value(1, 1000000000))
                    return usage("--ticks needs a number of ticks from 1");
                options.ticks = static_cast<long>(v);
            } else if (a == "--seeds") {
                if (!value(1, 100000))
                    return usage("--seeds needs a number from 1");
                options.seeds = static_cast<long>(v);
            } else if (a == "--final-seeds") {
                if (!value(0, 100000))
                    return usage("--final-seeds needs a number from 0 (no final league)");
                options.final_seeds = static_cast<long>(v);
            } else if (a == "--final-ticks") {
                if (!value(1, 1000000000))
                    return usage("--final-ticks needs a number of ticks from 1");
                options.final_ticks = static_cast<long>(v);
            } else {
                return usage("unknown option " + a);
            }
        }
    }
    if (!options.resume.empty()) {
        if (!resume_overrides_only)
            return usage("--resume takes the run's own options; only --jobs, --generations, --minutes "
                         "and --quiet may be given with it");
        options.out = options.resume;
        return 0;
    }
    if (options.out.empty())
        return usage("--out needs a directory for the run's files");
    if (options.from_scratch == !options.starts.empty())
        return usage("start --from-scratch or from pilots, one of the two");
    if (!options.generations && !options.minutes)
        return usage("say when to stop: --generations G or --minutes M");
    if (options.behaviours.empty())
        options.behaviours = {PLAYER_SIT, PLAYER_FIGHT};
    if (against_names.empty())
        against_names = default_field();
    for (const std::string &name : against_names) {
        pilot_source p;
        if (!read_pilot(name, p))
            return usage(name + " is neither a preset nor a readable file");
        field.push_back(p);
    }
    return 0;
}

// Parses the field, applies the class rule to it and fixes the limits.
bool prepare_field()
{
    long cap = preset_shields_cap();
    if (cap < 0)
        return false;
    limits.max_rules = static_cast<int>(options.max_rules);
    limits.max_shields = options.open ? INT32_MAX : static_cast<int>(cap);
    field_pools = parse_pilots(tool, field);
    if (field_pools.empty())
        return false;
    for (std::size_t i = 0; i < field_pools.size(); i++)
        if (!options.open && cap_shields(*field_pools[i], cap))
            std::fprintf(stderr, "%s: %s: Shields capped at %ld by the class rule\n", tool,
                         short_name(field[i].name).c_str(), cap);
    return true;
}

bool make_first_population()
{
    breed_random &r = state.random;
    r.state = mix(options.seed ^ 0xB5EEDull);
    std::vector<genome> starts;
    for (const pilot_source &p : options.starts) {
        genome g;
        std::string error;
        if (!read_genome(text_of(p), g, error)) {
            std::fprintf(stderr, "%s: %s: %s\n", tool, p.name.c_str(), error.c_str());
            return false;
        }
        if (clamp_genome(g, limits))
            std::fprintf(stderr, "%s: %s: held to the class rule and %d rules a gene\n", tool, p.name.c_str(),
                         limits.max_rules);
        starts.push_back(g);
    }
    for (long i = 0; i < options.population; i++) {
        genome g;
        if (options.from_scratch) {
            for (long k = 0; k < options.genes; k++)
                g.genes.push_back(random_empty_gene(r, limits));
        } else {
            g = starts[static_cast<std::size_t>(i) % starts.size()];
            if (i >= static_cast<long>(starts.size()))
                mutate(g, r, limits);
        }
        state.population.push_back(g);
    }
    state.best = state.population[0];
    return true;
}

bool make_directory(const std::string &dir)
{
    if (mkdir(dir.c_str(), 0777) == 0 || errno == EEXIST) {
        struct stat st;
        if (stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
            return true;
    }
    std::fprintf(stderr, "%s: %s cannot be made a directory: %s\n", tool, dir.c_str(), std::strerror(errno));
    return false;
}

// Checked between generations; the time is that of the generations done,
// over every run that resumed the search.
bool stopping()
{
    if (options.generations && state.generation >= options.generations)
        return true;
    return options.minutes && state.elapsed >= options.minutes * 60;
}

int stopped_by_signal()
{
    int number = stop_signal_number();
    if (progress_on_terminal())
        std::fputs("\n", stderr);
    save_state();
    std::fprintf(stderr, "%s: stopped by signal %d after %ld generations; go on with --resume %s\n", tool,
                 number, state.generation, options.out.c_str());
    return 128 + number;
}

}  // namespace

int main(int argc, char **argv)
{
    int answered = answer_help_or_version(argc, argv, tool, usage_text);
    if (answered >= 0)
        return answered;
    catch_stop_signals();
    // Bad arguments are refused before the game's data is loaded.
    if (int status = parse_options(argc, argv))
        return status;
    if (!headless_start(nullptr))
        return 2;
    int status = 0;
    // A resumed run writes its log again at once, from the state: the files
    // then match the state even when a stop came between the two.
    if (status == 0 && !options.resume.empty() && (!load_state(options.resume, options, field, state) || !write_log()))
        status = 2;
    if (status == 0 && !prepare_field())
        status = 2;
    if (status == 0 && options.resume.empty() && (!make_directory(options.out) || !make_first_population() ||
                                                  !save_state()))
        status = 2;
    if (status) {
        field_pools.clear();
        headless_stop();
        return status;
    }
    if (!options.quiet) {
        std::string names;
        for (const pilot_source &p : field)
            names += " " + short_name(p.name);
        std::fprintf(stderr, "%s: %s generation %ld, population %ld, against%s; fitness: harm per minute\n",
                     tool, options.resume.empty() ? "starting at" : "resuming after", state.generation,
                     options.population, names.c_str());
    }
    while (!stopping()) {
        double began = now_seconds();
        long generation = state.generation + 1;
        std::vector<scored> scores;
        if (!evaluate(generation, scores)) {
            if (stop_signal_number())
                return stopped_by_signal();
            return 1;
        }
        std::vector<std::size_t> order = ranking(scores);
        const scored &top = scores[order[0]];
        log_row row{};
        row.generation = generation;
        row.best = top.fitness;
        row.worst = scores[order.back()].fitness;
        for (const scored &s : scores)
            row.mean += s.fitness / double(scores.size());
        row.best_out_harmed = top.games ? double(top.out_harmed) / double(top.games) : 0;
        state.best = state.population[order[0]];
        row.rules = rule_total(state.best);
        row.game_seconds = double(top.games) * double(scores.size()) * double(options.ticks) / 50.0;
        state.population = next_population(order);
        row.wall_seconds = now_seconds() - began;
        state.elapsed += row.wall_seconds;
        state.rows.push_back(row);
        state.generation = generation;
        if (!write_outputs(generation, state.best) || !save_state())
            return 1;
        show_generation(row);
    }
    int result = 0;
    if (options.final_seeds > 0) {
        std::string table;
        if (final_league(table)) {
            if (progress_on_terminal())
                std::fputs("\n", stderr);
            std::fputs(table.c_str(), stdout);
            if (!write_file(path_in("league.txt"), table))
                result = 1;
        } else if (stop_signal_number()) {
            result = stopped_by_signal();
        } else {
            result = 1;
        }
    }
    field_pools.clear();
    headless_stop();
    return result;
}
END_OF_MAIN()
