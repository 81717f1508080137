// The league's ratings: the Bradley-Terry fit recovers the strengths that
// made a table of wins, on the 400-points-per-factor-of-ten scale, with the
// anchor where it is asked for; a pilot that won every game stays finite;
// and the bootstrap's interval is as wide as the seeds disagree.
#include <gtest/gtest.h>

#include <cmath>

#include "tools/league_rating.h"

namespace {

// The wins a pair would show over `games` if strengths p decided them
// exactly, less the half game the fit adds to each side of a pair.
win_table expected_wins(const std::vector<double> &p, double games)
{
    win_table w(p.size(), std::vector<double>(p.size(), 0));
    for (std::size_t i = 0; i < p.size(); i++)
        for (std::size_t j = 0; j < p.size(); j++)
            if (i != j)
                w[i][j] = (games + 1) * p[i] / (p[i] + p[j]) - 0.5;
    return w;
}

TEST(LeagueRating, TheFitGivesTheRatingsTheWinsShow)
{
    struct fit_case {
        const char *what;
        win_table wins;
        int anchor;
        double anchor_rating;
        std::vector<double> ratings;
    };
    const double ten_to_one = 400;
    const fit_case cases[] = {
        {"three of four, the loser anchored", {{0, 3}, {1, 0}}, 1, 1000,
         {1000 + 400 * std::log10(3.5 / 1.5), 1000}},
        {"every game won stays finite", {{0, 10}, {0, 0}}, 1, 1000,
         {1000 + 400 * std::log10(10.5 / 0.5), 1000}},
        {"strengths 1, 2, 4 about a mean of 1500", expected_wins({1, 2, 4}, 1000), -1, 1500,
         {1500 - 400 * std::log10(2), 1500, 1500 + 400 * std::log10(2)}},
        {"odds of ten to one are 400 points", expected_wins({1, 10}, 99), 0, 1000,
         {1000, 1000 + ten_to_one}},
        {"even pilots rate the same", {{0, 5, 5}, {5, 0, 5}, {5, 5, 0}}, 2, 1000, {1000, 1000, 1000}},
        {"the anchor moves every rating alike", {{0, 3}, {1, 0}}, 0, 1200,
         {1200, 1200 - 400 * std::log10(3.5 / 1.5)}},
    };
    for (const fit_case &c : cases) {
        std::vector<double> got = bradley_terry(c.wins, c.anchor, c.anchor_rating);
        ASSERT_EQ(got.size(), c.ratings.size()) << c.what;
        for (std::size_t i = 0; i < got.size(); i++)
            EXPECT_NEAR(got[i], c.ratings[i], 1e-6) << c.what << ", pilot " << i;
    }
}

TEST(LeagueRating, TheIntervalIsAsWideAsTheSeedsDisagree)
{
    // Every seed alike: every draw is the same table, so the interval is
    // the rating itself.
    std::vector<win_table> same(6, win_table{{0, 3}, {1, 0}});
    for (const rating_interval &r : rate_with_intervals(same, 1, 1000, 200, 7)) {
        EXPECT_NEAR(r.low, r.rating, 1e-9);
        EXPECT_NEAR(r.high, r.rating, 1e-9);
    }

    // Seeds that disagree: A wins some clearly and loses others.
    std::vector<win_table> mixed;
    for (int s = 0; s < 8; s++)
        mixed.push_back(s % 3 ? win_table{{0, 4}, {0, 0}} : win_table{{0, 1}, {3, 0}});
    std::vector<rating_interval> a = rate_with_intervals(mixed, 1, 1000, 500, 7);
    EXPECT_LT(a[0].low, a[0].rating);
    EXPECT_GT(a[0].high, a[0].rating);
    EXPECT_GT(a[0].high - a[0].low, 100);
    EXPECT_EQ(a[1].low, 1000);   // the anchor does not move
    EXPECT_EQ(a[1].high, 1000);
    // Its own generator: the same tables give the same intervals.
    std::vector<rating_interval> again = rate_with_intervals(mixed, 1, 1000, 500, 7);
    EXPECT_EQ(a[0].low, again[0].low);
    EXPECT_EQ(a[0].high, again[0].high);
}

TEST(LeagueRating, IntervalsOverlapWhenTheyShareAPoint)
{
    struct overlap_case {
        rating_interval a, b;
        bool overlapping;
    };
    const overlap_case cases[] = {
        {{1500, 1400, 1600}, {1300, 1200, 1399}, false},
        {{1500, 1400, 1600}, {1300, 1200, 1400}, true},
        {{1500, 1400, 1600}, {1450, 1420, 1480}, true},   // one inside the other
        {{1000, 1000, 1000}, {1200, 1001, 1300}, false},
    };
    for (const overlap_case &c : cases) {
        EXPECT_EQ(overlap(c.a, c.b), c.overlapping) << c.a.low << ".." << c.a.high;
        EXPECT_EQ(overlap(c.b, c.a), c.overlapping);
    }
}

}  // namespace
