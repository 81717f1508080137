// libFuzzer target: parse the bytes as a script and, when it parses, run
// every gene of the pool for a while against sensor frames drawn from the
// input, the way an enemy runs its gene on every tick (see fly_pool).
#include <cstddef>
#include <cstdint>

#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    gene_pool pool;
    if (fuzz::parse_checked(pool, data, size))
        fuzz::fly_pool(pool, data, size);
    return 0;
}
