#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (AddressSanitizer and UBSan, errors
# fatal, leaks checked) into out/fuzz and runs each for FUZZ_SECONDS
# (default 30): fuzz_parse_script (the pilot script parser on arbitrary
# bytes), fuzz_evaluate (parse, then run every gene against random sensor
# frames) and fuzz_datafile (a voidrake.dat of arbitrary bytes through the
# start-up's walk, Allegro's load_datafile and the object check),
# fuzz_replay_read (a recording of arbitrary bytes through the reader) and
# fuzz_key_script (a key script through its reader; both start from the
# golden recordings and key scripts in tests/replays). Exits nonzero when a
# target crashes, breaks one of its checks or
# cannot be built; the input that did it is left in out/fuzz/crashes/.
#
#   bash tools/fuzz.sh                      # 30 s per target, as many at once as there are cores
#   FUZZ_SECONDS=3600 bash tools/fuzz.sh    # a long run: an hour per target
#   FUZZ_JOBS=8 FUZZ_SECONDS=3600 bash tools/fuzz.sh   # with 8 workers each
#
# Each target grows its own corpus in out/fuzz/corpus/NAME (kept between
# runs) from the seeds in tests/fuzz/corpus (scripts) or
# tests/fuzz/corpus-datafile. To replay one input:
#   out/fuzz/tests/fuzz/fuzz_parse_script out/fuzz/crashes/FILE
#
# The bounded run of the test command starts from a fixed seed, and it only
# replays the data file target's seeds and regressions: Allegro's loader keeps
# state from one input to the next inside a fuzzing process, and long runs
# have twice crashed there on a sequence of inputs that no game, which loads
# its file once, can meet and that no single input reproduces. Fuzz it for
# real with FUZZ_DATAFILE_SECONDS=N (FUZZ_SECONDS=N above 30 does too).
set -uo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
source tools/packages.sh
ensure_packages || exit 1

seconds=${FUZZ_SECONDS:-30}
jobs=${FUZZ_JOBS:-1}
if [ "$seconds" -gt 30 ]; then
    datafile_seconds=${FUZZ_DATAFILE_SECONDS:-$seconds}
else
    datafile_seconds=${FUZZ_DATAFILE_SECONDS:-0}
fi
root=$(pwd)
build=out/fuzz
targets=(fuzz_parse_script fuzz_evaluate fuzz_datafile fuzz_replay_read fuzz_key_script)

mkdir -p "$build"
echo "=== $build: build"
if ! cmake -S . -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DVOIDRAKE_FUZZ=ON -DBUILD_TESTING=OFF >"$build/configure.log" 2>&1; then
    cat "$build/configure.log"
    echo "FAILED: $build (configure)"
    exit 1
fi
if ! cmake --build "$build" -j"$(nproc)" --target "${targets[@]}"; then
    echo "FAILED: $build (build)"
    exit 1
fi
# FUZZ_BUILD_ONLY=1: only the build (tools/test.sh makes it during other tests).
if [ -n "${FUZZ_BUILD_ONLY:-}" ]; then
    exit 0
fi

mkdir -p "$build/crashes"

# One target's run. What it says for the report goes to $build/TARGET.report,
# and its exit status to $build/TARGET.status.
fuzz_one() {
    local target=$1 corpus="$build/corpus/$1" time_limit=$seconds seeds args
    mkdir -p "$corpus"
    # The first directory takes the new inputs; the seeds are only read.
    if [ "$target" = fuzz_datafile ]; then
        seeds=("$root/tests/fuzz/corpus-datafile" -max_len=16384)
        time_limit=$datafile_seconds
    elif [ "$target" = fuzz_replay_read ] || [ "$target" = fuzz_key_script ]; then
        seeds=("$root/tests/replays" -max_len=16384)
    else
        seeds=("$root/tests/fuzz/corpus" -dict="$root/tests/fuzz/script.dict" -max_len=8192)
    fi
    args=("$root/$corpus" "${seeds[@]}" -timeout=10 -rss_limit_mb=2048
          -print_final_stats=1 -artifact_prefix="$root/$build/crashes/$target-")
    if [ "$time_limit" -gt 0 ]; then
        echo "=== $target: ${time_limit} s" >"$build/$target.report"
        args+=(-max_total_time="$time_limit")
        [ -n "${FUZZ_SECONDS:-}" ] || args+=(-seed=1)
    else
        echo "=== $target: its seeds and regressions, replayed" >"$build/$target.report"
        args+=("$root/tests/fuzz/regressions-datafile" -runs=0)
    fi
    if [ "$jobs" -gt 1 ] && [ "$time_limit" -gt 0 ]; then
        args+=(-jobs="$jobs" -workers="$jobs")
    fi
    # Parallel workers write fuzz-N.log into the current directory.
    mkdir -p "$build/logs/$target"
    if ! (cd "$build/logs/$target" && "$root/$build/tests/fuzz/$target" "${args[@]}") 2>"$build/$target.log"; then
        tail -n 60 "$build/$target.log" "$build/logs/$target"/fuzz-*.log >>"$build/$target.report" 2>/dev/null
        echo 1 >"$build/$target.status"
    else
        grep -E '^(#[0-9]+.*DONE|stat::number_of_executed_units|stat::peak_rss_mb)' "$build/$target.log" |
            tail -n 3 >>"$build/$target.report"
        echo 0 >"$build/$target.status"
    fi
}

# Each target is one process on one core for its time, so as many run side
# by side as there are cores to run on (one at a time when each has workers
# of its own): every target still fuzzes its full time. The reports come in
# the targets' order, however the runs end.
side_by_side=$(nproc)
[ "$jobs" -gt 1 ] && side_by_side=1
running=0
for target in "${targets[@]}"; do
    if [ "$running" -ge "$side_by_side" ]; then
        wait -n
        running=$((running - 1))
    fi
    rm -f "$build/$target.status"
    fuzz_one "$target" &
    running=$((running + 1))
done
wait
failed=()
for target in "${targets[@]}"; do
    cat "$build/$target.report"
    [ "$(cat "$build/$target.status" 2>/dev/null)" = 0 ] || failed+=("$target")
done

if [ ${#failed[@]} -ne 0 ]; then
    echo "FAILED: ${failed[*]} (inputs in $build/crashes/)"
    exit 1
fi
echo "Fuzzing found nothing."
