#!/bin/sh
# Instructions per tick of the world step under callgrind, the stable
# figure beside the benchmark times: standard load and 10 and 100 times
# the enemies and projectiles. Usage: bench/callgrind.sh BUILD [TICKS]
set -e
build=${1:?usage: callgrind.sh BUILD [TICKS]}
ticks=${2:-500}
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
for scale in 1 10 100; do
    n=$ticks
    [ "$scale" = 100 ] && n=$((ticks / 25 > 0 ? ticks / 25 : 1))
    valgrind --tool=callgrind --collect-atstart=no --callgrind-out-file="$out/cg.$scale" \
        "$build/voidrake_bench" --callgrind-ticks "$n" --scale "$scale" >/dev/null 2>"$out/log.$scale"
    total=$(sed -n 's/^summary: //p' "$out/cg.$scale")
    echo "scale $scale: $((total / n)) instructions per tick ($n ticks)"
done
