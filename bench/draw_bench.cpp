// Drawing: one pass of the world view and the screen update into memory
// bitmaps, and the start-up preparation of every picture set.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

#include "bench/bench_world.h"
#include "cockpit/world_view.h"
#include "shell/screen_update.h"
#include "world/sprites.h"

namespace {

void draw_world_and_update(benchmark::State &state)
{
    world_load load = load_at_scale(1);
    begin_loaded_world(load);
    for (auto _ : state) {
        state.PauseTiming();
        loaded_world_tick(load);   // so that every frame has something new
        state.ResumeTiming();
        draw_world();
        screen_update();
    }
    end_loaded_world();
}
BENCHMARK(draw_world_and_update)->Unit(benchmark::kMicrosecond);

// Its progress dots go to /dev/null meanwhile.
void prepare_all_sprites(benchmark::State &state)
{
    bench_start();
    std::fflush(stdout);
    int saved = dup(STDOUT_FILENO);
    int null_device = open("/dev/null", O_WRONLY);
    dup2(null_device, STDOUT_FILENO);
    for (auto _ : state) {
        release_sprites();
        prepare_sprites();
    }
    std::fflush(stdout);
    dup2(saved, STDOUT_FILENO);
    close(null_device);
    close(saved);
}
BENCHMARK(prepare_all_sprites)->Unit(benchmark::kMillisecond);

}  // namespace
