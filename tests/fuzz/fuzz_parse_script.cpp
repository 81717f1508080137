// libFuzzer target: the pilot script parser on arbitrary bytes. Anything may
// reach it from a ".BRN" file; it must end in a success whose genes hold
// only values the enemies can use, or in exactly one reported error, and
// never read outside the text, leak or hit undefined behaviour.
#include <cstddef>
#include <cstdint>

#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    gene_pool pool;
    fuzz::parse_checked(pool, data, size);
    return 0;
}
