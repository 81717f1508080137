/*
 * Spreads the games over worker threads that draw numbers from one shared counter, while the
 * calling thread waits, reports progress and watches for a stop signal. Lines gather in a shared
 * block and move to the caller's results only after every worker is joined.
 */
#include "tools/game_jobs.h"

#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <memory>
#include <mutex>
#include <thread>

#include "shell/stop_requests.h"

long processors()
{
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    // The call fails when the system has more processors than the fixed-size set can hold; the
    // count of those online then serves instead.
    if (sched_getaffinity(0, sizeof allowed, &allowed) == 0) {
        int n = CPU_COUNT(&allowed);
        if (n > 0)
            return n;
    }
    long online = sysconf(_SC_NPROCESSORS_ONLN);
    return online > 0 ? online : 1;
}

games_outcome run_games_in_threads(const char *tool, const game_jobs &games,
                                   std::vector<std::string> &results)
{
    long jobs = games.jobs > 0 ? games.jobs : processors();
    // Three games with 8 jobs start 3 threads; no games still start one, which finds nothing to
    // do.
    jobs = std::max(1L, std::min(jobs, games.count));
    results.assign(static_cast<std::size_t>(games.count), std::string());
    // Shared with the workers, which may outlive this call after a stop:
    // they hold it as long as they run.
    struct shared_state {
        std::atomic<long> next{0}, finished{0};
        std::atomic<bool> stop{false}, failed{false};
        long failed_game = -1;
        std::mutex lock;
        std::condition_variable changed;
        std::vector<std::string> lines;
    };
    auto shared = std::make_shared<shared_state>();
    shared->lines.assign(static_cast<std::size_t>(games.count), std::string());
    // A copy, since detached workers may run on after the caller's games is gone. Whatever play
    // refers to must last as long as they do.
    std::function<std::string(long)> play = games.play;
    long count = games.count;
    std::vector<std::thread> workers;
    for (long w = 0; w < jobs; w++)
        workers.emplace_back([shared, play, count] {
            for (;;) {
                if (shared->stop || shared->failed)
                    break;
                long index = shared->next++;
                if (index >= count)
                    break;
                std::string line = play(index);
                std::lock_guard<std::mutex> hold(shared->lock);
                // Only the first failure is recorded; games already under way still finish.
                if (line.empty() && !shared->failed) {
                    shared->failed = true;
                    shared->failed_game = index;
                }
                shared->lines[static_cast<std::size_t>(index)] = std::move(line);
                shared->finished++;
                shared->changed.notify_all();
            }
        });
    std::unique_lock<std::mutex> hold(shared->lock);
    long shown = -1;
    for (;;) {
        bool done = shared->finished == count || shared->failed;
        // The time limit lets a stop signal be noticed even while no game ends.
        if (!done)
            shared->changed.wait_for(hold, std::chrono::milliseconds(250));
        if (stop_signal_number()) {
            shared->stop = true;
            hold.unlock();
            for (std::thread &t : workers)
                t.detach();
            return GAMES_STOPPED;
        }
        long finished = shared->finished;
        if (games.progress && finished != shown) {
            shown = finished;
            // Released so that workers can store lines while progress runs. The test below uses
            // the count just reported, so games finishing meanwhile get another round.
            hold.unlock();
            games.progress(finished);
            hold.lock();
        }
        if (shared->failed || finished == count)
            break;
    }
    // Workers need this lock to store their last line, so joining while holding it would never
    // end.
    hold.unlock();
    for (std::thread &t : workers)
        t.join();
    if (shared->failed) {
        // Numbers start at 0 inside and at 1 in the message.
        std::fprintf(stderr, "%s: game %ld failed\n", tool, shared->failed_game + 1);
        return GAMES_FAILED;
    }
    results = std::move(shared->lines);
    return GAMES_DONE;
}
