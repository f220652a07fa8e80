"""Tables and views another connection makes again with other columns (run by
default_mode_faults.sh): the cases of tests/spark/remade_tables.py against the test server, and
what it costs a query to see them: prepared again a second after its table's columns were read, a
query of named columns and SELECT * are their one request each, and a query that names the
columns of a `*` asks for the columns once.

Usage: remade_tables.py <test server>
"""
import os
import sys
import tempfile
import time

import pyodbc

from default_mode_faults import SPARK_PROTOCOL, Server, check, failures

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "spark"))
from remade_tables import PAST_CURRENT, run  # noqa: E402


# (table, query, the catalog requests of its second run, a second after the first; the third,
# at once after the second, asks none).
COSTS = (
    ("c_named", "SELECT {fn ABS(g)}, a FROM c_named WHERE g < ?", []),
    ("c_star", "SELECT * FROM c_star WHERE g < ?", []),
    ("c_expanded", "SELECT {fn ABS(g)}, * FROM c_expanded WHERE g < ?", ["GetColumns"]),
)
# What running a statement asks besides the statement itself.
RUNNING = {"ExecuteStatement", "GetOperationStatus", "GetResultSetMetadata", "FetchResults", "CloseOperation"}


def costs(program, folder):
    with Server(program, folder, *SPARK_PROTOCOL) as server:
        maker = pyodbc.connect(server.text(), autocommit=True)
        connection = pyodbc.connect(server.text(), autocommit=True)
        for table, query, _ in COSTS:
            maker.cursor().execute("CREATE TABLE %s (g INT, a STRING)" % table)
            maker.cursor().execute("INSERT INTO %s VALUES (-3, 'x')" % table)
            connection.cursor().execute(query, 0).fetchall()
        time.sleep(PAST_CURRENT)
        for _, query, _ in COSTS:
            # On new statements, as SQLExecDirect: the second within the second of the first.
            for _ in range(2):
                connection.cursor().execute(query, 0).fetchall()
        connection.close()
        maker.close()
    for table, query, expected in COSTS:
        runs = [i for i, r in enumerate(server.requests) if r[0] == "ExecuteStatement" and table in r[2]]
        if not check(len(runs) == 5, "%s ran %d times, not 3" % (query, len(runs) - 2)):
            continue
        for run_index, want in ((runs[3], expected), (runs[4], [])):
            # What its prepare asked, since the statement before it ran.
            start = run_index - 1
            while server.requests[start][0] != "ExecuteStatement":
                start -= 1
            asked = [r[0] for r in server.requests[start + 1:run_index] if r[0] not in RUNNING]
            check(asked == want, "%s: its prepare asked %r, not %r" % (query, asked, want))


def main():
    with tempfile.TemporaryDirectory(prefix="gravlin-remade-tables-") as folder:
        with Server(sys.argv[1], folder) as server:
            def connect(native):
                text = server.text().replace("UseNativeQuery=0", "UseNativeQuery=%d" % native)
                return pyodbc.connect(text, autocommit=True)

            for failure in run(connect):
                check(False, failure)
        costs(sys.argv[1], folder)
    print("%d failures" % len(failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
