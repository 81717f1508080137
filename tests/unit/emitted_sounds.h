// The sounds the world has emitted and the cockpit not yet played, read
// from the world's event queue as a list, for tests that step objects by
// hand.
#pragma once
#include <cstddef>
#include <vector>

#include "shell/game_loop.h"
#include "world/events.h"

struct heard_effect {
    int object, volume, pan, frequency;
};

inline bool event_emitted(event_kind kind)
{
    for (const world_event &e : game_world->events)
        if (e.kind == kind)
            return true;
    return false;
}

struct emitted_sounds {
    std::vector<heard_effect> list() const
    {
        std::vector<heard_effect> sounds;
        for (const world_event &e : game_world->events)
            if (e.kind == EVENT_SOUND)
                sounds.push_back({e.object, e.volume, e.pan, e.frequency});
        return sounds;
    }
    std::size_t size() const { return list().size(); }
    bool empty() const { return list().empty(); }
    heard_effect back() const { return list().back(); }
    heard_effect operator[](std::size_t k) const { return list().at(k); }
    // Forgets every event emitted so far.
    void clear() const { game_world->events.clear(); }
};
