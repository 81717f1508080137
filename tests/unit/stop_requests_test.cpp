// Stop signals, each case in a child process of its own (a death test): a
// signal is answered where the main flow next looks at the input, a second
// one ends the process at once, and a main flow that never looks is ended
// by the watchdog after its grace time.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include "shell/input.h"
#include "shell/stop_requests.h"

namespace {

enum then_do { LOOK_AT_INPUT, NEVER_LOOK, GO_ON };

struct stop_case {
    const char *name;
    int first, second;   // second 0: none
    then_do then;
    int status;
};

[[noreturn]] void run_case(const stop_case &c)
{
    catch_stop_signals();
    raise(c.first);
    if (c.second)
        raise(c.second);
    if (c.then == LOOK_AT_INPUT)
        input_refresh();
    else if (c.then == NEVER_LOOK)
        sleep(10);
    _exit(0);   // not reached when the signal is answered (GO_ON: by the second)
}

}  // namespace

TEST(StopRequests, SignalsEndTheProcessWith128PlusTheirNumber)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const stop_case cases[] = {
        {"SIGTERM at the next look", SIGTERM, 0, LOOK_AT_INPUT, 128 + SIGTERM},
        {"SIGINT at the next look", SIGINT, 0, LOOK_AT_INPUT, 128 + SIGINT},
        {"SIGHUP at the next look", SIGHUP, 0, LOOK_AT_INPUT, 128 + SIGHUP},
        // At once: before the code after it runs, not when the watchdog's
        // grace time is over.
        {"a second signal at once", SIGTERM, SIGINT, GO_ON, 128 + SIGINT},
        {"no look: the watchdog", SIGHUP, 0, NEVER_LOOK, 128 + SIGHUP},
    };
    for (const stop_case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EXIT(run_case(c), testing::ExitedWithCode(c.status), "");
    }
}
