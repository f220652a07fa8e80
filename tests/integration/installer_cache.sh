#!/usr/bin/env bash
# Connects through unixODBC 5 and then 20 times, one connection at a time, so the driver manager
# loads and unloads the driver at each connect, and checks that nothing the data source's reading
# left in the installer library is lost: under LeakSanitizer (a sanitized build), no leak at all;
# otherwise under valgrind, no definitely lost block.
# Usage: installer_cache.sh <driver library> <test server> <ThreadChurnClient> <this folder>
set -euo pipefail
driver="$1"
server="$2"
client="$3"
here="$4"

source "$here/client_env.sh"
source "$here/test_server_env.sh"
make_work gravlin-installer-cache

start_test_server "$work" "$server"
write_gravlin_dsn "$work" "$driver" UseNativeQuery=1
connection="DSN=GravlinDSN;UID=alice;PWD=wonderland"

for connects in 5 20; do
  report="$work/leaks-$connects.txt"
  if [ -n "${TALVO_PRELOAD:-}" ]; then
    # No suppressions: the installer library's own allocations are what this looks for.
    LD_PRELOAD="$TALVO_PRELOAD" LSAN_OPTIONS= ASAN_OPTIONS="detect_leaks=1:replace_str=0:intercept_strlen=0" \
      "$client" churn "$connection" 1 "$connects" "SELECT 1" > "$report" 2>&1 ||
      { cat "$report" >&2; fail "$connects connects leaked or failed"; }
  elif command -v valgrind > /dev/null; then
    valgrind --leak-check=full --errors-for-leak-kinds=definite --error-exitcode=3 \
      "$client" churn "$connection" 1 "$connects" "SELECT 1" > "$report" 2>&1 ||
      { cat "$report" >&2; fail "$connects connects left definitely lost blocks or failed"; }
  else
    echo "installer cache: no sanitizer runtime and no valgrind; skipped"
    exit 0
  fi
  grep -q "churn: 1 threads x $connects connections: ok" "$report" || { cat "$report" >&2; fail "$connects connects"; }
done
stop_test_server INT
echo "installer cache: ok"
