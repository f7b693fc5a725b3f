#!/usr/bin/env bash
# Runs scripts/check-walls.sh on the planted tree and compares the lines it
# names with tests/wall/planted/expected.txt: each planted crossing named,
# none of the allowed includes, and a failing exit.
#   tests/wall/check-planted.sh SOURCE_DIR
set -uo pipefail
source_dir=$1
planted="$source_dir/tests/wall/planted"
found=$(bash "$source_dir/scripts/check-walls.sh" "$planted")
status=$?
if [ "$status" -ne 1 ]; then
  echo "check-planted: check-walls.sh exited $status on the planted tree, not 1"
  exit 1
fi
if ! diff <(grep -v '^check-walls:' <<<"$found" | sort) <(sort "$planted/expected.txt"); then
  echo "check-planted: check-walls.sh named other lines than expected.txt (< named, > expected)"
  exit 1
fi
echo "check-planted: every planted crossing named, nothing else"
