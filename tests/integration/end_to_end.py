#!/usr/bin/python3
"""pyodbc through unixODBC and the real driver against the test server (see end_to_end.sh).
Usage: end_to_end.py rows|statements|cancel <connection string>
  rows:       prints the rows of generate_rows(12) and checks one row's typed values;
  statements: native parameters (binary values included), every type read back as written through
              literals and parameters, USE and a server error;
  cancel:     SQLCancel from another thread while the server runs a statement and while rows are
              fetched (the server delays its replies)."""
import datetime
import decimal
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
                   "'2024-02-29 23:59:59.123', '2024-02-29', X'00FF41')")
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
        check(error.args[0] == "42000" and "no such table" in error.args[1], "the server's error: %r" % (error.args,))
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

    # While rows are fetched: the rows before the cancel arrive, then HY008.
    cursor.execute("SELECT id FROM generate_rows(100000)")
    check(cursor.fetchone()[0] == 0, "the first row")
    canceller = threading.Thread(target=cancel_after, args=(0.3,))
    canceller.start()
    fetched = 1
    try:
        while cursor.fetchone() is not None:
            fetched += 1
        raise AssertionError("the fetch was not cancelled after %d rows" % fetched)
    except pyodbc.Error as error:
        check(error.args[0] == "HY008", "cancelled while fetching: %r" % (error.args,))
    canceller.join()
    check(fetched < 100000, "rows after the cancel")

    # The statement handle runs the next statement.
    check(cursor.execute("SELECT 1").fetchone()[0] == 1, "a statement after the cancels")
    connection.close()
    print("cancel: ok")


if __name__ == "__main__":
    {"rows": rows, "statements": statements, "cancel": cancel}[sys.argv[1]](sys.argv[2])
