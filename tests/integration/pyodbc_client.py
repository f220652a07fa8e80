#!/usr/bin/python3
"""pyodbc through unixODBC against the test driver (DSN TalvoDSN, see unixodbc_clients.sh)."""
import os
import sys

import pyodbc



def check(condition, what):
    if not condition:
        raise AssertionError(what)


def connect_part():
    by_dsn = pyodbc.connect("DSN=TalvoDSN;UID=user;PWD=secret", autocommit=True)
    check(by_dsn.getinfo(pyodbc.SQL_DRIVER_ODBC_VER).startswith("03."), "driver ODBC version")
    by_dsn.close()

    by_string = pyodbc.connect("DRIVER={TalvoTest};HOST=localhost;UID=user;PWD=secret", autocommit=True)
    read_only = by_string.getinfo(pyodbc.SQL_DATA_SOURCE_READ_ONLY)
    check(read_only in (True, False), "read-only answer %r" % (read_only,))
    by_string.close()

    try:
        pyodbc.connect("DSN=TalvoDSN;UID=user;PWD=wrong")
        raise AssertionError("a wrong password connected")
    except pyodbc.Error as error:
        check(error.args[0] == "28000", "SQLSTATE of a refused sign-in: %r" % (error.args,))


def statements_part():
    connection = pyodbc.connect("DSN=TalvoDSN;UID=user;PWD=secret", autocommit=True)
    cursor = connection.cursor()

    rows = cursor.execute("SELECT * FROM generate_rows(10)").fetchall()
    check(len(rows) == 10, "ten generated rows")
    check([row[0] for row in rows] == list(range(1, 11)), "ids from 1, in order")
    check(any(row[3] is None for row in rows), "a NULL text in every fifth row")

    # pyodbc has no type of its own for SQL intervals (101 to 113): it reads them through an
    # output converter, as raw bytes.
    for interval_type in range(101, 114):
        connection.add_output_converter(interval_type, lambda raw: raw)
    typed = cursor.execute("SELECT * FROM all_types").fetchall()
    check(len(typed) == 2, "a row of values and a row of NULLs")
    check(all(value is None for value in typed[1]), "the second row is NULL throughout")
    check(any(value is not None for value in typed[0]), "the first row has values")

    cursor.execute("UPDATE rows SET x = 7")
    check(cursor.rowcount == 7, "row count")

    echoed = cursor.execute("ECHO 3", 7, "sieben \u00fc\u20ac", None).fetchall()
    check([tuple(row) for row in echoed] == [(7, "sieben \u00fc\u20ac", None)], "parameters as they arrived: %r" % (echoed,))

    cursor.executemany("ECHO 1", [(1,), (2,), (3,)])

    tables = cursor.tables(catalog="test_catalog", schema="test_schema").fetchall()
    check({row.table_name for row in tables} >= {"customers", "orders"}, "tables of the schema")
    columns = cursor.columns(table="orders").fetchall()
    check([row.column_name for row in columns] == ["id", "customer_id", "amount", "placed"], "columns of orders")

    try:
        cursor.execute("RAISE ERROR 42S02 no such table")
        raise AssertionError("the error was not raised")
    except pyodbc.Error as error:
        check(error.args[0] == "42S02", "SQLSTATE of the raised error: %r" % (error.args,))
    connection.close()


if __name__ == "__main__":
    {"connect": connect_part, "statements": statements_part}[sys.argv[1]]()
    print("pyodbc %s: ok" % sys.argv[1])
