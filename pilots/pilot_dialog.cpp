#include "pilots/pilot_dialog.h"

int choose_pilot(gene_pool *) { return 0; }
