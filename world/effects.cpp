#include "world/effects.h"

explosion::explosion(BITMAP **f, int fin) : final(fin), frames(f) {}
int explosion::update() { return 1; }
yippee::yippee(const char *, ...) {}
yippee::~yippee() {}
int yippee::update() { return 1; }
