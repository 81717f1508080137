#include "world/game_state.h"

#include "core/random.h"

int game_over = 0;
const char *message = nullptr;
int cloak = 0;
int invulnerable = 0;
int cheated = 0;
carried_counters carried;

carried_state carried_state_now() { return {random_state(), carried}; }

void restore_carried_state(const carried_state &state)
{
    set_random_state(state.random);
    carried = state.counters;
}
