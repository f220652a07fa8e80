"""The system-environment table end to end (run by default_mode_faults.sh): pyodbc with its
defaults, UseNativeQuery=0. The driver's SQL engine runs the queries itself over the server's
settings (filled with SET, multibyte values among them) and the driver's own two rows; the values
come back exactly. Each table the engine reads is one "set -v" when the statement is prepared and,
for a prepared statement, one more at each execution, which reads the settings afresh; a direct
execution reads them once. The server's request log counts them.

Usage: system_environment.py <test server>
"""
import sys
import tempfile

from default_mode_faults import Server, check, failures, outcome

TABLE = "SPARK.spark_system.spark_system"
MINE = " WHERE envkey LIKE 'talvo.%'"
SETTINGS = [("talvo.a", "1"), ("talvo.b", "zwei"), ("talvo.c", "日本語"), ("talvo.d", "1"),
            ("talvo.e", "žluťoučký")]
# Values past the columns' declared 255 bytes, sharing their first 300.
LONG = [("long.a", "x" * 300 + "y" * 300), ("long.b", "x" * 300 + "z" * 10)]

# (name, text, rows, ordered, tables read). Unordered rows are compared sorted.
QUERIES = [
    ("SELECT *", "SELECT * FROM %s%s ORDER BY envkey" % (TABLE, MINE), SETTINGS, True, 1),
    ("WHERE", "SELECT envvalue FROM %s WHERE envkey = 'talvo.e'" % TABLE, [("žluťoučký",)], False, 1),
    ("LIKE", "SELECT envkey FROM %s WHERE envvalue LIKE '%%ou%%' OR envkey LIKE 'sys.env.server.%%'" % TABLE,
     [("sys.env.server.version",), ("talvo.e",)], False, 1),
    ("ORDER BY", "SELECT envvalue, envkey FROM %s%s ORDER BY envvalue DESC, envkey" % (TABLE, MINE),
     [("日本語", "talvo.c"), ("žluťoučký", "talvo.e"), ("zwei", "talvo.b"), ("1", "talvo.a"), ("1", "talvo.d")],
     True, 1),
    ("TOP", "SELECT TOP 2 envkey FROM %s%s ORDER BY envkey DESC" % (TABLE, MINE),
     [("talvo.e",), ("talvo.d",)], True, 1),
    ("DISTINCT", "SELECT DISTINCT envvalue FROM %s%s" % (TABLE, MINE),
     [("1",), ("zwei",), ("žluťoučký",), ("日本語",)], False, 1),
    ("MIN and MAX", "SELECT MIN(envkey), MAX(envkey), MIN(envvalue), MAX(envvalue) FROM %s%s" % (TABLE, MINE),
     [("talvo.a", "talvo.e", "1", "日本語")], False, 1),
    ("COUNT", "SELECT COUNT(*), COUNT(DISTINCT envvalue) FROM %s%s" % (TABLE, MINE), [(5, 4)], False, 1),
    ("GROUP BY", "SELECT envvalue, COUNT(*), MIN(envkey) FROM %s%s GROUP BY envvalue" % (TABLE, MINE),
     [("1", 2, "talvo.a"), ("zwei", 1, "talvo.b"), ("žluťoučký", 1, "talvo.e"), ("日本語", 1, "talvo.c")], False, 1),
    ("a self-join", "SELECT a.envkey, b.envkey FROM %s a JOIN %s b ON a.envvalue = b.envvalue"
     " WHERE a.envkey LIKE 'talvo.%%' AND a.envkey < b.envkey" % (TABLE, TABLE), [("talvo.a", "talvo.d")], False, 2),
    ("a subquery", "SELECT envkey FROM %s WHERE envvalue = (SELECT envvalue FROM %s WHERE envkey = 'talvo.c')"
     % (TABLE, TABLE), [("talvo.c",)], False, 2),
    ("long values", "SELECT envkey, envvalue FROM %s WHERE envkey LIKE 'long.%%'" % TABLE, LONG, False, 1),
    ("MAX of long values", "SELECT MAX(envvalue) FROM %s WHERE envkey LIKE 'long.%%'" % TABLE, [(LONG[1][1],)],
     False, 1),
]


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
        for name, text, rows, ordered, tables in QUERIES:
            state, got, _ = outcome(lambda: [tuple(r) for r in connection.cursor().execute(text).fetchall()])
            if state == "ok" and not ordered:
                got.sort(key=repr)
                rows = sorted(rows, key=repr)
            check(state == "ok" and got == rows, "%s%s: %s %r" % (name, extra, state, got))
            expected_reads += tables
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
        for part, extra in ((queries, ""), (queries, ";UseUnicodeSqlCharacterTypes=1"), (prepared, "")):
            before = len(failures)
            part(program, folder, extra)
            print("%s%s: %s" % (part.__name__, extra, "ok" if before == len(failures) else "FAILED"))
    print("%d failures" % len(failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
