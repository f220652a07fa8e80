"""The system-environment table end to end (run by default_mode_faults.sh): pyodbc with its
defaults, UseNativeQuery=0. The driver's SQL engine runs the queries itself over the server's
settings (filled with SET, multibyte values among them) and the driver's own two rows; the values
come back exactly. Each table the engine reads is one "set -v" when the statement is prepared and,
for a prepared statement, one more at each execution, which reads the settings afresh; a direct
execution reads them once. The server's request log counts them. Each query runs directly, with
its parameters written into the text, and prepared with its parameters, executed twice.

Usage: system_environment.py <test server>
"""
import sys
import tempfile

from default_mode_faults import Server, check, failures, outcome

TABLE = "SPARK.spark_system.spark_system"
MINE = " WHERE envkey LIKE ?"
SETTINGS = [("talvo.a", "1"), ("talvo.b", "zwei"), ("talvo.c", "日本語"), ("talvo.d", "1"),
            ("talvo.e", "žluťoučký")]
# Values past the columns' declared 255 bytes, sharing their first 300.
LONG = [("long.a", "x" * 300 + "y" * 300), ("long.b", "x" * 300 + "z" * 10)]

# (name, text, parameters, rows, ordered, tables read). Unordered rows are compared sorted.
QUERIES = [
    ("SELECT *", "SELECT * FROM %s%s ORDER BY envkey" % (TABLE, MINE), ("talvo.%",), SETTINGS, True, 1),
    ("WHERE", "SELECT envvalue FROM %s WHERE envkey = ?" % TABLE, ("talvo.e",), [("žluťoučký",)], False, 1),
    ("LIKE", "SELECT envkey FROM %s WHERE envvalue LIKE ? OR envkey LIKE ?" % TABLE, ("%ou%", "sys.env.server.%"),
     [("sys.env.server.version",), ("talvo.e",)], False, 1),
    ("ORDER BY", "SELECT envvalue, envkey FROM %s%s ORDER BY envvalue DESC, envkey" % (TABLE, MINE), ("talvo.%",),
     [("日本語", "talvo.c"), ("žluťoučký", "talvo.e"), ("zwei", "talvo.b"), ("1", "talvo.a"), ("1", "talvo.d")],
     True, 1),
    ("TOP", "SELECT TOP 2 envkey FROM %s%s ORDER BY envkey DESC" % (TABLE, MINE), ("talvo.%",),
     [("talvo.e",), ("talvo.d",)], True, 1),
    ("DISTINCT", "SELECT DISTINCT envvalue FROM %s%s" % (TABLE, MINE), ("talvo.%",),
     [("1",), ("zwei",), ("žluťoučký",), ("日本語",)], False, 1),
    ("MIN and MAX", "SELECT MIN(envkey), MAX(envkey), MIN(envvalue), MAX(envvalue) FROM %s%s" % (TABLE, MINE),
     ("talvo.%",), [("talvo.a", "talvo.e", "1", "日本語")], False, 1),
    ("COUNT", "SELECT COUNT(*), COUNT(DISTINCT envvalue) FROM %s%s" % (TABLE, MINE), ("talvo.%",), [(5, 4)], False, 1),
    ("GROUP BY", "SELECT envvalue, COUNT(*), MIN(envkey) FROM %s%s GROUP BY envvalue" % (TABLE, MINE), ("talvo.%",),
     [("1", 2, "talvo.a"), ("zwei", 1, "talvo.b"), ("žluťoučký", 1, "talvo.e"), ("日本語", 1, "talvo.c")], False, 1),
    ("a self-join", "SELECT a.envkey, b.envkey FROM %s a JOIN %s b ON a.envvalue = b.envvalue"
     " WHERE a.envkey LIKE ? AND a.envkey < b.envkey" % (TABLE, TABLE), ("talvo.%",), [("talvo.a", "talvo.d")],
     False, 2),
    ("a subquery", "SELECT envkey FROM %s WHERE envvalue = (SELECT envvalue FROM %s WHERE envkey = ?)"
     % (TABLE, TABLE), ("talvo.c",), [("talvo.c",)], False, 2),
    ("long values", "SELECT envkey, envvalue FROM %s WHERE envkey LIKE ?" % TABLE, ("long.%",), LONG, False, 1),
    ("MAX of long values", "SELECT MAX(envvalue) FROM %s WHERE envkey LIKE ?" % TABLE, ("long.%",), [(LONG[1][1],)],
     False, 1),
]


def inline(text, parameters):
    """The text with each marker replaced by its parameter as a character literal."""
    pieces = text.split("?")
    assert len(pieces) == len(parameters) + 1, text
    written = pieces[0]
    for value, piece in zip(parameters, pieces[1:]):
        written += "'%s'" % value.replace("'", "''") + piece
    return written


def same_rows(state, got, rows, ordered):
    """Whether a successful outcome gave the rows, sorted first when the query has no order."""
    if state != "ok":
        return False
    return got == rows if ordered else sorted(got, key=repr) == sorted(rows, key=repr)


def settings_count(server, before):
    """The "set -v" statements the server ran after the first `before` requests."""
    return sum(1 for r in server.requests[before:] if r[0] == "ExecuteStatement" and r[2] == "set -v")


def fill(connection):
    cursor = connection.cursor()
    for key, value in SETTINGS + LONG:
        cursor.execute("SET %s=%s" % (key, value))


def queries(program, folder, extra):
    """Each query, executed directly: exact rows, and one "set -v" for each table it reads."""
    expected_reads = 0
    with Server(program, folder) as server:
        connection = server.connect(extra)
        fill(connection)
        for name, text, parameters, rows, ordered, tables in QUERIES:
            direct = inline(text, parameters)
            state, got, _ = outcome(lambda: [tuple(r) for r in connection.cursor().execute(direct).fetchall()])
            check(same_rows(state, got, rows, ordered), "%s%s: %s %r" % (name, extra, state, got))
            expected_reads += tables
        connection.close()
        server.stop()
        reads = settings_count(server, 0)
        check(reads == expected_reads, "the settings read %d times, not %d" % (reads, expected_reads))


def prepared_queries(program, folder, extra):
    """Each query prepared with its parameters and executed twice on one cursor: the same exact
    rows both times, and for each table it reads one "set -v" at prepare and one per execution."""
    expected_reads = 0
    with Server(program, folder) as server:
        connection = server.connect(extra)
        fill(connection)
        for name, text, parameters, rows, ordered, tables in QUERIES:
            cursor = connection.cursor()
            for execution in (1, 2):
                state, got, _ = outcome(lambda: [tuple(r) for r in cursor.execute(text, *parameters).fetchall()])
                check(same_rows(state, got, rows, ordered),
                      "%s%s, execution %d: %s %r" % (name, extra, execution, state, got))
            cursor.close()
            expected_reads += 3 * tables
        connection.close()
        server.stop()
        reads = settings_count(server, 0)
        check(reads == expected_reads, "the settings read %d times, not %d" % (reads, expected_reads))


def prepared(program, folder, extra):
    """A prepared statement executed twice on one cursor: the second execution reads the settings
    again and sees a value changed in between; one "set -v" at prepare and one per execution."""
    with Server(program, folder) as server:
        connection = server.connect(extra)
        fill(connection)
        cursor = connection.cursor()
        text = "SELECT envkey, envvalue FROM %s WHERE envkey LIKE ? ORDER BY envkey" % TABLE
        first = [tuple(r) for r in cursor.execute(text, "talvo.%").fetchall()]
        check(first == SETTINGS, "the first execution: %r" % (first,))
        connection.cursor().execute("SET talvo.b=drei")
        second = [tuple(r) for r in cursor.execute(text, "talvo.%").fetchall()]
        changed = [(k, "drei" if k == "talvo.b" else v) for k, v in SETTINGS]
        check(second == changed, "the second execution: %r" % (second,))
        connection.close()
        server.stop()
        reads = settings_count(server, 0)
        check(reads == 3, "the settings read %d times, not 3" % reads)


def main():
    program = sys.argv[1]
    with tempfile.TemporaryDirectory(prefix="gravlin-sysenv-") as folder:
        # Text columns as the narrow and as the wide SQL types.
        for part, extra in ((queries, ""), (queries, ";UseUnicodeSqlCharacterTypes=1"), (prepared_queries, ""),
                            (prepared, "")):
            before = len(failures)
            part(program, folder, extra)
            print("%s%s: %s" % (part.__name__, extra, "ok" if before == len(failures) else "FAILED"))
    print("%d failures" % len(failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
