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
#include "tools/league_rating.h"
#include "tools/pilot_options.h"
#include "world/events.h"
#include "world/game_state.h"
#include "world/player_ship.h"
#include "world/world.h"

namespace {

using json = nlohmann::ordered_json;   // keys in the order a reader expects

const char tool_name[] = "voidrake-league";

// ---- What one game records -------------------------------------------------

// What a pilot's ships died of.
// (A pilot's ship is destroyed by shots or by a planet; bumping into a ship
// harms the player's ship only.)
enum death_cause { DIED_TO_PLAYER, DIED_TO_RIVAL, DIED_TO_OWN_SIDE, DIED_ON_PLANET, DEATH_CAUSES };
const char *const death_cause_names[DEATH_CAUSES] = {"player", "rival", "own_side", "planet"};

// Harm over game time is kept in this many equal parts of a game.
enum { TIME_PARTS = 20 };

enum { TICKS_PER_MINUTE = 3000, TICKS_PER_SECOND = 50, PLAYER_LIFE = 100 };

// One pilot's side of one game: the sum of its eight slots and what the
// league adds.
struct side_record {
    slot_tally tally;
    long harm = 0;                   // shots and bumps on the player's ship
    long harm_in_time[TIME_PARTS] = {};
    long died_of[DEATH_CAUSES] = {};
    long player_ships = 0;           // player's ships destroyed, see league_watcher
    long rival_kills = 0;            // rival ships destroyed by this side's shots
    long rival_harm = 0;             // damage done to the rival's ships
};

struct game_record {
    side_record side[2];
};

// Every number of a side, in the order of the result line.
template <typename F>
void each_number(side_record &s, F f)
{
    for (const tally_field &field : tally_fields)
        f(s.tally.*field.count);
    f(s.harm);
    for (long &n : s.harm_in_time)
        f(n);
    for (long &n : s.died_of)
        f(n);
    f(s.player_ships);
    f(s.rival_kills);
    f(s.rival_harm);
}

std::string serialise(game_record r)
{
    std::ostringstream out;
    out << "game";
    for (side_record &s : r.side)
        each_number(s, [&out](long n) { out << ' ' << n; });
    return out.str();
}

bool deserialise(const std::string &line, game_record &r)
{
    std::istringstream in(line);
    std::string word;
    if (!(in >> word) || word != "game")
        return false;
    bool ok = true;
    for (side_record &s : r.side)
        each_number(s, [&](long &n) { ok = ok && static_cast<bool>(in >> n) && n >= 0; });
    std::string more;
    return ok && !(in >> more);
}

// ---- The league ------------------------------------------------------------

struct league_pilot {
    pilot_source source;
    pilot_source flown;        // the script as flown, the cap written in: what a recording holds
    bool capped = false;
    std::string fingerprint;   // of the genes flown, to tell shards of other pilots
};

struct league_setup {
    std::vector<league_pilot> pilots;
    long ticks = 20000;
    std::uint64_t seed = 1;
    long seeds = 16;
    std::vector<int> behaviours;
    bool open = false;
    long shields_cap = 0;
};

struct game_plan {
    int a, b;        // the pilots, by their number
    int behaviour;
    long seed;       // 0 .. seeds - 1
    int way;         // 0: slot k to a when k is even; 1: the other way round
};

long pair_count(const league_setup &l)
{
    long n = static_cast<long>(l.pilots.size());
    return n * (n - 1) / 2;
}

long game_count(const league_setup &l)
{
    return pair_count(l) * static_cast<long>(l.behaviours.size()) * l.seeds * 2;
}

game_plan plan_of(const league_setup &l, long index)
{
    game_plan g{};
    g.way = static_cast<int>(index % 2);
    index /= 2;
    g.seed = index % l.seeds;
    index /= l.seeds;
    long behaviours = static_cast<long>(l.behaviours.size());
    g.behaviour = l.behaviours[static_cast<std::size_t>(index % behaviours)];
    long pair = index / behaviours;
    int n = static_cast<int>(l.pilots.size());
    for (g.a = 0; pair >= n - 1 - g.a; g.a++)
        pair -= n - 1 - g.a;
    g.b = g.a + 1 + static_cast<int>(pair);
    return g;
}

int side_of_slot(int slot, int way) { return (slot % 2) ^ way; }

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

// ---- The scores ----------------------------------------------------------------

struct pilot_score {
    long games = 0;
    side_record sum;
    double rating = 0, low = 0, high = 0;
    int rank = 0;
};

struct league_report {
    std::vector<pilot_score> scores;   // by pilot number
    std::vector<int> order;            // pilot numbers, best first
    win_table won, met;                // won[i][j]: arenas i out-harmed j in, ties half
};

void add_side(side_record &to, side_record from)
{
    std::vector<long> values;
    each_number(from, [&values](long n) { values.push_back(n); });
    std::size_t i = 0;
    each_number(to, [&](long &n) { n += values[i++]; });
}

int anchor_of(const league_setup &l)
{
    for (std::size_t p = 0; p < l.pilots.size(); p++)
        if (l.pilots[p].source.preset == 0)
            return static_cast<int>(p);
    return -1;
}

enum { BOOTSTRAP_REPLICATES = 1000 };
const std::uint64_t BOOTSTRAP_SEED = 28;

league_report make_report(const league_setup &l, const std::vector<game_record> &games)
{
    std::size_t n = l.pilots.size();
    league_report r;
    r.scores.resize(n);
    r.won.assign(n, std::vector<double>(n, 0));
    r.met.assign(n, std::vector<double>(n, 0));
    std::vector<win_table> by_seed(static_cast<std::size_t>(l.seeds), r.won);
    for (std::size_t index = 0; index < games.size(); index++) {
        game_plan g = plan_of(l, static_cast<long>(index));
        const game_record &record = games[index];
        int pilot[2] = {g.a, g.b};
        for (int side = 0; side < 2; side++) {
            pilot_score &s = r.scores[static_cast<std::size_t>(pilot[side])];
            s.games++;
            add_side(s.sum, record.side[side]);
        }
        long ha = record.side[0].harm, hb = record.side[1].harm;
        double a_won = ha > hb ? 1 : ha == hb ? 0.5 : 0;
        std::size_t a = static_cast<std::size_t>(g.a), b = static_cast<std::size_t>(g.b);
        for (win_table *t : {&r.won, &by_seed[static_cast<std::size_t>(g.seed)]}) {
            (*t)[a][b] += a_won;
            (*t)[b][a] += 1 - a_won;
        }
        r.met[a][b] += 1;
        r.met[b][a] += 1;
    }
    int anchor = anchor_of(l);
    std::vector<rating_interval> ratings = rate_with_intervals(
        by_seed, anchor, anchor >= 0 ? 1000 : 1500, BOOTSTRAP_REPLICATES, BOOTSTRAP_SEED);
    for (std::size_t p = 0; p < n; p++) {
        r.scores[p].rating = ratings[p].rating;
        r.scores[p].low = ratings[p].low;
        r.scores[p].high = ratings[p].high;
        r.order.push_back(static_cast<int>(p));
    }
    std::stable_sort(r.order.begin(), r.order.end(), [&r](int x, int y) {
        return r.scores[static_cast<std::size_t>(x)].rating > r.scores[static_cast<std::size_t>(y)].rating;
    });
    for (std::size_t i = 0; i < n; i++)
        r.scores[static_cast<std::size_t>(r.order[i])].rank = static_cast<int>(i + 1);
    return r;
}

// Whether the pilot ranked at position i (from 0) shares interval with the next.
bool overlaps_next(const league_report &r, std::size_t i)
{
    if (i + 1 >= r.order.size())
        return false;
    const pilot_score &a = r.scores[static_cast<std::size_t>(r.order[i])];
    const pilot_score &b = r.scores[static_cast<std::size_t>(r.order[i + 1])];
    return overlap({a.rating, a.low, a.high}, {b.rating, b.low, b.high});
}

double minutes_of(const league_setup &l, const pilot_score &s)
{
    return double(s.games) * double(l.ticks) / TICKS_PER_MINUTE;
}

double per_minute(const league_setup &l, const pilot_score &s, long amount)
{
    double m = minutes_of(l, s);
    return m > 0 ? double(amount) / m : 0;
}

// Seconds until the harm adds up to 100; -1 for a pilot that did none.
double seconds_to_100(const league_setup &l, const pilot_score &s)
{
    return s.sum.harm ? 100.0 * double(s.games) * double(l.ticks) / TICKS_PER_SECOND / double(s.sum.harm)
                      : -1;
}

// Harm per minute in each part of the game, over all the pilot's games.
double harm_in_part(const league_setup &l, const pilot_score &s, int part)
{
    double part_minutes = double(s.games) * double(l.ticks) / TIME_PARTS / TICKS_PER_MINUTE;
    return part_minutes > 0 ? double(s.sum.harm_in_time[part]) / part_minutes : 0;
}

double out_harmed(const league_report &r, std::size_t i, std::size_t j)
{
    return r.met[i][j] > 0 ? r.won[i][j] / r.met[i][j] : 0;
}

std::string behaviour_list(const league_setup &l)
{
    std::string out;
    for (int b : l.behaviours)
        out += (out.empty() ? "" : ", ") + std::string(player_behaviour_name(b));
    return out;
}

std::string class_rule_line(const league_setup &l)
{
    if (l.open)
        return "Open class: Shields as the scripts give them.";
    bool any = false;
    for (const league_pilot &p : l.pilots)
        any = any || p.capped;
    return "Class rule: Shields at most " + std::to_string(l.shields_cap) +
           ", the highest of the presets" + (any ? "; * marks a capped pilot." : "; no pilot was capped.");
}

// A pilot's name in its printable form, marked when capped; cut to at most
// `width` bytes between characters.
std::string shown_name(const league_pilot &p, std::size_t width = std::string::npos)
{
    std::string name = printable_name(p.source.name) + (p.capped ? "*" : "");
    return name.substr(0, printable_prefix(name, width));
}

std::string plain_name(const league_pilot &p, std::size_t width = std::string::npos)
{
    std::string name = printable_name(p.source.name);
    return name.substr(0, printable_prefix(name, width));
}

// ---- Text --------------------------------------------------------------------------

void print_text(const league_setup &l, const league_report &r)
{
    std::printf("League of %zu pilots: %ld games of %ld ticks (%ld pairs, seeds %llu..%llu, player %s, "
                "both ways round)\n",
                l.pilots.size(), game_count(l), l.ticks, pair_count(l),
                static_cast<unsigned long long>(l.seed),
                static_cast<unsigned long long>(l.seed + static_cast<std::uint64_t>(l.seeds) - 1),
                behaviour_list(l).c_str());
    std::printf("%s\n", class_rule_line(l).c_str());
    std::printf("Ratings: Bradley-Terry on who out-harmed whom, %s; 95%% intervals by bootstrap over "
                "the seeds.\n\n",
                anchor_of(l) >= 0 ? "Novice at 1000" : "mean 1500");
    std::printf("%4s  %-14s %6s %13s %-8s %6s %8s %7s %8s %7s %7s %8s %8s\n", "rank", "pilot", "rating",
                "95%_interval", "vs_next", "games", "harm/min", "to_100s", "lost/min", "players",
                "rivals", "treasure", "traded$");
    for (std::size_t i = 0; i < r.order.size(); i++) {
        std::size_t p = static_cast<std::size_t>(r.order[i]);
        const pilot_score &s = r.scores[p];
        char interval[32], to_100[16] = "never";
        std::snprintf(interval, sizeof interval, "%.0f..%.0f", s.low, s.high);
        if (s.sum.harm)
            std::snprintf(to_100, sizeof to_100, "%.0f", seconds_to_100(l, s));
        const char *next = i + 1 == r.order.size() ? "" : overlaps_next(r, i) ? "overlap" : "apart";
        std::printf("%4d  %-14s %6.0f %13s %-8s %6ld %8.1f %7s %8.2f %7ld %7ld %8ld %8ld\n", s.rank,
                    shown_name(l.pilots[p], 14).c_str(), s.rating, interval, next, s.games,
                    per_minute(l, s, s.sum.harm), to_100, per_minute(l, s, s.sum.tally.lost),
                    s.sum.player_ships, s.sum.rival_kills, s.sum.tally.treasure,
                    s.sum.tally.trade_income);
    }
    std::printf("\nHow often the row's pilot out-harmed the column's in their shared arenas (a tie "
                "counts half):\n%-14s", "");
    for (int q : r.order)
        std::printf(" %8s", plain_name(l.pilots[static_cast<std::size_t>(q)], 8).c_str());
    std::printf("\n");
    for (int p : r.order) {
        std::printf("%-14s", plain_name(l.pilots[static_cast<std::size_t>(p)], 14).c_str());
        for (int q : r.order) {
            if (p == q)
                std::printf(" %8s", "-");
            else
                std::printf(" %8.2f", out_harmed(r, static_cast<std::size_t>(p), static_cast<std::size_t>(q)));
        }
        std::printf("\n");
    }
    std::printf("\nShips lost per minute, by what destroyed them:\n%-14s %8s", "", "all");
    for (const char *name : death_cause_names)
        std::printf(" %8s", name);
    std::printf("\n");
    for (int p : r.order) {
        const pilot_score &s = r.scores[static_cast<std::size_t>(p)];
        std::printf("%-14s %8.2f", plain_name(l.pilots[static_cast<std::size_t>(p)], 14).c_str(),
                    per_minute(l, s, s.sum.tally.lost));
        for (long n : s.sum.died_of)
            std::printf(" %8.2f", per_minute(l, s, n));
        std::printf("\n");
    }
}

// ---- CSV -----------------------------------------------------------------------------

std::string csv_text(std::string text)
{
    std::string out = "\"";
    for (char c : text)
        out += c == '"' ? std::string("\"\"") : std::string(1, c);
    return out + "\"";
}

void print_csv(const league_setup &l, const league_report &r)
{
    std::printf("rank,pilot,capped,rating,low,high,overlaps_next,games,harm,harm_per_minute,"
                "seconds_to_100,lost,lost_per_minute");
    for (const char *name : death_cause_names)
        std::printf(",lost_to_%s", name);
    std::printf(",player_ships_destroyed,rival_ships_destroyed,rival_harm,treasure,trade_income");
    for (int q : r.order)
        std::printf(",%s", csv_text("out_harmed " + plain_name(l.pilots[static_cast<std::size_t>(q)])).c_str());
    std::printf("\n");
    for (std::size_t i = 0; i < r.order.size(); i++) {
        std::size_t p = static_cast<std::size_t>(r.order[i]);
        const pilot_score &s = r.scores[p];
        std::printf("%d,%s,%d,%.1f,%.1f,%.1f,%d,%ld,%ld,%.2f,%.1f,%ld,%.3f", s.rank,
                    csv_text(plain_name(l.pilots[p])).c_str(), l.pilots[p].capped ? 1 : 0, s.rating,
                    s.low, s.high, overlaps_next(r, i) ? 1 : 0, s.games, s.sum.harm,
                    per_minute(l, s, s.sum.harm), seconds_to_100(l, s), s.sum.tally.lost,
                    per_minute(l, s, s.sum.tally.lost));
        for (long n : s.sum.died_of)
            std::printf(",%ld", n);
        std::printf(",%ld,%ld,%ld,%ld,%ld", s.sum.player_ships, s.sum.rival_kills, s.sum.rival_harm,
                    s.sum.tally.treasure, s.sum.tally.trade_income);
        for (int q : r.order) {
            if (static_cast<std::size_t>(q) == p)
                std::printf(",");
            else
                std::printf(",%.3f", out_harmed(r, p, static_cast<std::size_t>(q)));
        }
        std::printf("\n");
    }
}

// ---- JSON ------------------------------------------------------------------------------

// File names need not be UTF-8; JSON text must be, so odd bytes are replaced.
std::string dump(const json &object)
{
    return object.dump(2, ' ', false, json::error_handler_t::replace);
}

json setup_json(const league_setup &l)
{
    json pilots = json::array();
    for (const league_pilot &p : l.pilots)
        pilots.push_back({{"name", p.source.name}, {"capped", p.capped}, {"fingerprint", p.fingerprint}});
    json behaviours = json::array();
    for (int b : l.behaviours)
        behaviours.push_back(player_behaviour_name(b));
    return {{"pilots", pilots}, {"ticks", l.ticks}, {"seed", l.seed}, {"seeds", l.seeds},
            {"player", behaviours}, {"open", l.open}, {"shields_cap", l.shields_cap}};
}

json report_json(const league_setup &l, const league_report &r)
{
    json out;
    out["games"] = game_count(l);
    out["ticks"] = l.ticks;
    out["seed"] = l.seed;
    out["seeds"] = l.seeds;
    json behaviours = json::array();
    for (int b : l.behaviours)
        behaviours.push_back(player_behaviour_name(b));
    out["player"] = behaviours;
    out["class_rule"] = {{"open", l.open}, {"shields_cap", l.open ? json(nullptr) : json(l.shields_cap)}};
    out["rating_anchor"] = anchor_of(l) >= 0 ? "Novice at 1000" : "mean 1500";
    json pilots = json::array();
    for (std::size_t i = 0; i < r.order.size(); i++) {
        std::size_t p = static_cast<std::size_t>(r.order[i]);
        const pilot_score &s = r.scores[p];
        json died = json::object();
        for (int c = 0; c < DEATH_CAUSES; c++)
            died[death_cause_names[c]] = s.sum.died_of[c];
        json in_time = json::array();
        for (int part = 0; part < TIME_PARTS; part++)
            in_time.push_back(harm_in_part(l, s, part));
        json versus = json::object();
        for (int q : r.order)
            if (static_cast<std::size_t>(q) != p)
                versus[l.pilots[static_cast<std::size_t>(q)].source.name] =
                    out_harmed(r, p, static_cast<std::size_t>(q));
        pilots.push_back({{"rank", s.rank},
                          {"pilot", l.pilots[p].source.name},
                          {"capped", l.pilots[p].capped},
                          {"rating", s.rating},
                          {"low", s.low},
                          {"high", s.high},
                          {"overlaps_next", overlaps_next(r, i)},
                          {"games", s.games},
                          {"harm", s.sum.harm},
                          {"harm_per_minute", per_minute(l, s, s.sum.harm)},
                          {"seconds_to_100", seconds_to_100(l, s)},
                          {"lost", s.sum.tally.lost},
                          {"lost_per_minute", per_minute(l, s, s.sum.tally.lost)},
                          {"lost_to", died},
                          {"player_ships_destroyed", s.sum.player_ships},
                          {"rival_ships_destroyed", s.sum.rival_kills},
                          {"rival_harm", s.sum.rival_harm},
                          {"treasure", s.sum.tally.treasure},
                          {"trade_income", s.sum.tally.trade_income},
                          {"harm_per_minute_in_time", in_time},
                          {"out_harmed", versus}});
    }
    out["pilots"] = pilots;
    return out;
}

// ---- HTML --------------------------------------------------------------------------------

std::string escaped(const std::string &text)
{
    std::string out;
    for (unsigned char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&#39;"; break;
        default:
            // Names come here in their printable form, whole UTF-8; control
            // characters are not allowed in XML.
            if (c < 0x20 || c == 0x7f)
                out += "?";
            else
                out += static_cast<char>(c);
        }
    }
    return out;
}

std::string number(double v, int decimals = 1)
{
    char text[40];
    std::snprintf(text, sizeof text, "%.*f", decimals, v);
    return text;
}

const char *const pilot_colours[] = {"#d62728", "#1f77b4", "#2ca02c", "#ff7f0e",
                                     "#9467bd", "#8c564b", "#e377c2", "#17becf"};
const char *const cause_colours[DEATH_CAUSES] = {"#d62728", "#1f77b4", "#ff7f0e", "#2ca02c"};

const char *colour_of(std::size_t rank_position)
{
    return pilot_colours[rank_position % (sizeof pilot_colours / sizeof *pilot_colours)];
}

std::string svg_open(const char *id, int width, int height, const std::string &title)
{
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" id=\"" + std::string(id) + "\" width=\"" +
           std::to_string(width) + "\" height=\"" + std::to_string(height) + "\" viewBox=\"0 0 " +
           std::to_string(width) + " " + std::to_string(height) +
           "\" font-family=\"sans-serif\" font-size=\"12\">\n<title>" + escaped(title) +
           "</title>\n<rect width=\"100%\" height=\"100%\" fill=\"#ffffff\"/>\n";
}

std::string text_at(double x, double y, const std::string &text, const char *anchor = "start",
                    const char *extra = "")
{
    return "<text x=\"" + number(x) + "\" y=\"" + number(y) + "\" text-anchor=\"" + anchor + "\"" +
           extra + ">" + escaped(text) + "</text>\n";
}

std::string line_at(double x1, double y1, double x2, double y2, const char *colour, double width = 1)
{
    return "<line x1=\"" + number(x1) + "\" y1=\"" + number(y1) + "\" x2=\"" + number(x2) + "\" y2=\"" +
           number(y2) + "\" stroke=\"" + colour + "\" stroke-width=\"" + number(width) + "\"/>\n";
}

std::string rect_at(double x, double y, double w, double h, const std::string &fill)
{
    return "<rect x=\"" + number(x) + "\" y=\"" + number(y) + "\" width=\"" + number(w) + "\" height=\"" +
           number(h) + "\" fill=\"" + fill + "\"/>\n";
}

// A step of 1, 2 or 5 times a power of ten that cuts the span into about
// `parts` parts.
double nice_step(double span, int parts)
{
    if (span <= 0)
        return 1;
    double raw = span / parts;
    double power = std::pow(10, std::floor(std::log10(raw)));
    for (double m : {1.0, 2.0, 5.0})
        if (raw <= m * power)
            return m * power;
    return 10 * power;
}

std::string ratings_svg(const league_setup &l, const league_report &r)
{
    const int left = 130, right = 30, top = 30, row = 28;
    int n = static_cast<int>(r.order.size());
    int width = 640, height = top + n * row + 40;
    double lo = 1e300, hi = -1e300;
    for (const pilot_score &s : r.scores) {
        lo = std::min(lo, s.low);
        hi = std::max(hi, s.high);
    }
    double step = nice_step(hi - lo, 6);
    lo = std::floor(lo / step) * step - step;
    hi = std::ceil(hi / step) * step + step;
    auto x_of = [&](double v) { return left + (v - lo) / (hi - lo) * (width - left - right); };
    std::string out = svg_open("ratings", width, height, "Ratings with their 95% intervals");
    out += text_at(left, 18, "Rating with its 95% interval", "start", " font-weight=\"bold\"");
    double axis_y = top + n * row + 5;
    out += line_at(left, axis_y, width - right, axis_y, "#000000");
    for (double v = lo; v <= hi + step / 2; v += step) {
        out += line_at(x_of(v), top - 5, x_of(v), axis_y, "#dddddd");
        out += text_at(x_of(v), axis_y + 16, number(v, 0), "middle");
    }
    for (int i = 0; i < n; i++) {
        std::size_t p = static_cast<std::size_t>(r.order[static_cast<std::size_t>(i)]);
        const pilot_score &s = r.scores[p];
        double y = top + i * row + row / 2.0;
        const char *colour = colour_of(static_cast<std::size_t>(i));
        out += text_at(left - 8, y + 4, shown_name(l.pilots[p]), "end");
        out += line_at(x_of(s.low), y, x_of(s.high), y, colour, 3);
        out += line_at(x_of(s.low), y - 6, x_of(s.low), y + 6, colour, 2);
        out += line_at(x_of(s.high), y - 6, x_of(s.high), y + 6, colour, 2);
        out += "<circle cx=\"" + number(x_of(s.rating)) + "\" cy=\"" + number(y) +
               "\" r=\"5\" fill=\"" + colour + "\"/>\n";
    }
    return out + "</svg>\n";
}

// White at a half, deepening to red for 1 and blue for 0.
std::string heat_colour(double v)
{
    v = std::max(0.0, std::min(1.0, v));
    int r, g, b;
    if (v >= 0.5) {
        double t = (v - 0.5) * 2;
        r = 255;
        g = b = static_cast<int>(std::lround(255 - t * 200));
    } else {
        double t = (0.5 - v) * 2;
        b = 255;
        r = g = static_cast<int>(std::lround(255 - t * 200));
    }
    char text[8];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", r, g, b);
    return text;
}

std::string pairwise_svg(const league_setup &l, const league_report &r)
{
    const int left = 130, top = 60, cell = 56;
    int n = static_cast<int>(r.order.size());
    int width = std::max(420, left + n * cell + 20), height = top + n * cell + 20;
    std::string out = svg_open("pairwise", width, height,
                               "How often the row's pilot out-harmed the column's");
    out += text_at(10, 18, "How often the row's pilot out-harmed the column's", "start",
                   " font-weight=\"bold\"");
    for (int i = 0; i < n; i++) {
        std::size_t p = static_cast<std::size_t>(r.order[static_cast<std::size_t>(i)]);
        out += text_at(left - 8, top + i * cell + cell / 2.0 + 4, plain_name(l.pilots[p], 16), "end");
        out += text_at(left + i * cell + cell / 2.0, top - 8, plain_name(l.pilots[p], 8), "middle");
        for (int j = 0; j < n; j++) {
            std::size_t q = static_cast<std::size_t>(r.order[static_cast<std::size_t>(j)]);
            double x = left + j * cell, y = top + i * cell;
            if (p == q) {
                out += rect_at(x + 1, y + 1, cell - 2, cell - 2, "#eeeeee");
                continue;
            }
            double v = out_harmed(r, p, q);
            out += rect_at(x + 1, y + 1, cell - 2, cell - 2, heat_colour(v));
            out += text_at(x + cell / 2.0, y + cell / 2.0 + 4, number(v, 2), "middle");
        }
    }
    return out + "</svg>\n";
}

std::string harm_svg(const league_setup &l, const league_report &r)
{
    const int left = 60, right = 150, top = 30, bottom = 40;
    int width = 640, height = 320;
    double top_value = 0;
    for (const pilot_score &s : r.scores)
        for (int part = 0; part < TIME_PARTS; part++)
            top_value = std::max(top_value, harm_in_part(l, s, part));
    double step = nice_step(top_value > 0 ? top_value : 1, 5);
    top_value = std::max(step, std::ceil(top_value / step) * step);
    double minutes = double(l.ticks) / TICKS_PER_MINUTE;
    auto x_of = [&](double m) { return left + m / minutes * (width - left - right); };
    auto y_of = [&](double v) { return height - bottom - v / top_value * (height - top - bottom); };
    std::string out = svg_open("harm-over-time", width, height, "Harm to the player per minute over game time");
    out += text_at(left, 18, "Harm to the player per minute, over game time", "start",
                   " font-weight=\"bold\"");
    for (double v = 0; v <= top_value + step / 2; v += step) {
        out += line_at(left, y_of(v), width - right, y_of(v), "#dddddd");
        out += text_at(left - 6, y_of(v) + 4, number(v, v < 10 ? 1 : 0), "end");
    }
    double minute_step = nice_step(minutes, 6);
    for (double m = 0; m <= minutes + 1e-9; m += minute_step)
        out += text_at(x_of(m), height - bottom + 16, number(m, minute_step < 1 ? 1 : 0), "middle");
    out += text_at(left + (width - left - right) / 2.0, height - 6, "minutes of game time", "middle");
    out += line_at(left, height - bottom, width - right, height - bottom, "#000000");
    out += line_at(left, top, left, height - bottom, "#000000");
    for (std::size_t i = 0; i < r.order.size(); i++) {
        std::size_t p = static_cast<std::size_t>(r.order[i]);
        const pilot_score &s = r.scores[p];
        std::string points;
        for (int part = 0; part < TIME_PARTS; part++) {
            double middle = (part + 0.5) * minutes / TIME_PARTS;
            points += (part ? " " : "") + number(x_of(middle)) + "," + number(y_of(harm_in_part(l, s, part)));
        }
        out += "<polyline fill=\"none\" stroke=\"" + std::string(colour_of(i)) +
               "\" stroke-width=\"2.5\" points=\"" + points + "\"/>\n";
        double y = top + 10 + i * 18.0;
        out += line_at(width - right + 12, y - 4, width - right + 32, y - 4, colour_of(i), 2.5);
        out += text_at(width - right + 38, y, shown_name(l.pilots[p]));
    }
    return out + "</svg>\n";
}

std::string deaths_svg(const league_setup &l, const league_report &r)
{
    const int left = 130, right = 30, top = 50, row = 28;
    int n = static_cast<int>(r.order.size());
    int width = 640, height = top + n * row + 40;
    double most = 0;
    for (const pilot_score &s : r.scores)
        most = std::max(most, per_minute(l, s, s.sum.tally.lost));
    double step = nice_step(most > 0 ? most : 1, 5);
    most = std::max(step, std::ceil(most / step) * step);
    auto x_of = [&](double v) { return left + v / most * (width - left - right); };
    std::string out = svg_open("deaths", width, height, "What each pilot's ships died of");
    out += text_at(left, 18, "Ships lost per minute, by what destroyed them", "start",
                   " font-weight=\"bold\"");
    double legend_x = left;
    for (int c = 0; c < DEATH_CAUSES; c++) {
        out += rect_at(legend_x, 28, 10, 10, cause_colours[c]);
        out += text_at(legend_x + 14, 37, death_cause_names[c]);
        legend_x += 90;
    }
    double axis_y = top + n * row + 5;
    out += line_at(left, axis_y, width - right, axis_y, "#000000");
    for (double v = 0; v <= most + step / 2; v += step)
        out += text_at(x_of(v), axis_y + 16, number(v, step < 1 ? 2 : 0), "middle");
    for (int i = 0; i < n; i++) {
        std::size_t p = static_cast<std::size_t>(r.order[static_cast<std::size_t>(i)]);
        const pilot_score &s = r.scores[p];
        double y = top + i * row;
        out += text_at(left - 8, y + row / 2.0 + 4, shown_name(l.pilots[p]), "end");
        double at = 0;
        for (int c = 0; c < DEATH_CAUSES; c++) {
            double v = per_minute(l, s, s.sum.died_of[c]);
            if (v > 0)
                out += rect_at(x_of(at), y + 4, x_of(at + v) - x_of(at), row - 8, cause_colours[c]);
            at += v;
        }
    }
    return out + "</svg>\n";
}

std::string html_page(const league_setup &l, const league_report &r)
{
    std::string out =
        "<!DOCTYPE html>\n<html xmlns=\"http://www.w3.org/1999/xhtml\" lang=\"en\">\n<head>\n"
        "<meta charset=\"utf-8\"/>\n<title>voidrake league</title>\n<style>\n"
        "body { font-family: sans-serif; margin: 2em; }\n"
        "table { border-collapse: collapse; }\n"
        "td, th { border: 1px solid #ccc; padding: 0.2em 0.6em; text-align: right; }\n"
        "td:nth-child(2), th:nth-child(2) { text-align: left; }\n"
        "svg { display: block; margin: 1.5em 0; }\n"
        "</style>\n</head>\n<body>\n<h1>voidrake league</h1>\n";
    char about[256];
    std::snprintf(about, sizeof about, "%zu pilots, %ld games of %ld ticks, seeds %llu..%llu, player ",
                  l.pilots.size(), game_count(l), l.ticks, static_cast<unsigned long long>(l.seed),
                  static_cast<unsigned long long>(l.seed + static_cast<std::uint64_t>(l.seeds) - 1));
    out += "<p>" + escaped(about + behaviour_list(l)) + ", both ways round.</p>\n";
    out += "<p>" + escaped(class_rule_line(l)) + "</p>\n";
    out += "<table>\n<tr><th>rank</th><th>pilot</th><th>rating</th><th>95% interval</th>"
           "<th>vs next</th><th>harm/min</th><th>lost/min</th><th>player ships</th>"
           "<th>rival ships</th></tr>\n";
    for (std::size_t i = 0; i < r.order.size(); i++) {
        std::size_t p = static_cast<std::size_t>(r.order[i]);
        const pilot_score &s = r.scores[p];
        out += "<tr><td>" + std::to_string(s.rank) + "</td><td>" + escaped(shown_name(l.pilots[p])) +
               "</td><td>" + number(s.rating, 0) + "</td><td>" + number(s.low, 0) + ".." +
               number(s.high, 0) + "</td><td>" +
               (i + 1 == r.order.size() ? "" : overlaps_next(r, i) ? "overlap" : "apart") + "</td><td>" +
               number(per_minute(l, s, s.sum.harm)) + "</td><td>" +
               number(per_minute(l, s, s.sum.tally.lost), 2) + "</td><td>" +
               std::to_string(s.sum.player_ships) + "</td><td>" + std::to_string(s.sum.rival_kills) +
               "</td></tr>\n";
    }
    out += "</table>\n";
    out += ratings_svg(l, r) + pairwise_svg(l, r) + harm_svg(l, r) + deaths_svg(l, r);
    return out + "</body>\n</html>\n";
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

int parse_options(int argc, char **argv)
{
    bool options_done = false;
    for (int i = 1; i < argc; i++) {
        std::string a = argv[i];
        long long v = 0;
        auto value = [&](long long low, long long high) {
            if (i + 1 >= argc || !read_number(argv[i + 1], low, high, &v))
                return false;
            i++;
            return true;
        };
        if (options_done || a.empty() || a[0] != '-' || a == "-") {
            options.arguments.push_back(a);
        } else if (a == "--") {
            options_done = true;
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
            if (i + 1 >= argc)
                return usage(player_choices);
            std::string name = argv[++i];
            int b = player_behaviour_named(name.c_str());
            if (name == "all") {
                for (b = 0; b < PLAYER_BEHAVIOURS; b++)
                    league.behaviours.push_back(b);
            } else if (b >= 0) {
                league.behaviours.push_back(b);
            } else {
                return usage(std::string(player_choices) + ", not " + name);
            }
        } else if (a == "--open") {
            league.open = true;
        } else if (a == "--csv") {
            options.csv = true;
        } else if (a == "--json") {
            options.json_out = true;
        } else if (a == "--html") {
            if (i + 1 >= argc || !*argv[i + 1])
                return usage("--html needs a file name");
            options.html = argv[++i];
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
            if (i + 1 >= argc || !*argv[i + 1])
                return usage("--record needs a directory");
            options.record = argv[++i];
        } else if (a == "--merge") {
            options.merge = true;
        } else if (a == "--quiet") {
            options.quiet = true;
        } else {
            return usage("unknown option " + printable_name(a));
        }
    }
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
