#!/bin/sh
# Instructions counted by callgrind, the stable figures beside the benchmark
# times: per tick of the world step under every named load (with the mean
# object counts it measured), the growth exponent from 10x to 100x, per tick
# of a natural Guru game in the arena (a 6000-tick run minus a 2000-tick
# run), and one prepare_sprites. Usage: bench/callgrind.sh BUILD [TICKS]
set -e
build=${1:?usage: callgrind.sh BUILD [TICKS]}
ticks=${2:-500}
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

# Instructions collected in one callgrind run of the rest of the line, the
# processes it starts included.
count() {
    dir="$out/$1"
    shift
    mkdir "$dir"
    valgrind --tool=callgrind --trace-children=yes --callgrind-out-file="$dir/cg.%p" "$@" \
        >"$out/stdout" 2>"$out/log"
    cat "$dir"/cg.* | sed -n 's/^summary: //p' | awk '{ sum += $1 } END { printf "%d\n", sum }'
}

for load in standard lasers 10x 100x busy; do
    n=$ticks
    [ "$load" = 100x ] && n=$((ticks / 25 > 0 ? ticks / 25 : 1))
    total=$(count "$load" --collect-atstart=no "$build/voidrake_bench" --callgrind-ticks "$n" --load "$load")
    per_tick=$((total / n))
    eval "per_$(echo "$load" | tr -cd 'a-z0-9')=$per_tick"
    printf '%-8s %10d instructions per tick (%d ticks; %s)\n' "$load" "$per_tick" "$n" \
        "$(sed -n 's/^[a-z0-9]*: //p' "$out/stdout")"
done
awk -v a="$per_10x" -v b="$per_100x" 'BEGIN { printf "growth   %10.2f exponent, 10x to 100x\n", log(b / a) / log(10) }'

short=$(count arena2000 "$build/voidrake-arena" --jobs 1 --ticks 2000 --quiet Guru)
long=$(count arena6000 "$build/voidrake-arena" --jobs 1 --ticks 6000 --quiet Guru)
printf '%-8s %10d instructions per tick (Guru, ticks 2000 to 6000)\n' arena $(((long - short) / 4000))

sprites=$(count sprites --collect-atstart=no "$build/voidrake_bench" --callgrind-sprites)
printf '%-8s %10d instructions\n' sprites "$sprites"
