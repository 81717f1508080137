#include "tools/game_jobs.h"

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "shell/stop_requests.h"

long processors()
{
    long n = sysconf(_SC_NPROCESSORS_ONLN);
    return n > 0 ? n : 1;
}

namespace {

struct running_game {
    long index;
    pid_t pid;
    int fd;
    std::string line;
    bool done = false;
};

// Told to stop: the games still running are ended and waited for, so none
// goes on alone.
void stop_games(std::vector<running_game> &running)
{
    for (const running_game &g : running)
        kill(g.pid, SIGTERM);
    for (const running_game &g : running) {
        close(g.fd);
        waitpid(g.pid, nullptr, 0);
    }
    running.clear();
}

// In the child: the game, its line up the pipe, and out without running
// the parent's exit handlers.
[[noreturn]] void play_in_child(const game_jobs &games, long index, int fd)
{
    release_stop_signals();
    std::string line = games.play(index);
    bool ok = !line.empty();
    line += '\n';
    std::size_t sent = 0;
    while (sent < line.size()) {
        ssize_t n = write(fd, line.data() + sent, line.size() - sent);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            _exit(1);
        sent += static_cast<std::size_t>(n);
    }
    close(fd);
    _exit(ok ? 0 : 1);
}

}  // namespace

games_outcome run_games(const char *tool, const game_jobs &games, std::vector<std::string> &results)
{
    long jobs = games.jobs > 0 ? games.jobs : processors();
    jobs = std::max(1L, std::min(jobs, games.count));
    results.assign(static_cast<std::size_t>(games.count), std::string());
    std::vector<running_game> running;
    long next = 0, finished = 0;
    bool failed = false;
    std::fflush(stdout);
    std::fflush(stderr);
    while (finished < games.count && !failed) {
        while (static_cast<long>(running.size()) < jobs && next < games.count) {
            int fds[2];
            if (pipe(fds) != 0) {
                std::fprintf(stderr, "%s: pipe: %s\n", tool, std::strerror(errno));
                stop_games(running);
                return GAMES_FAILED;
            }
            pid_t pid = fork();
            if (pid < 0) {
                std::fprintf(stderr, "%s: fork: %s\n", tool, std::strerror(errno));
                close(fds[0]);
                close(fds[1]);
                stop_games(running);
                return GAMES_FAILED;
            }
            if (pid == 0) {
                close(fds[0]);
                for (const running_game &g : running)
                    close(g.fd);
                play_in_child(games, next, fds[1]);
            }
            close(fds[1]);
            running.push_back({next, pid, fds[0], std::string()});
            next++;
        }
        std::vector<pollfd> waiting;
        for (const running_game &g : running)
            waiting.push_back({g.fd, POLLIN, 0});
        if (poll(waiting.data(), waiting.size(), 250) < 0 && errno != EINTR) {
            std::fprintf(stderr, "%s: poll: %s\n", tool, std::strerror(errno));
            stop_games(running);
            return GAMES_FAILED;
        }
        if (stop_signal_number()) {
            stop_games(running);
            return GAMES_STOPPED;
        }
        for (std::size_t i = 0; i < running.size(); i++) {
            running_game &g = running[i];
            if (!(waiting[i].revents & (POLLIN | POLLHUP | POLLERR)))
                continue;
            char chunk[4096];
            ssize_t got = read(g.fd, chunk, sizeof chunk);
            if (got < 0 && errno == EINTR)
                continue;
            if (got > 0) {
                g.line.append(chunk, static_cast<std::size_t>(got));
                continue;
            }
            close(g.fd);
            int status = 0;
            waitpid(g.pid, &status, 0);
            g.done = true;
            finished++;
            bool whole = !g.line.empty() && g.line.back() == '\n' && g.line.size() > 1;
            if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || !whole) {
                std::fprintf(stderr, "%s: game %ld failed\n", tool, g.index + 1);
                failed = true;
                continue;
            }
            g.line.pop_back();
            results[static_cast<std::size_t>(g.index)] = std::move(g.line);
        }
        running.erase(std::remove_if(running.begin(), running.end(),
                                     [](const running_game &g) { return g.done; }),
                      running.end());
        if (games.progress)
            games.progress(finished);
    }
    if (failed) {
        stop_games(running);
        return GAMES_FAILED;
    }
    return GAMES_DONE;
}

games_outcome run_games_in_threads(const char *tool, const game_jobs &games,
                                   std::vector<std::string> &results)
{
    long jobs = games.jobs > 0 ? games.jobs : processors();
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
            hold.unlock();
            games.progress(finished);
            hold.lock();
        }
        if (shared->failed || finished == count)
            break;
    }
    hold.unlock();
    for (std::thread &t : workers)
        t.join();
    if (shared->failed) {
        std::fprintf(stderr, "%s: game %ld failed\n", tool, shared->failed_game + 1);
        return GAMES_FAILED;
    }
    results = std::move(shared->lines);
    return GAMES_DONE;
}
