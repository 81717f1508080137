#include "shell/background_rounds.h"

#include <allegro.h>
#include <allegro/platform/aintunix.h>
#include <pthread.h>
#include <signal.h>
#include <time.h>

#include <algorithm>
#include <cstdint>

// Allegro's rules, kept here: every registered function is called with 1
// ("from a thread"), in the order of its slot, once a round; a round is
// due every 10 ms, and after a stall the backlog counts for at most 8 ms,
// so one late round is followed by one more soon after, never by a burst;
// between two rounds the lock is free for a millisecond at least, so a
// round that lasts longer than 10 ms does not shut the main flow out.
// No round runs while the interrupts are disabled, and disabling them waits
// for a round in progress to end: the lock is held for the whole round. A
// function may unregister itself, or another, in the middle of a round.
// Every signal is blocked in the thread, so that they reach the main flow.
namespace {
enum { MOST_FUNCTIONS = 16 };
const std::int64_t ROUND_NS = 10'000'000;
const std::int64_t MOST_BACKLOG_NS = 8'000'000;
const std::int64_t LEAST_GAP_NS = 1'000'000;

pthread_mutex_t lock = PTHREAD_MUTEX_INITIALIZER;
pthread_cond_t woken;                         // a stop, or interrupts enabled again
bg_func functions[MOST_FUNCTIONS];
int disabled = 0;
bool running = false;
pthread_t thread;
thread_local bool is_round_thread = false;

std::int64_t now_ns()
{
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return std::int64_t{t.tv_sec} * 1'000'000'000 + t.tv_nsec;
}

timespec as_timespec(std::int64_t ns) { return {time_t(ns / 1'000'000'000), long(ns % 1'000'000'000)}; }

// Rests, lock released, until `due` or a stop; true if the round is to run.
bool sleep_until(std::int64_t due)
{
    timespec until = as_timespec(due);
    while (running && now_ns() < due)
        pthread_cond_timedwait(&woken, &lock, &until);
    while (running && disabled > 0)
        pthread_cond_wait(&woken, &lock);
    return running;
}

void *run_rounds(void *)
{
    is_round_thread = true;
    pthread_mutex_lock(&lock);
    std::int64_t due = now_ns() + ROUND_NS;
    while (sleep_until(due)) {
        std::int64_t now = now_ns();
        if (now - due > MOST_BACKLOG_NS)
            due = now - MOST_BACKLOG_NS;
        for (bg_func f : functions)
            if (f)
                f(1);
        due = std::max(due + ROUND_NS, now_ns() + LEAST_GAP_NS);
    }
    pthread_mutex_unlock(&lock);
    return nullptr;
}

// The calls from the round thread itself already hold the lock.
struct locked {
    bool held_here = !is_round_thread;
    locked() { if (held_here) pthread_mutex_lock(&lock); }
    ~locked() { if (held_here) pthread_mutex_unlock(&lock); }
};

int start_rounds()
{
    pthread_condattr_t monotonic;
    pthread_condattr_init(&monotonic);
    pthread_condattr_setclock(&monotonic, CLOCK_MONOTONIC);
    pthread_cond_init(&woken, &monotonic);
    pthread_condattr_destroy(&monotonic);
    for (bg_func &f : functions)
        f = nullptr;
    disabled = 0;
    running = true;
    // The thread starts with every signal blocked, from its first moment.
    sigset_t all, before;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &before);
    pthread_mutex_lock(&lock);
    bool started = pthread_create(&thread, nullptr, run_rounds, nullptr) == 0;
    running = started;
    pthread_mutex_unlock(&lock);
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
    if (!started)
        pthread_cond_destroy(&woken);
    return started ? 0 : -1;
}

void stop_rounds()
{
    pthread_mutex_lock(&lock);
    if (!running) {
        pthread_mutex_unlock(&lock);
        return;
    }
    running = false;
    pthread_cond_broadcast(&woken);
    pthread_mutex_unlock(&lock);
    pthread_join(thread, nullptr);
    pthread_cond_destroy(&woken);
}

int register_function(bg_func f)
{
    locked here;
    for (bg_func &slot : functions)
        if (!slot) {
            slot = f;
            return 0;
        }
    return -1;
}

int unregister_function(bg_func f)
{
    locked here;
    for (bg_func &slot : functions)
        if (slot == f)
            slot = nullptr;
    return 0;
}

void enable_interrupts()
{
    locked here;
    if (disabled > 0 && --disabled == 0)
        pthread_cond_broadcast(&woken);
}

void disable_interrupts()
{
    locked here;
    disabled++;
}

int interrupts_disabled()
{
    locked here;
    return disabled;
}
}

void use_sleeping_background_rounds()
{
    _bg_man_pthreads.init = start_rounds;
    _bg_man_pthreads.exit = stop_rounds;
    _bg_man_pthreads.register_func = register_function;
    _bg_man_pthreads.unregister_func = unregister_function;
    _bg_man_pthreads.enable_interrupts = enable_interrupts;
    _bg_man_pthreads.disable_interrupts = disable_interrupts;
    _bg_man_pthreads.interrupts_disabled = interrupts_disabled;
}
