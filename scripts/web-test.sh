#!/usr/bin/env bash
# Builds the browser version and plays it in Debian's headless Chromium:
# the first frame's time, a first visit through touches (title, story, map,
# level 1, a shot), the record across a reload, Arabic; then the desktop
# build replays the page's touches and must end in the same state, and its
# headless frame of level 1 must match the page's within the renderers'
# rounding. Its own command (not part of CI: the libraries' first build
# takes a 2-core machine half an hour):
#   scripts/web-test.sh        results and pictures in build-web/web-test/
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/web.sh --no-serve

SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
if ! command -v chromium >/dev/null; then
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq chromium >/dev/null
fi
(cd web/test && npm install --no-audit --no-fund --silent)

out=build-web/web-test
rm -rf "$out"
mkdir -p "$out"
passed=0
failed=0
result() {
  if [ "$1" = 0 ]; then passed=$((passed + 1)); echo "ok: $2"; else failed=$((failed + 1)); echo "FAILED: $2"; fi
}

set +e
node web/test/play.mjs build-web "$out"
result $? "the page plays a first visit, keeps its record across a reload and shows Arabic"

export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
data=$(mktemp -d)
build/glimmerdrops --headless --data "$data/replay" --replay "$out/journey.rec" \
  --dump-state "$out/desktop.json" >"$out/desktop-replay.log" 2>&1 &&
  cmp -s "$out/journey.json" "$out/desktop.json"
result $? "the desktop replays the page's touches to the same state"

build/glimmerdrops --headless --data "$data/level" --level 1 --seed 7 --frames 90 \
  --screenshot "$out/desktop_level1.png" >"$out/desktop-level.log" 2>&1
# The root-mean-square difference, 0 to 1: the two builds round the same
# drawing differently here and there, nothing more.
rmse=$(compare -metric RMSE "$out/level1.png" "$out/desktop_level1.png" null: 2>&1 | sed -n 's/.*(\(.*\)).*/\1/p')
echo "web: level 1's frame differs from the desktop's by RMSE ${rmse:-?}"
awk -v d="${rmse:-1}" 'BEGIN { exit !(d <= 0.01) }'
result $? "level 1's first frames match within the renderers' rounding"
rm -rf "$data"
set -e

echo "$passed passed, $failed failed"
[ "$failed" = 0 ]
