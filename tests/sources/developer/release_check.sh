#!/bin/sh
# The release build (the options of scripts/run.sh) leaves the developer tools out: no
# developer library and no developer define in its build files, and, given a built
# program, none of their functions or texts in it.
#   release_check.sh <source tree> <scratch folder> [program]
set -eu
src=$1
out=$2
program=${3:-}
fail() {
  echo "release build: $*" >&2
  exit 1
}

if [ -n "$program" ]; then
  [ -x "$program" ] || fail "no program at $program"
  found=$(nm -C "$program" | grep -oE "(dev_center|debug_hotkeys|offline_mode|texture_test)::[A-Za-z_]+" | sort -u || true)
  [ -z "$found" ] || fail "the program holds developer-tool functions: $found"
  found=$(strings "$program" | grep -E "^dev_center_|hud_dump\.json|texture_test_start" | sort -u || true)
  [ -z "$found" ] || fail "the program holds developer-tool texts: $found"
  echo "release program without developer tools"
  exit 0
fi

rm -rf "$out"
mkdir -p "$(dirname "$out")"
cmake -S "$src" -B "$out" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DKORVESSA_SANITIZE=OFF -DKORVESSA_FUZZ=OFF -DKORVESSA_WERROR=OFF \
  -DKORVESSA_DEVELOPER_TOOLS=OFF -DKORVESSA_TESTS=OFF -DKORVESSA_BENCH=OFF >"$out.log" 2>&1 ||
  { cat "$out.log" >&2; fail "configuration failed"; }
grep -q "build korvessa_modules\|libkorvessa_root.a" "$out/build.ninja" || fail "no program in the build files"
found=$(grep -oE "korvessa_developer[a-z_]*|sources/developer/[A-Za-z_/]+\.cpp" "$out/build.ninja" | sort -u || true)
[ -z "$found" ] || fail "the developer library is built or linked: $found"
found=$(grep -oE "KORVESSA_DEVELOPER_TOOLS[=0-9]*" "$out/build.ninja" | sort -u || true)
[ -z "$found" ] || fail "the developer define is set: $found"
echo "release build files without developer tools"
