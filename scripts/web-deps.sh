#!/usr/bin/env bash
# Builds the libraries the game links, for the browser, from Debian's source
# packages with emcc, into a prefix the web build finds them in.
#
#   scripts/web-deps.sh [PREFIX_DIR]     (default: build-web-deps/)
#
# (libunibreak is not among them: its source package is not served here, and
# the browser build breaks lines by engine/text/web/Uax14.cpp instead.)
# Nothing is downloaded but Debian's own source packages (a deb-src entry is
# added for them). Each library is built once: a stamp in the prefix keeps it
# until the script's recipe for it changes, so the cache survives between
# builds and only a changed recipe rebuilds.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
cache=$(realpath -m "${1:-build-web-deps}")
src="$cache/src"
prefix="$cache/prefix"
stamps="$prefix/stamps"
jobs=$(nproc)
mkdir -p "$src" "$prefix" "$stamps"
# Debian's emcc runs its optimiser under Node with Debian's own Node modules.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}

SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
need=()
command -v emcc >/dev/null || need+=(emscripten)
command -v dpkg-source >/dev/null || need+=(dpkg-dev)
command -v meson >/dev/null || need+=(meson)
if [ ${#need[@]} -gt 0 ]; then
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "${need[@]}" >/dev/null
fi
if ! grep -rqs '^Types: deb-src' /etc/apt/sources.list.d/ && ! grep -qs '^deb-src' /etc/apt/sources.list; then
  # The Debian archives apt already uses for packages, asked for sources too.
  echo "web-deps: adding Debian's source packages to apt"
  for f in /etc/apt/sources.list.d/*.sources; do [ -f "$f" ] && { cat "$f"; echo; }; done |
    awk 'BEGIN { RS = ""; ORS = "\n\n" }
         /(^|\n)Types: deb\n/ && /debian-archive-keyring/ { sub(/Types: deb\n/, "Types: deb-src\n"); print }' |
    $SUDO tee /etc/apt/sources.list.d/web-deps-src.sources >/dev/null
  if [ -f /etc/apt/sources.list ]; then
    sed -n 's/^deb \(.*\)/deb-src \1/p' /etc/apt/sources.list | $SUDO tee /etc/apt/sources.list.d/web-deps-src.list >/dev/null
  fi
  $SUDO apt-get update -qq
fi

# Unpacks Debian's source package NAME (with Debian's patches) and prints its folder.
unpack() {
  local name=$1
  local dir
  dir=$(find "$src" -maxdepth 1 -mindepth 1 -type d -name "${2:-$name}-*" | head -n1)
  if [ -z "$dir" ]; then
    (cd "$src" && apt-get source -qq "$name" >/dev/null 2>&1) || {
      echo "web-deps: cannot fetch the source package $name" >&2
      exit 1
    }
    dir=$(find "$src" -maxdepth 1 -mindepth 1 -type d -name "${2:-$name}-*" | head -n1)
  fi
  echo "$dir"
}

# Runs a recipe once: the stamp holds the recipe's text, so an edited recipe
# builds again and an unchanged one is skipped.
step() {
  local name=$1 fn=$2
  local recipe
  recipe="$(declare -f "$fn" cmake_lib) $EMCFLAGS"
  if [ -f "$stamps/$name" ] && [ "$(cat "$stamps/$name")" = "$recipe" ]; then return; fi
  echo "web-deps: building $name"
  local log="$cache/$name.log"
  if ! ("$fn") >"$log" 2>&1; then
    echo "web-deps: $name failed, see $log" >&2
    tail -n 30 "$log" >&2
    exit 1
  fi
  echo "$recipe" >"$stamps/$name"
}

EMCFLAGS="-O2"
cmake_lib() {
  local dir=$1; shift
  rm -rf "$dir/build-web"
  CFLAGS="$EMCFLAGS" CXXFLAGS="$EMCFLAGS" emcmake cmake -S "$dir" -B "$dir/build-web" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix" \
    -DCMAKE_FIND_ROOT_PATH="$prefix" -DBUILD_SHARED_LIBS=OFF "$@"
  cmake --build "$dir/build-web" -j"$jobs"
  cmake --install "$dir/build-web"
}

build_zlib() {
  local dir
  dir=$(unpack zlib)
  (cd "$dir" && CFLAGS="$EMCFLAGS" emconfigure ./configure --static --prefix="$prefix" &&
    emmake make -j"$jobs" libz.a && emmake make install)
}
build_freetype() {
  cmake_lib "$(unpack freetype)" -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON -DFT_DISABLE_BROTLI=ON \
    -DFT_DISABLE_HARFBUZZ=ON -DFT_REQUIRE_ZLIB=ON
}
build_harfbuzz() {
  cmake_lib "$(unpack harfbuzz)" -DHB_HAVE_FREETYPE=ON -DHB_HAVE_GLIB=OFF -DHB_HAVE_ICU=OFF \
    -DHB_HAVE_GOBJECT=OFF -DHB_BUILD_SUBSET=OFF -DHB_BUILD_UTILS=OFF
  # The installed package file loses its include folder and asks for threads,
  # which this build has none of.
  sed -i -e 's|INTERFACE_INCLUDE_DIRECTORIES "/harfbuzz"|INTERFACE_INCLUDE_DIRECTORIES "${_IMPORT_PREFIX}/include/harfbuzz"|' \
    -e 's|"Threads::Threads;|"|' "$prefix/lib/cmake/harfbuzz/harfbuzzConfig.cmake"
}
build_fribidi() {
  local dir
  dir=$(unpack fribidi)
  (cd "$dir" && emconfigure ./configure --host=i686-pc-linux-gnu --prefix="$prefix" --disable-shared --enable-static \
    CFLAGS="$EMCFLAGS" && emmake make -j"$jobs" -C gen.tab && emmake make -j"$jobs" -C lib install &&
    emmake make install-pkgconfigDATA)
}
build_spng() {
  # Its static-only configuration is broken; the "shared" one is static here too.
  cmake_lib "$(unpack libspng)" -DSPNG_SHARED=ON -DSPNG_STATIC=OFF -DBUILD_EXAMPLES=OFF
  # The game asks pkg-config for "spng", as Debian's package names it.
  cp "$prefix/lib/pkgconfig/libspng.pc" "$prefix/lib/pkgconfig/spng.pc"
}
build_jpeg() {
  cmake_lib "$(unpack libjpeg-turbo)" -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_SIMD=OFF -DWITH_TURBOJPEG=OFF \
    -DSIZE_T=4 -DHAVE_SIZE_T=TRUE
}
build_sdl2() {
  cmake_lib "$(unpack libsdl2)" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_PTHREADS=OFF \
    -DSDL_THREADS=OFF
}
build_sdl2_image() {
  cmake_lib "$(unpack libsdl2-image)" -DSDL2IMAGE_BACKEND_STB=ON -DSDL2IMAGE_SAMPLES=OFF \
    -DSDL2IMAGE_DEPS_SHARED=OFF -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_WEBP=OFF \
    -DSDL2IMAGE_TIF=OFF -DSDL2IMAGE_JXL=OFF -DSDL2IMAGE_PNG=ON -DSDL2IMAGE_JPG=ON
  # stb_image reads PNG and JPEG inside the library, but the installed package
  # file still asks its users for libpng and libjpeg.
  sed -i -e 's/^\( *\)find_dependency(\(JPEG\|PNG\))/\1# built in (stb_image): \2/' \
    "$prefix/lib/cmake/SDL2_image/SDL2_imageConfig.cmake"
}
build_sdl2_ttf() {
  cmake_lib "$(unpack libsdl2-ttf)" -DSDL2TTF_SAMPLES=OFF -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=ON
}
build_sdl2_mixer() {
  cmake_lib "$(unpack libsdl2-mixer)" -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_DEPS_SHARED=OFF \
    -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_MP3=ON -DSDL2MIXER_MP3_DRMP3=ON -DSDL2MIXER_MP3_MPG123=OFF \
    -DSDL2MIXER_VORBIS=STB -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_MOD=OFF \
    -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_WAVPACK=OFF
}
build_box2d() {
  cmake_lib "$(unpack box2d)" -DBOX2D_BUILD_UNIT_TESTS=OFF -DBOX2D_BUILD_TESTBED=OFF
}
build_jsoncpp() {
  cmake_lib "$(unpack libjsoncpp)" -DJSONCPP_WITH_TESTS=OFF -DJSONCPP_WITH_POST_BUILD_UNITTEST=OFF \
    -DBUILD_OBJECT_LIBS=OFF -DBUILD_STATIC_LIBS=ON
}
build_tinyxml2() { cmake_lib "$(unpack tinyxml2)" -Dtinyxml2_BUILD_TESTING=OFF; }
build_openssl() {
  local dir
  dir=$(unpack openssl)
  (cd "$dir" && make distclean >/dev/null 2>&1 || true)
  # The game asks libcrypto for digests alone: no sockets, threads or engines.
  (cd "$dir" && CC=emcc AR=emar RANLIB=emranlib ./Configure linux-generic32 no-asm no-threads no-shared \
    no-dso no-engine no-sock no-tests no-ui-console no-afalgeng --prefix="$prefix" --libdir=lib &&
    make -j"$jobs" build_generated && make -j"$jobs" libcrypto.a && make install_dev)
}

step zlib build_zlib
step freetype build_freetype
step harfbuzz build_harfbuzz
step fribidi build_fribidi
step spng build_spng
step jpeg build_jpeg
step sdl2 build_sdl2
step sdl2_image build_sdl2_image
step sdl2_ttf build_sdl2_ttf
step sdl2_mixer build_sdl2_mixer
step box2d build_box2d
step jsoncpp build_jsoncpp
step tinyxml2 build_tinyxml2
step openssl build_openssl
echo "web-deps: ready in $prefix"
