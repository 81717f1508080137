// The background rounds that stand in for Allegro's: what Allegro's sound
// and X drivers rely on when they register a function with them.
#include "shell/background_rounds.h"

#include <allegro.h>
#include <allegro/platform/aintunix.h>
#include <gtest/gtest.h>
#include <signal.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {
using namespace std::chrono_literals;

// Atomic because the thread that runs the rounds writes these while the test's thread reads them.
// The -1 in blocked_signals means that no round has noted its mask yet.
std::atomic<int> calls{0};
std::atomic<int> calls_while_disabled{0};
std::atomic<bool> inside{false};
std::atomic<int> self_removing_calls{0};
std::atomic<int> blocked_signals{-1};

bg_manager &rounds() { return _bg_man_pthreads; }

void count_calls(int threaded)
{
    if (threaded && rounds().interrupts_disabled())
        calls_while_disabled++;
    calls++;
}

// Stays inside for 30 ms, long enough for the test to catch a round halfway and see whether
// disabling waits for it.
void linger_inside(int)
{
    inside = true;
    std::this_thread::sleep_for(30ms);
    inside = false;
}

void remove_myself(int)
{
    self_removing_calls++;
    rounds().unregister_func(remove_myself);
}

void note_blocked_signals(int)
{
    sigset_t mask;
    // With a null new set the call changes nothing and just reads the calling thread's mask. The
    // four membership results add up to 4 when all those signals are blocked.
    pthread_sigmask(SIG_SETMASK, nullptr, &mask);
    blocked_signals = sigismember(&mask, SIGINT) + sigismember(&mask, SIGTERM) +
                      sigismember(&mask, SIGALRM) + sigismember(&mask, SIGHUP);
}

// Polls each millisecond and returns as soon as the condition holds, so a passing test is quick; a
// condition that stays false gives up after about 5 seconds.
template <typename Condition> bool within_seconds(Condition condition)
{
    auto give_up = std::chrono::steady_clock::now() + 5s;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > give_up)
            return false;
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

// A failed ASSERT leaves this helper only, and the calling test goes on.
void add_round_function(bg_func f) { ASSERT_EQ(rounds().register_func(f), 0); }

class BackgroundRounds : public ::testing::Test {
protected:
    void SetUp() override
    {
        calls = 0;
        calls_while_disabled = 0;
        self_removing_calls = 0;
        blocked_signals = -1;
        use_sleeping_background_rounds();
        ASSERT_EQ(rounds().init(), 0);
    }
    void TearDown() override { rounds().exit(); }
};
}

TEST_F(BackgroundRounds, CallEveryFunctionFromTheirThreadWithEverySignalBlocked)
{
    add_round_function(count_calls);
    add_round_function(note_blocked_signals);
    EXPECT_TRUE(within_seconds([] { return calls >= 3 && blocked_signals >= 0; }));
    EXPECT_EQ(blocked_signals, 4);
}

TEST_F(BackgroundRounds, RunNoRoundWhileDisabledAndResumeWhenEnabledAgain)
{
    add_round_function(count_calls);
    ASSERT_TRUE(within_seconds([] { return calls >= 1; }));
    rounds().disable_interrupts();
    rounds().disable_interrupts();              // nested, as Allegro's drivers do
    // Read after disabling, when no round should be able to raise it; read earlier, it could miss
    // a call and fail the comparison.
    int before = calls;
    std::this_thread::sleep_for(60ms);          // six rounds' time
    EXPECT_EQ(calls, before);
    rounds().enable_interrupts();
    std::this_thread::sleep_for(30ms);
    EXPECT_EQ(calls, before) << "still disabled once";
    rounds().enable_interrupts();
    EXPECT_TRUE(within_seconds([&] { return calls > before; }));
    EXPECT_EQ(calls_while_disabled, 0);
}

TEST_F(BackgroundRounds, DisablingWaitsForTheRoundInProgress)
{
    add_round_function(linger_inside);
    ASSERT_TRUE(within_seconds([] { return inside.load(); }));
    rounds().disable_interrupts();
    EXPECT_FALSE(inside);
    rounds().enable_interrupts();
}

TEST_F(BackgroundRounds, LetAFunctionUnregisterItselfInItsRound)
{
    add_round_function(remove_myself);
    add_round_function(count_calls);
    EXPECT_TRUE(within_seconds([] { return calls >= 3; }));
    // Three calls of the second function show that rounds went on after the removal, so a count
    // still at 1 means the first was really taken out.
    EXPECT_EQ(self_removing_calls, 1);
}

TEST_F(BackgroundRounds, HoldSixteenFunctionsAndRefuseTheSeventeenth)
{
    // The same function registered again takes another slot, so one function can fill all sixteen.
    for (int i = 0; i < 16; i++)
        add_round_function(count_calls);
    EXPECT_EQ(rounds().register_func(remove_myself), -1);
    rounds().unregister_func(count_calls);      // every slot that holds it
    EXPECT_EQ(rounds().register_func(remove_myself), 0);
}

TEST_F(BackgroundRounds, StartAgainAfterAStop)
{
    rounds().exit();
    ASSERT_EQ(rounds().init(), 0);
    add_round_function(count_calls);
    EXPECT_TRUE(within_seconds([] { return calls >= 2; }));
}
