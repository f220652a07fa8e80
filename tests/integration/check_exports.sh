#!/usr/bin/env bash
# Each driver library exports the ODBC functions of the linker script and nothing else.
set -euo pipefail
map="$1"
shift
expected=$(grep -oE '^\s+SQL[A-Za-z]+;' "$map" | tr -d ' ;' | sort)
count=$(echo "$expected" | wc -l)
if [ "$count" -ne 89 ]; then
  echo "the linker script lists $count functions, not 89" >&2
  exit 1
fi
status=0
for lib in "$@"; do
  actual=$(nm -D --defined-only "$lib" | awk '{print $3}' | sort)
  if [ "$actual" != "$expected" ]; then
    echo "$lib exports differ from the ODBC functions:" >&2
    diff <(echo "$expected") <(echo "$actual") >&2 || true
    status=1
  fi
done
exit $status
