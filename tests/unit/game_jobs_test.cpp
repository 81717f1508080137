// Games run in threads come back in the order of their numbers, whatever
// the number of workers and the order they finish in; a failed game fails
// the run and is named.
#include <gtest/gtest.h>

#include <sched.h>

#include <chrono>
#include <thread>

#include "tools/game_jobs.h"

namespace {

TEST(GameJobs, ResultsComeInTheOrderOfTheGamesForEveryNumberOfWorkers)
{
    for (long jobs : {1L, 3L, 8L, 0L}) {
        game_jobs games;
        games.count = 40;
        games.jobs = jobs;
        // Early games take longest, so workers finish out of order.
        games.play = [](long index) {
            std::this_thread::sleep_for(std::chrono::microseconds((40 - index) * 50));
            return "game " + std::to_string(index * index);
        };
        long last_done = 0;
        games.progress = [&last_done](long done) {
            EXPECT_GE(done, last_done);
            last_done = done;
        };
        std::vector<std::string> results;
        ASSERT_EQ(run_games_in_threads("test", games, results), GAMES_DONE) << jobs;
        ASSERT_EQ(results.size(), 40u);
        for (long i = 0; i < 40; i++)
            EXPECT_EQ(results[static_cast<std::size_t>(i)], "game " + std::to_string(i * i)) << jobs;
        EXPECT_EQ(last_done, 40);
    }
}

TEST(GameJobs, AFailedGameFailsTheRun)
{
    game_jobs games;
    games.count = 10;
    games.jobs = 4;
    games.play = [](long index) { return index == 6 ? std::string() : std::string("ok"); };
    std::vector<std::string> results;
    testing::internal::CaptureStderr();
    EXPECT_EQ(run_games_in_threads("voidrake-test", games, results), GAMES_FAILED);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "voidrake-test: game 7 failed\n");
}

// As taskset would leave this thread one processor, then two: "one job per
// processor" counts those the process may use.
TEST(GameJobs, OnePerProcessorCountsThoseThisProcessMayUse)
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

}  // namespace
