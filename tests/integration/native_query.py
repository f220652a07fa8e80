#!/usr/bin/python3
"""pyodbc through unixODBC and the real driver against the test server (DSN GravlinDSN, see
native_query.sh): statements in native-query mode, USE, and a server error with its SQLSTATE."""
import sys

import pyodbc

import fast_executemany


def check(condition, what):
    if not condition:
        raise AssertionError(what)


def main():
    connection = pyodbc.connect("DSN=GravlinDSN;UID=alice;PWD=wonderland", autocommit=True)
    cursor = connection.cursor()

    cursor.execute("USE default")
    check(cursor.rowcount == -1, "no row count after USE: %r" % (cursor.rowcount,))
    cursor.execute("CREATE TABLE native_query_py (id INT, name STRING)")
    cursor.execute("INSERT INTO native_query_py VALUES (7, NULL);")
    check(cursor.rowcount == -1, "no row count after INSERT: %r" % (cursor.rowcount,))

    cursor.execute("INSERT INTO native_query_py VALUES (8, 'élan');")
    rows = cursor.execute("SELECT id, name FROM native_query_py ORDER BY id").fetchall()
    check([tuple(row) for row in rows] == [(7, None), (8, "élan")], "the rows read back: %r" % (rows,))
    row = cursor.execute("SELECT 1.5, CAST(NULL AS INT), 'x'").fetchone()
    check(tuple(row) == (1.5, None, "x"), "a row of literals: %r" % (row,))
    check(cursor.execute("SELECT id FROM native_query_py WHERE id > 100").fetchall() == [], "an empty result")

    # pyodbc sizes its parameter arrays from SQLDescribeParam: text of any length goes through.
    cursor.fast_executemany = True
    cursor.executemany("INSERT INTO native_query_py VALUES (?, ?)", [(9, "a" * 300), (10, "b" * 5000)])
    cursor.fast_executemany = False
    rows = cursor.execute("SELECT id, length(name) FROM native_query_py WHERE id > 8 ORDER BY id").fetchall()
    check([tuple(row) for row in rows] == [(9, 300), (10, 5000)], "long text through fast_executemany: %r" % (rows,))
    fast_executemany.check_long_texts(cursor, "native_query_long", check)
    fast_executemany.check_exact_values(cursor, "native_query_exact", check)

    # A fast executemany the server refuses leaves pyodbc's bindings behind on freed buffers: the
    # next statement, which has no markers, must not read them.
    cursor.fast_executemany = True
    try:
        cursor.executemany("INSERT INTO native_query_missing VALUES (?, ?)", [(1, "a" * 300), (2, "b")])
        raise AssertionError("an INSERT into a missing table succeeded")
    except pyodbc.Error as error:
        check(error.args[0] == "42000" or error.args[0].startswith("42"), "the refused INSERT: %r" % (error.args,))
    cursor.fast_executemany = False
    check(cursor.execute("SELECT 1").fetchall()[0][0] == 1, "the statement after a refused fast executemany")
    # pyodbc (4.0.34) also leaves its array size, row size and bind offset set, the offset on a
    # stack frame long gone: a statement with markers on this cursor would read through it.
    cursor.close()
    cursor = connection.cursor()

    # Python floats of every magnitude as parameters: stored, found by a parameter and read back
    # as the same float.
    cursor.execute("CREATE TABLE native_query_num (k INT, d DOUBLE)")
    for exponent in range(-30, 31):
        value = float("1.5041323464075795e%d" % exponent)
        cursor.execute("INSERT INTO native_query_num VALUES (?, ?)", exponent, value)
        got = cursor.execute("SELECT d FROM native_query_num WHERE k = ?", exponent).fetchone()[0]
        check(got == value, "%r came back as %r" % (value, got))
        count = cursor.execute("SELECT COUNT(*) FROM native_query_num WHERE d = ?", value).fetchone()[0]
        check(count == 1, "%r found %r times by a parameter" % (value, count))

    try:
        cursor.execute("USE no_such_schema")
        raise AssertionError("USE of a missing schema succeeded")
    except pyodbc.Error as error:
        # As from Spark: its NoSuchDatabaseException is a syntax or access error.
        check(error.args[0] == "42000", "the SQLSTATE: %r" % (error.args,))
        check("SCHEMA_NOT_FOUND" in error.args[1], "the server's message: %r" % (error.args,))

    # The connection goes on after the server's error.
    cursor.execute("USE default")
    connection.close()
    print("pyodbc native query: ok")


if __name__ == "__main__":
    sys.exit(main())
