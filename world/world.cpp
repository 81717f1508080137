#include "world/world.h"
#include "world/player_ship.h"

object_list *enemy_list = nullptr;
object_list *planet_list = nullptr;
object_list *projectile_list = nullptr;
object_list *effect_list = nullptr;
object_list *treasure_list = nullptr;
playership *player = nullptr;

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
