#!/usr/bin/env bash
# Installs what is missing, builds the game and the tools a player runs
# (voidrake-check, voidrake-arena, voidrake-trace, voidrake-replay) in a
# Release build into out/release, and starts the game.
# Run from anywhere: bash tools/play.sh
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
source tools/packages.sh
ensure_packages

cmake -S . -B out/release -DCMAKE_BUILD_TYPE=Release
cmake --build out/release --target voidrake_programs -j"$(nproc)"
exec out/release/voidrake
