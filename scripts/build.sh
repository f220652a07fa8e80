#!/usr/bin/env bash
# Builds the driver (release build) into build/release, then runs a query through unixODBC against
# the local test server.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
export CCACHE_BASEDIR="$PWD"
# Line tables only (-g1): stack traces keep file and line; full debug info cost a quarter of the
# compile.
source scripts/configure-clang.sh
talvo_configure_clang build/release -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" -DTALVO_BUILD_TESTS=OFF
# The driver and the test server it runs against; the tests are built by scripts/test.sh.
cmake --build build/release --target gravlinodbc gravlin-testserver
echo "Driver built: $(ls "$PWD"/build/release/Driver/libgravlinodbc.so)"
bash scripts/run-query.sh build/release
