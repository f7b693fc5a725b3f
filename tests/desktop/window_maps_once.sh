#!/usr/bin/env bash
# Starts the game in a real window on a virtual X display, once for each
# renderer choice, and counts the windows mapped on the display from launch
# until the game quits after a few frames: exactly one each time (the GL
# probe's hidden window is never mapped), and the log names the renderer
# taken. Skips (77) where no virtual X server is
# installed.
#   window_maps_once.sh GAME RESOURCES
set -uo pipefail
game=$1
resources=$2
for tool in Xvfb xev; do
  command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
done

work=$(mktemp -d)
xvfb_pid=""
xev_pid=""
cleanup() {
  [ -n "$xev_pid" ] && kill "$xev_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

# shellcheck source=scripts/xvfb.sh
source "$(dirname "$0")/../../scripts/xvfb.sh"
start_xvfb "$work" 1024x1024 || { echo "FAIL: Xvfb did not start"; exit 1; }

status=0
for renderer in auto accelerated software; do
  # Line-buffered, so no event is lost in a buffer when xev is stopped.
  stdbuf -oL xev -root -event substructure >"$work/events" 2>&1 &
  xev_pid=$!
  for _ in $(seq 50); do grep -q . "$work/events" 2>/dev/null && break; sleep 0.1; done
  sleep 0.3
  env -u SDL_VIDEODRIVER SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0 \
    "$game" --renderer "$renderer" --frames 30 --resources "$resources" --data "$work/data-$renderer" \
    >"$work/log" 2>&1
  game_status=$?
  sleep 0.3
  kill "$xev_pid" 2>/dev/null
  wait "$xev_pid" 2>/dev/null
  xev_pid=""
  maps=$(grep -c '^MapNotify' "$work/events")
  taken=$(grep -m1 '^Renderer: .* renderer' "$work/log")
  echo "--renderer $renderer: $maps window(s) mapped; $taken"
  if [ "$game_status" -ne 0 ]; then echo "FAIL: the game exited with $game_status"; cat "$work/log"; status=1; fi
  if [ "$maps" -ne 1 ]; then echo "FAIL: expected exactly one window mapped"; status=1; fi
  if [ -z "$taken" ]; then echo "FAIL: the log does not name the renderer"; status=1; fi
  # A virtual X server's only GL rasterises in software: auto learns that
  # from a probe process and draws with the software renderer.
  case "$renderer:$taken" in
    software:*software*|accelerated:*accelerated*|auto:*"software renderer, chosen auto: the only GL"*) ;;
    *) echo "FAIL: --renderer $renderer took another renderer"; status=1 ;;
  esac
done
exit $status
