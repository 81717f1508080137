/*
 * Sets up and tears down one game's global state: the lists and the player's ship.
 */
#include "world/world.h"
#include "world/player_ship.h"

object_list *enemy_list = nullptr;
object_list *planet_list = nullptr;
object_list *projectile_list = nullptr;
object_list *effect_list = nullptr;
object_list *treasure_list = nullptr;
playership *player = nullptr;

// Takes ownership of the ship, which must come from new because destroy_world deletes it. Lists
// from an earlier game are overwritten, not freed, so destroy that world first.
void create_world(playership *ship)
{
    enemy_list = list_create();
    planet_list = list_create();
    projectile_list = list_create();
    effect_list = list_create();
    treasure_list = list_create();
    player = ship;
}

void destroy_world()
{
    list_destroy(enemy_list);
    list_destroy(planet_list);
    list_destroy(projectile_list);
    list_destroy(effect_list);
    list_destroy(treasure_list);
    delete player;
    enemy_list = planet_list = projectile_list = effect_list = treasure_list = nullptr;
    player = nullptr;
}
