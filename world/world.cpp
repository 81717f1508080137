#include "world/world.h"

#include "world/player_ship.h"

world::world()
{
    enemy_list = list_create();
    planet_list = list_create();
    projectile_list = list_create();
    effect_list = list_create();
    treasure_list = list_create();
}

world::~world()
{
    list_destroy(enemy_list);
    list_destroy(planet_list);
    list_destroy(projectile_list);
    list_destroy(effect_list);
    list_destroy(treasure_list);
    delete player;
}

carried_state carried_state_of(const world &w) { return {w.random.state, w.carried}; }

void take_carried_state(world &w, const carried_state &state)
{
    w.random.state = state.random;
    w.carried = state.counters;
}
