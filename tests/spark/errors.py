#!/usr/bin/python3
"""Spark's errors through pyodbc, in both modes, with ANSI mode on and off: division by zero,
overflow, invalid casts, a missing table and a syntax error each give their SQLSTATE and Spark's
own text (its error class), or with ANSI mode off the value Spark defines; the connection serves
the next statement after each. ANSI mode is set three ways: the release's default (releases.txt), a
SET statement, and the SSP_ connection key.
"""
import pyodbc

from spark_cases import MODES, SPARK, Failures, connect, error_of

# (name, statement, with ANSI mode on: (SQLSTATE, Spark's error class), with it off: the value).
CASES = [
    ("division by zero", "SELECT 1 / 0", ("22012", "DIVIDE_BY_ZERO"), None),
    ("remainder by zero", "SELECT 7 % 0", ("22012", "BY_ZERO"), None),
    ("integer overflow", "SELECT 2147483647 + 1", ("22003", "ARITHMETIC_OVERFLOW"), -2147483648),
    ("invalid cast", "SELECT CAST('abc' AS INT)", ("22018", "CAST_INVALID_INPUT"), None),
    ("cast overflow", "SELECT CAST(12345678901 AS INT)", ("22003", "CAST_OVERFLOW"), -539222987),
]

# Refused whatever ANSI mode says: (name, statement, {mode: (SQLSTATE, text)}). The default mode
# looks a table up before it sends the statement, and says so itself.
REFUSED = [
    ("missing table", "SELECT * FROM gravlin_missing",
     {0: ("42S02", "Table or view not found"), 1: ("42P01", "TABLE_OR_VIEW_NOT_FOUND")}),
    ("syntax error", "SELEC 1", {0: ("42601", "PARSE_SYNTAX_ERROR"), 1: ("42601", "PARSE_SYNTAX_ERROR")}),
]

failures = Failures()


def check_outcome(what, connection, statement, ansi, error, value):
    cursor = connection.cursor()
    rows = []
    outcome = error_of(lambda: rows.extend(cursor.execute(statement).fetchall()))
    if ansi:
        state, text = error
        if failures.check(outcome is not None, "%s: %s succeeded with %r" % (what, statement, rows)):
            failures.check(outcome[0] == state and text in outcome[1] and "\x00" not in outcome[1],
                           "%s: %s gave %s %r, not %s with %s" % (what, statement, outcome[0], outcome[1][:300], state, text))
    else:
        failures.check(outcome is None and rows and rows[0][0] == value,
                       "%s: %s gave %r %r, not %r" % (what, statement, outcome, rows, value))
    # The connection survives the error.
    alive = error_of(lambda: failures.check(cursor.execute("SELECT 41 + 1").fetchone()[0] == 42,
                                            "%s: the next statement's value" % what))
    failures.check(alive is None, "%s: the connection after %s: %r" % (what, statement, alive))


for native in MODES:
    # (how ANSI mode is set, the connection, whether it is on)
    ways = [("the release's default", connect(native), SPARK.ansi)]
    for on in (True, False):
        setting = "true" if on else "false"
        by_set = connect(native)
        by_set.cursor().execute("SET spark.sql.ansi.enabled=%s" % setting)
        ways.append(("SET %s" % setting, by_set, on))
        ways.append(("SSP_ %s" % setting, connect(native, "SSP_spark.sql.ansi.enabled=%s" % setting), on))
    for way, connection, on in ways:
        for name, statement, error, value in CASES:
            check_outcome("UseNativeQuery=%d, ANSI by %s: %s" % (native, way, name), connection, statement, on, error, value)
    connection = ways[0][1]
    for name, statement, by_mode in REFUSED:
        what = "UseNativeQuery=%d: %s" % (native, name)
        state, text = by_mode[native]
        outcome = error_of(lambda: connection.cursor().execute(statement).fetchall())
        failures.check(outcome is not None and outcome[0] == state and text in outcome[1] and "\x00" not in outcome[1],
                       "%s: %s gave %r, not %s with %s" % (what, statement, outcome, state, text))
        failures.check(connection.cursor().execute("SELECT 1").fetchone()[0] == 1, "%s: the next statement" % what)
    # A long message (Spark's come with a Java stack trace) reaches pyodbc whole up to where the
    # driver manager cuts it, never padded with what lies past it.
    outcome = error_of(lambda: connection.cursor().execute("SELEC 1"))
    failures.check(outcome is not None and len(outcome[1]) < 1000 and "\x00" not in outcome[1] and
                   outcome[1].endswith("(SQLExecDirectW)"),
                   "UseNativeQuery=%d: the long message reads %r" % (native, outcome and outcome[1][-200:]))
    for _, c, _ in ways:
        c.close()

failures.finish("errors")
