#include "world/rotation_table.h"

BITMAP *rotation_image(const rotation_table *, int) { return nullptr; }
int image_radius(BITMAP *) { return 0; }
rotation_table *build_rotation_table(rotation_table *table, BITMAP *, int, progress_callback) { return table; }
void destroy_rotation_table(rotation_table *) {}
BITMAP **build_explosion_frames(BITMAP **frames, int, int, progress_callback) { return frames; }
void destroy_explosion_frames(BITMAP **) {}
