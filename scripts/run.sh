#!/usr/bin/env bash
# Builds the client for playing (g++, -O2, no sanitizers, no developer tools, sources
# compiled in batches) in build/ and starts it there, so that its data root "../data"
# is the repository's data/.
# The client talks to a stand-in game server on loopback that scripts/play.sh starts first
# (its own CA, certificate and signing key, handed over through the client's network
# settings) and stops when the client exits.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/install-deps.sh"

if [ ! -x "$root/build/app/korvessa" ] || [ ! -x "$root/build/tools/local_server/korvessa_local_server" ]; then
  echo "Building the client and the local game server for the first time: this takes a while" \
    "(about 11 minutes on two idle cores); the [done/total] lines below show the progress." >&2
fi
cmake -S "$root" -B "$root/build" -G Ninja \
  -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_C_COMPILER=gcc -DCMAKE_CXX_COMPILER=g++ \
  -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" -DCMAKE_C_FLAGS_RELEASE="-O2 -DNDEBUG" \
  -DKORVESSA_SANITIZE=OFF -DKORVESSA_FUZZ=OFF -DKORVESSA_WERROR=OFF -DKORVESSA_UNITY=ON \
  -DKORVESSA_DEVELOPER_TOOLS=OFF -DKORVESSA_TESTS=OFF -DKORVESSA_BENCH=OFF
cmake --build "$root/build" --target korvessa korvessa_local_server -j "${KORVESSA_BUILD_JOBS:-4}"

cd "$root/build"
exec "$root/scripts/play.sh" "$root/build" "$@"
