#!/usr/bin/env bash
# Builds the driver (release build) into build/release.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
export CCACHE_BASEDIR="$PWD"
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTALVO_BUILD_TESTS=OFF >/dev/null
# Only the driver and what it links: the test server and the tests are built by scripts/test.sh.
cmake --build build/release --target gravlinodbc
echo "Driver built: $(ls "$PWD"/build/release/Driver/libgravlinodbc.so)"
