#!/usr/bin/env bash
# Installs what is missing, checks that every #include runs down the layers
# (tools/check-layers.sh), then builds with warnings as errors and runs every
# test twice: in a Release build (out/release) and in an AddressSanitizer +
# UBSan build (out/sanitize). Unit tests, tests in a real window and end-to-end tests of
# the whole game all run under ctest; then the fuzz targets run for a short,
# bounded time (clang, out/fuzz). Exits nonzero if anything fails.
# Run from anywhere: bash tools/test.sh
set -uo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
source tools/packages.sh
ensure_packages || exit 1

jobs=$(nproc)
failed=()

# One build directory: configure, build everything, run the whole suite.
run_suite() {
    local dir=$1
    shift
    echo "=== $dir: build"
    if ! cmake -S . -B "$dir" "$@" || ! cmake --build "$dir" -j"$jobs"; then
        failed+=("$dir (build)")
        return
    fi
    echo "=== $dir: tests"
    # No test is run twice: one that fails has found a fault, also when it
    # fails only on a loaded machine.
    ctest --test-dir "$dir" -j"$jobs" --output-on-failure || failed+=("$dir (tests)")
}

echo "=== layers"
bash tools/check-layers.sh || failed+=("layers")

run_suite out/release -DCMAKE_BUILD_TYPE=Release -DVOIDRAKE_WERROR=ON
run_suite out/sanitize -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVOIDRAKE_SANITIZE=ON -DVOIDRAKE_WERROR=ON

# The libFuzzer targets, for a bounded time (tools/fuzz.sh says how long).
if [ -f tools/fuzz.sh ]; then
    echo "=== out/fuzz: fuzz targets"
    bash tools/fuzz.sh || failed+=("out/fuzz (fuzzing)")
fi

if [ ${#failed[@]} -ne 0 ]; then
    echo "FAILED: ${failed[*]}"
    exit 1
fi
echo "All tests passed: out/release, out/sanitize and the fuzz targets."
