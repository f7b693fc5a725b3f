#!/usr/bin/env bash
# The includes between the game's folders, read against the floors the
# README's source tree names (its "floors:" line, bottom floor first, floors
# apart by "|", folders of one floor apart by spaces): a source may include
# its own floor and the floors below it, and no folder may reach itself
# again through its includes (a circle), not even among folders of one floor.
# The folders are those of Classes/ and the level editor (tools/editor).
# An include is read as the compiler finds it: "level/CGameScene.h" in
# Classes/, "../data/CTool.h" next to the source.
#   scripts/include-graph.sh [ROOT]        folder -> folder arrows with their
#                                           counts, "up" after each that runs
#                                           against the floors and "circle"
#                                           after each that closes a circle,
#                                           then the totals and the circles
#   scripts/include-graph.sh --up [ROOT]   only the includes that break the
#                                           floors, one "source:line: header
#                                           (why)" a line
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

# source:line and the quoted header: one include a line.
includes() {
  local dirs=()
  for dir in Classes tools/editor; do [ -d "$dir" ] && dirs+=("$dir"); done
  [ ${#dirs[@]} -gt 0 ] || return 0
  find "${dirs[@]}" \( -name '*.h' -o -name '*.cpp' \) -print0 | sort -z |
    xargs -0r grep -HnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"[^"]*/' |
    sed -E 's#^([^:]*):([0-9]+):[^"]*"([^"]*)".*#\1 \2 \3#' || true
}

includes | awk -v floors="$floors" -v up_only="$up_only" '
  # The folder a path of the tree lies in: a folder of Classes/ by its name,
  # the editor as "tools/editor", anything else "".
  function folder(path) {
    if (path ~ /^Classes\/[^\/]+\//) { sub(/^Classes\//, "", path); sub(/\/.*/, "", path); return path }
    if (path ~ /^tools\/editor\//) return "tools/editor"
    return ""
  }
  # "a/./b/../c" as "a/c".
  function normal(path,    parts, n, i, out, depth) {
    n = split(path, parts, "/")
    depth = 0
    for (i = 1; i <= n; ++i) {
      if (parts[i] == "" || parts[i] == ".") continue
      if (parts[i] == ".." && depth > 0) { --depth; continue }
      stack[++depth] = parts[i]
    }
    out = ""
    for (i = 1; i <= depth; ++i) out = out (i > 1 ? "/" : "") stack[i]
    return out
  }
  # Where the compiler finds `header` included by `source`: next to it for
  # a relative path, else under Classes/ (the game folders) or the root.
  function target(source, header,    dir, first) {
    if (header ~ /^\.\.?\//) { dir = source; sub(/\/[^\/]*$/, "", dir); return normal(dir "/" header) }
    first = header; sub(/\/.*/, "", first)
    if (first in floor && first != "tools") return "Classes/" header
    return normal(header)
  }
  # One shortest way from a to b along the arrows, "a -> ... -> b".
  function way(a, b,    queue, head, tail, seen, from, x, y, path) {
    head = tail = 0; queue[tail++] = a; seen[a] = 1
    while (head < tail) {
      x = queue[head++]
      if (x == b) break
      for (y in node) if ((x, y) in count && !(y in seen)) { seen[y] = 1; from[y] = x; queue[tail++] = y }
    }
    path = b
    for (x = b; x != a; x = from[x]) path = from[x] " -> " path
    return path
  }
  BEGIN {
    n = split(floors, level, "|")
    for (i = 1; i <= n; ++i) {
      m = split(level[i], names, " ")
      for (j = 1; j <= m; ++j) floor[names[j]] = i
    }
  }
  {
    from_folder = folder($1)
    to_folder = folder(target($1, $3))
    if (from_folder == "" || to_folder == "" || from_folder == to_folder) next
    k = ++lines
    line_from[k] = from_folder; line_to[k] = to_folder; line_at[k] = $1 ":" $2 ": " $3
    count[from_folder, to_folder] += 1
    node[from_folder] = 1; node[to_folder] = 1
  }
  END {
    for (a in node) for (b in node) if ((a, b) in count) reach[a, b] = 1
    for (c in node) for (a in node) if ((a, c) in reach) for (b in node) if ((c, b) in reach) reach[a, b] = 1
    for (k = 1; k <= lines; ++k) {
      a = line_from[k]; b = line_to[k]
      against = !(a in floor) || !(b in floor) || floor[b] > floor[a]
      circle = ((b, a) in reach)
      if (against) ups += 1
      if (circle) circled += 1
      if (!up_only || !(against || circle)) continue
      why = against ? "against the floors" : ""
      if (circle) why = why (against ? ", " : "") "closes the circle " way(b, a) " -> " b
      print line_at[k] " (" why ")"
    }
    if (up_only) exit
    for (ab in count) {
      split(ab, pair, SUBSEP); a = pair[1]; b = pair[2]
      mark = (!(a in floor) || !(b in floor) || floor[b] > floor[a]) ? "  up" : ""
      if ((b, a) in reach) mark = mark "  circle"
      printf "%-28s %4d%s\n", a " -> " b, count[ab], mark | "sort"
    }
    close("sort")
    printf "includes that run up: %d\n", ups
    printf "includes in a circle: %d\n", circled
  }'
