#!/usr/bin/env bash
# Installs every Debian package the build, the client and the tests need.
# Fast when everything is already there.
set -euo pipefail

PACKAGES=(
  # toolchain
  build-essential cmake ninja-build pkg-config ccache clang libclang-rt-14-dev lld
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
  # scripts/play.sh stops a slow client's children with pkill
  procps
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

SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  SUDO="sudo"
fi
APT_UPDATED=0
apt_install() {
  if [ $APT_UPDATED -eq 0 ]; then
    $SUDO apt-get update -qq
    APT_UPDATED=1
  fi
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "$@"
}

if [ ${#missing[@]} -ne 0 ]; then
  echo "install-deps: installing ${missing[*]}"
  apt_install "${PACKAGES[@]}"
fi

# The ink conformance oracle, for the ink tests and benchmark only (never linked or
# shipped): inkjs from npm, pinned, in tools/inkjs (git-ignored). node and npm come from
# Debian where those commands are missing.
INKJS_VERSION=2.4.0
INKJS_DIR="$(cd "$(dirname "$0")/.." && pwd)/tools/inkjs"
if ! command -v node >/dev/null 2>&1 || ! command -v npm >/dev/null 2>&1; then
  echo "install-deps: installing nodejs npm"
  apt_install nodejs npm
fi
installed=$(node -p "require('$INKJS_DIR/node_modules/inkjs/package.json').version" 2>/dev/null || true)
if [ "$installed" != "$INKJS_VERSION" ]; then
  echo "install-deps: installing inkjs $INKJS_VERSION into $INKJS_DIR"
  mkdir -p "$INKJS_DIR"
  npm install --prefix "$INKJS_DIR" --no-save --no-audit --no-fund --ignore-scripts --loglevel=error \
    "inkjs@$INKJS_VERSION"
fi
