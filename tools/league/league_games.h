// The league's games: what one game records (and its line in a shard),
// the pilots and settings of a league, and the plan that numbers its games.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/arena_game.h"
#include "tools/pilot_options.h"

// What a pilot's ships died of.
// (A pilot's ship is destroyed by shots or by a planet; bumping into a ship
// harms the player's ship only.)
enum death_cause { DIED_TO_PLAYER, DIED_TO_RIVAL, DIED_TO_OWN_SIDE, DIED_ON_PLANET, DEATH_CAUSES };
inline const char *const death_cause_names[DEATH_CAUSES] = {"player", "rival", "own_side", "planet"};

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


// The line of a shard file that holds one game.
std::string serialise(game_record r);
bool deserialise(const std::string &line, game_record &r);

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

// The pairs of pilots, and the games they play.
long pair_count(const league_setup &l);
long game_count(const league_setup &l);
// Which pair, behaviour, seed and way round game number `index` is.
game_plan plan_of(const league_setup &l, long index);

// The side (0: pilot a) that flies gene slot `slot` in a game played `way` round.
inline int side_of_slot(int slot, int way) { return (slot % 2) ^ way; }
