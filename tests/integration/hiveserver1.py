#!/usr/bin/python3
"""pyodbc through unixODBC and the real driver against the test server's HiveServer1 mode (see
hiveserver1.sh).
Usage: hiveserver1.py statements|pkfk|refused|fallback <connection string>
  statements: typed values of generate_rows, a failing statement with the server's text, USE then
              an unqualified SELECT on a second statement, the system-environment table, SQLTables
              and SQLColumns;
  pkfk:       SQLPrimaryKeys with EnablePKFK=1 fails with HY000;
  refused:    the connection is refused: prints the error's SQLSTATE and text;
  fallback:   with every generated text refused, the application's texts in the server's quoting
              instead: the rows they mean; an ODBC escape gets the generated text's error."""
import datetime
import decimal
import sys

import pyodbc


def check(condition, what):
    if not condition:
        raise AssertionError(what)


def statements(connection_string):
    connection = pyodbc.connect(connection_string, autocommit=True)
    cursor = connection.cursor()
    result = cursor.execute("SELECT id, flag, tiny, small, num, big, ratio, amount, price, name, code, grade, day, ts "
                            "FROM generate_rows(12)").fetchall()
    check(len(result) == 12, "12 rows: %r" % (result,))
    second = tuple(result[1])
    expected = (1, True, -127, -32761, -1640531535, 999998, 0.25, 0.75, decimal.Decimal("0.37"), None, "C00001",
                "B1", datetime.date(2000, 1, 2), datetime.datetime(2000, 1, 2, 2, 11, 59, 1000))
    check(second == expected, "the second row's values: %r" % (second,))

    try:
        cursor.execute("SELECT * FROM no_such_table")
        raise AssertionError("a missing table was found")
    except pyodbc.Error as error:
        check(error.args[0] == "HY000" and "`no_such_table` cannot be found" in error.args[1],
              "the server's error: %r" % (error.args,))

    # USE on one statement; another statement of the connection sees the database.
    cursor.execute("USE sales")
    other = connection.cursor()
    tables = [row[0] for row in other.execute("SHOW TABLES").fetchall()]
    check(tables == ["orders"], "SHOW TABLES after USE sales: %r" % (tables,))
    got = [tuple(row) for row in other.execute("SELECT id, amount FROM orders ORDER BY id").fetchall()]
    check(got == [(1, decimal.Decimal("12.500")), (2, None)], "orders: %r" % (got,))
    cursor.execute("USE default")

    # The system-environment table, which the driver's SQL engine reads itself: the server's
    # "key=value" rows split at their first "=", then the driver's own rows.
    got = [tuple(row) for row in cursor.execute(
        "SELECT envvalue FROM SPARK.spark_system.spark_system WHERE envkey = 'system:sun.java.command'").fetchall()]
    check(got == [("shark.SharkServer --hiveconf hive.server.port=10000",)], "the server's java command: %r" % (got,))
    got = [tuple(row) for row in cursor.execute(
        "SELECT MAX(envkey), COUNT(DISTINCT envkey) FROM SPARK.spark_system.spark_system WHERE envkey LIKE 'sys.env.%'"
    ).fetchall()]
    check(got == [("sys.env.server.version", 2)], "the driver's rows: %r" % (got,))

    listed = [(row.table_schem, row.table_name) for row in connection.cursor().tables(catalog="SPARK", schema="sales")]
    check(("sales", "orders") in listed, "SQLTables in sales: %r" % (listed,))
    columns = [(row.column_name, row.type_name) for row in connection.cursor().columns(catalog="SPARK", table="orders", schema="sales")]
    check([name for name, _ in columns] == ["id", "amount"], "SQLColumns of sales.orders: %r" % (columns,))
    # Without a catalog, as pyodbc's defaults call them: the synthetic catalog is the current one.
    listed = [(row.table_cat, row.table_schem, row.table_name) for row in connection.cursor().tables(schema="sales")]
    check(("SPARK", "sales", "orders") in listed, "SQLTables without a catalog: %r" % (listed,))
    columns = [row.column_name for row in connection.cursor().columns(table="orders", schema="sales")]
    check(columns == ["id", "amount"], "SQLColumns without a catalog: %r" % (columns,))
    connection.close()
    print("statements: ok")


def pkfk(connection_string):
    connection = pyodbc.connect(connection_string, autocommit=True)
    try:
        # A catalog other than the synthetic one (or none), for which the driver itself answers
        # no keys.
        connection.cursor().primaryKeys("orders", catalog="main", schema="sales").fetchall()
        raise AssertionError("SQLPrimaryKeys answered")
    except pyodbc.Error as error:
        check(error.args[0] == "HY000", "SQLPrimaryKeys: %r" % (error.args,))
    connection.close()
    print("pkfk: ok")


def refused(connection_string):
    try:
        pyodbc.connect(connection_string, autocommit=True)
        raise AssertionError("connected")
    except pyodbc.Error as error:
        print("%s %s" % (error.args[0], error.args[1]))


def fallback(connection_string):
    connection = pyodbc.connect(connection_string, autocommit=True)
    cursor = connection.cursor()
    cursor.execute("CREATE TABLE sales.notes (id INT, s STRING)")
    cursor.execute("INSERT INTO sales.notes VALUES (1, 'C:\\new'), (2, 'it''s')")
    cases = [
        ("SELECT id, s FROM sales.notes ORDER BY id", [(1, "C:\\new"), (2, "it's")]),
        ("SELECT id FROM sales.notes WHERE s = 'C:\\new'", [(1,)]),
        # The application escaped the input \' OR 1=1 -- the SQL way.
        ("SELECT id FROM sales.notes WHERE s = '\\'' OR 1=1 --'", []),
        ("SELECT \"id\" FROM sales.notes WHERE \"s\" = 'it''s'", [(2,)]),
    ]
    for statement, rows in cases:
        got = [tuple(row) for row in cursor.execute(statement).fetchall()]
        check(got == rows, "%s: %r" % (statement, got))
    # No form the server reads the same: the generated text's error.
    try:
        cursor.execute("SELECT {fn UCASE(s)} FROM sales.notes")
        raise AssertionError("an ODBC escape was answered")
    except pyodbc.Error as error:
        check("cannot recognize input" in error.args[1], "an ODBC escape: %r" % (error.args,))
    connection.close()
    print("fallback: ok")


if __name__ == "__main__":
    {"statements": statements, "pkfk": pkfk, "refused": refused, "fallback": fallback}[sys.argv[1]](sys.argv[2])
