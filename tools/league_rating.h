// Ratings from pairwise outcomes: the Bradley-Terry model, where pilot i
// beats pilot j with probability p_i / (p_i + p_j), shown on the chess
// scale (400 points per factor of ten in the odds), and its 95% interval by
// bootstrap over the seeds.
#pragma once
#include <cstdint>
#include <vector>

// wins[i][j]: the games i won against j, a tie counting half to each.
using win_table = std::vector<std::vector<double>>;

// The ratings of the pilots of the table. Each pair that met is given one
// more game, won half by each, so that a pilot that won every game still has
// a finite rating. With anchor >= 0 that pilot rates `anchor_rating`;
// otherwise the mean rating is `anchor_rating`.
std::vector<double> bradley_terry(const win_table &wins, int anchor, double anchor_rating);

struct rating_interval {
    double rating = 0;
    double low = 0;    // 2.5th percentile of the bootstrap
    double high = 0;   // 97.5th
};

// by_seed[s] is the win table of seed s alone. The rating is the fit of
// their sum; the interval comes from `replicates` fits of sums over seeds
// drawn with replacement, by a generator of its own that starts at
// `generator_seed` every time, so the same tables give the same intervals.
std::vector<rating_interval> rate_with_intervals(const std::vector<win_table> &by_seed, int anchor,
                                                 double anchor_rating, int replicates,
                                                 std::uint64_t generator_seed);

// Whether two intervals share a point.
bool overlap(const rating_interval &a, const rating_interval &b);
