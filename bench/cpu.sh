#!/bin/sh
# The game's CPU on the title, the pilot dialog, a minute of flight, the
# pause and the end screen, in its display mode and on a desktop doubled,
# as a table for the README (bench/cpu.py says how). A benchmark, not a
# test. Usage: bench/cpu.sh [BUILD] [--seconds N] [--flight N]
set -e
build=${1:-out/release}
[ $# -gt 0 ] && shift
exec python3 "$(dirname "$0")/cpu.py" --build "$build" "$@"
