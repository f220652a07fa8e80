"""The waits of one phase of waits.sh, stall point by time-out kind, through unixODBC.

Each row runs in a process of its own (the driver manager serialises calls into one driver within
a process) and must end within its deadline plus one second, with its SQLSTATE:
  fetch rows: pyodbc runs the query and fetches every row from a result-file server that stalls;
    the deadline is the query time-out, the stall limit of each attempt (SocketTimeout, a file
    restarted once as a straggler, then refused without another fetch of its link), or the
    cancel's moment;
  connect rows: SQLDriverConnect with a login time-out against a token endpoint that stalls or
    answers 503 with a Retry-After of a day, and with and without one against a browser that never
    signs in; freeing the handle must not wait on the peer either.
Usage: GRAVLIN_DRIVER=<driver library> waits.py files|token|browser <connection string> <stall point>
(or, for one row in a process of its own: waits.py fetch|connect <arguments as JSON>)
"""
import json
import os
import sys
import threading
import time

import pyodbc

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import connect_deadline  # noqa: E402  (the ctypes connect and the driver's warm-up)

SLACK = 1.0
QUERY = "SELECT * FROM generate_rows(5000)"

# (name, connection string keys, what the row does, its value, its deadline, the SQLSTATE). The
# stall limit's deadline: two attempts of 2 s, and a second for the execute and the links before.
FILE_ROWS = [
    ("stall limit", "SocketTimeout=2;MaximumStragglersPerQuery=0;MaxConsecutiveResultFileDownloadRetries=-1",
     "fetch", 0, 2 * 2 + 1, "HY000"),
    ("query time-out", "", "timeout", 2, 2, "HYT00"),
    ("cancel", "", "cancel", 1.5, 1.5, "HY008"),
]
LOGIN_TIMEOUT = 2
# Each phase's connects: (name, login time-out or 0 for none, deadline, SQLSTATE). Without a login
# time-out the browser sign-in waits OAuthWebserverTimeout (3 s, in the connection string).
CONNECT_ROWS = {
    "token": [("login time-out", LOGIN_TIMEOUT, LOGIN_TIMEOUT, "HYT00")],
    "browser": [("login time-out", LOGIN_TIMEOUT, LOGIN_TIMEOUT, "HYT00"), ("no login time-out", 0, 3, "HY000")],
}


def fetch(text, kind, value):
    """Connects, then runs and fetches QUERY: (SQLSTATE or "rows <n>", seconds from the execute)."""
    connection = pyodbc.connect(text, autocommit=True)
    if "timeout" == kind:
        connection.timeout = value
    cursor = connection.cursor()
    if "cancel" == kind:
        timer = threading.Timer(value, cursor.cancel)
        timer.start()
    start = time.monotonic()
    try:
        cursor.execute(QUERY)
        outcome = "rows %d" % len(cursor.fetchall())
    except pyodbc.Error as error:
        outcome = error.args[0]
    seconds = time.monotonic() - start
    if "cancel" == kind:
        timer.cancel()
    return outcome, seconds


def in_parallel(jobs):
    """Each (name, way, arguments) in a process of its own: {name: result}, and the names of
    those still running after connect_deadline.HANG seconds, whose processes are killed."""
    hanging = []
    results = connect_deadline.in_parallel([(name, way, json.dumps(arguments)) for name, way, arguments in jobs],
                                           hanging, __file__)
    return results, hanging


def main():
    phase, text, stall = sys.argv[1], sys.argv[2], sys.argv[3]
    failures = []
    if "files" == phase:
        jobs = [(name, "fetch", [text + ";" + keys, kind, value]) for name, keys, kind, value, _, _ in FILE_ROWS]
        results, hanging = in_parallel(jobs)
        for name, _, kind, _, deadline, state in FILE_ROWS:
            if name not in results:
                continue
            outcome, seconds = results[name]
            print(f"result file {stall:14} {name:15} {seconds:5.2f} s (deadline {deadline} s): {outcome}")
            if outcome != state:
                failures.append(f"{stall}, {name}: expected {state}, got {outcome}")
            if seconds > deadline + SLACK:
                failures.append(f"{stall}, {name}: {seconds:.2f} s")
    else:
        rows = CONNECT_ROWS[phase]
        results, hanging = in_parallel([(name, "connect", [text, timeout]) for name, timeout, _, _ in rows])
        for name, _, deadline, expected in rows:
            if name not in results:
                continue
            rc, state, message, connecting, freeing = results[name]
            print(f"{phase} {stall:14} {name:16} {connecting:5.2f} s, free {freeing:5.2f} s "
                  f"(deadline {deadline} s): {state} {message}")
            if state != expected:
                failures.append(f"{stall}, {name}: expected {expected}, got {rc} {state} {message}")
            if connecting > deadline + SLACK:
                failures.append(f"{stall}, {name}: SQLDriverConnect took {connecting:.2f} s")
            if freeing > connect_deadline.FREE_BOUND:
                failures.append(f"{stall}, {name}: SQLFreeHandle took {freeing:.2f} s")
    failures += [f"{stall}, {name}: still running after {connect_deadline.HANG:.0f} s" for name in hanging]
    for failure in failures:
        print("FAIL:", failure)
    return 1 if failures else 0


if __name__ == "__main__":
    if "fetch" == sys.argv[1]:
        print(json.dumps(fetch(*json.loads(sys.argv[2]))))
    elif "connect" == sys.argv[1]:
        connect_deadline.warm_up()
        print(json.dumps(connect_deadline.connect(*json.loads(sys.argv[2]))))
    else:
        sys.exit(main())
