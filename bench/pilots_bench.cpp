// The rules of one gene evaluated, and scripts parsed.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/bench_world.h"
#include "core/datafile_ids.h"
#include "core/game_data.h"
#include "pilots/gene.h"
#include "pilots/rule_eval.h"
#include "pilots/script_parser.h"
#include "shell/pilot_dialog.h"

namespace {

void evaluate_gene_99_rules(benchmark::State &state)
{
    std::string script = script_with_99_rules();
    gene_pool pool;
    // Parsing happens once, outside the timing. The rule count is checked too, because the items
    // figure below multiplies by 99.
    if (!parse_script(&pool, script.data(), script.size()) || pool.slots[0]->rule_count != 99) {
        state.SkipWithError("the 99-rule script does not parse");
        return;
    }
    // A frame that makes the conditions go both ways as it changes.
    sensor_frame frame = fresh_sensor_frame();
    action_totals totals{};
    int turn = 0;
    for (auto _ : state) {
        frame.player_gap = (turn * 7919 % 1200) << 20;
        frame.planet_gap = (turn * 104729 % 300) << 20;
        frame.player_dir = turn & 7;
        frame.damage = turn % 100;
        // Money sweeps from 900 to 1199 and starts over, so turn 300 gives 900 again.
        frame.money = 900 + turn % 300;
        turn++;
        evaluate_gene(*pool.slots[0], frame, totals);
        // Nothing else reads the totals, so without this the compiler could drop the evaluation
        // being timed.
        benchmark::DoNotOptimize(totals);
    }
    state.SetItemsProcessed(state.iterations() * 99);   // rules
}
BENCHMARK(evaluate_gene_99_rules);

void parse_scripts(benchmark::State &state)
{
    // The driver has to be started before the preset scripts are fetched from the game data.
    bench_start();
    std::string script;
    // Arguments 0 to 3 pick a preset script by its offset from DAT_PRESET_SCRIPT; 4 takes the long
    // script instead.
    if (state.range(0) < 4) {
        int object = DAT_PRESET_SCRIPT + static_cast<int>(state.range(0));
        script.assign(static_cast<const char *>(data_object(object)),
                      static_cast<std::size_t>(data_size(object)));
        state.SetLabel(preset_pilot_name(static_cast<int>(state.range(0))));
    } else {
        script = script_with_99_rules();
        state.SetLabel("99 rules");
    }
    for (auto _ : state) {
        // A fresh pool for each parse keeps earlier results out of it; building and destroying the
        // pool is therefore part of the time.
        gene_pool pool;
        benchmark::DoNotOptimize(parse_script(&pool, script.data(), script.size()));
    }
    state.SetBytesProcessed(state.iterations() * static_cast<long>(script.size()));
}
BENCHMARK(parse_scripts)->DenseRange(0, 4);

}  // namespace
