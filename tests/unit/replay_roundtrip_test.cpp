// A game recorded as it is played headless reads back as it was played and
// replays to the same hashes.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "shell/commands.h"
#include "shell/game_loop.h"
#include "shell/headless.h"
#include "shell/replay.h"
#include "shell/state_hash.h"
#include "tests/unit/test_support.h"
#include "world/player_ship.h"

namespace {

// Gathers what play_replay reports through collect: the checkpoints in the order they arrive and,
// apart from them, the final one. Both tests pass one as the data pointer, then set it beside the
// record read from the file.
struct collected {
    std::vector<replay_checkpoint> hashes;
    replay_checkpoint end;
};

// The data pointer must be the collected given to play_replay, since the cast back from void is
// unchecked. A nonzero end marks the closing checkpoint, which is kept out of hashes so that the
// vector lines up index by index with record.checkpoints.
void collect(const replay_checkpoint &c, int end, void *data)
{
    collected &seen = *static_cast<collected *>(data);
    if (end)
        seen.end = c;
    else
        seen.hashes.push_back(c);
}

class replay_roundtrip : public ::testing::Test {
protected:
    void SetUp() override
    {
        require_sprites();
        ASSERT_TRUE(headless_start(nullptr));
        // The process id in the name keeps test processes running at the same time from writing
        // each other's recording.
        std::snprintf(path, sizeof path, "/tmp/voidrake-replay-test-%d.rpl",
                      static_cast<int>(getpid()));
    }
    void TearDown() override
    {
        headless_stop();
        std::remove(path);
    }
    char path[64];
};

TEST_F(replay_roundtrip, a_recorded_game_plays_back_to_its_hashes)
{
    ASSERT_TRUE(recording_open(path));
    // The recording and the headless game are told of preset 2 in separate calls. The two must
    // agree, or playback would set up another game than the one recorded.
    recording_begin_game(2, nullptr, nullptr, 0);
    headless_use_preset(2);
    ASSERT_TRUE(headless_begin_game());
    // Flight, fire, passes without ticks, a cheat word, a pause inside a
    // pass, and Esc at the end.
    headless_hold(KEY_UP, true);
    headless_hold(KEY_SPACE, true);
    for (const char *c = "cloaky"; *c; c++)
        headless_type(*c);
    int passes = 0;
    for (int i = 0; i < 120; i++, passes++) {
        headless_hold(KEY_LEFT, i % 30 < 8);
        headless_hold(KEY_P, i == 60);
        // Every fifth pass (i = 4, 9, ...) runs no ticks; the others ask for 1 to 7, so i = 6 asks
        // for 7 and the pause pass, i = 60, for 5.
        ASSERT_TRUE(headless_pass(i % 5 == 4 ? 0 : 1 + i % 7));
    }
    EXPECT_TRUE(game_world->cloak);
    headless_hold(KEY_ESC, true);
    ASSERT_TRUE(headless_pass(1));
    EXPECT_FALSE(headless_pass(1));   // the recording ends here, by itself
    // Both Esc passes count, also the one that returned false: 120 + 2 = 122 passes are expected
    // in the file.
    passes += 2;
    EXPECT_FALSE(recording_active());
    // Taken before headless_end_game, while the world is still as the last pass left it.
    std::uint64_t end_hash = world_state_hash();
    headless_end_game();

    replay_record record;
    std::string error;
    ASSERT_TRUE(read_replay(path, &record, &error)) << error;
    EXPECT_EQ(2, record.preset);
    long long passes_read = 0;
    // One entry can stand for several passes through repeat, so the sum is compared and not the
    // number of entries.
    for (const replay_pass &p : record.passes)
        passes_read += p.repeat;
    EXPECT_EQ(passes, passes_read);
    ASSERT_TRUE(record.has_end);
    EXPECT_EQ(end_hash, record.end.hash);
    ASSERT_FALSE(record.checkpoints.empty());
    int typed = 0, held_left = 0, paused = 0;
    // One frame serves the whole walk, so what a snapshot leaves in it is still there when the
    // next is applied.
    input_frame frame = {};
    for (const replay_pass &p : record.passes) {
        long long taken = 0;
        for (std::uint32_t i = 0; i < p.snapshots; i++) {
            const replay_snapshot &s = record.snapshots[p.first + i];
            replay_apply(record, s, &frame);
            typed += static_cast<int>(s.typed);
            held_left += frame.held[KEY_LEFT];
            taken += s.repeat;
        }
        // A pass counts as paused when its snapshots, with their repeats, come to more than one.
        // Only pass 60, where P is held, should do so.
        paused += taken > 1;
    }
    EXPECT_EQ(6, typed);
    EXPECT_GT(held_left, 0);
    EXPECT_EQ(1, paused);   // the pause's own snapshots belong to its pass

    collected seen;
    ASSERT_TRUE(play_replay(record, collect, &seen, &error)) << error;
    // Must stop the test on a difference, because the loop below indexes both vectors with one
    // counter.
    ASSERT_EQ(record.checkpoints.size(), seen.hashes.size());
    for (std::size_t i = 0; i < seen.hashes.size(); i++) {
        EXPECT_EQ(record.checkpoints[i].tick, seen.hashes[i].tick);
        EXPECT_EQ(record.checkpoints[i].hash, seen.hashes[i].hash);
    }
    EXPECT_EQ(record.end.tick, seen.end.tick);
    EXPECT_EQ(record.end.hash, seen.end.hash);
}

// A tool that stops before the game ends finishes the recording itself.
TEST_F(replay_roundtrip, a_recording_cut_short_ends_with_the_world_as_it_is)
{
    ASSERT_TRUE(recording_open(path));
    const char script[] = "Speed=1\nTurnSpeed=1\nWeapon=0\nShields=1\nRuleCount=1\n0=0 Fire=1\n";
    // The preset is -1 because the game runs from a script. The length leaves out the literal's
    // closing zero byte, so the text read back can be compared byte for byte.
    recording_begin_game(-1, "ONE RULE.BRN", script, sizeof script - 1);
    headless_use_script(script, sizeof script - 1);
    ASSERT_TRUE(headless_begin_game());
    for (int i = 0; i < 60; i++)
        ASSERT_TRUE(headless_pass(2));
    // Finishes while the game is still up, so the recorded end is this world: 60 passes of 2
    // ticks, tick 120.
    recording_finish();
    std::uint64_t end_hash = world_state_hash();
    headless_end_game();

    replay_record record;
    std::string error;
    ASSERT_TRUE(read_replay(path, &record, &error)) << error;
    EXPECT_EQ(-1, record.preset);
    EXPECT_EQ("ONE RULE.BRN", record.script_name);
    EXPECT_EQ(std::string(script, sizeof script - 1), record.script_text);
    EXPECT_EQ(120, record.end.tick);
    EXPECT_EQ(end_hash, record.end.hash);
    collected seen;
    ASSERT_TRUE(play_replay(record, collect, &seen, &error)) << error;
    EXPECT_EQ(end_hash, seen.end.hash);
}

}  // namespace
