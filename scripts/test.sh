#!/usr/bin/env bash
# Builds the test configuration (clang, AddressSanitizer, UndefinedBehaviorSanitizer,
# libFuzzer targets) and runs every test with CTest.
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

cmake -S . -B "$BUILD" -G Ninja \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DKORVESSA_SANITIZE=ON -DKORVESSA_FUZZ=ON -DKORVESSA_WERROR=$werror \
  -DKORVESSA_DEVELOPER_TOOLS=ON -DKORVESSA_TESTS=ON -DKORVESSA_BENCH=ON
cmake --build "$BUILD" -j "$(nproc)"
cd "$BUILD"
ctest --output-on-failure -j "$(nproc)" "$@"
