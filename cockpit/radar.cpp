#include "cockpit/radar.h"

int radar_phase = 1;

void draw_radar() {}
void draw_radar_list(const object_list *, BITMAP *, const playership *) {}
