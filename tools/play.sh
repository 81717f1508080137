#!/usr/bin/env bash
# Installs what is missing, builds the game (Release) into out/release and
# starts it. Run from anywhere: bash tools/play.sh
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
source tools/packages.sh
ensure_packages

cmake -S . -B out/release -DCMAKE_BUILD_TYPE=Release
cmake --build out/release --target voidrake -j"$(nproc)"
exec out/release/voidrake
