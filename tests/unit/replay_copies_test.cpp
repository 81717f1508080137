// Kept copies of a playback, as the replay viewer seeks with them: a
// playback taken back to any copy, after it has played on past it, plays
// on to the very hashes the recording holds.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "shell/headless.h"
#include "shell/replay.h"
#include "shell/replay_seek.h"
#include "tests/unit/test_support.h"

namespace {

std::map<long, std::uint64_t> *seen = nullptr;

void note(const replay_checkpoint &c, int end, void *)
{
    if (!end)
        (*seen)[c.tick] = c.hash;
}

// Plays to the end, keeping a copy every `every` ticks when asked to.
void play_to_end(std::vector<kept_copy> *copies, long every)
{
    std::string error;
    long next = every;
    replay_step_result r = REPLAY_GOING_ON;
    while (r == REPLAY_GOING_ON) {
        r = replay_step(note, nullptr, &error);
        if (copies && r == REPLAY_GOING_ON && replay_ticks() >= next) {
            copies->push_back(replay_keep_copy());
            next += every;
        }
    }
    ASSERT_NE(r, REPLAY_FAILED) << error;
}

TEST(replay_copies, a_playback_goes_on_from_any_copy_to_the_recorded_hashes)
{
    require_sprites();
    ASSERT_TRUE(headless_start(nullptr));
    // The combat fires and kills, the mines dock and lay mines, the trade
    // docks twice, the destroyed ship flashes and ends the game.
    for (const char *name : {"combat", "mines", "trade", "destroyed"}) {
        SCOPED_TRACE(name);
        replay_record record;
        std::string error;
        std::string path = std::string(VOIDRAKE_SOURCE_DIR) + "/tests/replays/" + name + ".rpl";
        ASSERT_TRUE(read_replay(path.c_str(), &record, &error)) << error;
        std::map<long, std::uint64_t> stored;
        for (const replay_checkpoint &c : record.checkpoints)
            stored[c.tick] = c.hash;

        ASSERT_TRUE(replay_begin(record, &error)) << error;
        std::vector<kept_copy> copies;
        copies.push_back(replay_keep_copy());
        std::map<long, std::uint64_t> first;
        seen = &first;
        play_to_end(&copies, 150);
        EXPECT_EQ(first, stored);
        ASSERT_GE(copies.size(), 3u);

        // Back to each copy, the last first, and then to the first again
        // from the end: a copy is never changed by the playback that goes
        // on from it.
        std::vector<std::size_t> order;
        for (std::size_t k = copies.size(); k-- > 0;)
            order.push_back(k);
        order.push_back(copies.size() / 2);
        for (std::size_t k : order) {
            SCOPED_TRACE("from tick " + std::to_string(replay_copy_tick(*copies[k])));
            replay_return_to(*copies[k]);
            EXPECT_EQ(replay_ticks(), replay_copy_tick(*copies[k]));
            std::map<long, std::uint64_t> again;
            seen = &again;
            play_to_end(nullptr, 0);
            for (const auto &tick_hash : again)
                EXPECT_EQ(tick_hash.second, stored[tick_hash.first]) << "tick " << tick_hash.first;
            EXPECT_EQ(again.size(), static_cast<std::size_t>(std::count_if(
                                        stored.begin(), stored.end(), [&](const auto &t) {
                                            return t.first > replay_copy_tick(*copies[k]);
                                        })));
        }
        seen = nullptr;
        copies.clear();
        replay_end();
    }
    headless_stop();
}

}  // namespace

namespace {

struct stepper : seek_player {
    std::string error;
    int returns = 0;
    bool step() override { return replay_step(note, nullptr, &error) == REPLAY_GOING_ON; }
    void returned() override { returns++; }
};

// The copies keep within their bound by thinning out, and a seek lands on
// the last pass boundary at or before its tick, going back to a copy only
// when that is nearer than playing on.
TEST(replay_copies, copies_thin_out_within_their_bound_and_seeks_land_where_asked)
{
    require_sprites();
    ASSERT_TRUE(headless_start(nullptr));
    replay_record record;
    std::string error;
    std::string path = std::string(VOIDRAKE_SOURCE_DIR) + "/tests/replays/combat.rpl";   // passes of 2 ticks
    ASSERT_TRUE(read_replay(path.c_str(), &record, &error)) << error;
    ASSERT_TRUE(replay_begin(record, &error)) << error;
    std::map<long, std::uint64_t> ignored;
    seen = &ignored;
    replay_seek_index unbounded(100);
    unbounded.keep_if_due();
    std::size_t one = unbounded.bytes();
    replay_seek_index bounded(100, 4 * one);
    bounded.keep_if_due();
    stepper player;
    while (player.step()) {
        unbounded.keep_if_due();
        bounded.keep_if_due();
    }
    EXPECT_EQ(unbounded.count(), 30u);   // ticks 0, 100, ... 2900
    EXPECT_EQ(unbounded.every(), 100);
    EXPECT_LE(bounded.bytes(), 4 * one + one);   // one is the smallest: later worlds are fuller
    EXPECT_GT(bounded.every(), 100);
    EXPECT_LE(bounded.count(), 4u);
    ASSERT_NE(bounded.before(0), nullptr);
    EXPECT_EQ(replay_copy_tick(*bounded.before(0)), 0);   // the start stays

    // tick asked for, where it lands, whether it went back to a copy
    const struct {
        long tick, lands;
        bool returns;
    } seeks[] = {
        {-5, 0, true},      // from the end: back to the start
        {0, 0, false},
        {1, 0, false},      // between boundaries: the one before
        {251, 250, true},   // past the copy at 200: from there
        {255, 254, false},  // just on: played on
        {150, 150, true},   // back: from the copy at 100
        {3000, 3000, true},
    };
    for (const auto &s : seeks) {
        player.returns = 0;
        replay_seek(unbounded, s.tick, player);
        EXPECT_EQ(replay_ticks(), s.lands) << s.tick;
        EXPECT_EQ(player.returns > 0, s.returns) << s.tick;
    }
    seen = nullptr;
    replay_end();
    headless_stop();
}

}  // namespace
