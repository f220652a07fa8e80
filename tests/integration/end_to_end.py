#!/usr/bin/python3
"""pyodbc through unixODBC and the real driver against the test server (see end_to_end.sh).
Usage: end_to_end.py rows|statements|cancel|cancel_rounds|frozen_fetch <connection string>
  rows:       prints the rows of generate_rows(12) and checks one row's typed values;
  statements: native parameters (binary values included), every type read back as written through
              literals and parameters, USE and a server error;
  cancel:     SQLCancel from another thread while the server runs a statement and while rows are
              fetched (the server delays its replies);
  cancel_rounds: SQLCancel at a random point after the execution, rounds of it: each ends with every
              row, or with HY008 after an exact prefix of them;
  frozen_fetch: the server (process GRAVLIN_SERVER_PID) stopped in the middle of a fetch: SQLCancel
              ends the waiting fetch with HY008, closing the cursor does not wait for the server,
              a statement with a query time-out ends with HYT00 in time while it is still stopped,
              and once it runs again the next statement works."""
import datetime
import decimal
import os
import random
import signal
import sys
import threading
import time

import pyodbc


def check(condition, what):
    if not condition:
        raise AssertionError(what)


def rows(connection_string):
    connection = pyodbc.connect(connection_string, autocommit=True)
    cursor = connection.cursor()
    # pyodbc reads no interval columns.
    result = cursor.execute("SELECT id, flag, tiny, small, num, big, ratio, amount, price, name, code, grade, day, ts, "
                            "payload FROM generate_rows(12)").fetchall()
    check(len(result) == 12, "12 rows: %r" % (result,))
    first = tuple(result[1])
    expected = (1, True, -127, -32761, -1640531535, 999998, 0.25, 0.75, decimal.Decimal("0.37"), None, "C00001",
                "B1", datetime.date(2000, 1, 2), datetime.datetime(2000, 1, 2, 2, 11, 59, 1000), b"\x00\x00\x00\x01")
    check(first == expected, "the second row's values: %r" % (first,))
    for row in result:
        print(repr(tuple(row)))
    connection.close()


def statements(connection_string):
    connection = pyodbc.connect(connection_string, autocommit=True)
    cursor = connection.cursor()
    cursor.execute("USE sales")
    tables = [tuple(row) for row in cursor.execute("SHOW TABLES").fetchall()]
    check(not any("e2e_parameters" in row for row in tables), "no table yet: %r" % (tables,))
    cursor.execute("CREATE TABLE sales.e2e_parameters (i INT, s STRING, b BINARY)")
    tables = [tuple(row) for row in cursor.execute("SHOW TABLES").fetchall()]
    check(any("e2e_parameters" in row for row in tables), "SHOW TABLES in sales after USE: %r" % (tables,))
    every_byte = bytes(range(256))
    # Markers inside literals and comments are text; the values never enter the statement text.
    cursor.execute("INSERT INTO sales.e2e_parameters /* ? */ VALUES (?, ?, ?) -- ?", 1, "it's '?' élan", every_byte)
    cursor.execute("INSERT INTO sales.e2e_parameters VALUES (?, ?, ?)", 2, None, None)
    cursor.execute("INSERT INTO sales.e2e_parameters VALUES (?, ?, ?)", 3, "'; DROP TABLE e2e_parameters; --", b"\xff\xfe")
    got = [tuple(row) for row in
           cursor.execute("SELECT i, s, b FROM sales.e2e_parameters WHERE i >= ? AND s <> '?' OR s IS NULL ORDER BY i",
                          1).fetchall()]
    check(got == [(1, "it's '?' élan", every_byte), (2, None, None),
                  (3, "'; DROP TABLE e2e_parameters; --", b"\xff\xfe")], "the rows read back: %r" % (got,))

    # Each type reads back as written, and a value stored from a literal and from a parameter is
    # one value.
    cursor.execute("CREATE TABLE sales.e2e_types (id INT, s STRING, e STRING, d DECIMAL(38,10), d2 DECIMAL(10,2), "
                   "ts TIMESTAMP, dt DATE, b BINARY)")
    cursor.execute("INSERT INTO sales.e2e_types VALUES (1, '007', '1e3', 1234567890123456789012345678.1234567891, 1.5, "
                   "TIMESTAMP '2024-02-29 23:59:59.123', DATE '2024-02-29', X'00FF41')")
    written = ("007", "1e3", decimal.Decimal("1234567890123456789012345678.1234567891"), decimal.Decimal("1.50"),
               datetime.datetime(2024, 2, 29, 23, 59, 59, 123000), datetime.date(2024, 2, 29), b"\x00\xffA")
    cursor.execute("INSERT INTO sales.e2e_types VALUES (2, ?, ?, ?, ?, ?, ?, ?)", *written)
    got = [tuple(row) for row in cursor.execute("SELECT s, e, d, d2, ts, dt, b FROM sales.e2e_types ORDER BY id")]
    check(got == [written, written], "the typed values read back: %r" % (got,))
    distinct = tuple(cursor.execute("SELECT COUNT(DISTINCT s), COUNT(DISTINCT d), COUNT(DISTINCT d2), "
                                    "COUNT(DISTINCT ts), COUNT(DISTINCT b) FROM sales.e2e_types").fetchone())
    check(distinct == (1, 1, 1, 1, 1), "one value each, however written: %r" % (distinct,))
    found = cursor.execute("SELECT COUNT(*) FROM sales.e2e_types WHERE ts = ? AND b = ? AND d = ?",
                           written[4], written[6], written[2]).fetchone()[0]
    check(found == 2, "parameters find both rows: %r" % (found,))

    # Back in default the table is not listed.
    cursor.execute("USE default")
    tables = [tuple(row) for row in cursor.execute("SHOW TABLES").fetchall()]
    check(not any("e2e_parameters" in row for row in tables), "SHOW TABLES in default: %r" % (tables,))
    try:
        cursor.execute("SELECT * FROM no_such_table")
        raise AssertionError("a missing table was found")
    except pyodbc.Error as error:
        # As Spark 3.5 answers it.
        check(error.args[0] == "42P01" and "[TABLE_OR_VIEW_NOT_FOUND] The table or view `no_such_table` cannot be found"
              in error.args[1], "the server's error: %r" % (error.args,))
    # The connection goes on.
    check(cursor.execute("SELECT COUNT(*) FROM sales.e2e_parameters").fetchone()[0] == 3, "the count in sales")
    connection.close()
    print("statements: ok")


def cancel(connection_string):
    connection = pyodbc.connect(connection_string, autocommit=True)
    cursor = connection.cursor()

    def cancel_after(seconds):
        time.sleep(seconds)
        cursor.cancel()

    # While the server reports the statement running.
    canceller = threading.Thread(target=cancel_after, args=(0.5,))
    canceller.start()
    started = time.time()
    try:
        cursor.execute("SELECT id FROM generate_rows(5)")
        raise AssertionError("the statement was not cancelled")
    except pyodbc.Error as error:
        check(error.args[0] == "HY008", "cancelled while running: %r" % (error.args,))
    canceller.join()
    check(time.time() - started < 3, "the cancel did not wait for the statement")

    # While rows are fetched: the rows before the cancel arrive, then HY008. The cancel waits
    # for the fetch to be under way, not for a time: on loaded cores 100,000 rows were read
    # before a timed cancel ran.
    total = 1000000
    cursor.execute("SELECT id FROM generate_rows(%d)" % total)
    check(cursor.fetchone()[0] == 0, "the first row")
    fetched = [1]

    def cancel_while_fetching():
        while fetched[0] < 1000:
            time.sleep(0.001)
        cursor.cancel()

    canceller = threading.Thread(target=cancel_while_fetching)
    canceller.start()
    try:
        while cursor.fetchone() is not None:
            fetched[0] += 1
        raise AssertionError("the fetch was not cancelled after %d rows" % fetched[0])
    except pyodbc.Error as error:
        check(error.args[0] == "HY008", "cancelled while fetching: %r" % (error.args,))
    canceller.join()
    check(fetched[0] < total, "rows after the cancel")

    # The statement handle runs the next statement.
    check(cursor.execute("SELECT 1").fetchone()[0] == 1, "a statement after the cancels")
    connection.close()
    print("cancel: ok")


def cancel_rounds(connection_string):
    connection = pyodbc.connect(connection_string, autocommit=True)
    cursor = connection.cursor()
    chooser = random.Random(35)
    total = 60
    cancelled = 0
    for round_number in range(120):
        delay = chooser.uniform(0, 0.02)
        cursor.execute("SELECT id FROM generate_rows(%d)" % total)
        canceller = threading.Thread(target=lambda: (time.sleep(delay), cursor.cancel()))
        canceller.start()
        ids = []
        state = None
        try:
            while True:
                row = cursor.fetchone()
                if row is None:
                    break
                ids.append(row[0])
        except pyodbc.Error as error:
            state = error.args[0]
            message = error.args[1]
        canceller.join()
        what = "round %d, cancel after %.1f ms, %d rows, %r" % (round_number, delay * 1000, len(ids), state)
        check(ids == list(range(len(ids))), "an exact prefix: " + what)
        if state is None:
            check(len(ids) == total, "a cancel read as the end of the rows: " + what)
        elif state == "HY008":
            cancelled += 1
        else:
            # A cancel that lands between two calls closes the cursor in unixODBC's state and the
            # driver's: the next fetch is refused as out of sequence, by the manager or, when it
            # passed the manager while the cancel ran, by the driver.
            check(state == "HY010" and "Function sequence error" in message, "cancelled: %s %s" % (what, message))
    check(cancelled > 0, "no round was cancelled")
    connection.close()
    print("cancel rounds: ok (%d cancelled)" % cancelled)


def frozen_fetch(connection_string):
    server = int(os.environ["GRAVLIN_SERVER_PID"])
    connection = pyodbc.connect(connection_string, autocommit=True)
    cursor = connection.cursor()
    cursor.execute("SELECT id FROM generate_rows(100000)")
    check(cursor.fetchone()[0] == 0, "the first row")
    os.kill(server, signal.SIGSTOP)
    try:
        canceller = threading.Thread(target=lambda: (time.sleep(0.5), cursor.cancel()))
        canceller.start()
        started = time.time()
        fetched = 1
        try:
            while cursor.fetchone() is not None:
                fetched += 1
            raise AssertionError("the frozen fetch ended without an error after %d rows" % fetched)
        except pyodbc.Error as error:
            check(error.args[0] == "HY008", "cancelled while the server is stopped: %r" % (error.args,))
        canceller.join()
        check(time.time() - started < 5, "the cancel did not free the fetch")
        check(fetched < 100000, "rows after the server stopped")
        started = time.time()
        cursor.close()
        check(time.time() - started < 5, "closing waited for the stopped server")
        # The next statement must first connect again, to a server still stopped: its query
        # time-out holds for that too.
        connection.timeout = 2
        cursor = connection.cursor()
        started = time.time()
        try:
            cursor.execute("SELECT 1")
            raise AssertionError("a statement ran on the stopped server")
        except pyodbc.Error as error:
            check(error.args[0] == "HYT00", "a query time-out on the stopped server: %r" % (error.args,))
        check(time.time() - started < 4, "the query time-out did not hold while connecting again: %.1f s"
              % (time.time() - started))
        connection.timeout = 0
    finally:
        os.kill(server, signal.SIGCONT)
    cursor = connection.cursor()
    check(cursor.execute("SELECT 1").fetchone()[0] == 1, "a statement after the server runs again")
    connection.close()
    print("frozen fetch: ok")


if __name__ == "__main__":
    {"rows": rows, "statements": statements, "cancel": cancel, "cancel_rounds": cancel_rounds,
     "frozen_fetch": frozen_fetch}[sys.argv[1]](sys.argv[2])
