// Games in threads: the results come back in the order of the game numbers
// whatever the number of jobs, a failed game fails the run, and "one job per
// processor" counts the processors this process may use.
#include <gtest/gtest.h>

#include <sched.h>

#include <atomic>
#include <string>
#include <vector>

#include "tools/game_jobs.h"

namespace {

// A game whose length depends on its number, so that with several jobs the
// games end out of order.
std::string uneven_game(long index)
{
    volatile long spin = 0;
    for (long k = 0; k < (index % 3) * 200000; k++)
        spin = spin + k;
    return "game " + std::to_string(index);
}

}  // namespace

TEST(game_jobs, results_come_in_the_order_of_the_games_for_every_number_of_jobs)
{
    std::vector<std::string> expected;
    for (long i = 0; i < 23; i++)
        expected.push_back("game " + std::to_string(i));
    for (long jobs : {1L, 2L, 8L, 40L, 0L}) {
        SCOPED_TRACE(jobs);
        std::atomic<long> played{0};
        long last_progress = -1;
        game_jobs games;
        games.count = 23;
        games.jobs = jobs;
        games.play = [&played](long index) {
            played++;
            return uneven_game(index);
        };
        games.progress = [&last_progress](long done) { last_progress = done; };
        std::vector<std::string> results;
        ASSERT_EQ(run_games("test", games, results), GAMES_DONE);
        EXPECT_EQ(results, expected);
        EXPECT_EQ(played, 23);
        EXPECT_EQ(last_progress, 23);
    }
}

TEST(game_jobs, a_failed_game_fails_the_run_and_no_games_are_done_at_once)
{
    game_jobs games;
    games.count = 6;
    games.jobs = 2;
    games.play = [](long index) { return index == 3 ? std::string() : std::string("ok"); };
    std::vector<std::string> results;
    testing::internal::CaptureStderr();
    EXPECT_EQ(run_games("test", games, results), GAMES_FAILED);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "test: game 4 failed\n");

    games.count = 0;
    EXPECT_EQ(run_games("test", games, results), GAMES_DONE);
    EXPECT_TRUE(results.empty());
}

// As taskset would leave this thread one processor, then two.
TEST(game_jobs, one_per_processor_counts_those_this_process_may_use)
{
    cpu_set_t saved;
    ASSERT_EQ(sched_getaffinity(0, sizeof saved, &saved), 0);
    std::vector<int> allowed;
    for (int cpu = 0; cpu < CPU_SETSIZE; cpu++)
        if (CPU_ISSET(cpu, &saved))
            allowed.push_back(cpu);
    EXPECT_EQ(processors(), static_cast<long>(allowed.size()));
    for (std::size_t n = 1; n <= 2 && n <= allowed.size(); n++) {
        cpu_set_t fewer;
        CPU_ZERO(&fewer);
        for (std::size_t k = 0; k < n; k++)
            CPU_SET(allowed[k], &fewer);
        ASSERT_EQ(sched_setaffinity(0, sizeof fewer, &fewer), 0);
        EXPECT_EQ(processors(), static_cast<long>(n));
    }
    ASSERT_EQ(sched_setaffinity(0, sizeof saved, &saved), 0);
}
