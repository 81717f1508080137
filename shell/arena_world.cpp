#include "shell/arena_world.h"

#include "cockpit/star_field.h"
#include "core/art.h"
#include "pilots/alien.h"
#include "pilots/gene.h"
#include "shell/autopilot.h"
#include "world/planet.h"
#include "world/player_ship.h"
#include "world/sprites.h"
#include "world/world.h"

namespace {

void add_enemy(world &w, const gene_pool &pool)
{
    list_add_random(w, w.enemy_list, new alien(w, &pool), w.player);
}

}

void arena_world_begin(world &w, const gene_pool &pool, bool invisible, bool invulnerable)
{
    w.pilots = &pool;
    w.player = new playership(start_loadout, art.ship_thrust_images, art.ship_afterburner_images,
                              art.ship_idle_images);
    // The stars are the view's, but scattering them draws from the generator.
    star_field stars;
    scatter_stars(&stars, *w.player, w.random);
    for (int i = 0; i < ARENA_PLANETS; i++)
        list_add_random(w, w.planet_list, new planet(w), w.player);
    while (w.enemy_list->count < ARENA_ENEMIES)
        add_enemy(w, pool);
    w.cloak = invisible ? -1 : 0;
    w.invulnerable = invulnerable ? -1 : 0;
}

controls arena_world_tick_rest(world &w, const gene_pool &pool, int behaviour, long ticks_done)
{
    w.events.clear();
    w.player->damage = 0;   // repaired: a target that stays in play
    // The autopilot sees the world before the top-up.
    controls flight = autopilot_step(behaviour, w, ticks_done);
    if (w.enemy_list->count < ARENA_ENEMIES)
        add_enemy(w, pool);
    return flight;
}
