#!/usr/bin/env bash
# Installs the dependencies, then builds and runs every test twice: a plain
# optimised build and an AddressSanitizer + UndefinedBehaviorSanitizer build.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh

jobs=$(nproc)
# Compiler cache keyed on paths inside the checkout, so a fresh clone reuses
# what an earlier build of the same sources compiled.
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$PWD}"
export CCACHE_NOHASHDIR="${CCACHE_NOHASHDIR:-true}"
run_suite() {
  local dir=$1; shift
  local ctest_args=("$@")
  cmake --build "$dir" -j "$jobs"
  ctest --test-dir "$dir" --output-on-failure -j "$jobs" "${ctest_args[@]}"
}

cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release
run_suite build/release

# Tests labelled "heavy" (large unions and meshes) run in the plain build only.
# The Java host tests run here too: CTest starts their JVM with the
# sanitizer runtimes preloaded (LD_PRELOAD of libasan.so and libubsan.so,
# ASAN_OPTIONS=detect_leaks=0:handle_segv=0:allow_user_segv_handler=1).
cmake -S . -B build/asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKELVO_SANITIZE=ON
ASAN_OPTIONS=halt_on_error=1:detect_leaks=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
  run_suite build/asan -LE heavy

echo "all tests passed in both builds"
