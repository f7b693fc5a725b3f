#!/usr/bin/env bash
# Sets up the machine, builds the game and starts it in a window.
# Extra arguments go to the game (see README for the options).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/bootstrap.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)" --target glimmerdrops
exec ./build/glimmerdrops "$@"
