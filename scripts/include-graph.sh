#!/usr/bin/env bash
# The includes between the game's folders, read against the floors the
# README's source tree names (its "floors:" line, bottom floor first, floors
# apart by "|", folders of one floor apart by spaces): a source may include
# its own floor and the floors below it.
#   scripts/include-graph.sh [ROOT]        folder -> folder arrows with their
#                                           counts, "up" after each that runs
#                                           against the floors, then the total
#   scripts/include-graph.sh --up [ROOT]   only the includes that run up, one
#                                           "source: line: header" a line
set -euo pipefail
up_only=0
if [ "${1:-}" = "--up" ]; then
  up_only=1
  shift
fi
root=${1:-"$(dirname "$0")/.."}
cd "$root"

floors=$(sed -n 's/^[[:space:]]*floors:[[:space:]]*//p' README.md | head -n 1)
if [ -z "$floors" ]; then
  echo "include-graph: README.md names no floors" >&2
  exit 2
fi

# source folder, included folder, source:line, header: one include a line.
includes() {
  [ -d Classes ] || return 0
  find Classes \( -name '*.h' -o -name '*.cpp' \) -print0 | sort -z |
    xargs -0r grep -HnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"[a-z]+/' |
    sed -E 's#^Classes/([a-z]+)/([^:]*):([0-9]+):[^"]*"(([a-z]+)/[^"]*)".*#\1 \5 Classes/\1/\2:\3 \4#' || true
}

includes | awk -v floors="$floors" -v up_only="$up_only" '
  BEGIN {
    n = split(floors, level, "|")
    for (i = 1; i <= n; ++i) {
      m = split(level[i], names, " ")
      for (j = 1; j <= m; ++j) floor[names[j]] = i
    }
  }
  $1 != $2 && ($2 in floor) {
    against = !($1 in floor) || floor[$2] > floor[$1]
    if (up_only) { if (against) print $3 ": " $4; next }
    arrow = $1 " -> " $2
    count[arrow] += 1
    if (against) { upward[arrow] = 1; ups += 1 }
  }
  END {
    if (up_only) exit
    for (a in count) printf "%-22s %4d%s\n", a, count[a], (a in upward) ? "  up" : "" | "sort"
    close("sort")
    printf "includes that run up: %d\n", ups
  }'
