#include "pilots/script_parser.h"

int parse_script(gene_pool *, const char *, std::size_t) { return 0; }
void set_script_error_handler(script_error_handler) {}
