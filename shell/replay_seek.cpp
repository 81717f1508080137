/*
 * Keeps copies of a playback in tick order, and seeks by restoring one and playing on. The index
 * fills during the first playing; a seek only reads it. Both work on the replay's one current
 * playback, which the copies must belong to.
 */
#include "shell/replay_seek.h"

#include <algorithm>

replay_seek_index::replay_seek_index(long every_ticks, std::size_t bound)
    : every_(every_ticks), bound_(bound)
{
}

void replay_seek_index::keep_if_due()
{
    long now = replay_ticks();
    if (!copies_.empty() && now < replay_copy_tick(*copies_.back()) + every_)
        return;
    kept_copy copy = replay_keep_copy();
    std::size_t size = replay_copy_bytes(*copy);
    while (bytes_ + size > bound_ && copies_.size() > 1) {
        // Every other copy goes, the first (the start) stays.
        std::vector<kept_copy> kept;
        bytes_ = 0;
        for (std::size_t k = 0; k < copies_.size(); k += 2) {
            // Sized before the move below empties the slot.
            bytes_ += replay_copy_bytes(*copies_[k]);
            kept.push_back(std::move(copies_[k]));
        }
        copies_ = std::move(kept);
        every_ *= 2;
        // From copies at 0, 250 and 500, those at 0 and 500 stay and the spacing becomes 500, so
        // one taken at 750 is dropped.
        if (now < replay_copy_tick(*copies_.back()) + every_)
            return;
    }
    bytes_ += size;
    copies_.push_back(std::move(copy));
}

const replay_copy *replay_seek_index::before(long tick) const
{
    auto after = std::upper_bound(copies_.begin(), copies_.end(), tick,
                                  [](long t, const kept_copy &c) { return t < replay_copy_tick(*c); });
    return after == copies_.begin() ? nullptr : std::prev(after)->get();
}

void replay_seek(const replay_seek_index &index, long tick, seek_player &player)
{
    tick = std::max(tick, 0L);
    long now = replay_ticks();
    const replay_copy *from = index.before(tick);
    // At tick 300, a seek to 600 jumps to a copy at 500, but one to 400 plays on.
    if (from && (tick < now || replay_copy_tick(*from) > now)) {
        replay_return_to(*from);
        player.returned();
    }
    // A pass that would overshoot is not played: at 498 with a 5-tick pass next, a seek to 500
    // stays at 498.
    while (replay_ticks() + replay_next_pass_ticks() <= tick && player.step()) {
    }
}
