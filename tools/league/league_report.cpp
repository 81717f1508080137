/*
 * Sums a league's games into one report and prints it as text, CSV or JSON. make_report does the
 * gathering: it adds up each side's numbers, counts who out-harmed whom, has the ratings worked
 * out and ranks the pilots. The rest only reads the report, through shared helpers for rates and
 * names, so the three outputs agree. Throughout, r.scores, r.won and r.met are indexed by pilot
 * number and r.order by place in the ranking.
 */
#include "tools/league/league_report.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/printable_name.h"
#include "shell/autopilot.h"

namespace {

// Lays one side out as a flat list and adds it in the same order, so a number added to each_number
// is summed here without a change. from is a copy because each_number takes its side by non-const
// reference.
void add_side(side_record &to, side_record from)
{
    std::vector<long> values;
    each_number(from, [&values](long n) { values.push_back(n); });
    std::size_t i = 0;
    each_number(to, [&](long &n) { n += values[i++]; });
}

// The number of the pilot flying preset 0, or -1 if none does. It decides whether ratings are tied
// to that pilot at 1000 or to a mean of 1500, and the printed notes ask it again so that they
// match.
int anchor_of(const league_setup &l)
{
    for (std::size_t p = 0; p < l.pilots.size(); p++)
        if (l.pilots[p].source.preset == 0)
            return static_cast<int>(p);
    return -1;
}

// Both are fixed, so that a second report on the same games asks for the same resampling.
enum { BOOTSTRAP_REPLICATES = 1000 };
const std::uint64_t BOOTSTRAP_SEED = 28;

}  // namespace

// games must be complete from game 0 on and in the order of plan_of: a record does not say who
// played, so its pilots and seed come from its index alone.
league_report make_report(const league_setup &l, const std::vector<game_record> &games)
{
    std::size_t n = l.pilots.size();
    league_report r;
    r.scores.resize(n);
    r.won.assign(n, std::vector<double>(n, 0));
    r.met.assign(n, std::vector<double>(n, 0));
    // Copies r.won while it is still all zeros, to get one empty table per seed; this must stay
    // ahead of the counting loop.
    std::vector<win_table> by_seed(static_cast<std::size_t>(l.seeds), r.won);
    for (std::size_t index = 0; index < games.size(); index++) {
        game_plan g = plan_of(l, static_cast<long>(index));
        const game_record &record = games[index];
        int pilot[2] = {g.a, g.b};
        // Side 0 is pilot a whichever way round the game was played, so g.way does not matter
        // here.
        for (int side = 0; side < 2; side++) {
            pilot_score &s = r.scores[static_cast<std::size_t>(pilot[side])];
            s.games++;
            add_side(s.sum, record.side[side]);
        }
        long ha = record.side[0].harm, hb = record.side[1].harm;
        // A harm of 120 against 90 gives 1 and 0, and equal harm gives a half each, so every game
        // hands out exactly one point.
        double a_won = ha > hb ? 1 : ha == hb ? 0.5 : 0;
        std::size_t a = static_cast<std::size_t>(g.a), b = static_cast<std::size_t>(g.b);
        // The same point goes into the total, which out_harmed reads, and into the table of the
        // game's seed, which the ratings are made from.
        for (win_table *t : {&r.won, &by_seed[static_cast<std::size_t>(g.seed)]}) {
            (*t)[a][b] += a_won;
            (*t)[b][a] += 1 - a_won;
        }
        r.met[a][b] += 1;
        r.met[b][a] += 1;
    }
    int anchor = anchor_of(l);
    // The tables go in separately by seed because the intervals come from resampling whole seeds,
    // not single games.
    std::vector<rating_interval> ratings = rate_with_intervals(
        by_seed, anchor, anchor >= 0 ? 1000 : 1500, BOOTSTRAP_REPLICATES, BOOTSTRAP_SEED);
    for (std::size_t p = 0; p < n; p++) {
        r.scores[p].rating = ratings[p].rating;
        r.scores[p].low = ratings[p].low;
        r.scores[p].high = ratings[p].high;
        r.order.push_back(static_cast<int>(p));
    }
    // Only order is sorted; scores stays in pilot order. Being stable, the sort leaves pilots with
    // equal ratings in the order of the setup.
    std::stable_sort(r.order.begin(), r.order.end(), [&r](int x, int y) {
        return r.scores[static_cast<std::size_t>(x)].rating > r.scores[static_cast<std::size_t>(y)].rating;
    });
    // Places are simply counted, so two pilots with equal ratings still get different ranks, such
    // as 1 and 2.
    for (std::size_t i = 0; i < n; i++)
        r.scores[static_cast<std::size_t>(r.order[i])].rank = static_cast<int>(i + 1);
    return r;
}

// i is a place in the ranking, not a pilot number. The last place gives false, the same as
// "apart", so callers that print a word test for it first.
bool overlaps_next(const league_report &r, std::size_t i)
{
    // Written as i + 1 because size() - 1 would wrap round to a huge number for an empty ranking.
    if (i + 1 >= r.order.size())
        return false;
    const pilot_score &a = r.scores[static_cast<std::size_t>(r.order[i])];
    const pilot_score &b = r.scores[static_cast<std::size_t>(r.order[i + 1])];
    return overlap({a.rating, a.low, a.high}, {b.rating, b.low, b.high});
}

namespace {

// Counts each game at its full length: 30 games of 20000 ticks make 200 minutes.
double minutes_of(const league_setup &l, const pilot_score &s)
{
    return double(s.games) * double(l.ticks) / TICKS_PER_MINUTE;
}

}  // namespace

double per_minute(const league_setup &l, const pilot_score &s, long amount)
{
    // A pilot without games has no minutes, and its rates are 0 instead of a division by zero.
    double m = minutes_of(l, s);
    return m > 0 ? double(amount) / m : 0;
}

namespace {

// Seconds until the harm adds up to 100; -1 for a pilot that did none.
double seconds_to_100(const league_setup &l, const pilot_score &s)
{
    // With 32 games of 20000 ticks, a pilot flies 12800 seconds; a harm of 6400 then gives 200
    // seconds for each 100.
    return s.sum.harm ? 100.0 * double(s.games) * double(l.ticks) / TICKS_PER_SECOND / double(s.sum.harm)
                      : -1;
}

}  // namespace

double harm_in_part(const league_setup &l, const pilot_score &s, int part)
{
    // One part's share of all the pilot's games. With 30 games of 20000 ticks each part covers 10
    // minutes, so a harm of 50 in it gives 5 per minute.
    double part_minutes = double(s.games) * double(l.ticks) / TIME_PARTS / TICKS_PER_MINUTE;
    return part_minutes > 0 ? double(s.sum.harm_in_time[part]) / part_minutes : 0;
}

double out_harmed(const league_report &r, std::size_t i, std::size_t j)
{
    // 0 for a pair that never met, and so for a pilot against itself; the printers leave that cell
    // out.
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
    // An open league returns before the cap is mentioned, as the cap does not apply to it.
    if (l.open)
        return "Open class: Shields as the scripts give them.";
    bool any = false;
    for (const league_pilot &p : l.pilots)
        any = any || p.capped;
    return "Class rule: Shields at most " + std::to_string(l.shields_cap) +
           ", the highest of the presets" + (any ? "; * marks a capped pilot." : "; no pilot was capped.");
}

std::string shown_name(const league_pilot &p, std::size_t width)
{
    std::string name = printable_name(p.source.name) + (p.capped ? "*" : "");
    // substr counts bytes, so the width goes through printable_prefix and is not used as a byte
    // count itself.
    return name.substr(0, printable_prefix(name, width));
}

// The name without the star, for headings and for the CSV, where a column of its own says whether
// the pilot was capped.
std::string plain_name(const league_pilot &p, std::size_t width)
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
        // "never" stays for a pilot that did no harm; the -1 of seconds_to_100 would otherwise be
        // printed as a time.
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
    // The columns follow the same ranking order as the rows below, which is what puts the "-" on
    // the diagonal.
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
    // Names and numbers both run in the order of death_cause, so each figure stands under its own
    // heading.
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

namespace {

// Always quoted, so a comma in a name does not start a new field; a quote inside is doubled, so
// a"b becomes "a""b".
std::string csv_text(std::string text)
{
    std::string out = "\"";
    for (char c : text)
        out += c == '"' ? std::string("\"\"") : std::string(1, c);
    return out + "\"";
}

}  // namespace

// The number of columns depends on the league, with one out_harmed column per pilot at the end, in
// ranking order. Header and rows are written by separate calls, so a new column must go into both
// at the same place.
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
        // A pilot that did no harm has -1.0 under seconds_to_100.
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
            // The pilot's own column stays blank but still gets its comma, or the later fields
            // would move one column to the left.
            if (static_cast<std::size_t>(q) == p)
                std::printf(",");
            else
                std::printf(",%.3f", out_harmed(r, p, static_cast<std::size_t>(q)));
        }
        std::printf("\n");
    }
}

// ---- JSON ------------------------------------------------------------------------------

std::string dump(const json &object)
{
    // With the replace handler, bytes that are not valid UTF-8 become a replacement character; the
    // library's default is to throw. Names reach the JSON in their raw form, so this can matter.
    return object.dump(2, ' ', false, json::error_handler_t::replace);
}

json setup_json(const league_setup &l)
{
    // Made an array explicitly, so that an empty list is written as [] and not as null.
    json pilots = json::array();
    for (const league_pilot &p : l.pilots)
        pilots.push_back({{"name", p.source.name}, {"capped", p.capped}, {"fingerprint", p.fingerprint}});
    json behaviours = json::array();
    for (int b : l.behaviours)
        behaviours.push_back(player_behaviour_name(b));
    // The JSON library reads a list of pairs that each begin with a string as an object, so these
    // braces give named fields.
    return {{"pilots", pilots}, {"ticks", l.ticks}, {"seed", l.seed}, {"seeds", l.seeds},
            {"player", behaviours}, {"open", l.open}, {"shields_cap", l.shields_cap}};
}

// Puts the same figures as the other outputs into JSON without rounding them to a fixed number of
// decimals. Pilots are listed from first to last rank.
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
    // In an open league the cap is null, so that a reader does not take the stored number for a
    // limit in force.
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
        // Keyed by the opponent's name, so it holds one entry for each different name; the pilot
        // itself is left out.
        json versus = json::object();
        for (int q : r.order)
            if (static_cast<std::size_t>(q) != p)
                versus[l.pilots[static_cast<std::size_t>(q)].source.name] =
                    out_harmed(r, p, static_cast<std::size_t>(q));
        // overlaps_next takes the place i, while the other figures come from the pilot number p.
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
