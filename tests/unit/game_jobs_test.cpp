// Games run in threads come back in the order of their numbers, whatever
// the number of workers and the order they finish in; a failed game fails
// the run and is named.
#include <gtest/gtest.h>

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

}  // namespace
