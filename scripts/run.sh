#!/usr/bin/env bash
# Builds the client for playing (g++, -O2, no sanitizers, no developer tools, sources
# compiled in batches) in build/ and starts it there, so that its data root "../data"
# is the repository's data/.
# The client talks to a stand-in game server on loopback that this script starts first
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
# The player's base and dates state outlive the session in the user's data folder (XDG's data home);
# delete the files to start afresh.
data_home="${XDG_DATA_HOME:-}"
case "$data_home" in /*) ;; *) data_home="$HOME/.local/share" ;; esac
mkdir -p "$data_home/korvessa"
state="$(mktemp -d)"
./tools/local_server/korvessa_local_server --settings "$state/server.env" \
  --base-file "$data_home/korvessa/kept_base" --dates-file "$data_home/korvessa/dates_state" &
server=$!
client=""
trap 'kill "$server" 2>/dev/null || true; wait "$server" 2>/dev/null || true; rm -rf "$state"' EXIT
# Ctrl-C or a TERM ends the client, then the EXIT trap stops the server. The client takes
# a TERM as a close request; while an alert is up it waits for the alert's own process
# (its child), which is ended after two seconds; a client still running ten seconds later
# is killed.
alive_for() {
  for _ in $(seq "$1"); do
    kill -0 "$client" 2>/dev/null || return 1
    sleep 0.05
  done
}
stop() {
  trap - INT TERM
  if [ -n "$client" ]; then
    kill -TERM "$client" 2>/dev/null || true
    if alive_for 40; then
      pkill -KILL -P "$client" 2>/dev/null || true
      alive_for 200 && kill -KILL "$client" 2>/dev/null
    fi
    wait "$client" 2>/dev/null || true
  fi
  exit "$1"
}
trap 'stop 130' INT
trap 'stop 143' TERM

for _ in $(seq 600); do
  [ -s "$state/server.env" ] && break
  kill -0 "$server" 2>/dev/null || { echo "the local game server did not start" >&2; exit 1; }
  sleep 0.05
done
[ -s "$state/server.env" ] || { echo "the local game server did not answer in time" >&2; exit 1; }
while IFS='=' read -r key value; do
  case "$key" in
    KORVESSA_GS_URL | KORVESSA_DEFINITIONS_URL | KORVESSA_CA_FILE | KORVESSA_GS_SIGNING_KEY) export "$key=$value" ;;
  esac
done <"$state/server.env"

# In the background, so that the traps above run at once on a signal (a script waiting for
# a foreground program runs them only after it ended).
./app/korvessa "$@" &
client=$!
status=0
wait "$client" || status=$?
exit "$status"
