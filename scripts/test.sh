#!/usr/bin/env bash
# Builds the test configuration (clang, AddressSanitizer, UndefinedBehaviorSanitizer,
# libFuzzer targets) and runs every test with CTest; then runs again, in a build without the
# developer tools, the tests of the programs that the developer tools change.
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$(pwd)

bash scripts/install-deps.sh

BUILD=${KORVESSA_TEST_BUILD:-build-test}
export CCACHE_BASEDIR="$ROOT"
export CCACHE_DIR=${CCACHE_DIR:-$HOME/.cache/korvessa-ccache}
export CCACHE_NOHASHDIR=1
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

werror=OFF
if [ "${CI:-}" = "true" ]; then werror=ON; fi

# For speed on CI's two cores: sources compiled in batches, line tables only for debug
# information (file:line in sanitizer reports and stack traces, at a fraction of full
# debug information's compile and link time), and the test programs' own sources not
# optimised (less than half their compile time; the code they test keeps -O2).
FLAGS="-O2 -gline-tables-only -DNDEBUG"
cmake -S . -B "$BUILD" -G Ninja \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  "-DCMAKE_C_FLAGS_RELWITHDEBINFO=$FLAGS" "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=$FLAGS" \
  -DKORVESSA_UNITY=ON \
  -DKORVESSA_SANITIZE=ON -DKORVESSA_FUZZ=ON -DKORVESSA_WERROR=$werror \
  -DKORVESSA_TEST_PROGRAM_FLAGS=-O0 \
  -DKORVESSA_DEVELOPER_TOOLS=ON -DKORVESSA_TESTS=ON -DKORVESSA_BENCH=ON
cmake --build "$BUILD" -j "$(nproc)"
(cd "$BUILD" && ctest --output-on-failure -j "$(nproc)" "$@")

# The build without the developer tools (clang, no sanitizers). The option changes only
# the files that test it, so only the tests whose programs are built from one of them
# (found in the build graph) are built and run again here. It costs about 40 % of the run
# so far and shares no compiled file with it (other flags), so it runs only when the run so
# far took under 20 minutes: with it, the run stays within CI's time goal of 35 minutes (the
# hard limit is 45). A run from an empty compiler cache takes longer and leaves it out (and
# says so).
NODEV_BUDGET=${KORVESSA_TEST_NODEV_BUDGET:-1200}
if [ "$SECONDS" -gt "$NODEV_BUDGET" ]; then
  echo "test.sh: the run took ${SECONDS} s, over ${NODEV_BUDGET} s: the build without the developer tools is left out"
  exit 0
fi
NODEV=${KORVESSA_TEST_NODEV_BUILD:-build-nodev}
cmake -S . -B "$NODEV" -G Ninja \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  "-DCMAKE_C_FLAGS_RELWITHDEBINFO=$FLAGS" "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=$FLAGS" \
  -DKORVESSA_SANITIZE=OFF -DKORVESSA_FUZZ=OFF -DKORVESSA_WERROR=$werror \
  -DKORVESSA_TEST_PROGRAM_FLAGS=-O0 \
  -DKORVESSA_DEVELOPER_TOOLS=OFF -DKORVESSA_TESTS=ON -DKORVESSA_BENCH=OFF
NODEV=$(cd "$NODEV" && pwd)
marked=$(grep -rlF --include='*.c' --include='*.cpp' --include='*.h' KORVESSA_DEVELOPER_TOOLS \
  native sources platform app tests | sed "s|^|$ROOT/|")
# Every file reached from a marked source through the build graph (order-only edges
# left out), then the tests whose program is one of them.
reached=$(ninja -C "$NODEV" -t graph all | awk -v marked="$marked" '
  BEGIN { n = split(marked, m, "\n"); for (i = 1; i <= n; ++i) start[m[i]] = 1 }
  / -> / { if (!/style=dotted/) out[$1] = out[$1] " " $3; next }
  /\[label="/ { l = $0; sub(/^[^[]*\[label="/, "", l); sub(/".*/, "", l); label[$1] = l }
  END {
    for (id in label) if (label[id] in start) { queue[++q] = id; seen[id] = 1 }
    for (h = 1; h <= q; ++h) {
      k = split(out[queue[h]], next_ids, " ")
      for (j = 1; j <= k; ++j) if (!(next_ids[j] in seen)) { seen[next_ids[j]] = 1; queue[++q] = next_ids[j] }
    }
    for (id in seen) if (id in label) print label[id]
  }')
names=()
programs=()
while IFS= read -r line; do
  name=$(sed -E 's/^add_test\(\[=\[([^]]*)\]=\].*/\1/' <<<"$line")
  program=$(grep -oE "\"$NODEV/[^\"]+\"" <<<"$line" | head -n 1 | tr -d '"') || true
  program=${program#"$NODEV/"}
  if [ -n "$program" ] && grep -qxF "$program" <<<"$reached"; then
    names+=("$name")
    programs+=("$program")
  fi
done < <(grep -rh '^add_test' --include=CTestTestfile.cmake "$NODEV")
if [ ${#programs[@]} -gt 0 ]; then
  cmake --build "$NODEV" -j "$(nproc)" -t "${programs[@]}"
  (cd "$NODEV" && ctest --output-on-failure -j "$(nproc)" -R "^($(IFS='|'; echo "${names[*]}"))\$")
fi
