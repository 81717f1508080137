#include "cockpit/shipyard.h"

void run_shipyard(int) {}
void draw_shipyard(BITMAP *, int, int, const char *) {}
