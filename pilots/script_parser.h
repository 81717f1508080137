// Reads a pilot script into a gene pool. The text has a known length and
// need not end with a NUL; any bytes at all may stand in it.
#pragma once
#include <cstddef>
#include <cstdint>
#include "pilots/gene.h"

// Why a script could not be parsed: the line counter at that point and the
// text of the alert's second line. silent is set for the one failure the
// game shows no alert for (the text ends where an operand is due); its text
// is SCRIPT_END_MESSAGE.
struct script_error {
    int line = 0;
    char text[64] = "";
    bool silent = false;
};

// Nonzero on success: all sixteen slots then hold genes, and
// pool->script_genes says how many the script itself held. On failure
// *error (when given) says why, and some slots may hold genes; the caller
// destroys the pool. The parser keeps nothing between calls and reports to
// no one: each caller shows the error its own way.
int parse_script(gene_pool *pool, const char *text, std::size_t length,
                 script_error *error = nullptr);

#define SCRIPT_END_MESSAGE "Unexpected end of script"

// The script words, for tools that write a parsed script back out:
// the name of sensor 0..18 ("TreasureDir" ... "V2"), of action 0..11
// ("Treasure" ... "V2"; 0..5 are the steering targets), and the character of
// operator 1..7. nullptr or '\0' outside those ranges.
const char *sensor_name(std::int32_t number);
const char *action_name(std::int32_t number);
char operator_char(std::int32_t op);
