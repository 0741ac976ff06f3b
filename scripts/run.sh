#!/usr/bin/env bash
# Builds the client for playing (g++, -O2, no sanitizers, no developer tools) in build/
# and starts it there, so that its data root "../data" is the repository's data/.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/install-deps.sh"

cmake -S "$root" -B "$root/build" -G Ninja \
  -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_C_COMPILER=gcc -DCMAKE_CXX_COMPILER=g++ \
  -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" -DCMAKE_C_FLAGS_RELEASE="-O2 -DNDEBUG" \
  -DKORVESSA_SANITIZE=OFF -DKORVESSA_FUZZ=OFF -DKORVESSA_WERROR=OFF \
  -DKORVESSA_DEVELOPER_TOOLS=OFF -DKORVESSA_TESTS=OFF -DKORVESSA_BENCH=OFF
cmake --build "$root/build" --target korvessa -j "${KORVESSA_BUILD_JOBS:-4}"

cd "$root/build"
exec ./app/korvessa "$@"
