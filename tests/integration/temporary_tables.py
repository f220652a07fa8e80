"""An application's "#" tables end to end (run by default_mode_faults.sh): pyodbc with its defaults,
UseNativeQuery=0, against a test server that keeps Hive's session tables
(--temporary-tables accept). Rows of every kind go in and come back exactly; each connection has
its own "#t"; the listings show "#t" and never a backend name; DROP, a lost session and a
disconnect leave no table behind, and after a lost connection "#t" is gone and can be made again.

Usage: temporary_tables.py <test server>
"""
import datetime
import decimal
import re
import sys
import tempfile

from default_mode_faults import ROW_LEVEL_DML, Server, check, failures, outcome

CREATE = 'CREATE TABLE "#t" (i INT, v VARCHAR(40), b BOOLEAN, d DECIMAL(10,2), ts TIMESTAMP)'

ROWS = [
    (1, "tab\there", True, decimal.Decimal("12.50"), datetime.datetime(2024, 2, 29, 23, 59, 58)),
    (2, "line\nfeed", False, decimal.Decimal("-0.01"), datetime.datetime(1999, 12, 31, 0, 0, 0)),
    (3, None, None, None, None),
    (4, "it's a \\ backslash", True, decimal.Decimal("99999999.99"), datetime.datetime(2000, 1, 1, 12, 0, 0)),
    (5, "žluťoučký kůň 日本", False, decimal.Decimal("0.00"), datetime.datetime(1970, 1, 1, 0, 0, 1)),
]


def backend_names(server):
    """The backend names the driver created, in order."""
    created = re.compile(r"^CREATE TEMPORARY TABLE (`spark_catalog`\.)?`default`\.`(TMP_[0-9a-f]+)`")
    return [m.group(2) for m in map(created.match, (r[2] for r in server.statements("^CREATE TEMPORARY"))) if m]


def round_trip(server):
    first = server.connect()
    cursor = first.cursor()
    cursor.execute(CREATE)
    # Parameters, as an array too.
    cursor.execute('INSERT INTO "#t" VALUES (?, ?, ?, ?, ?)', ROWS[0])
    cursor.executemany('INSERT INTO "#t" VALUES (?, ?, ?, ?, ?)', ROWS[1:])
    got = [tuple(r) for r in cursor.execute('SELECT i, v, b, d, ts FROM "#t" ORDER BY i').fetchall()]
    check(got == ROWS, "the rows read back: %r" % (got,))

    # A join with a server table; UPDATE and DELETE give the server's answer.
    got = [tuple(r) for r in cursor.execute(
        'SELECT f_t.b, t.v FROM f_t JOIN "#t" t ON f_t.a = t.i WHERE t.i < 3 ORDER BY 1').fetchall()]
    check(got == [("x", "tab\there"), ("y", "line\nfeed")], "the join: %r" % (got,))
    state, count, _ = outcome(lambda: cursor.execute('UPDATE "#t" SET v = ? WHERE i = 3', "set").rowcount)
    check(state == "ok", "UPDATE: %s %r" % (state, count))
    state, count, _ = outcome(lambda: cursor.execute('DELETE FROM "#t" WHERE i = 5').rowcount)
    check(state == "ok", "DELETE: %s %r" % (state, count))
    got = [tuple(r) for r in cursor.execute('SELECT i, v FROM "#t" ORDER BY i').fetchall()]
    check(got == [(1, "tab\there"), (2, "line\nfeed"), (3, "set"), (4, "it's a \\ backslash")],
          "after UPDATE and DELETE: %r" % (got,))

    # A repeated CREATE is 42S01.
    state, message, _ = outcome(lambda: cursor.execute(CREATE))
    check(state == "42S01", "a second CREATE: %s %r" % (state, message))

    # A second connection has a "#t" of its own, which sees none of the first's rows.
    second = server.connect()
    other = second.cursor()
    state, message, _ = outcome(lambda: other.execute('SELECT i FROM "#t"').fetchall())
    check(state == "42S02", "the first's #t from the second connection: %s %r" % (state, message))
    other.execute(CREATE)
    other.execute('INSERT INTO "#t" (i) VALUES (7)')
    check([tuple(r) for r in other.execute('SELECT i FROM "#t"').fetchall()] == [(7,)], "the second's own #t")
    check(len(cursor.execute('SELECT i FROM "#t"').fetchall()) == 4, "the first's #t beside the second's")
    second.close()

    # DROP, then 42S02.
    cursor.execute('DROP TABLE "#t"')
    state, message, _ = outcome(lambda: cursor.execute('SELECT i FROM "#t"').fetchall())
    check(state == "42S02", "SELECT after DROP: %s %r" % (state, message))
    first.close()



def listed(server):
    """SQLTables shows "#t" in its schema and never a backend name, on both of its roads; SQLColumns
    answers for it by name and by pattern."""
    for extra in ("", ";GetTablesWithQuery=1"):
        connection = server.connect(extra)
        cursor = connection.cursor()
        cursor.execute(CREATE)
        names = [row.table_name for row in cursor.tables(schema="default")]
        check("#t" in names and not [n for n in names if n.lower().startswith("tmp_")],
              "SQLTables%s: %r" % (extra, names))
        everywhere = [(row.table_schem, row.table_name) for row in cursor.tables()]
        check(not [n for _, n in everywhere if n.lower().startswith("tmp_")],
              "SQLTables%s everywhere: %r" % (extra, everywhere))
        temporaries = [row.table_name for row in cursor.tables(schema="#temp")]
        check(not [n for n in temporaries if n.lower().startswith("tmp_") or n == "#t"],
              "SQLTables%s in #temp: %r" % (extra, temporaries))
        for pattern in (None, "%"):
            columns = [row.column_name for row in cursor.columns(table="#t", column=pattern)]
            check(columns == ["i", "v", "b", "d", "ts"], "SQLColumns%s %r: %r" % (extra, pattern, columns))
        # Another table's columns hold none of "#t"'s; every table's hold them under "#t" only.
        columns = [(row.table_name, row.column_name) for row in cursor.columns(table="f_t")]
        check(columns == [("f_t", "a"), ("f_t", "b")], "SQLColumns%s of f_t: %r" % (extra, columns))
        tables = {row.table_name for row in cursor.columns(schema="default", table="%")}
        check("#t" in tables and "f_t" in tables and not [n for n in tables if n.lower().startswith("tmp_")],
              "SQLColumns%s of every table: %r" % (extra, sorted(tables)))
        connection.close()


def gone_with_the_session(server):
    """A connection's "#t" goes with it: the next connection finds none and can make its own."""
    connection = server.connect()
    connection.cursor().execute(CREATE)
    connection.cursor().execute('INSERT INTO "#t" (i) VALUES (1)')
    connection.close()
    again = server.connect()
    cursor = again.cursor()
    state, message, _ = outcome(lambda: cursor.execute('SELECT i FROM "#t"').fetchall())
    check(state == "42S02", "#t after its connection closed: %s %r" % (state, message))
    cursor.execute(CREATE)
    check(cursor.execute('SELECT i FROM "#t"').fetchall() == [], "a new #t starts empty")
    again.close()


def sent(server):
    """What the server received, once it has stopped: one CREATE per connection that made "#t",
    each under a backend name of its own, no text naming a "#" table, and every session closed."""
    names = backend_names(server)
    check(len(names) == 6 and len(set(names)) == 6, "the backend names: %r" % (names,))
    check(not server.statements("#"), "sent naming a # table: %r" % (server.statements("#"),))
    calls = [r[0] for r in server.requests]
    check(calls.count("OpenSession") == calls.count("CloseSession"),
          "sessions opened and closed: %d, %d" % (calls.count("OpenSession"), calls.count("CloseSession")))


def lost_session(program, folder):
    """The connection lost after CREATE: the driver reconnects to a new session, which has no backend
    table, so the next statement on "#t" gives 42S02 and "#t" can be made again. On the GetColumns
    road the lost call is the columns request; on the DESC road (GetColumnsWithQuery=1) the DESC."""
    for extra, lost in (("", "GetColumns"), (";GetColumnsWithQuery=1", "ExecuteStatement")):
        with Server(program, folder, *ROW_LEVEL_DML, "--temporary-tables", "accept",
                    "--drop-after-text", lost + ":CREATE TEMPORARY TABLE") as server:
            connection = server.connect(extra)
            cursor = connection.cursor()
            cursor.execute(CREATE)
            state, message, _ = outcome(lambda: cursor.execute('SELECT i FROM "#t"').fetchall())
            check(state == "42S02", "%s: #t after the lost connection: %s %r" % (lost, state, message))
            state, message, _ = outcome(lambda: cursor.execute(CREATE))
            check(state == "ok", "%s: #t made again: %s %r" % (lost, state, message))
            cursor.execute('INSERT INTO "#t" (i, v) VALUES (1, \'again\')')
            got = [tuple(r) for r in cursor.execute('SELECT i, v FROM "#t"').fetchall()]
            check(got == [(1, "again")], "%s: the new #t: %r" % (lost, got))
            connection.close()
            server.stop()
            calls = [r[0] for r in server.requests]
            check(calls.count("OpenSession") == 2, "%s: sessions opened: %d" % (lost, calls.count("OpenSession")))
            check(len(backend_names(server)) == 2, "%s: the CREATEs sent: %r" % (lost, backend_names(server)))


def refused(program, folder):
    """A server that refuses the DDL, as Spark from 2.0: the refusal reaches the application, saying
    which table it is, why and what to do instead."""
    with Server(program, folder, *ROW_LEVEL_DML, "--temporary-tables", "refuse") as server:
        connection = server.connect()
        cursor = connection.cursor()
        state, message, _ = outcome(lambda: cursor.execute(CREATE))
        expected = ("CREATE TEMPORARY TABLE is not supported yet",
                    "The server refused the temporary table #t", "Spark refuses from 2.0 on",
                    "CREATE TEMPORARY VIEW")
        check(state == "42000" and all(text in str(message) for text in expected),
              "CREATE against a refusing server: %s %r" % (state, message))
        state, message, _ = outcome(lambda: cursor.execute('SELECT i FROM "#t"').fetchall())
        check(state == "42S02", "the refused table read: %s %r" % (state, message))
        names = [row.table_name for row in cursor.tables(schema="default")]
        check("#t" not in names, "SQLTables after the refusal: %r" % (names,))
        connection.close()


# Layouts of "#r" made again under the same name: (first CREATE, second CREATE, the values the
# INSERT's column list (a, b) gives, the row SELECT a, b, c reads back, SQLColumns' names and kinds).
REMADE = [
    ("same", "(a INT, b INT)", "(a INT, b INT)", (1, 2), "a, b", (1, 2), [("a", "int"), ("b", "int")]),
    ("other order", "(a INT, b INT)", "(b INT, a INT)", (1, 2), "a, b", (1, 2), [("b", "int"), ("a", "int")]),
    ("other count", "(a INT, b INT)", "(c INT, a INT, b INT)", (1, 2), "a, b, c", (1, 2, None),
     [("c", "int"), ("a", "int"), ("b", "int")]),
    ("other types", "(a INT, b INT)", "(b INT, a VARCHAR(10))", ("x", 2), "a, b", ("x", 2),
     [("b", "int"), ("a", "text")]),
]
TEXT_TYPES = (1, 12, -1, -8, -9, -10)


def remade(program, folder):
    """ "#r" dropped and made again at once, with another layout or the same, each with markers
    and without, read before the DROP or not: the INSERT's column list puts each value in its
    column, and SQLColumns lists the new layout."""
    with Server(program, folder, *ROW_LEVEL_DML, "--temporary-tables", "accept") as server:
        for name, first, second, values, read, row, columns in REMADE:
            for markers in (False, True):
                for read_between in (False, True):
                    what = "#r remade, %s, markers %s, read between %s" % (name, markers, read_between)
                    connection = server.connect()
                    cursor = connection.cursor()

                    def insert(pair):
                        if markers:
                            cursor.execute('INSERT INTO "#r" (a, b) VALUES (?, ?)', *pair)
                        else:
                            cursor.execute('INSERT INTO "#r" (a, b) VALUES (%s)' % ", ".join(
                                ("'%s'" % v) if isinstance(v, str) else str(v) for v in pair))

                    cursor.execute('CREATE TABLE "#r" ' + first)
                    insert((10, 20))
                    if read_between:
                        got = [tuple(r) for r in cursor.execute('SELECT a, b FROM "#r"').fetchall()]
                        check(got == [(10, 20)], "%s: the first table: %r" % (what, got))
                    cursor.execute('DROP TABLE "#r"')
                    cursor.execute('CREATE TABLE "#r" ' + second)
                    state, message, _ = outcome(lambda: insert(values))
                    check(state == "ok", "%s: INSERT: %s %s" % (what, state, message))
                    state, got, _ = outcome(
                        lambda: [tuple(r) for r in cursor.execute('SELECT %s FROM "#r"' % read).fetchall()])
                    check(state == "ok" and got == [row], "%s: rows %s %r" % (what, state, got))
                    listed = [(r.column_name, "text" if r.data_type in TEXT_TYPES else "int")
                              for r in cursor.columns(table="#r")]
                    check(listed == columns, "%s: SQLColumns %r" % (what, listed))
                    connection.close()


def refused_drop(program, folder):
    """A server that refuses the DROP of the backend table: the application gets the server's
    error, and "#t" is still there, with its rows, for every statement after it."""
    with Server(program, folder, *ROW_LEVEL_DML, "--temporary-tables", "accept",
                "--fail-text", "ExecuteStatement:DROP TABLE:42000:the drop is refused") as server:
        connection = server.connect()
        cursor = connection.cursor()
        cursor.execute(CREATE)
        cursor.execute('INSERT INTO "#t" (i) VALUES (1)')
        for drop in ('DROP TABLE "#t"', 'DROP TABLE IF EXISTS "#t"'):
            state, message, _ = outcome(lambda: cursor.execute(drop))
            check(state == "42000" and "the drop is refused" in str(message), "%s: %s %r" % (drop, state, message))
            state, got, _ = outcome(lambda: [tuple(r) for r in cursor.execute('SELECT i FROM "#t"').fetchall()])
            check(state == "ok" and got == [(1,)], "%s refused: the rows of #t: %s %r" % (drop, state, got))
            state, message, _ = outcome(lambda: cursor.execute(CREATE))
            check(state == "42S01", "%s refused: CREATE again: %s %r" % (drop, state, message))
            names = [row.table_name for row in cursor.tables(schema="default")]
            check("#t" in names, "%s refused: SQLTables %r" % (drop, names))
        connection.close()


def main():
    program = sys.argv[1]
    with tempfile.TemporaryDirectory(prefix="gravlin-temporary-") as folder:
        with Server(program, folder, *ROW_LEVEL_DML, "--temporary-tables", "accept") as server:
            for part in (round_trip, listed, gone_with_the_session, None):
                before = len(failures)
                if part is None:
                    server.stop()
                    part = sent
                part(server)
                print("%s: %s" % (part.__name__, "ok" if before == len(failures) else "FAILED"))
        for part in (lost_session, refused, remade, refused_drop):
            before = len(failures)
            part(program, folder)
            print("%s: %s" % (part.__name__, "ok" if before == len(failures) else "FAILED"))
    print("%d failures" % len(failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
