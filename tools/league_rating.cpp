/*
 * Fits a strength to each pilot from a table of pairwise wins, turns the strengths into ratings,
 * and refits sums of randomly drawn seeds to see how far each rating moves. rate_with_intervals
 * fits the sum of every seed once for the rating itself, then once per replicate for the spread.
 * Each fit goes through bradley_terry, which also applies the anchor, so all of them lie on one
 * scale.
 */
#include "tools/league_rating.h"

#include <algorithm>
#include <cmath>

std::vector<double> bradley_terry(const win_table &wins, int anchor, double anchor_rating)
{
    std::size_t n = wins.size();
    // Games between each pair, and each pilot's wins, the half game of each
    // meeting included.
    win_table games(n, std::vector<double>(n, 0));
    std::vector<double> won(n, 0);
    for (std::size_t i = 0; i < n; i++)
        for (std::size_t j = 0; j < n; j++) {
            if (i == j)
                continue;
            double met = wins[i][j] + wins[j][i];
            // A pair that never met gets no extra game, which would pull their ratings together
            // without evidence. For a pair at 3 wins to 1, met is 4, games 5 and the wins 3.5 and
            // 1.5, so alone they end about 147 points apart.
            if (met <= 0)
                continue;
            games[i][j] = met + 1;
            won[i] += wins[i][j] + 0.5;
        }
    // The minorise-maximise iteration: p_i = W_i / sum_j n_ij / (p_i + p_j),
    // scaled to a geometric mean of 1 after each round.
    std::vector<double> strength(n, 1), next(n);
    for (int round = 0; round < 100000; round++) {
        double change = 0;
        for (std::size_t i = 0; i < n; i++) {
            double denominator = 0;
            for (std::size_t j = 0; j < n; j++)
                if (games[i][j] > 0)
                    denominator += games[i][j] / (strength[i] + strength[j]);
            // Written to next, not strength, so that every pilot in a round is updated from the
            // same old values. A pilot that met nobody has a zero denominator and keeps its
            // strength.
            next[i] = denominator > 0 ? won[i] / denominator : strength[i];
        }
        double log_mean = 0;
        for (std::size_t i = 0; i < n; i++)
            log_mean += std::log(next[i]);
        log_mean /= static_cast<double>(n ? n : 1);
        for (std::size_t i = 0; i < n; i++) {
            double scaled = next[i] / std::exp(log_mean);
            // Measured before strength is overwritten, and as a logarithm, so the stopping test is
            // relative and treats weak and strong pilots alike.
            change = std::max(change, std::fabs(std::log(scaled / strength[i])));
            strength[i] = scaled;
        }
        if (change < 1e-12)
            break;
    }
    std::vector<double> rating(n);
    for (std::size_t i = 0; i < n; i++)
        rating[i] = 400 * std::log10(strength[i]);
    double offset = 0;
    // An anchor past the end of the table falls back to the mean, as a negative one does.
    if (anchor >= 0 && static_cast<std::size_t>(anchor) < n) {
        offset = anchor_rating - rating[static_cast<std::size_t>(anchor)];
    } else {
        double mean = 0;
        for (double r : rating)
            mean += r;
        offset = anchor_rating - (n ? mean / static_cast<double>(n) : 0);
    }
    for (double &r : rating)
        r += offset;
    if (anchor >= 0 && static_cast<std::size_t>(anchor) < n)
        rating[static_cast<std::size_t>(anchor)] = anchor_rating;   // exactly, not by rounding
    return rating;
}

namespace {

// splitmix64: small, and the same numbers on every machine.
std::uint64_t next_number(std::uint64_t &state)
{
    std::uint64_t z = (state += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}

// A seed listed twice is added twice, as drawing with replacement needs. Every table must be as
// large as the first.
win_table sum_of(const std::vector<win_table> &by_seed, const std::vector<std::size_t> &seeds)
{
    std::size_t n = by_seed.empty() ? 0 : by_seed[0].size();
    win_table sum(n, std::vector<double>(n, 0));
    for (std::size_t s : seeds)
        for (std::size_t i = 0; i < n; i++)
            for (std::size_t j = 0; j < n; j++)
                sum[i][j] += by_seed[s][i][j];
    return sum;
}

// The value below which the fraction q of the sorted values lie, between
// neighbours where it falls between two.
double percentile(const std::vector<double> &sorted, double q)
{
    if (sorted.empty())
        return 0;
    double at = q * static_cast<double>(sorted.size() - 1);
    std::size_t below = static_cast<std::size_t>(std::floor(at));
    // The cap keeps the index valid at q = 1 or with a single value. With five values and q =
    // 0.975, at is 3.9: nine tenths of the way from sorted[3] to sorted[4].
    std::size_t above = std::min(below + 1, sorted.size() - 1);
    double part = at - static_cast<double>(below);
    return sorted[below] + (sorted[above] - sorted[below]) * part;
}

}  // namespace

std::vector<rating_interval> rate_with_intervals(const std::vector<win_table> &by_seed, int anchor,
                                                 double anchor_rating, int replicates,
                                                 std::uint64_t generator_seed)
{
    std::size_t seeds = by_seed.size();
    std::vector<std::size_t> all(seeds);
    for (std::size_t s = 0; s < seeds; s++)
        all[s] = s;
    std::vector<double> rating = bradley_terry(sum_of(by_seed, all), anchor, anchor_rating);
    std::size_t n = rating.size();
    std::vector<std::vector<double>> samples(n);
    std::uint64_t state = generator_seed;
    std::vector<std::size_t> drawn(seeds);
    // Without seeds the loop is skipped, as the modulo below would divide by zero.
    for (int r = 0; r < replicates && seeds; r++) {
        for (std::size_t &s : drawn)
            s = static_cast<std::size_t>(next_number(state) % seeds);
        // The anchored pilot gets the same rating in every fit, so its interval has no width.
        std::vector<double> fit = bradley_terry(sum_of(by_seed, drawn), anchor, anchor_rating);
        for (std::size_t i = 0; i < n; i++)
            samples[i].push_back(fit[i]);
    }
    std::vector<rating_interval> out(n);
    for (std::size_t i = 0; i < n; i++) {
        std::sort(samples[i].begin(), samples[i].end());
        out[i].rating = rating[i];
        // Without replicates the interval shrinks to the rating; percentile would give 0.
        out[i].low = samples[i].empty() ? rating[i] : percentile(samples[i], 0.025);
        out[i].high = samples[i].empty() ? rating[i] : percentile(samples[i], 0.975);
    }
    return out;
}

bool overlap(const rating_interval &a, const rating_interval &b)
{
    // Touching ends count: 10 to 20 overlaps 20 to 30.
    return a.low <= b.high && b.low <= a.high;
}
