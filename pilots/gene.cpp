#include "pilots/gene.h"
#include "pilots/sensor_frame.h"

rule blank_rule() { return rule{}; }
gene::gene(const gene &) {}
gene::~gene() {}
gene_pool::~gene_pool() {}
gene_slot next_gene(gene_pool *pool) { return {0, pool->slots[0]}; }
sensor_frame fresh_sensor_frame() { return sensor_frame{}; }
