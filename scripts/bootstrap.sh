#!/usr/bin/env bash
# Installs the Debian packages the build, the asset tools and the tests need.
# Idempotent: when everything is present it prints nothing and returns quickly.
set -euo pipefail

PACKAGES=(
  cmake g++ pkg-config clang libclang-rt-14-dev clang-format
  libbox2d-dev libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libsdl2-mixer-dev
  libspng-dev libdeflate-dev libjpeg-dev libjsoncpp-dev zlib1g-dev libcurl4-openssl-dev libtinyxml2-dev libssl-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libharfbuzz-dev libfribidi-dev libunibreak-dev libicu-dev libcairo2-dev libmp3lame-dev lame libvorbis-dev
  xvfb xauth locales x11-utils xdotool imagemagick libebur128-dev
  fonts-dejavu-core fonts-wqy-microhei fonts-noto-core fonts-kacst fonts-quicksand python3
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "bootstrap: installing ${missing[*]}"
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "${missing[@]}" >/dev/null
