#!/usr/bin/env bash
# gravlin-testserver starts on a port of the system's choosing, says which, and stops cleanly
# on SIGINT; and on SIGTERM after it was stopped and continued (SIGSTOP, SIGCONT), round after
# round: a stop signal taken by one of its worker threads had left the main thread waiting for
# ever.
set -u
server="$1"
out="$(mktemp)"
trap 'rm -f "$out"' EXIT

# start: runs the server in the background (pid) and waits until it reports its port.
start() {
  "$server" --port 0 --user someone --password secret >"$out" 2>&1 &
  pid=$!
  for _ in $(seq 300); do
    grep -qE '^listening on 127\.0\.0\.1:[1-9][0-9]*$' "$out" && return 0
    sleep 0.1
  done
  echo "no port reported:"; cat "$out"; kill -KILL "$pid"; exit 1
}

# stopped <what>: the server has ended with exit code 0 within 5 s.
stopped() {
  for _ in $(seq 50); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  if kill -0 "$pid" 2>/dev/null; then
    echo "$1: still running 5 s later"; kill -KILL "$pid"; wait "$pid"; exit 1
  fi
  wait "$pid"
  rc=$?
  [ "$rc" -eq 0 ] || { echo "$1: exit code $rc"; cat "$out"; exit 1; }
}

start
kill -INT "$pid"
stopped "SIGINT"

for round in $(seq 8); do
  start
  kill -STOP "$pid"
  sleep 0.05
  kill -CONT "$pid"
  kill -TERM "$pid"
  stopped "SIGTERM after SIGSTOP and SIGCONT, round $round"
done
