// Seeking in a 30-minute recording, as the replay viewer does: back to the
// last kept copy of the world at or before the tick and on from there to the
// tick, the picture drawn whole (into memory; showing it on the screen is a
// copy of 640x480 pixels more). The game: Pilot enemies against a ship made
// invulnerable by its cheat word, turning, thrusting and firing, in passes
// of two ticks, 90000 ticks in all.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "bench/bench_world.h"
#include "shell/headless.h"
#include "shell/replay.h"
#include "shell/replay_seek.h"

namespace {

enum { GAME_TICKS = 90000 };

struct long_game {
    replay_record record;
    replay_seek_index copies;
    bool ready = false;
};

void ignore(const replay_checkpoint &, int, void *) {}

bool record_a_long_game(const char *path)
{
    if (!recording_open(path))
        return false;
    recording_begin_game(1, nullptr, nullptr, 0);
    headless_use_preset(1);
    if (!headless_begin_game())
        return false;
    for (char c : std::string("bravepilots"))
        headless_type(c);
    headless_hold(KEY_UP, true);
    headless_hold(KEY_SPACE, true);
    for (long tick = 0; tick < GAME_TICKS; tick += 2) {
        headless_hold(KEY_LEFT, tick / 200 % 3 == 0);
        if (!headless_pass(2))
            break;
    }
    recording_finish();
    headless_end_game();
    return true;
}

// Made once: the recording, read back, played through with its copies kept.
long_game &the_game()
{
    static long_game game;
    if (game.ready)
        return game;
    bench_start();
    char path[64];
    std::snprintf(path, sizeof path, "/tmp/voidrake-seek-bench-%d.rpl", static_cast<int>(getpid()));
    std::string error;
    if (!record_a_long_game(path) || !read_replay(path, &game.record, &error) ||
        !replay_begin(game.record, &error)) {
        std::fprintf(stderr, "seek bench: %s\n", error.c_str());
        std::exit(2);
    }
    std::remove(path);
    game.copies.keep_if_due();
    while (replay_step(ignore, nullptr, &error) == REPLAY_GOING_ON)
        game.copies.keep_if_due();
    game.ready = true;
    return game;
}

struct bench_player : seek_player {
    std::string error;
    bool step() override { return replay_step(ignore, nullptr, &error) == REPLAY_GOING_ON; }
};

// Seeks to ticks spread over the game, each a different distance past its
// copy; with Arg(1), always to the tick before the next copy, the most that
// is played again.
void seek_in_a_30_minute_recording(benchmark::State &state)
{
    long_game &game = the_game();
    const bool worst = state.range(0) != 0;
    long every = game.copies.every();
    long target = 0;
    bench_player player;
    for (auto _ : state) {
        target = (target + 7919 * 2) % GAME_TICKS;
        long tick = worst ? target / every * every + every - 2 : target;
        replay_seek(game.copies, tick, player);
        benchmark::DoNotOptimize(replay_ticks());
    }
    state.counters["copies"] = static_cast<double>(game.copies.count());
    state.counters["copy_MB"] = static_cast<double>(game.copies.bytes()) / (1 << 20);
    state.counters["every_ticks"] = static_cast<double>(every);
    state.SetLabel(worst ? "to the tick before a copy" : "to ticks all over the game");
}
BENCHMARK(seek_in_a_30_minute_recording)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
