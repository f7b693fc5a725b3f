#!/usr/bin/env bash
# Checks that the backends stay behind the engine: no header under engine/
# includes an SDL, curl, HarfBuzz, FriBidi or tinyxml2 header (the SDL render
# backend's own folder, engine/render/sdl/, is the one exception), and no
# source under Classes/ includes one in any spelling.
#   scripts/check-walls.sh [ROOT]   (default: the repository)
# Exits 1 and names each offending line when there are any.
set -euo pipefail
root=${1:-"$(dirname "$0")/.."}
cd "$root"

backend='^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"](SDL|SDL2/|curl/|hb\.h|hb-|harfbuzz/|fribidi|tinyxml2)'

found=$(
  {
    [ -d engine ] && find engine -name '*.h' -not -path 'engine/render/sdl/*' -print0 | xargs -0r grep -HnE "$backend"
    [ -d Classes ] && find Classes \( -name '*.h' -o -name '*.cpp' \) -print0 | xargs -0r grep -HnE "$backend"
  } || true
)

if [ -n "$found" ]; then
  echo "$found"
  echo "check-walls: found $(echo "$found" | wc -l) backend includes outside the backends"
  exit 1
fi
echo "check-walls: no backend includes in engine headers or game sources"
