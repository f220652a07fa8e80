#!/usr/bin/env bash
# Builds the driver (release build) into build/release, then runs a query through unixODBC against
# the local test server.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
export CCACHE_BASEDIR="$PWD"
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTALVO_BUILD_TESTS=OFF >/dev/null
# The driver and the test server it runs against; the tests are built by scripts/test.sh.
cmake --build build/release --target gravlinodbc gravlin-testserver
echo "Driver built: $(ls "$PWD"/build/release/Driver/libgravlinodbc.so)"
bash scripts/run-query.sh build/release
