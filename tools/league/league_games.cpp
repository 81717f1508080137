/*
 * Writes and reads the line that holds one game, and maps a game number to its pair, behaviour,
 * seed and way round. Both directions of the line go through each_number, which keeps their order
 * the same.
 */
#include "tools/league/league_games.h"

#include <sstream>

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
    // Once a number is missing or negative, ok stays false and nothing more is read.
    for (side_record &s : r.side)
        each_number(s, [&](long &n) { ok = ok && static_cast<bool>(in >> n) && n >= 0; });
    std::string more;
    return ok && !(in >> more);
}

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
    // Skips the pairs led by each earlier pilot. With 4 pilots, pair 4 passes the 3 pairs of pilot
    // 0, leaving 1, and gives a = 1, b = 3.
    for (g.a = 0; pair >= n - 1 - g.a; g.a++)
        pair -= n - 1 - g.a;
    g.b = g.a + 1 + static_cast<int>(pair);
    return g;
}
