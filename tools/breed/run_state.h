// The breeder's run: its options, and the state file of a run (the
// options, the opponents, the generations done and their log, the
// population), written after every generation so that --resume goes on
// exactly where the run stopped.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/arena_game.h"
#include "tools/breed/genome.h"

struct breed_options {
    bool from_scratch = false;
    std::vector<pilot_source> starts;
    std::vector<pilot_source> against;   // empty: the default field
    std::vector<int> behaviours;         // empty: sit and fight
    bool open = false;
    std::uint64_t seed = 1;
    long jobs = 1;
    long generations = 0;                // 0: until --minutes runs out
    double minutes = 0;                  // 0: no time limit
    std::string out;
    std::string resume;
    long population = 24;
    long max_rules = 20;
    long genes = 1;                      // per genome, from scratch
    long ticks = 3000;                   // per fitness game
    long seeds = 1;                      // fitness seeds per generation
    long final_seeds = 8;
    long final_ticks = 6000;
    bool quiet = false;
};

struct log_row {
    long generation;
    double best, mean, worst;
    double best_out_harmed;   // 0..1
    int rules;
    double game_seconds;
    double wall_seconds;
};

struct breed_state {
    long generation = 0;        // generations done
    breed_random random;
    std::vector<genome> population;
    std::vector<log_row> rows;
    double elapsed = 0;         // wall-clock seconds of the generations done
    genome best;
};

// The state file's text, and its reading: a message on standard error and
// false for anything that is not a whole state file. Options given with
// --resume that the run's own replace are kept (a --generations or
// --minutes).
std::string state_text(const breed_options &options, const std::vector<pilot_source> &field,
                       const breed_state &state);
bool load_state(const std::string &dir, breed_options &options, std::vector<pilot_source> &field,
                breed_state &state);
