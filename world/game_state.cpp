#include "world/game_state.h"

#include "core/random.h"

carried_counters carried;

carried_state carried_state_now() { return {random_state(), carried}; }

void restore_carried_state(const carried_state &state)
{
    set_random_state(state.random);
    carried = state.counters;
}
