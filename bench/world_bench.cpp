// The world step under every named load, and whole headless passes as the
// game plays them.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/bench_world.h"
#include "shell/headless.h"
#include "world/world.h"

namespace {

void world_step_under_load(benchmark::State &state)
{
    const world_load &load = world_loads[state.range(0)];
    begin_loaded_world(load);
    for (auto _ : state)
        loaded_world_tick(load);
    world_census c = count_world();
    state.SetLabel(std::string(load.name) + ": " + census_text(c));
    state.SetItemsProcessed(state.iterations());   // ticks
    end_loaded_world();
}
BENCHMARK(world_step_under_load)->DenseRange(0, world_load_count - 1)->Unit(benchmark::kMicrosecond);

// Headless play as the replays and the soak run it: whole passes with the
// drawing into memory bitmaps, at the given ticks per pass. The ship turns
// and fires so the world keeps changing; a game that ends starts again.
void headless_play(benchmark::State &state)
{
    const int ticks = static_cast<int>(state.range(0));
    bench_start();
    headless_use_preset(3);
    headless_begin_game();
    headless_hold(KEY_LEFT, true);
    headless_hold(KEY_SPACE, true);
    long played = 0;
    for (auto _ : state) {
        if (!headless_pass(ticks)) {
            headless_end_game();
            headless_begin_game();
            headless_hold(KEY_LEFT, true);
            headless_hold(KEY_SPACE, true);
        }
        played += ticks;
    }
    headless_end_game();
    state.SetItemsProcessed(played);   // ticks
}
BENCHMARK(headless_play)->Arg(1)->Arg(4)->Arg(32)->Unit(benchmark::kMicrosecond);

// The world's part of a pass only, as the arena plays: one tick a pass.
void headless_world_play(benchmark::State &state)
{
    bench_start();
    headless_use_preset(3);
    headless_begin_game();
    for (auto _ : state)
        headless_world_pass(1);
    headless_end_game();
    state.SetItemsProcessed(state.iterations());   // ticks
}
BENCHMARK(headless_world_play)->Unit(benchmark::kMicrosecond);

}  // namespace
