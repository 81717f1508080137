#!/usr/bin/env bash
# Installs what is missing, checks that every #include runs down the layers
# (tools/check-layers.sh), then builds with warnings as errors and runs every
# test twice: in a Release build (out/release) and in an AddressSanitizer +
# UBSan build (out/sanitize). Unit tests, tests in a real window and end-to-end tests of
# the whole game all run under ctest; then the fuzz targets run for a short,
# bounded time (clang, out/fuzz). The sanitizer build is made while the
# Release tests run and the fuzz targets' while the sanitizer tests run,
# both at the lowest priority until those tests are done. Exits nonzero if
# anything fails.
# Run from anywhere: bash tools/test.sh
set -uo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
source tools/packages.sh
ensure_packages || exit 1

jobs=$(nproc)
failed=()

# One build directory: configure and build everything.
build_suite() {
    local dir=$1
    shift
    echo "=== $dir: build"
    cmake -S . -B "$dir" "$@" && cmake --build "$dir" -j"$jobs"
}

# The whole suite of one build directory.
test_suite() {
    local dir=$1
    echo "=== $dir: tests"
    # No test is run twice: one that fails has found a fault, also when it
    # fails only on a loaded machine.
    ctest --test-dir "$dir" -j"$jobs" --output-on-failure || failed+=("$dir (tests)")
}

# Every process started under process $1, its children's children too.
descendants() {
    local child
    for child in $(ps -o pid= --ppid "$1"); do
        echo "$child"
        descendants "$child"
    done
}

echo "=== layers"
bash tools/check-layers.sh || failed+=("layers")

release=(-DCMAKE_BUILD_TYPE=Release -DVOIDRAKE_WERROR=ON)
sanitize=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DVOIDRAKE_SANITIZE=ON -DVOIDRAKE_WERROR=ON)
if build_suite out/release "${release[@]}"; then
    # The end-to-end tests mostly wait for the game, so the sanitizer build
    # is made meanwhile, at the lowest priority: the tests' games always
    # come first. Its output is shown once it is done.
    mkdir -p out
    JOBS=$jobs nice -n 19 bash -c 'cmake -S . -B out/sanitize "$@" &&
        cmake --build out/sanitize -j"$JOBS"' sanitize "${sanitize[@]}" \
        >out/sanitize-build.log 2>&1 &
    sanitize_build=$!
    test_suite out/release
    # The Release tests are done: what is left of the build need not give
    # way any more (on a shared machine other work on these cores would
    # hold it back). Raising a priority again takes root's right; without
    # it the build goes on as it was.
    renice -n 0 -p "$sanitize_build" $(descendants "$sanitize_build") >/dev/null 2>&1
    wait "$sanitize_build"
    sanitize_built=$?
    echo "=== out/sanitize: build (made during the release tests)"
    cat out/sanitize-build.log
else
    failed+=("out/release (build)")
    build_suite out/sanitize "${sanitize[@]}"
    sanitize_built=$?
fi
# The fuzz targets are built during the sanitizer tests, the same way.
fuzz_build=
if [ -f tools/fuzz.sh ]; then
    FUZZ_BUILD_ONLY=1 nice -n 19 bash tools/fuzz.sh >out/fuzz-build.log 2>&1 &
    fuzz_build=$!
fi
if [ "$sanitize_built" -eq 0 ]; then
    test_suite out/sanitize
else
    failed+=("out/sanitize (build)")
fi

# The libFuzzer targets, for a bounded time (tools/fuzz.sh says how long).
if [ -n "$fuzz_build" ]; then
    renice -n 0 -p "$fuzz_build" $(descendants "$fuzz_build") >/dev/null 2>&1   # as above
    wait "$fuzz_build"
    echo "=== out/fuzz: fuzz targets (built during the sanitizer tests)"
    cat out/fuzz-build.log
    bash tools/fuzz.sh || failed+=("out/fuzz (fuzzing)")
fi

if [ ${#failed[@]} -ne 0 ]; then
    echo "FAILED: ${failed[*]}"
    exit 1
fi
echo "All tests passed: out/release, out/sanitize and the fuzz targets."
