#include "world/treasure.h"

treasure::treasure(int c, int m) : cargo(c), money(m) { kind = KIND_TREASURE; }
int treasure::update() { return 1; }
