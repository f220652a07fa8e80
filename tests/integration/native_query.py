#!/usr/bin/python3
"""pyodbc through unixODBC and the real driver against the test server (DSN GravlinDSN, see
native_query.sh): statements in native-query mode, USE, and a server error with its SQLSTATE."""
import sys

import pyodbc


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

    try:
        cursor.execute("USE no_such_schema")
        raise AssertionError("USE of a missing schema succeeded")
    except pyodbc.Error as error:
        check(error.args[0] == "42704", "the server's SQLSTATE: %r" % (error.args,))
        check("SCHEMA_NOT_FOUND" in error.args[1], "the server's message: %r" % (error.args,))

    # The connection goes on after the server's error.
    cursor.execute("USE default")
    connection.close()
    print("pyodbc native query: ok")


if __name__ == "__main__":
    sys.exit(main())
