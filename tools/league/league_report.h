// The league's report: each pilot's scores summed over its games, the
// ratings fitted to who out-harmed whom, and the report as text, CSV or JSON.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tools/league/league_games.h"
#include "tools/league_rating.h"

using json = nlohmann::ordered_json;   // keys in the order a reader expects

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

league_report make_report(const league_setup &l, const std::vector<game_record> &games);

// Whether the pilot ranked at position i (from 0) shares interval with the next.
bool overlaps_next(const league_report &r, std::size_t i);
double per_minute(const league_setup &l, const pilot_score &s, long amount);
// Harm per minute in each part of the game, over all the pilot's games.
double harm_in_part(const league_setup &l, const pilot_score &s, int part);
// The share of the arenas pilot i met pilot j in that i out-harmed j.
double out_harmed(const league_report &r, std::size_t i, std::size_t j);
std::string behaviour_list(const league_setup &l);
std::string class_rule_line(const league_setup &l);
// A pilot's name in its printable form, marked when capped; cut to at most
// `width` bytes between characters.
std::string shown_name(const league_pilot &p, std::size_t width = std::string::npos);
std::string plain_name(const league_pilot &p, std::size_t width = std::string::npos);

void print_text(const league_setup &l, const league_report &r);
void print_csv(const league_setup &l, const league_report &r);
// File names need not be UTF-8; JSON text must be, so odd bytes are replaced.
std::string dump(const json &object);
json setup_json(const league_setup &l);
json report_json(const league_setup &l, const league_report &r);
