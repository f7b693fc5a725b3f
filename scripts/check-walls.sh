#!/usr/bin/env bash
# Checks the floors of the house by their includes: no header under engine/
# includes an SDL, curl, HarfBuzz, FriBidi or tinyxml2 header (the SDL
# backends' own folders, engine/*/sdl/, are the exception), no source
# under Classes/ includes one in any spelling (an SDL header by a path of any
# kind, e.g. "../SDL2/SDL.h" or an absolute one, nor through include_next,
# import, the %: digraph or a macro, which the compile wall alone would not
# all see), nothing under engine/ includes the game, and no game source
# includes a folder on a floor above its own or closes a circle of folders
# (the floors of the README's tree, see scripts/include-graph.sh).
#   scripts/check-walls.sh [ROOT]   (default: the repository)
# Exits 1 and names each offending line when there are any.
set -euo pipefail
root=${1:-"$(dirname "$0")/.."}
scripts=$(cd "$(dirname "$0")" && pwd)
cd "$root"

backend='^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"](SDL|SDL2/|curl/|hb\.h|hb-|harfbuzz/|fribidi|tinyxml2)'

# In the game: any directive that includes, and any SDL header by any path.
directive='^[[:space:]]*(#|%:)[[:space:]]*(include_next|include|import)'
sdl_anywhere="${directive}"'[[:space:]]*[<"]([^>"]*/)?SDL'
computed="${directive}"'([^_[:alnum:]<"[:space:]]|[[:space:]]+[^<"[:space:]]|$)'

game='^[[:space:]]*#[[:space:]]*include[[:space:]]*"(Classes|kit|shell|level|actors|data|map|record|ui|network|platform|tools/editor)/'

sources() { [ -d "$1" ] && find "$1" \( -name '*.h' -o -name '*.cpp' \) -print0; }

# Includes against the floors or in a circle of folders, each with its reason.
upward_includes() { bash "$scripts/include-graph.sh" --up .; }

found=$(
  {
    [ -d engine ] && find engine -name '*.h' -not -path 'engine/*/sdl/*' -print0 | xargs -0r grep -HnE "$backend"
    sources Classes | xargs -0r grep -HnE "$backend|$sdl_anywhere|$computed"
    sources engine | xargs -0r grep -HnE "$game"
    upward_includes
  } || true
)

if [ -n "$found" ]; then
  echo "$found"
  echo "check-walls: found $(echo "$found" | wc -l) includes through a wall"
  exit 1
fi
echo "check-walls: no includes through a wall"
