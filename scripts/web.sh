#!/usr/bin/env bash
# Builds the game for the browser and serves the page on 127.0.0.1.
#   scripts/web.sh [--port N] [--no-serve]
# The resource set comes from the native build (build/, made here when
# missing); the libraries come from scripts/web-deps.sh's cache; the page is
# build-web/glimmerdrops.html.
set -euo pipefail
cd "$(dirname "$0")/.."
port=8080
serve=1
while [ $# -gt 0 ]; do
  case "$1" in
    --port) port=$2; shift 2 ;;
    --no-serve) serve=0; shift ;;
    *) echo "usage: scripts/web.sh [--port N] [--no-serve]" >&2; exit 64 ;;
  esac
done

bash scripts/bootstrap.sh
jobs=$(nproc)
# The resource tools run natively, so the native build makes the resource set.
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$jobs" --target resources

bash scripts/web-deps.sh build-web-deps
prefix=$(realpath build-web-deps/prefix)
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
export PKG_CONFIG_LIBDIR="$prefix/lib/pkgconfig:$prefix/share/pkgconfig"
emcmake cmake -S . -B build-web -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" -DOPENSSL_ROOT_DIR="$prefix" \
  -DGD_WEB_RESOURCES="$(realpath build/Resources)" >/dev/null
cmake --build build-web -j"$jobs" --target glimmerdrops
# The download as a browser fetches it, each file compressed.
total=0
for f in build-web/glimmerdrops.{html,js,wasm,data}; do
  size=$(gzip -9 -c "$f" | wc -c)
  total=$((total + size))
  printf 'web: %-30s %8d bytes, %8d compressed\n' "$(basename "$f")" "$(stat -c %s "$f")" "$size"
done
printf 'web: download %d bytes compressed\n' "$total"

if [ "$serve" = 1 ]; then
  echo "web: open http://127.0.0.1:$port/glimmerdrops.html (Ctrl-C stops)"
  exec python3 -m http.server "$port" --bind 127.0.0.1 --directory build-web
fi
