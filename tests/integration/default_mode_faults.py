#!/usr/bin/python3
"""The default mode (UseNativeQuery=0) against a test server that loses replies, stalls or lies
(see default_mode_faults.sh). pyodbc with its defaults (autocommit off, which IgnoreTransactions=1
accepts), and parameter arrays through ctypes with their statuses. Each case starts a server with
its fault, so the driver stays loaded in this one process.

  lost writes:  a write whose reply is lost fails (08S01), is not sent again, and every parameter
                set's status tells what happened to it;
  metadata:     the columns request of the engine road lost, stalled past the query time-out,
                refused, unknown or malformed: an error in time, or the cleaned text without markers;
  stalls:       ExecuteStatement and GetOperationStatus stalled: HYT00 at the query time-out, and
                SQLCancel from another thread;
  cancels:      SQLCancel from another thread while the columns request of a prepare, a write's
                ExecuteStatement or SQLColumns (both modes) stalls: HY008 at once, the write sent
                once, and the next statement works;
  frozen:       the server stopped while a statement is polled: SQLCancel frees the call at once;
  altered:      a table dropped and made again, or given a column, between two executions of a
                prepared statement: correct rows or a clear error, no value in another column;
  remade:       a table ("#" or not) dropped and made again, in its column order or another, by
                another cursor or another connection, between two INSERTs naming their columns,
                prepared or new: each value in the column the list names, or a clear error;
  made elsewhere: a table another connection makes just after this one found it missing: found
                at once, 20 tries of each statement;
  repeated:     a query run again and again on fresh statements: one request each, a second
                after its table's columns were read too;
  refused:      every generated text refused as a syntax error: the application's text in the
                server's quoting instead, or nothing for one without such a form.
  temporary:    a server that refuses Hive's TEMPORARY tables, as Spark from 2.0: CREATE TABLE "#t"
                sends the session-table DDL under each connection's own backend name, the refusal
                reaches the application and no "#t" is left; texts naming "#" tables are never
                sent untranslated.

Usage: default_mode_faults.py <test server>
"""
import ctypes
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
import time

import pyodbc

TIMEOUT = 1
# Slack over a time-out: the sanitizers' build on a loaded machine.
SLACK = 2.0
STALL_MS = 4000
CANCEL_STALL_MS = 3000

INIT_SQL = """
CREATE TABLE f_rows (id INT, name STRING);
CREATE TABLE f_t (a INT, b STRING);
INSERT INTO f_t VALUES (1, 'x'), (2, 'y'), (3, 'z');
"""

failures = []


def check(condition, what):
    if not condition:
        failures.append(what)
        print("FAIL " + what)
    return condition


# The Spark protocols above Spark's own V10, for the tests of their paths: native parameters and
# direct results, and a connect without the "set -v" that V10 costs (the fault counts leave it out).
SPARK_PROTOCOL = ("--protocol-version", "0xA508")
# Tables that take UPDATE and DELETE, as Delta tables do; Spark's plain tables refuse them.
ROW_LEVEL_DML = ("--row-level-dml",)


class Server:
    """The test server with the given fault options, on a free loopback port or the one given."""

    def __init__(self, program, folder, *options, port=0):
        self.log = os.path.join(folder, "requests-%d.log" % time.monotonic_ns())
        init = os.path.join(folder, "init.sql")
        with open(init, "w") as out:
            out.write(INIT_SQL)
        self.process = subprocess.Popen([program, "--port", str(port), "--user", "alice", "--password", "wonderland",
                                         "--request-log", self.log, "--init-sql", init, *options],
                                        stdout=subprocess.PIPE, text=True)
        line = self.process.stdout.readline()
        found = re.search(r"listening on [^:]*:(\d+)", line)
        if not found:
            raise RuntimeError("the test server did not start: %r" % line)
        self.port = int(found.group(1))
        self.requests = []

    def text(self, extra=""):
        return ("DRIVER={Gravlin};Host=127.0.0.1;Port=%d;AuthMech=3;ThriftTransport=1;SSL=0;UID=alice;"
                "PWD=wonderland;UseNativeQuery=0;IgnoreTransactions=1%s" % (self.port, extra))

    def connect(self, extra=""):
        return pyodbc.connect(self.text(extra))

    def rows(self, table="f_rows", columns="*"):
        """The table's rows, read on a connection of their own."""
        connection = self.connect()
        try:
            return [tuple(r) for r in connection.cursor().execute("SELECT %s FROM %s ORDER BY 1, 2" % (columns, table))]
        finally:
            connection.close()

    def stop(self):
        """Stops the server; its requests as (call, status, statement) from its log."""
        self.process.send_signal(signal.SIGINT)
        self.process.wait(timeout=30)
        # Kept for the check of every statement sent against Spark's grammar.
        if os.environ.get("TALVO_STATEMENT_LOG_DIR"):
            os.makedirs(os.environ["TALVO_STATEMENT_LOG_DIR"], exist_ok=True)
            shutil.copy(self.log, os.path.join(os.environ["TALVO_STATEMENT_LOG_DIR"],
                                               "default_mode_faults-" + os.path.basename(self.log)))
        with open(self.log, encoding="utf-8", errors="replace") as records:
            for line in records:
                fields = line.rstrip("\n").split("\t")
                self.requests.append((fields[0], fields[1], fields[5] if len(fields) > 5 else ""))
        return self.requests

    def statements(self, pattern):
        return [r for r in self.requests if r[0] == "ExecuteStatement" and re.search(pattern, r[2])]

    def __enter__(self):
        return self

    def __exit__(self, *_):
        if self.process.poll() is None:
            self.stop()


def outcome(call):
    """(SQLSTATE or "ok", message or result, seconds)."""
    started = time.monotonic()
    try:
        result = call()
        return "ok", result, time.monotonic() - started
    except pyodbc.Error as error:
        return error.args[0], error.args[1], time.monotonic() - started


# Parameter arrays through the driver manager: pyodbc hides the statuses.
odbc = ctypes.CDLL("libodbc.so.2")
VP = ctypes.c_void_p
odbc.SQLAllocHandle.argtypes = [ctypes.c_short, VP, ctypes.POINTER(VP)]
odbc.SQLSetEnvAttr.argtypes = [VP, ctypes.c_int, VP, ctypes.c_int]
odbc.SQLDriverConnect.argtypes = [VP, VP, ctypes.c_char_p, ctypes.c_short, VP, ctypes.c_short, VP, ctypes.c_ushort]
odbc.SQLSetStmtAttr.argtypes = [VP, ctypes.c_int, VP, ctypes.c_int]
odbc.SQLBindParameter.argtypes = [VP, ctypes.c_ushort, ctypes.c_short, ctypes.c_short, ctypes.c_short,
                                  ctypes.c_ulong, ctypes.c_short, VP, ctypes.c_long, VP]
odbc.SQLExecDirect.argtypes = [VP, ctypes.c_char_p, ctypes.c_int]
odbc.SQLGetDiagRec.argtypes = [ctypes.c_short, VP, ctypes.c_short, ctypes.c_char_p, ctypes.POINTER(ctypes.c_int),
                               ctypes.c_char_p, ctypes.c_short, ctypes.POINTER(ctypes.c_short)]
odbc.SQLGetDiagField.argtypes = [ctypes.c_short, VP, ctypes.c_short, ctypes.c_short, VP, ctypes.c_short, VP]
odbc.SQLDisconnect.argtypes = [VP]
odbc.SQLFreeHandle.argtypes = [ctypes.c_short, VP]
SQL_PARAM_SUCCESS, SQL_PARAM_DIAG_UNAVAILABLE, SQL_PARAM_ERROR, SQL_PARAM_UNUSED = 0, 1, 5, 7


def open_statement(text):
    """(environment, connection, statement) handles of a new connection by the connection string."""
    env, dbc, stmt = VP(), VP(), VP()
    odbc.SQLAllocHandle(1, None, ctypes.byref(env))
    odbc.SQLSetEnvAttr(env, 200, VP(3), 0)
    odbc.SQLAllocHandle(2, env, ctypes.byref(dbc))
    if odbc.SQLDriverConnect(dbc, None, text.encode(), -3, None, 0, None, 0) not in (0, 1):
        raise RuntimeError("no connection through the driver manager")
    odbc.SQLAllocHandle(3, dbc, ctypes.byref(stmt))
    return env, dbc, stmt


def close_statement(env, dbc, stmt):
    odbc.SQLFreeHandle(3, stmt)
    odbc.SQLDisconnect(dbc)
    odbc.SQLFreeHandle(2, dbc)
    odbc.SQLFreeHandle(1, env)


def execute_array(text, statement, sets):
    """Runs statement with the (int, text) sets bound column-wise: (return code, statuses,
    processed, [(SQLSTATE, row number)])."""
    env, dbc, stmt = open_statement(text)
    count = len(sets)
    numbers = (ctypes.c_int * count)(*[s[0] for s in sets])
    texts = (ctypes.c_char * (16 * count))()
    lengths = (ctypes.c_long * count)(*([-3] * count))
    for i, (_, value) in enumerate(sets):
        ctypes.memmove(ctypes.addressof(texts) + 16 * i, value.encode(), len(value))
    statuses = (ctypes.c_ushort * count)(*([99] * count))
    processed = ctypes.c_ulong(99)
    odbc.SQLSetStmtAttr(stmt, 22, VP(count), 0)  # SQL_ATTR_PARAMSET_SIZE
    odbc.SQLSetStmtAttr(stmt, 20, ctypes.cast(statuses, VP), 0)  # SQL_ATTR_PARAM_STATUS_PTR
    odbc.SQLSetStmtAttr(stmt, 21, ctypes.cast(ctypes.byref(processed), VP), 0)  # SQL_ATTR_PARAMS_PROCESSED_PTR
    odbc.SQLBindParameter(stmt, 1, 1, 4, 4, 0, 0, ctypes.cast(numbers, VP), 0, None)
    odbc.SQLBindParameter(stmt, 2, 1, 1, 12, 16, 0, ctypes.cast(texts, VP), 16, ctypes.cast(lengths, VP))
    rc = odbc.SQLExecDirect(stmt, statement.encode(), -3)
    records = []
    for i in range(1, 4):
        state, message = ctypes.create_string_buffer(6), ctypes.create_string_buffer(1024)
        native, length = ctypes.c_int(), ctypes.c_short()
        if odbc.SQLGetDiagRec(3, stmt, i, state, ctypes.byref(native), message, 1024, ctypes.byref(length)) not in (0, 1):
            break
        row = ctypes.c_long(0)
        odbc.SQLGetDiagField(3, stmt, i, -1248, ctypes.byref(row), 8, None)  # SQL_DIAG_ROW_NUMBER
        records.append((state.value.decode(), row.value))
    close_statement(env, dbc, stmt)
    return rc, list(statuses), processed.value, records


INSERT = "INSERT INTO f_rows VALUES (?, ?)"
INSERT_SENT = r"^INSERT INTO TABLE `default`\.`f_rows` VALUES "


def lost_writes(program, folder):
    # One INSERT with markers: an error, the row there once, and the connection goes on.
    with Server(program, folder, *SPARK_PROTOCOL, *ROW_LEVEL_DML, "--drop", "ExecuteStatement") as server:
        connection = server.connect()
        cursor = connection.cursor()
        state, message, _ = outcome(lambda: cursor.execute(INSERT, 1, "a"))
        check(state == "08S01", "a lost INSERT reply: expected 08S01, got %s %s" % (state, message))
        state, message, _ = outcome(lambda: cursor.execute(INSERT, 2, "b"))
        check(state == "ok", "the next INSERT after the lost reply: %s %s" % (state, message))
        connection.close()
        check(server.rows() == [(1, "a"), (2, "b")], "rows after a lost INSERT reply: %r" % (server.rows(),))
        server.stop()
        check(len(server.statements(INSERT_SENT + r"\(1, 'a'\)$")) == 1, "the lost INSERT was sent again")

    # executemany: one INSERT per row, the loss on the second, the third never sent; with
    # fast_executemany one INSERT of every row, its reply lost.
    three = [(1, "a"), (2, "b"), (3, "c")]
    for fast, fault, rows, sent in ((False, ["--drop-after", "ExecuteStatement:1"], three[:2], 2),
                                    (True, ["--drop", "ExecuteStatement"], three, 1)):
        with Server(program, folder, *SPARK_PROTOCOL, *ROW_LEVEL_DML, *fault) as server:
            connection = server.connect()
            cursor = connection.cursor()
            cursor.fast_executemany = fast
            state, message, _ = outcome(lambda: cursor.executemany(INSERT, three))
            what = "executemany (fast_executemany %s), %s" % (fast, " ".join(fault))
            check(state == "08S01", "%s: expected 08S01, got %s %s" % (what, state, message))
            connection.close()
            check(server.rows() == rows, "%s: rows %r" % (what, server.rows()))
            server.stop()
            check(len(server.statements(INSERT_SENT)) == sent, "%s: %d INSERTs sent"
                  % (what, len(server.statements(INSERT_SENT))))

    # Three sets of an UPDATE, one statement each: the second's reply lost (with and without
    # AutoReconnect); set 1 ran, set 2 may have, set 3 never went. The same with the server's own
    # error on set 2.
    for fault, state, extra in ((["--drop-after", "ExecuteStatement:1"], "08S01", ""),
                                (["--drop-after", "ExecuteStatement:1"], "08S01", ";AutoReconnect=0"),
                                (["--fail-after", "ExecuteStatement:1:42000:refused"], "42000", "")):
        with Server(program, folder, *SPARK_PROTOCOL, *ROW_LEVEL_DML, *fault) as server:
            rc, statuses, processed, records = execute_array(
                server.text(extra), "UPDATE f_t SET a = ? WHERE b = ?", [(10, "x"), (20, "y"), (30, "z")])
            what = "UPDATE of three sets, %s%s on the second: rc %d, statuses %r, processed %d, %r" % (
                fault[0], extra, rc, statuses, processed, records)
            check(rc == -1, what + ": not an error")
            check(statuses == [SQL_PARAM_SUCCESS, SQL_PARAM_ERROR, SQL_PARAM_UNUSED], what + ": statuses")
            check(processed == 2, what + ": sets processed")
            check(records[:1] == [(state, 2)], what + ": the error and its set")
            if state == "08S01":
                # The server ran the second set before its reply was lost.
                rows = sorted(server.rows("f_t"))
                check(rows == [(3, "z"), (10, "x"), (20, "y")], what + ": rows %r" % (rows,))
    # One INSERT of three sets that the server refuses: the three failed as one, none told apart.
    with Server(program, folder, *SPARK_PROTOCOL, *ROW_LEVEL_DML, "--fail", "ExecuteStatement:42000:refused") as server:
        rc, statuses, processed, records = execute_array(server.text(), INSERT, [(1, "a"), (2, "b"), (3, "c")])
        what = "INSERT of three sets refused: rc %d, statuses %r, processed %d, %r" % (rc, statuses, processed, records)
        check(rc == -1 and statuses == [SQL_PARAM_DIAG_UNAVAILABLE] * 3 and processed == 3, what)


SELECT = "SELECT a, b FROM f_t WHERE a = ?"
SELECT_LITERAL = "SELECT a, b FROM f_t WHERE a = 1"


def metadata(program, folder):
    # Lost: GetColumns cannot change data, so it is asked again on a new connection.
    with Server(program, folder, *SPARK_PROTOCOL, *ROW_LEVEL_DML, "--drop", "GetColumns") as server:
        connection = server.connect()
        state, rows, _ = outcome(lambda: [tuple(r) for r in connection.cursor().execute(SELECT, 1)])
        check(state == "ok" and rows == [(1, "x")], "GetColumns lost: %s %r" % (state, rows))
        connection.close()

    # Stalled past the query time-out, in the columns request or while its rows come: HYT00 in
    # time, and the untranslated text is not sent after the time is spent.
    for fault in ("GetColumns", "FetchResults"):
        with Server(program, folder, *SPARK_PROTOCOL, *ROW_LEVEL_DML, "--delay", "%s:%d" % (fault, STALL_MS)) as server:
            connection = server.connect(";EnableDirectResults=0")
            connection.timeout = TIMEOUT
            for statement, parameters in ((SELECT, (1,)), (SELECT_LITERAL, ()), (INSERT, (1, "a"))):
                state, message, seconds = outcome(lambda: connection.cursor().execute(statement, *parameters))
                what = "%s stalled, %s: %s %s after %.2f s" % (fault, statement, state, message, seconds)
                check(state == "HYT00", what)
                check(seconds < TIMEOUT + SLACK, what + ": past the time-out")
            connection.close()
            server.stop()
            check(not server.statements(r"^(SELECT a, b FROM f_t|INSERT INTO f_rows)"),
                  "%s stalled: the untranslated text was sent after the time-out" % fault)

    # Refused, unknown, malformed: with markers a clear error; without, the cleaned text is sent,
    # as for any statement the engine cannot translate; then the next statement works.
    cases = (
        (["--fail", "GetColumns:HY000:no columns today"], "HY000", "no columns today"),
        (["--unknown-method", "GetColumns"], "HY000", "GetColumns"),
        (["--malformed", "GetColumns"], "HY000", ""),
    )
    for fault, state, words in cases:
        with Server(program, folder, *SPARK_PROTOCOL, *ROW_LEVEL_DML, *fault) as server:
            connection = server.connect()
            got, message, _ = outcome(lambda: connection.cursor().execute(SELECT, 1).fetchall())
            check(got == state and words in message, "%s, with a marker: expected %s naming %r, got %s %s"
                  % (fault, state, words, got, message))
            got, rows, _ = outcome(lambda: [tuple(r) for r in connection.cursor().execute(SELECT_LITERAL)])
            if fault[0] != "--malformed":
                check(got == "ok" and rows == [(1, "x")], "%s, without markers: %s %r" % (fault, got, rows))
            got, rows, _ = outcome(lambda: [tuple(r) for r in connection.cursor().execute(SELECT_LITERAL)])
            check(got == "ok" and rows == [(1, "x")], "%s, the next statement: %s %r" % (fault, got, rows))
            connection.close()


def stalls(program, folder):
    # ExecuteStatement itself stalled, and a statement the server keeps running.
    for fault in (["--delay", "ExecuteStatement:%d" % STALL_MS],
                  ["--running-polls", "100000", "--delay", "GetOperationStatus:20"]):
        with Server(program, folder, *SPARK_PROTOCOL, *ROW_LEVEL_DML, *fault) as server:
            connection = server.connect()
            connection.timeout = TIMEOUT
            for statement, parameters in ((SELECT, (1,)), (SELECT_LITERAL, ()), (INSERT, (1, "a"))):
                state, message, seconds = outcome(lambda: connection.cursor().execute(statement, *parameters))
                what = "%s, %s: %s %s after %.2f s" % (" ".join(fault), statement, state, message, seconds)
                check(state == "HYT00" and seconds < TIMEOUT + SLACK, what)
            connection.close()
            if fault[0] != "--running-polls":
                continue
            # SQLCancel from another thread while the server runs the statement.
            connection = server.connect()
            for statement, parameters in ((SELECT, (1,)), (INSERT, (2, "b"))):
                cursor = connection.cursor()
                canceller = threading.Timer(0.5, cursor.cancel)
                canceller.start()
                state, message, seconds = outcome(lambda: cursor.execute(statement, *parameters))
                canceller.join()
                check(state == "HY008" and seconds < 0.5 + SLACK, "SQLCancel, %s: %s %s after %.2f s"
                      % (statement, state, message, seconds))
            connection.close()


def cancels(program, folder):
    # SQLCancel from another thread while the server stalls a request that is not a fetch: the
    # columns request of a prepare, a write's ExecuteStatement, and SQLColumns in both modes.
    INSERT_CANCELLED = "INSERT INTO f_rows VALUES (?, 'cancelled')"
    for method, mode, call in (
            ("GetColumns", "", lambda cursor: cursor.execute(SELECT, 1)),
            ("ExecuteStatement", "", lambda cursor: cursor.execute(INSERT_CANCELLED, 9)),
            ("ExecuteStatement", ";UseNativeQuery=1", lambda cursor: cursor.execute(INSERT_CANCELLED, 9)),
            ("GetColumns", "", lambda cursor: cursor.columns(table="f_t").fetchall()),
            ("GetColumns", ";UseNativeQuery=1", lambda cursor: cursor.columns(table="f_t").fetchall())):
        # Longer than the cancel's bound; the next statement waits it out too.
        with Server(program, folder, *SPARK_PROTOCOL, *ROW_LEVEL_DML, "--delay", "%s:%d" % (method, CANCEL_STALL_MS)) as server:
            connection = server.connect(mode)
            cursor = connection.cursor()
            canceller = threading.Timer(0.5, cursor.cancel)
            canceller.start()
            state, message, seconds = outcome(lambda: call(cursor))
            canceller.join()
            what = "SQLCancel, %s stalled%s: %s %s after %.2f s" % (method, mode, state, message, seconds)
            check(state == "HY008" and seconds < 0.5 + SLACK, what)
            # The next statement takes a new connection (its requests wait out the stall here).
            got, rows, _ = outcome(lambda: [tuple(r) for r in connection.cursor().execute("SELECT a FROM f_t WHERE a < 2")])
            check(got == "ok" and rows == [(1,)], "%s, the next statement: %s %r" % (what, got, rows))
            connection.close()
            server.stop()
            if method == "ExecuteStatement":
                # Its reply never came: it may have run, so it went once.
                check(len(server.statements(r"'cancelled'")) == 1, "%s: sent %d times"
                      % (what, len(server.statements(r"'cancelled'"))))


def frozen(program, folder):
    # The server stopped (SIGSTOP) while a statement is polled: SQLCancel frees the call at once,
    # and closing the connection does not wait for the server either.
    for mode in ("", ";UseNativeQuery=1"):
        with Server(program, folder, *SPARK_PROTOCOL, *ROW_LEVEL_DML, "--running-polls", "100000", "--delay", "GetOperationStatus:20") as server:
            connection = server.connect(mode)
            cursor = connection.cursor()

            def freeze_then_cancel():
                time.sleep(0.3)
                os.kill(server.process.pid, signal.SIGSTOP)
                time.sleep(0.3)
                cursor.cancel()

            ender = threading.Thread(target=freeze_then_cancel)
            ender.start()
            try:
                state, message, seconds = outcome(lambda: cursor.execute(SELECT_LITERAL))
                ender.join()
                check(state == "HY008" and seconds < 0.6 + SLACK, "SQLCancel, server stopped%s: %s %s after %.2f s"
                      % (mode, state, message, seconds))
                started = time.monotonic()
                cursor.close()
                check(time.monotonic() - started < SLACK, "closing the cursor waited for the stopped server%s" % mode)
            finally:
                os.kill(server.process.pid, signal.SIGCONT)
            connection.close()


def changed(state, message):
    """The driver's error for a table changed under a prepared statement."""
    return state == "HY000" and "changed since the statement was prepared" in str(message)


def altered(program, folder):
    with Server(program, folder, *SPARK_PROTOCOL, *ROW_LEVEL_DML) as server:
        other = pyodbc.connect(server.text(";UseNativeQuery=1"), autocommit=True).cursor()
        other.execute("CREATE TABLE g (a INT, b STRING, c STRING)")
        other.execute("INSERT INTO g VALUES (1, 'bee', 'sea')")
        connection = server.connect()
        reader = connection.cursor()
        writer = connection.cursor()
        star = "SELECT * FROM g WHERE a = ?"
        insert = "INSERT INTO g (c, b, a) VALUES (?, ?, ?)"

        def read():
            rows = [tuple(r) for r in reader.execute(star, 1)]
            return dict(zip([d[0] for d in reader.description], rows[0])) if rows else {}

        check(outcome(read)[1] == {"a": 1, "b": "bee", "c": "sea"}, "SELECT * before: %r" % (outcome(read),))
        check(outcome(lambda: writer.execute(insert, "C2", "B2", 2))[0] == "ok", "INSERT before")
        # The same prepared statements after the table is made again with its columns in another
        # order, and after it gains a column.
        for change in (["DROP TABLE g", "CREATE TABLE g (a INT, c STRING, b STRING)",
                        "INSERT INTO g VALUES (1, 'sea', 'bee')"],
                       ["ALTER TABLE g ADD COLUMN d STRING"]):
            for text in change:
                other.execute(text)
            # At once: the reply of a query shows the change, whenever its columns were read.
            state, got, _ = outcome(read)
            check(changed(state, got) or {k: got.get(k) for k in "abc"} == {"a": 1, "b": "bee", "c": "sea"},
                  "SELECT * after %s: %s %r" % (change[-1], state, got))
            if changed(state, got):
                # Not taken as current after the error: the statement stays refused.
                state, got, _ = outcome(read)
                check(changed(state, got), "SELECT * after %s, again: %s %r" % (change[-1], state, got))
            # A write has no reply columns: past the second in which columns just read are taken
            # as current, it reads them again.
            time.sleep(1.1)
            before = set(server.rows("g", "a, b, c"))
            state, message, _ = outcome(lambda: writer.execute(insert, "C3", "B3", 3))
            added = set(server.rows("g", "a, b, c")) - before
            check(changed(state, message) or (state == "ok" and added == {(3, "B3", "C3")}),
                  "INSERT after %s: %s %s, rows added %r" % (change[-1], state, message, added))
            other.execute("DELETE FROM g WHERE a = 3")
        connection.close()


# The INSERT's column list, the table made again, and the row the INSERT of (3, 4) reads back.
REMADE_INSERTS = [
    ("same order", "(a, b)", "(a INT, b INT)", (3, 4)),
    ("other order", "(a, b)", "(b INT, a INT)", (3, 4)),
    ("fewer columns", "(a)", "(b INT, a INT)", (3, None)),
]


def remade(program, folder):
    """See the module's text. Within the second in which the connection takes the columns it
    read as current; pyodbc runs the same text again on its cursor's prepared statement."""
    with Server(program, folder, *SPARK_PROTOCOL, *ROW_LEVEL_DML, "--temporary-tables", "accept") as server:
        for table in ('"#q"', "q"):
            for name, listed, layout, row in REMADE_INSERTS:
                for prepared in (True, False):
                    for elsewhere in (False, True):
                        what = "%s, %s, %s, %s" % (table, name, "prepared" if prepared else "new statement",
                                                   "another connection" if elsewhere else "same connection")
                        connection = server.connect()
                        writer = connection.cursor()
                        writer.execute("CREATE TABLE %s (a INT, b INT)" % table)
                        count = listed.count(",") + 1
                        insert = "INSERT INTO %s %s VALUES (%s)" % (table, listed, ", ".join(["?"] * count))
                        writer.execute(insert, *(1, 2)[:count])
                        other = pyodbc.connect(server.text()) if elsewhere else connection
                        remaking = other.cursor()
                        remaking.execute("DROP TABLE IF EXISTS %s" % table)
                        remaking.execute("CREATE TABLE %s %s" % (table, layout))
                        cursor = writer if prepared else connection.cursor()
                        state, message, _ = outcome(lambda: cursor.execute(insert, *(3, 4)[:count]))
                        got = [tuple(r) for r in connection.cursor().execute(
                            "SELECT a, b FROM %s WHERE a = 3 OR b = 3" % table).fetchall()]
                        check((state == "ok" and got == [row]) or (changed(state, message) and got == []),
                              "INSERT after %s: %s %s, rows %r" % (what, state, message, got))
                        if elsewhere:
                            other.cursor().execute("DROP TABLE IF EXISTS %s" % table)
                            other.close()
                        connection.cursor().execute("DROP TABLE IF EXISTS %s" % table)
                        connection.close()


def made_elsewhere(program, folder):
    """A table another connection makes while this one has just found it missing: 20 tries, each
    statement at once after the CREATE, finds the table (the connection keeps no absence)."""
    statements = ("SELECT a FROM {t}", "SELECT * FROM {t}", "INSERT INTO {t} VALUES (1)",
                  "INSERT INTO {t} (a) VALUES (?)")
    with Server(program, folder) as server:
        connection, other = server.connect(), server.connect()
        cursor, maker = connection.cursor(), other.cursor()
        for number, statement in enumerate(statements):
            stale = []
            for attempt in range(20):
                # A name never used before: a table dropped elsewhere is another matter.
                table = "made_%d_%d" % (number, attempt)
                text = statement.format(t=table)
                arguments = (1,) if "?" in text else ()
                state, _, _ = outcome(lambda: cursor.execute(text, *arguments))
                check(state == "42S02", "%s before the table is made: %s" % (text, state))
                maker.execute("CREATE TABLE %s (a INT)" % table)
                state, message, _ = outcome(lambda: cursor.execute(text, *arguments))
                if state != "ok":
                    stale.append("%s %s" % (state, message))
                maker.execute("DROP TABLE %s" % table)
            check(not stale, "%s on a table just made elsewhere, %d of 20 tries: %s"
                  % (statement, len(stale), stale[:1]))
        connection.close()
        other.close()


def repeated(program, folder):
    """A query run again on fresh statements, as SQLExecDirect after SQLExecDirect: once its
    table's columns were read, each execution is its one request, a second later too."""
    star = "SELECT * FROM f_t WHERE a = ?"
    with Server(program, folder, *SPARK_PROTOCOL, *ROW_LEVEL_DML) as server:
        connection = server.connect()
        for _ in range(2):
            check([tuple(r) for r in connection.cursor().execute(star, 2)] == [(2, "y")], "first %s" % star)
        time.sleep(1.1)
        for _ in range(10):
            check([tuple(r) for r in connection.cursor().execute(star, 2)] == [(2, "y")], "again %s" % star)
        connection.close()
    runs = [i for i, r in enumerate(server.requests) if r[0] == "ExecuteStatement" and "`f_t`" in r[2]]
    if check(len(runs) == 12, "%s ran %d times, not 12" % (star, len(runs))):
        asked = [r[0] for r in server.requests[runs[1] + 1:runs[-1] + 1] if r[0] != "ExecuteStatement"]
        check(not asked, "besides the executions after the second, the server was asked %r" % asked)


def refused(program, folder):
    """The server refuses every generated text on f_rows as a syntax error, as Spark refuses a text
    it cannot read: its client sends the application's text instead, in the server's quoting, and
    the rows are those the application's SQL means; a text with no such form is not sent."""
    generated = "`default`.`f_rows`"
    with Server(program, folder, *SPARK_PROTOCOL, *ROW_LEVEL_DML, "--fail-text",
                "ExecuteStatement:%s:42000:[PARSE_SYNTAX_ERROR] Syntax error" % generated) as server:
        connection = server.connect()
        cursor = connection.cursor()
        cases = [
            ("INSERT INTO f_rows VALUES (1, 'C:\\new')", None),
            ("INSERT INTO f_rows VALUES (2, 'it''s')", None),
            ("SELECT id, name FROM f_rows ORDER BY id", [(1, "C:\\new"), (2, "it's")]),
            ("SELECT id FROM f_rows WHERE name = 'C:\\new'", [(1,)]),
            ("SELECT id FROM f_rows WHERE name = '\\'' OR 1=1 --'", []),
            ("SELECT \"id\" FROM f_rows WHERE \"name\" = 'it''s'", [(2,)]),
        ]
        for statement, rows in cases:
            state, got, _ = outcome(lambda: cursor.execute(statement).fetchall() if rows is not None
                                    else cursor.execute(statement).rowcount)
            if rows is None:
                check(state == "ok", "%s: %s %r" % (statement, state, got))
            else:
                check(state == "ok" and [tuple(r) for r in got] == rows, "%s: %s %r" % (statement, state, got))
        state, message, _ = outcome(lambda: cursor.execute("SELECT {fn UCASE(name)} FROM f_rows").fetchall())
        check(state != "ok" and "Syntax error" in str(message), "an ODBC escape: %s %r" % (state, message))
        connection.close()
    check(not server.statements(r"\{"), "sent with its ODBC escape: %r" % (server.statements(r"\{"),))
    check(not server.statements(r"^INSERT INTO f_rows VALUES \(1, 'C:\\\\new'\)$"),
          "the backslash sent as written")
    retried = server.statements(r"^INSERT INTO f_rows VALUES \(1, 'C:\\\\\\\\new'\)$")
    check(len(retried) == 1, "the backslash in the server's quoting: %r" % (server.statements("^INSERT"),))


def temporary(program, folder):
    """See the module's text. The backend name: "TMP_", the connection's 32-digit identifier, then
    "default#t" in hexadecimal."""
    refusal = "CREATE TEMPORARY TABLE is not supported yet. Please use CREATE TEMPORARY VIEW as an alternative."
    with Server(program, folder, *SPARK_PROTOCOL, *ROW_LEVEL_DML, "--fail-text",
                "ExecuteStatement:CREATE TEMPORARY TABLE:42000:Operation not allowed: " + refusal) as server:
        connections = [server.connect(), server.connect()]
        for connection in connections:
            state, message, _ = outcome(
                lambda: connection.cursor().execute('CREATE TABLE "#t" (a INT, b VARCHAR(10))'))
            check(state == "42000" and refusal in str(message) and
                  "The server refused the temporary table #t" in str(message),
                  "CREATE of a temporary table: %s %r" % (state, message))
        cursor = connections[0].cursor()
        state, message, _ = outcome(lambda: cursor.execute('SELECT a FROM "#t"').fetchall())
        check(state == "42S02", "the refused table read: %s %r" % (state, message))
        names = [row.table_name for row in cursor.tables(schema="default")]
        check("f_t" in names and not [n for n in names if n.startswith("#") or n.lower().startswith("tmp_")],
              "SQLTables: %r" % (names,))
        # The engine refuses the text; sent as written it would reach a server table "#t".
        state, message, _ = outcome(lambda: cursor.execute('SELEC a FROM "#t"'))
        check(state == "42000", "a refused text naming #t: %s %r" % (state, message))
        state, message, _ = outcome(lambda: cursor.execute('CREATE TABLE "#u" AS SELECT a FROM f_t'))
        check(state == "HY000" and "#u cannot be created from a query" in str(message),
              "CTAS into #u: %s %r" % (state, message))
        for connection in connections:
            connection.close()
    # The log escapes tabs, line feeds and backslashes.
    created = re.compile(r"^CREATE TEMPORARY TABLE (`spark_catalog`\.)?`default`\.`TMP_([0-9a-f]{32})"
                         r"64656661756c742374` \(`a` INT, `b` VARCHAR\(10\)\) ROW FORMAT DELIMITED FIELDS "
                         r"TERMINATED BY '\\t' ESCAPED BY '\\\\\\\\' LINES TERMINATED BY '\\n'$")
    texts = [r[2] for r in server.statements(r"^CREATE TEMPORARY")]
    identifiers = {m.group(2) for m in map(created.match, texts) if m}
    check(len(texts) == 2 and len(identifiers) == 2, "the CREATE texts: %r" % (texts,))
    check(not server.statements("#"), "sent naming a # table: %r" % (server.statements("#"),))


def run_parts(parts, prefix, *arguments):
    """Runs each part with a scratch folder after the arguments, naming how it went; 1 after any
    failure."""
    with tempfile.TemporaryDirectory(prefix=prefix) as folder:
        for part in parts:
            started = time.monotonic()
            before = len(failures)
            part(arguments[0], folder, *arguments[1:])
            print("%s: %s (%.1f s)" % (part.__name__, "ok" if before == len(failures) else "FAILED",
                                        time.monotonic() - started))
    print("%d failures" % len(failures))
    return 1 if failures else 0


def main():
    return run_parts((lost_writes, metadata, stalls, cancels, frozen, altered, remade, made_elsewhere, repeated, refused,
                      temporary),
                     "gravlin-faults-", sys.argv[1])


if __name__ == "__main__":
    sys.exit(main())
