#!/usr/bin/env bash
# Builds the libFuzzer targets in the tests' sanitizer build (clang, build/test: scripts/test.sh
# has built nearly all they need) and runs each one for the given number of seconds (default 60),
# starting from its seed corpus in fuzz/corpus/<Target>/ (with fuzz/<Target>.dict and the flags
# of fuzz/<Target>.options where they exist). Inputs the run adds go to
# build/fuzz/corpus/<Target>/, never into the repository. Exits non-zero when any
# target finds a crash, leak, timeout or memory blow-up, and prints the reproducer's path.
# Targets run side by side, one per core (FUZZ_JOBS overrides), each for the whole budget.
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
source scripts/configure-sanitized.sh
cmake --build "$SANITIZED_BUILD" --target fuzz
# The run's corpus, reproducers and logs.
BUILD="$PWD/build/fuzz"

JOBS="${FUZZ_JOBS:-$(nproc)}"
if ! [[ "$JOBS" =~ ^[1-9][0-9]*$ ]]; then JOBS=1; fi

# Runs one target for the budget; its verdict goes to its log folder, its report is printed later.
run_target() {
  local target="$1"
  local corpus="$BUILD/corpus/$target"
  local artifacts="$BUILD/artifacts/$target"
  local log="$BUILD/logs/$target.log"
  mkdir -p "$corpus" "$artifacts" "$(dirname "$log")"
  rm -f "$artifacts"/* "$log.status"

  # A target's dictionary, when it has one, lists the words its input language is made of.
  local dictionary=()
  if [ -f "fuzz/$target.dict" ]; then
    dictionary=(-dict="fuzz/$target.dict")
  fi
  # Its options file, when it has one, holds further libFuzzer flags, one a line ('#' starts a
  # comment line).
  local options=()
  if [ -f "fuzz/$target.options" ]; then
    mapfile -t options < <(grep -v -e '^#' -e '^$' "fuzz/$target.options")
  fi
  # The first corpus folder takes the new inputs; the seeds are only read.
  local status=0
  "$SANITIZED_BUILD/fuzz/$target" -max_total_time="$SECONDS_PER_TARGET" -timeout=10 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="$artifacts/" "${dictionary[@]}" "${options[@]}" "$corpus" "fuzz/corpus/$target" \
    >"$log" 2>&1 || status=$?
  echo "$status" >"$log.status"
}

targets=()
for source in fuzz/*Fuzz.cpp; do
  targets+=("$(basename "$source" .cpp)")
done

running=0
for target in "${targets[@]}"; do
  if [ "$running" -ge "$JOBS" ]; then
    wait -n || true
    running=$((running - 1))
  fi
  run_target "$target" &
  running=$((running + 1))
done
wait

failed=0
for target in "${targets[@]}"; do
  artifacts="$BUILD/artifacts/$target"
  log="$BUILD/logs/$target.log"
  status="$(cat "$log.status" 2>/dev/null || echo "no status")"
  runs="$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")"
  reproducer="$(find "$artifacts" -type f | head -n 1)"
  if [ "$status" != 0 ] || [ -n "$reproducer" ]; then
    failed=1
    tail -n 40 "$log"
    echo "FAILED $target (exit $status); reproducer: ${reproducer:-none written}; log: $log"
    echo "  Replay: $SANITIZED_BUILD/fuzz/$target ${reproducer:-<input>}; add it to fuzz/corpus/$target/ once mended."
  else
    echo "ok     $target: ${runs:-?} runs in ${SECONDS_PER_TARGET} s"
  fi
done
exit "$failed"
