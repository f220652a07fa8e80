#!/usr/bin/python3
"""The server restarted under an open connection (run by default_mode_faults.sh): pyodbc in both
modes against a test server stopped and started again on its port. The query that finds the new
session succeeds with SQL_SUCCESS_WITH_INFO: 01000 warnings say that the session is new, which
settings made with SET were set again and which temporary view went with the old session; the
settings are in force in the new session, the view is gone, and later statements get no warning.

Usage: session_restart.py <test server>
"""
import sys
import tempfile

import pyodbc

from default_mode_faults import Server, check, failures, outcome


def messages_of(cursor):
    return " | ".join("%s %s" % m for m in cursor.messages)


def restarted(program, folder, mode):
    with Server(program, folder) as first:
        connection = pyodbc.connect(first.text().replace("UseNativeQuery=0", "UseNativeQuery=" + mode))
        cursor = connection.cursor()
        cursor.execute("SET spark.sql.ansi.enabled=true")
        cursor.execute("SET spark.sql.shuffle.partitions = 7")
        cursor.execute("CREATE TEMPORARY VIEW restart_v AS SELECT 1 AS a")
        # The default mode's reading of temporary views is not this test's.
        if "1" == mode:
            rows = [tuple(r) for r in cursor.execute("SELECT a FROM restart_v").fetchall()]
            check(rows == [(1,)], "mode %s: the view before: %r" % (mode, rows))
        port = first.port
    with Server(program, folder, port=port):
        # A query, which the driver may send again over a new connection: a statement that can
        # change data, lost with its connection, is not.
        rows = [tuple(r) for r in cursor.execute("SELECT 1 AS one").fetchall()]
        told = messages_of(cursor)
        check(rows == [(1,)], "mode %s: the query that found the new session: %r" % (mode, rows))
        rows = [tuple(r) for r in cursor.execute("SET spark.sql.ansi.enabled").fetchall()]
        check(rows == [("spark.sql.ansi.enabled", "true")], "mode %s: the setting in the new session: %r" % (mode, rows))
        for text in ("[01000]", "a new session was opened",
                     "given again the settings the application made with SET: spark.sql.ansi.enabled, "
                     "spark.sql.shuffle.partitions", "Gone with the old session: temporary view restart_v"):
            check(text in told, "mode %s: the warnings do not say %r: %r" % (mode, text, told))
        rows = [tuple(r) for r in cursor.execute("SET spark.sql.shuffle.partitions").fetchall()]
        check(rows == [("spark.sql.shuffle.partitions", "7")], "mode %s: the second setting: %r" % (mode, rows))
        check(messages_of(cursor) == "", "mode %s: told again: %r" % (mode, messages_of(cursor)))
        if "1" == mode:
            state, message, _ = outcome(lambda: cursor.execute("SELECT a FROM restart_v").fetchall())
            check(state != "ok", "mode %s: the view outlived its session: %r" % (mode, message))
        connection.close()


def main():
    program = sys.argv[1]
    folder = tempfile.mkdtemp(prefix="gravlin-session-restart-")
    for mode in ("0", "1"):
        restarted(program, folder, mode)
    if failures:
        print("%d failures" % len(failures))
        sys.exit(1)
    print("session restart: ok")


if __name__ == "__main__":
    main()
