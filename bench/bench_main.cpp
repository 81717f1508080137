// The benchmarks, or with --callgrind-ticks N [--scale S] a fixed number of
// loaded world ticks for callgrind to count (bench/callgrind.sh).
#include <benchmark/benchmark.h>
#include <valgrind/callgrind.h>

#include <cstdlib>
#include <cstring>

#include "bench/bench_world.h"
#include "world/world_step.h"

namespace {

// Only the measured world steps are counted (run under callgrind with
// --collect-atstart=no), so the set-up, the settling ticks and the
// top-ups stay out of the figure.
int run_for_callgrind(long ticks, int scale)
{
    world_load load = load_at_scale(scale);
    begin_loaded_world(load);
    for (int i = 0; i < 200; i++)   // into a settled state first
        loaded_world_tick(load);
    for (long i = 0; i < ticks; i++) {
        CALLGRIND_TOGGLE_COLLECT;
        world_step(1);
        CALLGRIND_TOGGLE_COLLECT;
        top_up_world(load);
    }
    end_loaded_world();
    return 0;
}

}  // namespace

int main(int argc, char **argv)
{
    long ticks = 0;
    int scale = 1;
    for (int i = 1; i + 1 < argc; i++) {
        if (!std::strcmp(argv[i], "--callgrind-ticks"))
            ticks = std::atol(argv[i + 1]);
        else if (!std::strcmp(argv[i], "--scale"))
            scale = std::atoi(argv[i + 1]);
    }
    if (ticks > 0)
        return run_for_callgrind(ticks, scale > 0 ? scale : 1);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    bench_start();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
