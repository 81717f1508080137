#include "tools/game_jobs.h"

#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <thread>

#include "shell/stop_requests.h"

long processors()
{
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (sched_getaffinity(0, sizeof allowed, &allowed) == 0) {
        int n = CPU_COUNT(&allowed);
        if (n > 0)
            return n;
    }
    long online = sysconf(_SC_NPROCESSORS_ONLN);
    return online > 0 ? online : 1;
}

// The workers take the next game number from one counter and write only
// their own game's line; the calling thread waits, tells the progress and
// watches for a stop signal.
games_outcome run_games(const char *tool, const game_jobs &games, std::vector<std::string> &results)
{
    long jobs = games.jobs > 0 ? games.jobs : processors();
    jobs = std::max(1L, std::min(jobs, games.count));
    results.assign(static_cast<std::size_t>(games.count > 0 ? games.count : 0), std::string());
    std::atomic<long> next{0};
    std::atomic<bool> failed{false};
    std::mutex lock;
    std::condition_variable finishing;
    long finished = 0;   // under lock
    auto work = [&] {
        for (;;) {
            if (failed || stop_signal_number())
                return;
            long index = next.fetch_add(1);
            if (index >= games.count)
                return;
            std::string line = games.play(index);
            std::lock_guard<std::mutex> hold(lock);
            if (line.empty() && !stop_signal_number()) {
                std::fprintf(stderr, "%s: game %ld failed\n", tool, index + 1);
                failed = true;
            }
            results[static_cast<std::size_t>(index)] = std::move(line);
            finished++;
            finishing.notify_one();
        }
    };
    std::vector<std::thread> workers;
    for (long k = 0; games.count > 0 && k < jobs; k++)
        workers.emplace_back(work);
    for (;;) {
        long done;
        {
            std::unique_lock<std::mutex> hold(lock);
            finishing.wait_for(hold, std::chrono::milliseconds(250));
            done = finished;
        }
        if (games.progress)
            games.progress(done);
        if (done >= games.count || failed || stop_signal_number())
            break;
    }
    for (std::thread &t : workers)
        t.join();
    if (stop_signal_number())
        return GAMES_STOPPED;
    return failed ? GAMES_FAILED : GAMES_DONE;
}
