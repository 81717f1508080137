#include "pilots/alien.h"

alien::alien(gene_pool *p) : pool(p) { kind = KIND_SHIP; }
int alien::update() { return 0; }
void alien::collide(item *) {}
void play_positional_sample(const item *, SAMPLE *, int) {}
