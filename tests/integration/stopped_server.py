"""Waits against a server process that stops answering (SIGSTOP) after the connect, through pyodbc
under unixODBC: each row connects while the server runs, the server is then stopped, and the row's
call must return within its bound with its SQLSTATE, however long the server stays stopped:
  SQLDisconnect and SQLFreeHandle (idle, or with a result open) within the cancel time-out, and
  the process ends (nothing of the connection is left waiting);
  SQLCancel of a running statement within the cancel time-out, the statement ending with it;
  a query time-out of N s with HYT00 within N plus the cancel time-out;
  the last two both for a statement sent once the server stopped and for the slow query, begun
  before the stop (the server answered it and the driver polls it);
  after a polled statement's query time-out, the next statement's, SQLTables' or SQLPrimaryKeys',
  longer than the cancel time-out, with HYT00 within itself: the call first sends the ending left
  over (a new connection that waits out the cancel time-out), and what is left of its time-out
  runs out in the connection made again (SQLPrimaryKeys with --keys: the driver asks only a server
  whose protocol has keys);
  a login time-out of N s (a connect begun while the server is stopped) with HYT00 within N + 4 s (the
  driver is loaded within that call).
Each row runs in a process of its own (the driver manager serialises calls into one driver within
a process); the server is let go again once every row ended or was killed as hanging.
Usage: stopped_server.py [--keys] <server pid> <query of many rows> <slow query> <name> <connection string>
           [<name> <connection string> ...]
       stopped_server.py row <row name> <query of many rows> <slow query> <connection string>
"""
import json
import os
import signal
import subprocess
import sys
import threading
import time

import pyodbc

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import connect_deadline  # noqa: E402  (the ctypes connect)

CANCEL_TIMEOUT = 2
QUERY_TIMEOUT = 2
# Past the cancel time-out, so that some of it is left after the ending a statement sends first.
LONGER_QUERY_TIMEOUT = CANCEL_TIMEOUT + 2
LOGIN_TIMEOUT = 2
# Slack over each bound: the sanitizers' build on a loaded machine.
SLACK = 1.0
# A row still running this long after the server stopped is reported as hanging.
HANG = 40.0
# The cancel comes this long after the server stopped.
CANCEL_AFTER = 1.0
# A polled statement runs this long before the server stops.
POLLED_AFTER = 1.0

# The rows whose call follows a polled statement that timed out, with their calls, and that
# statement's step and bound. The keys row runs with --keys only.
KEYS_ROW = "SQLPrimaryKeys' query time-out after a polled one's"
AFTER_TIMED_OUT = {
    "query time-out after a polled one's": lambda cursor, query: cursor.execute(query).fetchall(),
    "SQLTables' query time-out after a polled one's": lambda cursor, _: cursor.tables(table="%").fetchall(),
    KEYS_ROW: lambda cursor, _: cursor.primaryKeys("t", catalog="spark_catalog", schema="default").fetchall(),
}
TIMED_OUT_FIRST = "the polled statement"
TIMED_OUT_FIRST_BOUND = LONGER_QUERY_TIMEOUT + CANCEL_TIMEOUT

# (row, its bound in seconds, the SQLSTATE of its call or None for success). Every call after it
# (SQLDisconnect, SQLFreeHandle of the connection, the cancelled statement's end) is bounded by
# the cancel time-out, with success but for the cancelled statement (HY008).
ROWS = [
    ("SQLDisconnect, idle", CANCEL_TIMEOUT, None),
    ("SQLDisconnect, a result open", CANCEL_TIMEOUT, None),
    ("SQLFreeHandle of a statement, a result open", CANCEL_TIMEOUT, None),
    ("SQLCancel of a running statement", CANCEL_TIMEOUT, None),
    ("SQLCancel of a polled statement", CANCEL_TIMEOUT, None),
    ("query time-out", QUERY_TIMEOUT + CANCEL_TIMEOUT, "HYT00"),
    ("query time-out of a polled statement", QUERY_TIMEOUT + CANCEL_TIMEOUT, "HYT00"),
] + [(row, LONGER_QUERY_TIMEOUT, "HYT00") for row in AFTER_TIMED_OUT] + [
    # The first connect of its process: the driver manager loads the driver within the call,
    # which a loaded machine stretches by seconds (4.4 s seen on two shared cores).
    ("login time-out", LOGIN_TIMEOUT + 3 * SLACK, "HYT00"),
]



# When the row learnt that the server stopped: the cancelled statement is timed from there.
STOPPED = {}


def timed(step, call):
    """Runs call and prints the step as a line of JSON: [step, None or its SQLSTATE, seconds]; the
    seconds of the cancelled statement count from the server's stop."""
    began = time.monotonic()
    try:
        call()
        state = None
    except pyodbc.Error as error:
        state = error.args[0]
    if "the cancelled statement" == step:
        began = STOPPED.get("at", began)
    print(json.dumps([step, state, time.monotonic() - began]), flush=True)


def run_row(row, query, slow, text):
    """One row: connects (unless it times the connect), prints "ready", waits for a line on stdin,
    begins a polled statement, prints "begun", waits for a line (the server is stopped then), and
    runs and times its calls."""
    text += ";CancelTimeout=%d" % CANCEL_TIMEOUT
    connection = None
    cursor = None
    runner = None
    if "login time-out" != row:
        connection = pyodbc.connect(text, autocommit=True)
        if "query time-out" in row:
            # pyodbc gives the time-out to the cursors made after it is set.
            connection.timeout = LONGER_QUERY_TIMEOUT if row in AFTER_TIMED_OUT else QUERY_TIMEOUT
        cursor = connection.cursor()
        if "a result open" in row:
            cursor.execute(query)
            cursor.fetchone()
    print("ready", flush=True)
    sys.stdin.readline()
    if "polled" in row:
        # Begun before the server stops: it runs there, and the driver polls it.
        step = "the cancelled statement" if row.startswith("SQLCancel") else row
        if row in AFTER_TIMED_OUT:
            step = TIMED_OUT_FIRST
        runner = threading.Thread(target=timed, args=(step, lambda: cursor.execute(slow).fetchall()), daemon=True)
        runner.start()
        time.sleep(POLLED_AFTER)
    print("begun", flush=True)
    sys.stdin.readline()
    STOPPED["at"] = time.monotonic()
    if "login time-out" == row:
        # The driver's own call: pyodbc tries a failed wide connect again with the ANSI one, which
        # doubles its users' wait.
        rc, state, _, connecting, freeing = connect_deadline.connect(text, LOGIN_TIMEOUT)
        print(json.dumps([row, state if 0 > rc else None, connecting]))
        print(json.dumps(["SQLFreeHandle", None, freeing]))
        return
    if row.startswith("SQLDisconnect"):
        timed(row, connection.close)
        return
    if row.startswith("SQLFreeHandle"):
        timed(row, cursor.close)
    elif row.startswith("SQLCancel"):
        if runner is None:
            runner = threading.Thread(target=timed, args=("the cancelled statement",
                                                           lambda: cursor.execute(query).fetchall()), daemon=True)
            runner.start()
        time.sleep(CANCEL_AFTER)
        timed(row, cursor.cancel)
        runner.join(HANG)
    elif runner is not None:
        runner.join(HANG)
        if row in AFTER_TIMED_OUT:
            timed(row, lambda: AFTER_TIMED_OUT[row](cursor, query))
    else:
        timed(row, lambda: cursor.execute(query).fetchall())
    timed("SQLDisconnect", connection.close)


def check(what, steps, bound, expected):
    """The failures of one row's steps: the row's call first, then what follows it."""
    failures = []
    for step, state, seconds in steps:
        if step == what.split(", ", 1)[1]:
            step_bound, step_state = bound, expected
        elif "the cancelled statement" == step:
            # Measured from the server's stop: the cancel comes CANCEL_AFTER later.
            step_bound, step_state = CANCEL_AFTER + CANCEL_TIMEOUT, "HY008"
        elif TIMED_OUT_FIRST == step:
            step_bound, step_state = TIMED_OUT_FIRST_BOUND, "HYT00"
        else:
            step_bound, step_state = CANCEL_TIMEOUT, None
        label = "the call" if step == what.split(", ", 1)[1] else step
        print("%-56s %-24s %6.2f s (bound %4.1f s): %s" % (what, label, seconds, step_bound, state or "ok"))
        if state != step_state:
            failures.append("%s: %s gave %s, not %s" % (what, step, state, step_state or "success"))
        if seconds > step_bound + SLACK:
            failures.append("%s: %s took %.2f s" % (what, step, seconds))
    return failures


def tell(children):
    """The next step, to every row still running."""
    for _, _, _, child in children:
        if child.poll() is None:
            child.stdin.write("go\n")
            child.stdin.flush()


def main(arguments):
    is_keys = "--keys" == arguments[0]
    arguments = arguments[1:] if is_keys else arguments
    pid, query, slow = int(arguments[0]), arguments[1], arguments[2]
    stacks = list(zip(arguments[3::2], arguments[4::2]))
    children = []
    for stack, text in stacks:
        for row, bound, expected in ROWS:
            if KEYS_ROW == row and not is_keys:
                continue
            child = subprocess.Popen([sys.executable, "-u", __file__, "row", row, query, slow, text],
                                     stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
            children.append(("%s, %s" % (stack, row), bound, expected, child))
    failures = []
    # Every row connected, then every polled statement begun: the server stops as one row's
    # statement has run POLLED_AFTER, long before its time-out.
    for word in ("ready", "begun"):
        for what, _, _, child in children:
            line = child.stdout.readline().strip()
            if word != line:
                failures.append("%s: not %s: %r" % (what, word, line))
        if "ready" == word:
            tell(children)
    os.kill(pid, signal.SIGSTOP)
    try:
        stopped = time.monotonic()
        tell(children)
        for what, bound, expected, child in children:
            try:
                # A second at least: past the shared deadline (a row before it hung), a zero
                # time-out would count a row that already ended as still running.
                out, _ = child.communicate(timeout=max(1.0, stopped + HANG - time.monotonic()))
            except subprocess.TimeoutExpired:
                child.kill()
                out, _ = child.communicate()
                failures.append("%s: still running %.0f s after the server stopped" % (what, HANG))
            steps = [json.loads(line) for line in out.splitlines() if line.startswith("[")]
            failures += check(what, steps, bound, expected)
            row = what.split(", ", 1)[1]
            firsts = (["the cancelled statement"] if row.startswith("SQLCancel") else []) + \
                ([TIMED_OUT_FIRST] if row in AFTER_TIMED_OUT else [])
            for step in [row] + firsts:
                if step not in [s[0] for s in steps]:
                    failures.append("%s: %s never returned (exit %s)" % (what, step, child.returncode))
    finally:
        os.kill(pid, signal.SIGCONT)
    for failure in failures:
        print("FAIL:", failure)
    return 1 if failures else 0


if __name__ == "__main__":
    if "row" == sys.argv[1]:
        run_row(*sys.argv[2:6])
    else:
        sys.exit(main(sys.argv[1:]))
