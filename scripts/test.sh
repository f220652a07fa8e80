#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer (clang, build/test) and
# runs the tests.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
export CCACHE_BASEDIR="$PWD"
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
export LSAN_OPTIONS="${LSAN_OPTIONS:-suppressions=$PWD/tests/lsan.supp}"
source scripts/configure-sanitized.sh
# The fuzz targets too (scripts/fuzz.sh runs them): they are small once the libraries are built.
cmake --build build/test
# Many tests wait on sockets, timers and peer processes, so more jobs than cores keep the cores
# busy: on 2 cores, 6 jobs ran the tests in three quarters of the time 4 took.
cores="$(nproc)"
ctest --test-dir build/test --output-on-failure -j "$(( cores < 8 ? cores * 3 : cores + 4 ))" "$@"
