#!/usr/bin/env bash
# Builds the driver and the test server (release build) into build/release, then runs a query
# through unixODBC against the local test server (scripts/run-query.sh). With --driver-only it
# builds the driver alone and runs no query. CI runs the same query as a test, through the
# sanitized build (Integration_SetUpDemo).
# Usage: scripts/build.sh [--driver-only]
set -euo pipefail
cd "$(dirname "$0")/.."
driver_only=0
case "${1:-}" in
  "") ;;
  --driver-only) driver_only=1 ;;
  *) echo "usage: $0 [--driver-only]" >&2; exit 2 ;;
esac
bash scripts/install-deps.sh
export CCACHE_BASEDIR="$PWD"
# Line tables only (-g1): stack traces keep file and line; full debug info cost a quarter of the
# compile.
source scripts/configure-clang.sh
talvo_configure_clang build/release -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" -DTALVO_BUILD_TESTS=OFF
# The driver and the test server it runs against; the tests are built by scripts/test.sh.
if [ "$driver_only" -eq 1 ]; then
  cmake --build build/release --target gravlinodbc
else
  cmake --build build/release --target gravlinodbc gravlin-testserver
fi
echo "Driver built: $(ls "$PWD"/build/release/Driver/libgravlinodbc.so)"
if [ "$driver_only" -eq 0 ]; then
  bash scripts/run-query.sh build/release
fi
