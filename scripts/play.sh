#!/usr/bin/env bash
# Plays with programs already built: starts the stand-in game server of BUILD_DIR, hands
# its settings (its own CA, certificate and signing key) to the client of BUILD_DIR through
# the client's network settings, runs the client in the current folder (its data root is
# "../data") and stops the server when the client exits. A server that ends first ends the
# client too, and the script then says so and exits 1. scripts/run.sh calls it after its
# build; the tests call it with theirs.
#   play.sh BUILD_DIR [CLIENT_ARGUMENT ...]
set -euo pipefail

if [ $# -lt 1 ]; then
  echo "usage: $0 BUILD_DIR [CLIENT_ARGUMENT ...]" >&2
  exit 2
fi
build="$(cd "$1" && pwd)"
shift
client_program="$build/app/korvessa"
server_program="$build/tools/local_server/korvessa_local_server"
for program in "$client_program" "$server_program"; do
  [ -x "$program" ] || { echo "$program is missing: build it first" >&2; exit 1; }
done

# The player's base and dates state outlive the session in the user's data folder (XDG's data home);
# delete the files to start afresh.
data_home="${XDG_DATA_HOME:-}"
case "$data_home" in /*) ;; *) data_home="$HOME/.local/share" ;; esac
mkdir -p "$data_home/korvessa"

# Runs a program that gets a TERM when this script ends, however it ends: a SIGKILL, or a
# Ctrl-C that the script was started ignoring (a script's background job is) and so cannot
# trap, leaves neither the server nor the client behind. A program whose parent is gone
# before the parent-death signal holds does not start. Called as "with_parent ... &".
with_parent() {
  exec setpriv --pdeathsig TERM -- bash -c '[ "$PPID" = "$1" ] || exit 1; shift; exec "$@"' with_parent "$$" "$@"
}

# The server makes its working folders (its certificates and keys among them) in TMPDIR,
# named with its process id, and removes them when it ends; what a killed or crashed
# server left is removed here, whatever ended it.
temporary="${TMPDIR:-/tmp}"
case "$temporary" in /*) ;; *) temporary="$PWD/$temporary" ;; esac
export TMPDIR="$temporary"
state="$(mktemp -d)"
with_parent "$server_program" --settings "$state/server.env" \
  --base-file "$data_home/korvessa/kept_base" --dates-file "$data_home/korvessa/dates_state" &
server=$!
server_pid=$server
client=""
remove_server_folders() {
  rm -rf "$temporary/korvessa_gs_${server_pid}_"* "$temporary/korvessa_local_server_${server_pid}_"*
}
finish() {
  if [ -n "$server" ]; then
    kill "$server" 2>/dev/null || true
    wait "$server" 2>/dev/null || true
  fi
  remove_server_folders
  rm -rf "$state"
}
trap finish EXIT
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
      alive_for 200 && { kill -KILL "$client" 2>/dev/null || true; }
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
# Read: the signing key is on disk no longer than needed, and nothing stays after a SIGKILL.
rm -rf "$state"

# In the background, so that the traps above run at once on a signal (a script waiting for
# a foreground program runs them only after it ended).
with_parent "$client_program" "$@" &
client=$!
# The client's end is the session's end. A server that ends first leaves the client without
# its server (it would retry for ever), so the client is ended too.
status=0
ended=""
wait -n -p ended "$client" "$server" || status=$?
if [ "$ended" = "$server" ]; then
  server=""
  remove_server_folders
  # Above 128 a shell's status may be a signal's; a status such as 255 names none.
  how="exit status $status"
  signal=""
  [ "$status" -le 128 ] || signal="$(kill -l "$((status - 128))" 2>/dev/null)" || signal=""
  [ -z "$signal" ] || how="signal $signal"
  echo "the local game server ended ($how): ending the client" >&2
  stop 1
fi
exit "$status"
