#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (build/fuzz) and runs each one for the given number of
# seconds (default 60), starting from its seed corpus in fuzz/corpus/<Target>/. Inputs the run
# adds go to build/fuzz/corpus/<Target>/, never into the repository. Exits non-zero when any
# target finds a crash, leak, timeout or memory blow-up, and prints the reproducer's path.
# Usage: scripts/fuzz.sh [seconds]
set -euo pipefail
cd "$(dirname "$0")/.."

SECONDS_PER_TARGET="${1:-60}"
if ! [[ "$SECONDS_PER_TARGET" =~ ^[1-9][0-9]*$ ]]; then
  echo "usage: $0 [seconds per target]" >&2
  exit 2
fi

bash scripts/install-deps.sh
export CCACHE_BASEDIR="$PWD"
BUILD="$PWD/build/fuzz"
CC=clang CXX=clang++ cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DTALVO_BUILD_FUZZ=ON -DTALVO_BUILD_TESTS=OFF -DTALVO_BUILD_BENCH=OFF >/dev/null
cmake --build "$BUILD" --target fuzz

failed=0
for source in fuzz/*Fuzz.cpp; do
  target="$(basename "$source" .cpp)"
  corpus="$BUILD/corpus/$target"
  artifacts="$BUILD/artifacts/$target"
  log="$BUILD/logs/$target.log"
  mkdir -p "$corpus" "$artifacts" "$(dirname "$log")"
  rm -f "$artifacts"/*

  # The first corpus folder takes the new inputs; the seeds are only read.
  status=0
  "$BUILD/fuzz/$target" -max_total_time="$SECONDS_PER_TARGET" -timeout=10 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="$artifacts/" "$corpus" "fuzz/corpus/$target" \
    >"$log" 2>&1 || status=$?

  runs="$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")"
  reproducer="$(find "$artifacts" -type f | head -n 1)"
  if [ "$status" -ne 0 ] || [ -n "$reproducer" ]; then
    failed=1
    tail -n 40 "$log"
    echo "FAILED $target (exit $status); reproducer: ${reproducer:-none written}; log: $log"
    echo "  Replay: $BUILD/fuzz/$target ${reproducer:-<input>}; add it to fuzz/corpus/$target/ once mended."
  else
    echo "ok     $target: ${runs:-?} runs in ${SECONDS_PER_TARGET} s"
  fi
done
exit "$failed"
