// The benchmarks; or, for callgrind to count (bench/callgrind.sh), with
// --callgrind-ticks N [--load NAME] a fixed number of loaded world ticks,
// or with --callgrind-sprites one preparation of the sprites.
#include <benchmark/benchmark.h>
#include <valgrind/callgrind.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "bench/bench_world.h"
#include "shell/game_loop.h"
#include "shell/headless.h"
#include "shell/pictures.h"
#include "world/sprites.h"
#include "world/world_step.h"

namespace {

// Only the measured world steps are counted (run under callgrind with
// --collect-atstart=no), so the set-up, the settling ticks and the
// top-ups stay out of the figure. The counts printed are the mean over the
// measured ticks.
int run_for_callgrind(long ticks, const world_load &load)
{
    begin_loaded_world(load);
    if (!load.busy_scan)
        for (int i = 0; i < 200; i++)   // into a settled state first
            loaded_world_tick(load);
    world_census sum{};
    for (long i = 0; i < ticks; i++) {
        world_census now = count_world();
        sum = {sum.enemies + now.enemies, sum.planets + now.planets, sum.projectiles + now.projectiles,
               sum.missiles + now.missiles, sum.effects + now.effects, sum.treasure + now.treasure};
        const controls &held = headless_last_controls();
        CALLGRIND_TOGGLE_COLLECT;
        step_game_world(held, 1);
        CALLGRIND_TOGGLE_COLLECT;
        top_up_world(load);
    }
    end_loaded_world();
    int n = static_cast<int>(ticks);
    world_census mean{sum.enemies / n, sum.planets / n, sum.projectiles / n, sum.missiles / n,
                      sum.effects / n, sum.treasure / n};
    std::printf("%s: %s\n", load.name, census_text(mean).c_str());
    return 0;
}

// The whole of prepare_sprites, once more after the start-up's own run.
int sprites_for_callgrind()
{
    bench_start();
    release_sprites();
    CALLGRIND_TOGGLE_COLLECT;
    prepare_sprites(program_random);
    CALLGRIND_TOGGLE_COLLECT;
    return 0;
}

}  // namespace

int main(int argc, char **argv)
{
    long ticks = 0;
    const char *load_name = "standard";
    for (int i = 1; i < argc; i++) {
        if (!std::strcmp(argv[i], "--callgrind-sprites"))
            return sprites_for_callgrind();
        if (i + 1 < argc && !std::strcmp(argv[i], "--callgrind-ticks"))
            ticks = std::atol(argv[i + 1]);
        else if (i + 1 < argc && !std::strcmp(argv[i], "--load"))
            load_name = argv[i + 1];
    }
    if (ticks > 0) {
        const world_load *load = find_load(load_name);
        if (!load) {
            std::fprintf(stderr, "voidrake_bench: no load named %s\n", load_name);
            return 1;
        }
        return run_for_callgrind(ticks, *load);
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    bench_start();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
