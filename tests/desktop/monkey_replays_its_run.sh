#!/usr/bin/env bash
# The monkey's replay file plays its run back: a seeded run and the replay of
# the file it wrote end on the same frame with the same counts (launches,
# kills, quits, levels, packs, gifts, sale logs), so a break it reports can
# be watched again.
#   monkey_replays_its_run.sh GD_MONKEY SEED FRAMES
set -uo pipefail
monkey=$1
seed=$2
frames=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$monkey" --seed "$seed" --frames "$frames" --replay-out "$work/run.txt" > "$work/live.log" || {
  cat "$work/live.log"; echo "the seeded run broke"; exit 1; }
"$monkey" --replay "$work/run.txt" > "$work/replay.log" || {
  cat "$work/replay.log"; echo "the replay broke"; exit 1; }
live=$(grep '^monkey: frame ' "$work/live.log" | tail -1)
replayed=$(grep '^monkey: frame ' "$work/replay.log" | tail -1)
echo "run:    $live"
echo "replay: $replayed"
[ -n "$live" ] && [ "$live" = "$replayed" ] || { echo "the replay ended elsewhere"; exit 1; }
