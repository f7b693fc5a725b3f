#!/usr/bin/env bash
# Formats the C++ sources with clang-format and the repository's .clang-format.
#   scripts/format.sh          rewrites every source in place
#   scripts/format.sh --check  changes nothing; names each source that is not
#                              formatted and exits 1 when there is one
# The sources are the *.cpp and *.h files git tracks, except the planted
# fixtures of the include check (their odd spelling is what they test).
set -euo pipefail
cd "$(dirname "$0")/.."

if ! command -v clang-format >/dev/null; then
  echo "format: clang-format is missing (scripts/bootstrap.sh installs it)" >&2
  exit 2
fi

sources() { git ls-files -z '*.cpp' '*.h' ':!:tests/wall/planted/*'; }

if [ "${1:-}" = "--check" ]; then
  unformatted=$(sources | xargs -0 -P"$(nproc)" -I{} sh -c \
    'clang-format --style=file "{}" | cmp -s "{}" - || echo "{}"' | sort)
  if [ -n "$unformatted" ]; then
    echo "$unformatted"
    echo "format: $(echo "$unformatted" | wc -l) source(s) not formatted (scripts/format.sh formats them)"
    exit 1
  fi
  echo "format: every source is formatted"
  exit 0
fi

sources | xargs -0 -P"$(nproc)" -n 16 clang-format --style=file -i
