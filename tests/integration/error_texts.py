#!/usr/bin/python3
"""The texts of errors an application reads (run by default_mode_faults.sh), through the driver
manager with ctypes, which lets a statement run with markers left unbound: a marker without a
bound value is named by its number, in both modes, and DROP TABLE IF EXISTS of a "#" table works
in the default mode whether or not the table exists, against a server that keeps Hive's session
tables.

Usage: error_texts.py <test server>
"""
import ctypes
import sys
import tempfile

from default_mode_faults import SPARK_PROTOCOL, Server, VP, check, failures, odbc

SQL_PARAM_INPUT, SQL_C_SLONG, SQL_INTEGER = 1, -16, 4
UNBOUND = ("has no value bound; bind one to every parameter marker (SQLBindParameter) before the"
           " statement runs")
MARKERS = "SELECT a FROM f_t WHERE a = ? AND a < ? AND a > ?"

# (name, mode, steps): each step is (statement, the markers bound, the SQLSTATE or "ok", a text
# the message holds). The steps of a case run in order on one connection.
CASES = [
    ('DROP TABLE IF EXISTS of a "#" table', 0, [
        ('CREATE TABLE "#t" (a INT)', [], "ok", ""),
        ('DROP TABLE IF EXISTS "#t"', [], "ok", ""),
        ('SELECT a FROM "#t"', [], "42S02", "#t"),
        ('DROP TABLE IF EXISTS "#t"', [], "ok", ""),
        ('CREATE TABLE "#t" (a INT)', [], "ok", ""),
        ('drop table if exists "default"."#T"', [], "ok", ""),
        ('SELECT a FROM "#t"', [], "42S02", "#t"),
        ('drop table if exists "default"."#T"', [], "ok", ""),
        # Without IF EXISTS a missing table is still an error.
        ('DROP TABLE "#t"', [], "42S02", "#t"),
    ]),
] + [
    ("unbound markers, UseNativeQuery=%d" % mode, mode, [
        (MARKERS, [], "07002", "Parameter 1 " + UNBOUND),
        (MARKERS, [1], "07002", "Parameter 2 " + UNBOUND),
        (MARKERS, [1, 3], "07002", "Parameter 2 " + UNBOUND),
        (MARKERS, [2, 3], "07002", "Parameter 1 " + UNBOUND),
        (MARKERS, [1, 2], "07002", "Parameter 3 " + UNBOUND),
        (MARKERS, [1, 2, 3], "ok", ""),
    ]) for mode in (0, 1)
]


def run(connection, statement, bound):
    """(SQLSTATE or "ok", the first record's message) of statement on a new handle, with the
    markers in bound given the value 2."""
    stmt = VP()
    odbc.SQLAllocHandle(3, connection, ctypes.byref(stmt))
    value = ctypes.c_int(2)
    for number in bound:
        odbc.SQLBindParameter(stmt, number, SQL_PARAM_INPUT, SQL_C_SLONG, SQL_INTEGER, 0, 0,
                              ctypes.cast(ctypes.byref(value), VP), 0, None)
    rc = odbc.SQLExecDirect(stmt, statement.encode(), -3)
    state, message = ctypes.create_string_buffer(6), ctypes.create_string_buffer(1024)
    native, length = ctypes.c_int(), ctypes.c_short()
    found = odbc.SQLGetDiagRec(3, stmt, 1, state, ctypes.byref(native), message, 1024, ctypes.byref(length))
    odbc.SQLFreeHandle(3, stmt)
    text = message.value.decode("utf-8", "replace") if found in (0, 1) else ""
    return ("ok" if rc in (0, 1) else state.value.decode()), text


def main():
    program = sys.argv[1]
    with tempfile.TemporaryDirectory(prefix="gravlin-error-texts-") as folder:
        with Server(program, folder, *SPARK_PROTOCOL, "--temporary-tables", "accept") as server:
            for name, mode, steps in CASES:
                env, dbc = VP(), VP()
                odbc.SQLAllocHandle(1, None, ctypes.byref(env))
                odbc.SQLSetEnvAttr(env, 200, VP(3), 0)
                odbc.SQLAllocHandle(2, env, ctypes.byref(dbc))
                text = server.text().replace("UseNativeQuery=0", "UseNativeQuery=%d" % mode)
                if odbc.SQLDriverConnect(dbc, None, text.encode(), -3, None, 0, None, 0) not in (0, 1):
                    raise RuntimeError("%s: no connection" % name)
                for statement, bound, state, fragment in steps:
                    got, message = run(dbc, statement, bound)
                    check(got == state and fragment in message,
                          "%s: %s with %r bound: %s %r where %s %r was due"
                          % (name, statement, bound, got, message, state, fragment))
                odbc.SQLDisconnect(dbc)
                odbc.SQLFreeHandle(2, dbc)
                odbc.SQLFreeHandle(1, env)
    for failure in failures:
        print("FAIL " + failure)
    print("%d failures" % len(failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
