#include "pilots/gene.h"

rule blank_rule() { return rule{}; }
gene::gene(const gene &) {}
gene::~gene() {}
gene_pool::~gene_pool() {}
gene_slot next_gene(gene_pool *pool) { return {0, pool->slots[0]}; }
