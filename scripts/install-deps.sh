#!/usr/bin/env bash
# Installs every Debian package the build, the client and the tests need.
# Fast when everything is already there.
set -euo pipefail

PACKAGES=(
  # toolchain
  build-essential cmake ninja-build pkg-config ccache clang libclang-rt-14-dev
  # engine libraries
  libcurl4-openssl-dev libssl-dev libstrophe-dev libxml2-dev
  libprotobuf-dev protobuf-compiler
  liblua5.1-0-dev lua-bit32-dev
  zlib1g-dev libpng-dev libjpeg-dev libwebp-dev libzip-dev
  libfreetype-dev libfribidi-dev
  libglew-dev libglm-dev
  libavformat-dev libavcodec-dev libavutil-dev libswresample-dev libswscale-dev
  libopenal-dev nlohmann-json3-dev libsdl2-dev uuid-dev
  # opened by the client at run time (not linked): libcurl.so.4
  libcurl4
  # tests and benchmarks
  libgtest-dev libgmock-dev libbenchmark-dev libcpp-httplib-dev libpugixml-dev libboost-graph-dev
  xvfb xauth prosody openssl
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  SUDO="sudo"
fi
echo "install-deps: installing ${missing[*]}"
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${PACKAGES[@]}"
