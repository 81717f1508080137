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
