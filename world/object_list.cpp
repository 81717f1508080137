#include "world/object_list.h"

object_list *list_create() { return new object_list; }
item *list_add_at(object_list *, item *object, world_pos, world_pos) { return object; }
item *list_add_random(object_list *, item *object, const item *) { return object; }
item *list_find_in_box(const object_list *, world_pos, world_pos, world_pos) { return nullptr; }
void list_step(object_list *, int) {}
void list_destroy(object_list *list) { delete list; }
