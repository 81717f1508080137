#include "world/world_step.h"

int player_pass_counter = 0;
int enemy_pass_counter = 0;

void world_step(int) {}
void list_collide(object_list *, item *) {}
