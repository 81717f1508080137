#include "world/world.h"

object_list *enemy_list = nullptr;
object_list *planet_list = nullptr;
object_list *projectile_list = nullptr;
object_list *effect_list = nullptr;
object_list *treasure_list = nullptr;
playership *player = nullptr;
