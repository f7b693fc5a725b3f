#!/usr/bin/env bash
# A long soak run under LeakSanitizer (not part of CI, which runs two
# minutes of it as a test): a leak fails it at exit, and without
# AddressSanitizer's quarantine the resident set shows what the game holds.
#   scripts/soak.sh --minutes 30 [gd_soak options]
# Builds build-lsan/ when needed and writes the run's output to
# build-lsan/soak.log as well as the terminal.
set -euo pipefail
cd "$(dirname "$0")/.."
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan.supp:print_suppressions=0"
jobs=$(( $(nproc) < 6 ? $(nproc) : 6 ))
cmake -S . -B build-lsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGD_LEAK_CHECK=ON -DGD_BUILD_TESTS=OFF >/dev/null
cmake --build build-lsan -j"$jobs" --target gd_soak
build-lsan/gd_soak "$@" 2>&1 | tee build-lsan/soak.log
exit "${PIPESTATUS[0]}"
