// Seeking in a playback: copies of it kept every few seconds of game time
// (shell/replay.h's kept copies), and a seek that goes back to the last copy
// at or before the tick asked for, when that is nearer than playing on, and
// plays on from there to the last pass boundary at or before the tick.
//
// A copy holds a world (a few hundred bytes an object, some 60 KB in a busy
// fight); the copies together stay within a bound, 64 MB by default: when
// the next copy would pass it, every other copy is dropped and the spacing
// doubles. So a 30-minute game keeps a copy every 5 s (360 copies, some
// 20 MB), and a seek plays at most 5 s of the game again.
#pragma once
#include <cstddef>
#include <vector>

#include "shell/replay.h"

enum {
    SEEK_COPY_EVERY_TICKS = 250,              // 5 s
};
const std::size_t SEEK_COPY_BYTES = std::size_t(64) << 20;

class replay_seek_index {
public:
    explicit replay_seek_index(long every_ticks = SEEK_COPY_EVERY_TICKS,
                               std::size_t bound = SEEK_COPY_BYTES);
    // At the playback's start and after each pass while it is first played:
    // keeps a copy when one is due.
    void keep_if_due();
    // The last copy at or before the tick; nullptr when there is none.
    const replay_copy *before(long tick) const;
    std::size_t bytes() const { return bytes_; }
    std::size_t count() const { return copies_.size(); }
    long every() const { return every_; }

private:
    std::vector<kept_copy> copies_;
    long every_;
    std::size_t bound_;
    std::size_t bytes_ = 0;
};

// What a seek asks of its caller: play one pass (false once the playback is
// over), and hear that the playback went back to a copy (before it plays on).
struct seek_player {
    virtual ~seek_player() = default;
    virtual bool step() = 0;
    virtual void returned() {}
};

// Seeks to the last pass boundary at or before the tick (clamped to 0).
void replay_seek(const replay_seek_index &index, long tick, seek_player &player);
