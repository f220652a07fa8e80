"""Parameter arrays end to end (run by default_mode_faults.sh): pyodbc and our C client
(DefaultModeClient) under unixODBC against the test server, whose largest request is 16 MiB.

  bulk:      60,000 rows of 300 characters in one execution in the default mode, through pyodbc's
             fast_executemany and through an array bound with SQL_ATTR_PARAMSET_SIZE: every row
             stored and read back exactly, the INSERT statements bounded by MaxRowsPerInsert and
             MaxBytesPerInsert;
  too long:  a set whose row alone passes MaxBytesPerInsert is refused before anything is sent,
             with its size and the bound, and no row of its array is stored;
  statuses:  six sets, one of them bad (first, middle, last), in both modes: the driver refusing
             its value, or the server refusing the statement that carries it; the return code, the
             sets processed, each set's status, the diagnostic's row and what is stored;
  too large: a statement longer than the server takes: an error naming its size, not a broken pipe.

Usage: parameter_arrays.py <test server> <DefaultModeClient>
"""
import os
import re
import subprocess
import sys
import time

import pyodbc

from default_mode_faults import (ROW_LEVEL_DML, SPARK_PROTOCOL, SQL_PARAM_DIAG_UNAVAILABLE, SQL_PARAM_ERROR, SQL_PARAM_SUCCESS,
                                 SQL_PARAM_UNUSED, Server, check, outcome, run_parts)

BULK_ROWS = 60000
BULK_LENGTH = 300
# The driver's defaults.
MAX_ROWS = 10000
MAX_BYTES = 16000000
SERVER_LIMIT = 16 * 1024 * 1024

S, E, U, D = SQL_PARAM_SUCCESS, SQL_PARAM_ERROR, SQL_PARAM_UNUSED, SQL_PARAM_DIAG_UNAVAILABLE
REFUSED = "refuse"


def bulk_text(number, length=BULK_LENGTH):
    return ("%06d" % number * (length // 6 + 1))[:length]


def in_mode(text, native):
    return text.replace("UseNativeQuery=0", "UseNativeQuery=%d" % native)


def inserts(server, table):
    return [r for r in server.statements(r"^INSERT INTO TABLE `default`\.`%s` " % table)
            if r[1] == "0"]


def run_client(client, text, *arguments):
    done = subprocess.run([client, text, os.devnull] + list(arguments), stdout=subprocess.PIPE,
                          stderr=subprocess.STDOUT, text=True, timeout=600)
    return done.stdout


def bulk(program, folder, client):
    # Its statements of megabytes each stay out of the check against Spark's grammar, which reads
    # the same form in the small arrays of the other parts.
    saved = os.environ.pop("TALVO_STATEMENT_LOG_DIR", None)
    try:
        bulk_arrays(program, folder, client)
    finally:
        if saved is not None:
            os.environ["TALVO_STATEMENT_LOG_DIR"] = saved


def bulk_arrays(program, folder, client):
    rows = [(i, bulk_text(i)) for i in range(BULK_ROWS)]
    with Server(program, folder, *SPARK_PROTOCOL, *ROW_LEVEL_DML) as server:
        connection = server.connect()
        cursor = connection.cursor()
        for table in ("pa_py", "pa_c", "pa_small"):
            cursor.execute("CREATE TABLE %s (id INT, s STRING)" % table)
        cursor.fast_executemany = True
        started = time.monotonic()
        state, message, _ = outcome(lambda: cursor.executemany("INSERT INTO pa_py VALUES (?, ?)", rows))
        check(state == "ok", "fast_executemany of %d rows: %s %s" % (BULK_ROWS, state, message))
        got = [tuple(r) for r in cursor.execute("SELECT id, s FROM pa_py ORDER BY id").fetchall()]
        check(got == rows, "fast_executemany: %d rows read back, %d exact" % (
            len(got), sum(1 for a, b in zip(got, rows) if a == b)))
        print("fast_executemany of %d rows: %.1f s" % (BULK_ROWS, time.monotonic() - started))
        connection.close()

        out = run_client(client, server.text(), "bulk", "pa_c", str(BULK_ROWS), str(BULK_LENGTH))
        check("0 failures" in out, "the C client's array of %d rows: %s" % (BULK_ROWS, out.strip()))
        # The byte bound alone cuts an array whose rows fit one statement.
        out = run_client(client, server.text(";MaxBytesPerInsert=1M"), "bulk", "pa_small", str(MAX_ROWS),
                         str(BULK_LENGTH))
        check("0 failures" in out, "the C client's array of %d rows under 1M: %s" % (MAX_ROWS, out.strip()))
        server.stop()
        # (table, rows, bytes a statement may hold, statements): 60,000 rows of 300 characters are
        # six statements of 10,000 rows; 10,000 rows (3.1 MB) under 1M are three.
        for table, count, limit, statements in (("pa_py", BULK_ROWS, MAX_BYTES, 6), ("pa_c", BULK_ROWS, MAX_BYTES, 6),
                                                ("pa_small", MAX_ROWS, 1024 * 1024, 3)):
            sent = inserts(server, table)
            sizes = [len(r[2].encode()) for r in sent]
            rows_sent = [r[2].count("), (") + 1 for r in sent]
            check(len(sent) == statements and sum(rows_sent) == count and max(rows_sent) <= MAX_ROWS
                  and max(sizes) <= limit, "%s: %d INSERTs of %r rows, %r bytes" % (table, len(sent), rows_sent, sizes))


def too_long(program, folder, client):
    long_text = "x" * 100000
    with Server(program, folder, *SPARK_PROTOCOL, *ROW_LEVEL_DML) as server:
        connection = server.connect(";MaxBytesPerInsert=64K")
        cursor = connection.cursor()
        cursor.execute("CREATE TABLE pa_long (id INT, s STRING)")
        size = len("INSERT INTO TABLE `default`.`pa_long` VALUES (2, '')") + len(long_text)
        for fast in (False, True):
            cursor.fast_executemany = fast
            state, message, _ = outcome(lambda: cursor.executemany(
                "INSERT INTO pa_long VALUES (?, ?)", [(1, "a"), (2, long_text), (3, "c")]))
            what = "a row of %d bytes under MaxBytesPerInsert=64K (fast_executemany %s)" % (size, fast)
            expected = "The rows of parameter set %d make an INSERT statement of %d bytes, more than the 65536 " \
                       "bytes MaxBytesPerInsert allows" % (2 if fast else 1, size)
            check(state == "HY000" and expected in message, "%s: %s %s" % (what, state, message))
            # Row by row, the first row went before the second was refused.
            stored = [tuple(r) for r in cursor.execute("SELECT id FROM pa_long ORDER BY id").fetchall()]
            check(stored == ([] if fast else [(1,)]), "%s: stored %r" % (what, stored))
            cursor.execute("DELETE FROM pa_long")
        connection.close()
        server.stop()
        check(not [r for r in inserts(server, "pa_long") if "xxxx" in r[2]], "the long row was sent")


def expected_outcome(native, refused, bad, per_insert):
    """(statuses, processed, diagnostic, stored) of six sets with set `bad` refused."""
    count = 6
    if native:
        # One statement per set; the first failure ends the array.
        first = last = bad
        ran = bad - 1
    elif not refused:
        # Every set is written before any is sent: nothing goes.
        first = last = bad
        ran = 0
    else:
        # The server refuses the statement that holds the set: its sets fail as one.
        first = (bad - 1) // per_insert * per_insert + 1
        last = min(first + per_insert - 1, count)
        ran = first - 1
    failed = E if first == last else D
    statuses = [S] * ran + [U] * (first - 1 - ran) + [failed] * (last - first + 1) + [U] * (count - last)
    state = "42000" if refused else "22018"
    row = bad if first == last else -1
    return statuses, last, "%s:%d" % (state, row), list(range(1, ran + 1))


def array_row(number, bad, refused):
    """Row `number` of an array whose set `bad` is refused: a value the driver cannot convert to
    INTEGER, or a text the server refuses."""
    if number != bad:
        return "%d:v%d" % (number, number)
    return "%d:%s" % (number, REFUSED) if refused else "x:v%d" % number


def statuses(program, folder, client):
    with Server(program, folder, *SPARK_PROTOCOL, *ROW_LEVEL_DML, "--fail-text", "ExecuteStatement:%s:42000:refused" % REFUSED) as server:
        connection = server.connect()
        cursor = connection.cursor()
        number = 0
        for native in (1, 0):
            for refused in (False, True):
                for per_insert in ((MAX_ROWS,) if native or not refused else (MAX_ROWS, 2)):
                    for bad in (1, 3, 6):
                        number += 1
                        table = "pa_st%d" % number
                        cursor.execute("CREATE TABLE %s (a INT, s STRING)" % table)
                        rows = [array_row(i, bad, refused) for i in range(1, 7)]
                        extra = "" if per_insert == MAX_ROWS else ";MaxRowsPerInsert=%d" % per_insert
                        out = run_client(client, in_mode(server.text(extra), native), "array", table, ",".join(rows))
                        found = re.search(r"rc=(-?\d+) processed=(\d+) statuses=([\d,]+) diagnostic=(\S*)", out)
                        what = "UseNativeQuery=%d, set %d %s%s" % (
                            native, bad, "refused by the server" if refused else "refused by the driver", extra)
                        if not check(found is not None, "%s: %s" % (what, out.strip())):
                            continue
                        want = expected_outcome(native, refused, bad, per_insert)
                        got_statuses = [int(v) for v in found.group(3).split(",")]
                        stored = [r[0] for r in cursor.execute("SELECT a FROM %s ORDER BY a" % table).fetchall()]
                        got = (got_statuses, int(found.group(2)), found.group(4), stored)
                        check(found.group(1) == "-1" and got == want,
                              "%s: rc %s, (statuses, processed, diagnostic, stored) %r, expected %r" % (
                                  what, found.group(1), got, want))
        # pyodbc shows the error and the rows stored.
        for native in (1, 0):
            py = pyodbc.connect(in_mode(server.text(), native))
            pycursor = py.cursor()
            pycursor.fast_executemany = True
            for bad in (1, 3, 6):
                number += 1
                table = "pa_st%d" % number
                cursor.execute("CREATE TABLE %s (a INT, s STRING)" % table)
                rows = [(i, REFUSED if i == bad else "v%d" % i) for i in range(1, 7)]
                state, message, _ = outcome(lambda: pycursor.executemany("INSERT INTO %s VALUES (?, ?)" % table, rows))
                stored = [r[0] for r in cursor.execute("SELECT a FROM %s ORDER BY a" % table).fetchall()]
                want = list(range(1, bad)) if native else []
                check(state == "42000" and stored == want, "pyodbc, UseNativeQuery=%d, set %d refused: %s %s, stored %r"
                      % (native, bad, state, message, stored))
            py.close()
        connection.close()


def too_large(program, folder, client):
    # Sent as written: the size is the application's text.
    with Server(program, folder, *SPARK_PROTOCOL, *ROW_LEVEL_DML) as server:
        for statement in ("SELECT LENGTH('%s')", "INSERT INTO f_rows VALUES (1, '%s')"):
            text = statement % ("y" * (SERVER_LIMIT + 1000))
            connection = pyodbc.connect(in_mode(server.text(), 1), autocommit=True)
            state, message, _ = outcome(lambda: connection.cursor().execute(text))
            what = "%s of %d bytes" % (text[:20], len(text))
            check(state == "08S01" and ("a statement of %d bytes was sent" % len(text)) in message
                  and "takes no statement that large" in message, "%s: %s %s" % (what, state, message))
            state, message, _ = outcome(lambda: connection.cursor().execute("SELECT 1").fetchall())
            check(state == "ok", "%s, then SELECT 1: %s %s" % (what, state, message))
            connection.close()
        check(server.rows() == [], "rows after the refused INSERT: %r" % (server.rows(),))


def main():
    return run_parts((bulk, too_long, statuses, too_large), "gravlin-arrays-", sys.argv[1], sys.argv[2])


if __name__ == "__main__":
    sys.exit(main())
