#!/usr/bin/python3
"""Query time-outs that expire while the server still runs the statement (run by
default_mode_faults.sh): pyodbc with a one-second SQL_ATTR_QUERY_TIMEOUT against a test server that
keeps the statement RUNNING past it, or that stalls ExecuteStatement past it and only then answers
with the operation's handle. The statement names the table q_late, which the server's --run-text
and --delay-text rules look for (the checks read it through a view); a write of such a statement
takes effect only when the server's run of it ends, and never once it was cancelled or closed.

Each case: SELECT, INSERT or UPDATE, with markers or without, in the default mode and the native
one, over the binary transport (every case) and over HTTP (the writes of the default mode): HYT00
within the time-out and a small slack, then SQLFreeHandle of the statement and the next statement
on the connection; the server's log must show CancelOperation and then CloseOperation, both
answered, between the timed-out statement and the next one, and no write may be there once the
server's run would have ended.

The groups (stall kind, mode, transport) run side by side, each in a process of its own with a
server of its own: within a process the driver manager serialises the calls.

Then what follows HYT00 on a stalled ExecuteStatement (an INSERT), its handle coming within the
cancel time-out or after it: the connection's next statement (under its own time-out), the
statement's SQLFreeHandle, or SQLDisconnect, each within its bound, and no write once the server's
run would have ended.

Usage: query_timeouts.py <test server> [group index]
"""
import os
import subprocess
import sys
import tempfile
import time

import pyodbc

from default_mode_faults import ROW_LEVEL_DML, SPARK_PROTOCOL, Server, outcome

TIMEOUT = 1
# Slack over the time-out: the sanitizers' build on a loaded machine.
SLACK = 1.5
# RUNNING: the server's run ends this long after the statement came, long after the time-out.
RUN_MS = 3000
# Stalled: the handle comes this long after the statement; the run ends that much after it.
STALL_MS = 2000
STALLED_RUN_MS = 1500

# The statements under test name q_late; the checks read it through a view.
INIT_SQL = """
CREATE TABLE q_late (id INT, v STRING);
INSERT INTO q_late VALUES (1, NULL);
CREATE VIEW q_seen AS SELECT id, v FROM q_late;
"""

CASES = [
    ("SELECT", "SELECT v FROM q_late WHERE id = 1", ()),
    ("SELECT", "SELECT v FROM q_late WHERE id = ?", (1,)),
    ("INSERT", "INSERT INTO q_late (id, v) VALUES (2, 'written')", ()),
    ("INSERT", "INSERT INTO q_late (id, v) VALUES (?, ?)", (2, "written")),
    ("UPDATE", "UPDATE q_late SET v = 'written' WHERE id = 1", ()),
    ("UPDATE", "UPDATE q_late SET v = ? WHERE id = ?", ("written", 1)),
]

# Each stall: the server's options, and how long after the statement the server's run of it ends.
STALLS = {
    "running": (["--run-text", "q_late:%d" % RUN_MS], RUN_MS),
    "stalled": (["--delay-text", "ExecuteStatement:q_late:%d" % STALL_MS, "--run-text", "q_late:%d" % STALLED_RUN_MS],
                STALL_MS + STALLED_RUN_MS),
}
# (stall, UseNativeQuery, transport, cases): HTTP takes the writes of the default mode only.
GROUPS = [(stall, mode, transport, cases)
          for stall in ("running", "stalled")
          for mode, transport, cases in (("0", "binary", CASES), ("1", "binary", CASES),
                                         ("0", "http", [c for c in CASES if c[0] != "SELECT"]))]

NEXT = "SELECT id FROM q_seen WHERE id = 1"

# After HYT00: the stalled handle comes this long after the statement, within the cancel
# time-out or after it.
CANCEL_TIMEOUT = 2
LATE_MS = {"within the cancel time-out": 2800, "after the cancel time-out": 4500}
ENDINGS = ("next statement", "SQLFreeHandle", "SQLDisconnect")
# What each may take: the next statement its own time-out, the others no wait for the server.
ENDING_BOUNDS = {"next statement": TIMEOUT + SLACK, "SQLFreeHandle": SLACK, "SQLDisconnect": SLACK}
ENDING_GROUPS = list(LATE_MS)


def connection_text(server, mode, transport):
    stack = "ThriftTransport=2;HTTPPath=/cliservice" if transport == "http" else "ThriftTransport=1"
    return ("DRIVER={Gravlin};Host=127.0.0.1;Port=%d;AuthMech=3;%s;SSL=0;UID=alice;PWD=wonderland;"
            "UseNativeQuery=%s;IgnoreTransactions=1" % (server.port, stack, mode))


def is_tested(request):
    return request[0] == "ExecuteStatement" and "q_late" in request[2]


def is_next(request):
    """The statement after a timed-out one: the checker's reads name no WHERE."""
    return request[0] == "ExecuteStatement" and "q_seen" in request[2] and "WHERE" in request[2].upper()


def ended_between(requests):
    """Whether CancelOperation and then CloseOperation were answered among these requests."""
    endings = [(r[0], r[1]) for r in requests if r[0] in ("CancelOperation", "CloseOperation")]
    if ("CancelOperation", "0") not in endings:
        return False, endings
    return ("CloseOperation", "0") in endings[endings.index(("CancelOperation", "0")):], endings


def run_group(program, index):
    stall, mode, transport, cases = GROUPS[index]
    options, run_ends = STALLS[stall]
    failures = []
    with tempfile.TemporaryDirectory(prefix="gravlin-timeouts-") as folder:
        init = os.path.join(folder, "q.sql")
        with open(init, "w") as out:
            out.write(INIT_SQL)
        extra = ["--http"] if transport == "http" else []
        with Server(program, folder, *SPARK_PROTOCOL, *ROW_LEVEL_DML, "--init-sql", init, *extra, *options) as server:
            text = connection_text(server, mode, transport)
            checker = pyodbc.connect(text.replace("UseNativeQuery=0", "UseNativeQuery=1"), autocommit=True)
            for kind, statement, parameters in cases:
                what = "%s, UseNativeQuery=%s, %s: %s" % (stall, mode, transport, statement)
                connection = pyodbc.connect(text)
                connection.timeout = TIMEOUT
                cursor = connection.cursor()
                started = time.monotonic()
                state, message, seconds = outcome(lambda: cursor.execute(statement, *parameters))
                if state != "HYT00" or seconds > TIMEOUT + SLACK:
                    failures.append("%s: %s %s after %.2f s" % (what, state, message, seconds))
                cursor.close()
                connection.timeout = 0
                got, rows, _ = outcome(lambda: [tuple(r) for r in connection.cursor().execute(NEXT)])
                if got != "ok" or rows != [(1,)]:
                    failures.append("%s: the next statement: %s %r" % (what, got, rows))
                # Once the server's run would have ended, no write of the statement is there (the
                # session still open: closing it would end the run).
                time.sleep(max(0.0, run_ends / 1000.0 + 0.3 - (time.monotonic() - started)))
                written = [tuple(r) for r in checker.cursor().execute("SELECT * FROM q_seen ORDER BY id")]
                if written != [(1, None)]:
                    failures.append("%s: written after HYT00: %r" % (what, written))
                    checker.cursor().execute("DELETE FROM q_late WHERE id <> 1")
                    checker.cursor().execute("UPDATE q_late SET v = NULL")
                connection.close()
            checker.close()
            requests = server.stop()
        # The log, in the order the requests were answered: each case's statement, its ending,
        # then the next statement.
        tested = [i for i, r in enumerate(requests) if is_tested(r)]
        nexts = [i for i, r in enumerate(requests) if is_next(r)]
        if len(tested) != len(cases) or len(nexts) != len(cases):
            failures.append("%s, UseNativeQuery=%s, %s: %d statements sent for %d cases, %d next ones"
                            % (stall, mode, transport, len(tested), len(cases), len(nexts)))
        for (kind, statement, _), start, end in zip(cases, tested, nexts):
            what = "%s, UseNativeQuery=%s, %s: %s" % (stall, mode, transport, statement)
            ok, endings = ended_between(requests[start + 1:end])
            if not ok:
                failures.append("%s: not cancelled, then closed, before the next statement: %r" % (what, endings))
    return failures


def run_ending_group(program, late):
    late_ms = LATE_MS[late]
    failures = []
    with tempfile.TemporaryDirectory(prefix="gravlin-timeouts-") as folder:
        init = os.path.join(folder, "q.sql")
        with open(init, "w") as out:
            out.write(INIT_SQL)
        options = ["--delay-text", "ExecuteStatement:q_late:%d" % late_ms, "--run-text", "q_late:%d" % STALLED_RUN_MS]
        with Server(program, folder, *SPARK_PROTOCOL, *ROW_LEVEL_DML, "--init-sql", init, *options) as server:
            text = connection_text(server, "0", "binary") + ";CancelTimeout=%d" % CANCEL_TIMEOUT
            checker = pyodbc.connect(text.replace("UseNativeQuery=0", "UseNativeQuery=1"), autocommit=True)
            for ending in ENDINGS:
                what = "handle %s, then %s" % (late, ending)
                connection = pyodbc.connect(text)
                connection.timeout = TIMEOUT
                cursor = connection.cursor()
                started = time.monotonic()
                state, message, seconds = outcome(
                    lambda: cursor.execute("INSERT INTO q_late (id, v) VALUES (2, 'written')"))
                if state != "HYT00" or seconds > TIMEOUT + SLACK:
                    failures.append("%s: %s %s after %.2f s" % (what, state, message, seconds))
                begun = time.monotonic()
                if ending == "next statement":
                    got, rows, _ = outcome(lambda: [tuple(r) for r in connection.cursor().execute(NEXT)])
                    if got not in ("ok", "HYT00") or (got == "ok" and rows != [(1,)]):
                        failures.append("%s: %s %r" % (what, got, rows))
                elif ending == "SQLFreeHandle":
                    cursor.close()
                else:
                    connection.close()
                took = time.monotonic() - begun
                if took > ENDING_BOUNDS[ending]:
                    failures.append("%s: took %.2f s" % (what, took))
                time.sleep(max(0.0, (late_ms + STALLED_RUN_MS) / 1000.0 + 0.5 - (time.monotonic() - started)))
                written = [tuple(r) for r in checker.cursor().execute("SELECT * FROM q_seen ORDER BY id")]
                if written != [(1, None)]:
                    failures.append("%s: written after HYT00: %r" % (what, written))
                    checker.cursor().execute("DELETE FROM q_late WHERE id <> 1")
                if ending != "SQLDisconnect":
                    connection.close()
            checker.close()
    return failures


def main():
    program = sys.argv[1]
    if len(sys.argv) > 2:
        index = int(sys.argv[2])
        failures = (run_group(program, index) if index < len(GROUPS)
                    else run_ending_group(program, ENDING_GROUPS[index - len(GROUPS)]))
        for failure in failures:
            print("FAIL " + failure)
        return 1 if failures else 0
    started = time.monotonic()
    names = ["%s, UseNativeQuery=%s, %s" % group[:3] for group in GROUPS]
    names += ["stalled, then the connection's endings: handle %s" % late for late in ENDING_GROUPS]
    children = [(name, subprocess.Popen([sys.executable, "-u", __file__, program, str(i)]))
                for i, name in enumerate(names)]
    failed = 0
    for name, child in children:
        code = child.wait()
        failed += code != 0
        print("%s: %s" % (name, "ok" if code == 0 else "FAILED"))
    print("%d of %d groups failed (%.1f s)" % (failed, len(children), time.monotonic() - started))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
