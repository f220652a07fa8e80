#!/usr/bin/env bash
# The README's first connection and its "#" table, run as the README writes them: from a folder
# laid out as a checkout (its build/release holding this build's driver folder and test server),
# the server started by the README's line (on a free port in place of 10000), the ini files
# written by its block, then its isql and pyodbc lines and the "#" table's isql line.
# Usage: readme_first_connection.sh <driver library> <test server> <this folder>
set -euo pipefail
driver="$1"
server="$2"
here="$3"
readme="$here/../../README.md"

source "$here/client_env.sh"
source "$here/test_server_env.sh"
make_work gravlin-readme

# block <section> <n>: the n-th indented block (from 1) of the README section of that title,
# unindented.
block() {
  /usr/bin/python3 - "$readme" "$1" "$2" <<'PY'
import sys
text = open(sys.argv[1], encoding="utf-8").read()
section = text.split("\n## " + sys.argv[2] + "\n", 1)[1].split("\n## ", 1)[0]
blocks, current = [], []
for line in section.split("\n"):
    if line.startswith("    "):
        current.append(line[4:])
    elif current:
        blocks.append(current)
        current = []
if current:
    blocks.append(current)
print("\n".join(blocks[int(sys.argv[3]) - 1]))
PY
}

[ "$(basename "$driver")" = libgravlinodbc.so ] || fail "the driver is not libgravlinodbc.so: $driver"
checkout="$work/checkout"
mkdir -p "$checkout/build/release/testserver"
# The driver's folder holds its message files, as a release build's does.
ln -s "$(dirname "$driver")" "$checkout/build/release/Driver"
ln -s "$server" "$checkout/build/release/testserver/gravlin-testserver"
cd "$checkout"

start_line=$(block "A first connection" 1)
grep -q -- "--port 10000 " <<< "$start_line" || fail "the README's server line: $start_line"
# Its request log joins the check of the statements sent against Spark's grammar.
(eval "exec ${start_line/--port 10000 /--port 0 } --request-log $work/requests.log") \
  > "$work/server.out" 2>&1 &
server_pid=$!
server_folder="$work"
await_server_port "$work/server.out"

ini_block=$(block "A first connection" 2)
grep -q "^Port=10000$" <<< "$ini_block" || fail "the README's odbc.ini: $ini_block"
eval "${ini_block/Port=10000/Port=$port}"
[ "$ODBCSYSINI" = "$checkout" ] || fail "ODBCSYSINI is $ODBCSYSINI"

# The README's isql, with this build's sanitizer runtimes.
isql() { run_client command isql "$@"; }
out=$(eval "$(block "A first connection" 3)" 2>&1) || fail "the README's isql line: $out"
grep -q "^3 rows fetched$" <<< "$out" || fail "the README's isql line: $out"

run_client /usr/bin/python3 -c "$(block "A first connection" 4)" > "$work/pyodbc.out" 2>&1 ||
  fail "the README's pyodbc lines: $(cat "$work/pyodbc.out")"
grep -q "^\[(0, " "$work/pyodbc.out" || fail "the README's pyodbc lines: $(cat "$work/pyodbc.out")"

out=$(eval "$(block "Temporary tables" 1)" 2>&1) || fail "the README's # table: $out"
grep -qE "^\| *1 *\| *one *\|$" <<< "$out" || fail "the README's # table: $out"
echo "the README's first connection and # table: ok"
