// Drawing: one pass of the world view and the screen update into memory
// bitmaps, and the start-up preparation of every picture set.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

#include "bench/bench_world.h"
#include "cockpit/screen_update.h"
#include "cockpit/world_view.h"
#include "core/screen_geometry.h"
#include "shell/game_loop.h"
#include "shell/pictures.h"
#include "shell/scaled_screen.h"
#include "world/sprites.h"

namespace {

void draw_world_and_update(benchmark::State &state)
{
    const world_load &load = *find_load("standard");
    begin_loaded_world(load);
    for (auto _ : state) {
        state.PauseTiming();
        loaded_world_tick(load);   // so that every frame has something new
        state.ResumeTiming();
        draw_world(screen, *game_world);
        screen_update(screen);
    }
    state.SetItemsProcessed(state.iterations());
    end_loaded_world();
}
BENCHMARK(draw_world_and_update)->Unit(benchmark::kMicrosecond);

// The same passes on a scaled screen: the picture shown on a memory
// display of 640s x 480s, so the figure is the scaling's own cost (the X
// server's copy of what is shown comes on top in the game). Scale 1 here
// is the scaled screen's plain copy, as a centred full screen makes it.
void scaled_draw_world_and_update(benchmark::State &state)
{
    const world_load &load = *find_load("standard");
    begin_loaded_world(load);
    scaled_view view;
    view.scale = static_cast<int>(state.range(0));
    view.display = create_bitmap_ex(8, SCREEN_WIDTH * view.scale, SCREEN_HEIGHT * view.scale);
    scaled_screen_start(view, SCREEN_WIDTH, SCREEN_HEIGHT);
    rect_list_reset(&drawn_rects);
    rect_list_reset(&update_rects);
    for (auto _ : state) {
        state.PauseTiming();
        loaded_world_tick(load);
        state.ResumeTiming();
        draw_world(screen, *game_world);
        screen_update(screen);
    }
    state.SetItemsProcessed(state.iterations());
    scaled_screen_stop();
    destroy_bitmap(view.display);
    end_loaded_world();
}
BENCHMARK(scaled_draw_world_and_update)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMicrosecond);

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
        prepare_sprites(program_random);
    }
    std::fflush(stdout);
    dup2(saved, STDOUT_FILENO);
    close(null_device);
    close(saved);
}
BENCHMARK(prepare_all_sprites)->Unit(benchmark::kMillisecond);

}  // namespace
