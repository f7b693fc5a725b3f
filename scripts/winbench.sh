#!/usr/bin/env bash
# What the game costs in a real window: under a virtual X server (software GL
# only, so `--renderer auto` takes SDL's software renderer) it starts the game
# on the title, on the map and in an autoplayed level, and prints for each the
# CPU of the game and of the X server in % of one core over a measured
# interval, and the game's peak resident set, as medians of several runs.
# Given a second build, it runs the two in turn (A B A B ...) and prints the
# ratios A/B of the medians as well. Not part of the tests: a measurement.
#
#   scripts/winbench.sh [--runs N] [--seconds S] [--warm-up S] [--scenes LIST] BUILD [OTHER_BUILD]
#
# BUILD is a build folder (holding glimmerdrops and Resources/). Defaults: 5
# runs, 10 s measured after 4 s of warm-up, the scenes "title map level". The
# level plays with one seed, so every run plays the same shots.
set -euo pipefail

runs=5
scenes="title map level"
seconds=10
warmup=4
builds=()
while [ $# -gt 0 ]; do
  case "$1" in
    --runs) runs=$2; shift 2 ;;
    --seconds) seconds=$2; shift 2 ;;
    --warm-up) warmup=$2; shift 2 ;;
    --scenes) scenes=$2; shift 2 ;;
    -h|--help) sed -n '2,14p' "$0"; exit 0 ;;
    *) builds+=("$1"); shift ;;
  esac
done
if [ ${#builds[@]} -lt 1 ] || [ ${#builds[@]} -gt 2 ]; then
  echo "usage: $0 [--runs N] [--seconds S] [--warm-up S] [--scenes LIST] BUILD [OTHER_BUILD]" >&2
  exit 2
fi
for b in "${builds[@]}"; do
  [ -x "$b/glimmerdrops" ] || { echo "winbench: no $b/glimmerdrops" >&2; exit 2; }
done
for tool in Xvfb xdotool; do
  command -v "$tool" >/dev/null || { echo "winbench: $tool is not installed (scripts/bootstrap.sh)" >&2; exit 2; }
done

work=$(mktemp -d)
xvfb_pid=""
game_pid=""
cleanup() {
  [ -n "$game_pid" ] && kill "$game_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

# shellcheck source=scripts/xvfb.sh
source "$(dirname "$0")/xvfb.sh"
start_xvfb "$work" 1280x1024 || { echo "winbench: Xvfb did not start" >&2; exit 1; }

ticks_per_second=$(getconf CLK_TCK)
# user + system time of a process, in clock ticks
cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat" 2>/dev/null || echo 0; }
peak_rss_mb() { awk '/^VmHWM/ {printf "%.1f", $2 / 1024}' "/proc/$1/status" 2>/dev/null || echo 0; }

# A data folder whose player has seen the story, so a tap on the title opens the map.
story_seen() {
  mkdir -p "$1"
  echo '{"SplashSceneVisited": {"t": "b", "v": true}}' >"$1/settings.json"
}

# One run: prints "game_cpu xserver_cpu peak_rss".
measure() {
  local build=$1 scene=$2 data="$work/data-$RANDOM$RANDOM"
  local args=(--data "$data" --resources "$build/Resources")
  case "$scene" in
    title) ;;
    map) story_seen "$data" ;;
    level) args+=(--level 12 --autoplay --seed 3) ;;
  esac
  env -u SDL_VIDEODRIVER SDL_AUDIODRIVER=dummy "$build/glimmerdrops" "${args[@]}" >"$work/log" 2>&1 &
  game_pid=$!
  if [ "$scene" = map ]; then
    local window=""
    for _ in $(seq 100); do
      window=$(xdotool search --name '^Glimmerdrops$' 2>/dev/null | head -n1) && [ -n "$window" ] && break
      sleep 0.1
    done
    sleep 1.5  # the title is up
    xdotool mousemove --window "$window" 320 480 click 1
  fi
  sleep "$warmup"
  local g0 x0 g1 x1
  g0=$(cpu_ticks "$game_pid")
  x0=$(cpu_ticks "$xvfb_pid")
  sleep "$seconds"
  g1=$(cpu_ticks "$game_pid")
  x1=$(cpu_ticks "$xvfb_pid")
  local rss
  rss=$(peak_rss_mb "$game_pid")
  kill "$game_pid" 2>/dev/null
  wait "$game_pid" 2>/dev/null || true
  game_pid=""
  awk -v g=$((g1 - g0)) -v x=$((x1 - x0)) -v s="$seconds" -v t="$ticks_per_second" -v r="$rss" \
    'BEGIN {printf "%.1f %.1f %s\n", 100 * g / (s * t), 100 * x / (s * t), r}'
}

median() { sort -g | awk '{v[NR] = $1} END {if (NR == 0) print 0; else if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }

echo "winbench: ${#builds[@]} build(s), $runs runs each, ${seconds} s measured after ${warmup} s, display $DISPLAY"
for scene in $scenes; do
  case "$scene" in title | map | level) ;; *) echo "winbench: no scene $scene" >&2; exit 2 ;; esac
  for ((run = 0; run < runs; run++)); do
    for i in "${!builds[@]}"; do
      measure "${builds[$i]}" "$scene" >>"$work/$scene.$i"
    done
  done
done

printf '%-6s %-6s %14s %14s %14s\n' scene build "game CPU %" "X server CPU %" "peak RSS MB"
for scene in $scenes; do
  for i in "${!builds[@]}"; do
    g=$(awk '{print $1}' "$work/$scene.$i" | median)
    x=$(awk '{print $2}' "$work/$scene.$i" | median)
    r=$(awk '{print $3}' "$work/$scene.$i" | median)
    printf '%-6s %-6s %14s %14s %14s\n' "$scene" "$([ "$i" = 0 ] && echo A || echo B)" "$g" "$x" "$r"
    eval "g$i=$g x$i=$x r$i=$r"
  done
  if [ ${#builds[@]} -eq 2 ]; then
    awk -v s="$scene" -v g0="$g0" -v g1="$g1" -v x0="$x0" -v x1="$x1" -v r0="$r0" -v r1="$r1" \
      'function ratio(a, b) {return b > 0 ? sprintf("%.2f", a / b) : "-"}
       BEGIN {printf "%-6s %-6s %14s %14s %14s\n", s, "A/B", ratio(g0, g1), ratio(x0, x1), ratio(r0, r1)}'
  fi
done
echo "A = ${builds[0]}${builds[1]:+, B = ${builds[1]}}"
