#!/bin/sh
# Runs a test in a world of its own: a working folder, home, cache, configuration, data
# and temporary folder made empty under the given working folder for each run, so that
# nothing an earlier run or the developer's own home left (saved documents, a GL shader
# cache, fonts, settings) changes what the test sees. The last run's world stays for a
# look after a failure.
#   fresh_world.sh COMMAND [ARGUMENT ...]
set -eu
world="$(pwd)/world"
rm -rf "$world"
mkdir -p "$world/run" "$world/home" "$world/cache" "$world/config" "$world/data" "$world/tmp"
HOME="$world/home"
XDG_CACHE_HOME="$world/cache"
XDG_CONFIG_HOME="$world/config"
XDG_DATA_HOME="$world/data"
TMPDIR="$world/tmp"
# Sound the same on every machine, whatever sound cards, servers or settings it has: OpenAL
# Soft's silent output, unless the test chose an output itself.
ALSOFT_DRIVERS="${ALSOFT_DRIVERS:-null}"
ALSOFT_CONF="${ALSOFT_CONF:-/dev/null}"
export HOME XDG_CACHE_HOME XDG_CONFIG_HOME XDG_DATA_HOME TMPDIR ALSOFT_DRIVERS ALSOFT_CONF
cd "$world/run"
exec "$@"
