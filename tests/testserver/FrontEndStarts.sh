#!/usr/bin/env bash
# gravlin-testserver starts on a port of the system's choosing, says which, and stops cleanly
# on SIGINT.
set -u
server="$1"
out="$(mktemp)"
trap 'rm -f "$out"' EXIT
"$server" --port 0 --user someone --password secret >"$out" 2>&1 &
pid=$!
for _ in $(seq 100); do
  grep -qE '^listening on 127\.0\.0\.1:[1-9][0-9]*$' "$out" && break
  sleep 0.1
done
if ! grep -qE '^listening on 127\.0\.0\.1:[1-9][0-9]*$' "$out"; then
  echo "no port reported:"; cat "$out"; kill "$pid"; exit 1
fi
kill -INT "$pid"
wait "$pid"
rc=$?
[ "$rc" -eq 0 ] || { echo "exit code $rc"; cat "$out"; exit 1; }
