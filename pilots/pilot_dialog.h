// The pilot selection dialog shown before every game.
#pragma once
#include "pilots/gene.h"

// Nonzero when the pool has been filled with the chosen pilot's genes.
int choose_pilot(gene_pool *pool);
