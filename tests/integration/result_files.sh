#!/usr/bin/env bash
# The real driver under unixODBC fetching results that the test server sends as result files from
# the loopback HTTPS file server (tests/fixtures/result_file_server.py), both verified with the test
# CA: with and without LZ4, read through SQLGetData and through bound row arrays, the same rows as
# in-line Arrow gives; links that expired before use are renewed from the next row the driver needs,
# and never asked for; a cancel while the files are on their way ends the fetch soon after, and the
# connection goes on; files that stall for ever fail the fetch at its deadline. Links to plain http
# on this TLS connection are refused before any request unless AllowHttpFileTransfer=1.
# Usage: result_files.sh <driver library> <test server> <EndToEndClient> <this folder> <BulkFetchClient>
set -euo pipefail
driver="$1"
server="$2"
client="$3"
here="$4"
bulk="$5"

source "$here/client_env.sh"
source "$here/test_server_env.sh"
make_work gravlin-files

files="$work/fileserver"
start_file_server "$files"

# The test server speaks TLS with a leaf for 127.0.0.1 from the same test CA.
links="https://localhost:$https_port/files/"
serve() { # test server options...
  # Result files come with the Spark protocols.
  start_test_server "$work" "$server" --protocol-version 0xA508 --tls-cert "$files/ipsan.pem" --tls-key "$files/ipsan.key" \
    --result-files "$files/files" "$links" --result-file-rows 700 \
    --result-file-links 3 --result-file-min-rows 100 "$@"
}
downloads() { { wc -l < "$files/requests.jsonl"; } 2>/dev/null || echo 0; }

# TLS to the server; TrustedCerts serves the downloads too.
export DSN_STACK="Host=127.0.0.1\nAuthMech=3\nThriftTransport=1\nSSL=1\nTrustedCerts=$files/ca.pem"
serve
write_gravlin_dsn "$work" "$driver" UseNativeQuery=1
unixodbc=$(loader_library libodbc.so.2)
connect="DSN=GravlinDSN;UID=alice;PWD=wonderland"
query="SELECT * FROM generate_rows(5000)"

# In-line Arrow is what the files must give back.
run_client "$client" "$unixodbc" 2 "$connect;EnableQueryResultDownload=0" bound "$query" > "$work/expected" ||
  fail "in-line Arrow: $(cat "$work/expected")"
[ "$(wc -l < "$work/expected")" -eq 5000 ] || fail "in-line Arrow gave $(wc -l < "$work/expected") rows"
[ "$(downloads)" -eq 0 ] || fail "files downloaded though the driver did not ask for them"

for lz4 in 0 1; do
  for mode in getdata bound; do
    before=$(downloads)
    run_client "$client" "$unixodbc" 2 "$connect;EnableQueryResultLZ4Compression=$lz4" "$mode" "$query" > "$work/out" ||
      fail "result files, LZ4 $lz4, $mode: $(cat "$work/out")"
    diff "$work/expected" "$work/out" > "$work/diff" || fail "result files, LZ4 $lz4, $mode: $(head -20 "$work/diff")"
    # 5000 rows in files of 700.
    [ $(($(downloads) - before)) -eq 8 ] || fail "expected 8 downloads, the file server saw $(($(downloads) - before))"
  done
done
stop_test_server INT

# The first batch of links expired before it arrived: the driver asks for links again from the
# same row, and downloads only the renewed ones.
serve --expired-link-batches 1
write_gravlin_dsn "$work" "$driver" UseNativeQuery=1
before=$(downloads)
run_client "$client" "$unixodbc" 2 "$connect" bound "$query" > "$work/out" || fail "expired links: $(cat "$work/out")"
diff "$work/expected" "$work/out" > "$work/diff" || fail "expired links: $(head -20 "$work/diff")"
[ $(($(downloads) - before)) -eq 8 ] || fail "expired links were asked for: $(($(downloads) - before)) downloads"
stop_test_server INT
fetches=$(awk -F'\t' '$1 == "FetchResults"' "$work/requests.log" | wc -l)
# The expired batch came with the direct results; its renewal and the two batches after it are
# asked for.
[ "$fetches" -eq 3 ] || fail "expected 3 FetchResults with one batch renewed, the server saw $fetches"

# The file server holds every answer for 20 s; the cancel comes half a second after the execution,
# while the first rowset waits for the first file. The fetch ends with the cancel within a few
# seconds, not when the files arrive, and the same connection runs the next query.
serve --result-file-link-query delay=20000
write_gravlin_dsn "$work" "$driver" UseNativeQuery=1
run_client "$bulk" cancel-download "$connect" "$query" 500 "SELECT * FROM generate_rows(5)" > "$work/out" 2> "$work/err" ||
  fail "cancel during downloads: $(cat "$work/out" "$work/err")"
grep -q '^cancelled: 0 rows, then error HY008' "$work/out" || fail "cancel during downloads: $(cat "$work/out")"
after=$(sed -n 's/^ended \(-\{0,1\}[0-9]*\) ms after the cancel$/\1/p' "$work/out")
[ -n "$after" ] && [ "$after" -lt 5000 ] || fail "the cancelled fetch ended late: $(cat "$work/out")"
grep -q '^next: 5 rows, then end$' "$work/out" || fail "the connection after the cancel: $(cat "$work/out")"
stop_test_server INT

# Every file stalls after 100 bytes. A stall of SocketTimeout restarts the transfer, and the
# restarts and renewed links once had no bound but their counts (16 minutes under the defaults):
# the fetch now fails at ResultFileDownloadTimeout, naming the stall.
serve --result-file-link-query "stall=100&stall_ms=30000"
write_gravlin_dsn "$work" "$driver" UseNativeQuery=1
started=$(date +%s%N)
if run_client "$client" "$unixodbc" 2 "$connect;SocketTimeout=1;ResultFileDownloadTimeout=4" bound "$query" \
  > "$work/out"; then
  fail "stalled files: the fetch succeeded"
fi
took=$(( ($(date +%s%N) - started) / 1000000 ))
grep -q "did not arrive within 4 seconds (ResultFileDownloadTimeout)" "$work/out" || fail "stalled files: $(cat "$work/out")"
grep -q "No byte of the result file arrived for" "$work/out" || fail "stalled files, no stall named: $(cat "$work/out")"
# The connect, the query and the client's start come on top of the 4 s.
[ "$took" -lt 12000 ] || fail "stalled files: the fetch ended after $took ms"
stop_test_server INT

# A server that links to plain http on a TLS connection: refused before the file server hears of
# it, unless a setting allows it.
links="http://localhost:$(fixture_port "$files" http)/files/"
serve
write_gravlin_dsn "$work" "$driver" UseNativeQuery=1
before=$(downloads)
if run_client "$client" "$unixodbc" 2 "$connect" bound "$query" > "$work/out"; then
  fail "plain http links on a TLS connection were downloaded"
fi
grep -q "AllowHttpFileTransfer" "$work/out" || fail "plain http links: $(cat "$work/out")"
[ "$(downloads)" -eq "$before" ] || fail "plain http links were asked for"
run_client "$client" "$unixodbc" 2 "$connect;AllowHttpFileTransfer=1" bound "$query" > "$work/out" ||
  fail "plain http links, allowed: $(cat "$work/out")"
diff "$work/expected" "$work/out" > "$work/diff" || fail "plain http links, allowed: $(head -20 "$work/diff")"
stop_test_server INT
expect_settings_read "$work/driver-logs"
echo "result files: ok"
