#!/usr/bin/env bash
# gravlin-testserver starts on a port of the system's choosing, says which, and stops cleanly
# on SIGINT; and on SIGTERM after it was stopped and continued (SIGSTOP, SIGCONT), round after
# round: a stop signal taken by one of its worker threads had left the main thread waiting for
# ever. Its HiveServer1 options reach the server: "set -v" shows the Hive version asked for and,
# with --no-java-command, no java command. --builder-tables makes the builder tables t and u.
set -u
server="$1"
out="$(mktemp)"
trap 'rm -f "$out"' EXIT

# start: runs the server in the background (pid) and waits until it reports its port.
start() {
  # Emptied here, not by the background job's redirection, which may run after the wait below
  # has already read the last round's port.
  : >"$out"
  "$server" --port 0 --user someone --password secret "$@" >"$out" 2>&1 &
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

# environment [statement]: the rows of "set -v" (or the statement) over a plain HiveServer1
# connection, one a line.
environment() {
  local port
  port="$(sed -n 's/^listening on 127\.0\.0\.1://p' "$out")"
  /usr/bin/python3 - "$port" "${1:-set -v}" <<'PY'
import socket, struct, sys

def call(stream, name, fields):
    body = struct.pack(">I", 0x80010001) + struct.pack(">I", len(name)) + name + struct.pack(">i", 0) + fields + b"\0"
    stream.sendall(body)

def read(stream, count):
    data = b""
    while len(data) < count:
        chunk = stream.recv(count - len(data))
        if not chunk:
            raise SystemExit("connection closed")
        data += chunk
    return data

def reply_header(stream):
    read(stream, 4)
    read(stream, struct.unpack(">I", read(stream, 4))[0])
    read(stream, 4)

stream = socket.create_connection(("127.0.0.1", int(sys.argv[1])))
query = sys.argv[2].encode()
call(stream, b"execute", b"\x0b\x00\x01" + struct.pack(">I", len(query)) + query)
reply_header(stream)
assert read(stream, 1) == b"\0", "execute failed"
call(stream, b"fetchAll", b"")
reply_header(stream)
kind, field = struct.unpack(">bh", read(stream, 3))
assert (kind, field) == (15, 0), "fetchAll failed"
read(stream, 1)
for _ in range(struct.unpack(">i", read(stream, 4))[0]):
    print(read(stream, struct.unpack(">i", read(stream, 4))[0]).decode())
PY
}

start --hiveserver1 --hive-version 0.8
rows="$(environment)" || { echo "HiveServer1: no set -v rows"; kill -KILL "$pid"; exit 1; }
kill -TERM "$pid"
stopped "HiveServer1"
grep -q '^system:java\.class\.path=.*hive-0\.8\.' <<<"$rows" || { echo "no Hive 0.8 class path in: $rows"; exit 1; }
grep -q '^system:sun\.java\.command=.*SharkServer' <<<"$rows" || { echo "no java command in: $rows"; exit 1; }

start --hiveserver1 --no-java-command
rows="$(environment)" || { echo "HiveServer1: no set -v rows"; kill -KILL "$pid"; exit 1; }
kill -TERM "$pid"
stopped "HiveServer1 without the java command"
grep -q '^system:java\.class\.path=.*hive-0\.13\.' <<<"$rows" || { echo "no Hive 0.13 class path in: $rows"; exit 1; }
if grep -q 'sun\.java\.command' <<<"$rows"; then echo "a java command in: $rows"; exit 1; fi

start --hiveserver1 --builder-tables default
rows="$(environment "SHOW TABLES")" || { echo "HiveServer1: no SHOW TABLES rows"; kill -KILL "$pid"; exit 1; }
kill -TERM "$pid"
stopped "HiveServer1 with the builder tables"
[ "$rows" = $'t\nu' ] || { echo "not the builder tables t and u: $rows"; exit 1; }
