// Reads a pilot script into a gene pool. The text has a known length and
// need not end with a NUL.
#pragma once
#include <cstddef>
#include "pilots/gene.h"

// Nonzero on success: all sixteen slots then hold genes. On failure the
// error has been reported (except for the silent end-of-text case).
int parse_script(gene_pool *pool, const char *text, std::size_t length);

// Where parse errors go. The game shows an alert; tools collect the text.
// line is the line counter, text the alert's second line.
typedef void (*script_error_handler)(int line, const char *text);
void set_script_error_handler(script_error_handler handler);   // nullptr: the alert
