"""The system-environment table end to end (run by default_mode_faults.sh): pyodbc with its
defaults, UseNativeQuery=0. The driver's SQL engine runs the queries itself over the server's
settings (filled with SET, multibyte values among them) and the driver's own two rows; the values
come back exactly. Each table the engine reads is one "set -v" when the statement is prepared and,
for a prepared statement, one more at each execution, which reads the settings afresh; a direct
execution reads them once. The server's request log counts them. Each query runs directly, with
its parameters written into the text, and prepared with its parameters, executed twice. Hostile
statements over the table are refused with their states and never sent. Scalar functions over the
table count characters; and in a process of its own under MemoryManagerMemoryLimit=4 the queries
give the same rows again, ORDER BY, GROUP BY, DISTINCT and a self-join over 2 MB of settings
spill to swap files, and catalog calls and a "#" table beside a spilled sort held open get their
memory.

Usage: system_environment.py <test server>
"""
import ctypes
import os
import subprocess
import sys
import tempfile
import threading
import time

from default_mode_faults import SPARK_PROTOCOL, INIT_SQL, SLACK, Server, check, close_statement, failures, odbc, open_statement, \
    outcome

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
    # A short setting repeated past 4,096 characters keeps its whole length.
    ("REPEAT past 4,096", "SELECT envkey, LENGTH(REPEAT(envkey, 700)) FROM %s WHERE envkey = ?" % TABLE, ("talvo.a",),
     [("talvo.a", 4900)], False, 1),
    # Correlated subqueries, which read their table again for each outer row, from its first row:
    # the keys with value 1 are talvo.a and talvo.d, every other value has one key.
    ("a correlated subquery", "SELECT x.envkey, (SELECT COUNT(*) FROM %s y WHERE y.envkey LIKE 'talvo.%%' AND"
     " y.envvalue = x.envvalue) FROM %s x WHERE x.envkey LIKE ?" % (TABLE, TABLE), ("talvo.%",),
     [(k, 2 if v == "1" else 1) for k, v in SETTINGS], False, 2),
    ("a correlated EXISTS", "SELECT x.envkey FROM %s x WHERE x.envkey LIKE ? AND EXISTS (SELECT 1 FROM %s y WHERE"
     " y.envkey LIKE 'talvo.%%' AND y.envvalue = x.envvalue AND y.envkey <> x.envkey)" % (TABLE, TABLE),
     ("talvo.%",), [("talvo.a",), ("talvo.d",)], False, 2),
    # Correlated subqueries over the server's table f_t (a = 1, 2, 3; b = 'x', 'y', 'z'), which the
    # engine reads again for each outer row from its first row.
    ("a correlated subquery over a server table", "SELECT x.envkey, (SELECT COUNT(*) FROM f_t t WHERE"
     " t.a <= LENGTH(x.envvalue)) FROM %s x WHERE x.envkey LIKE ?" % TABLE, ("talvo.%",),
     [(k, min(3, len(v))) for k, v in SETTINGS], False, 1),
    ("a correlated EXISTS over a server table", "SELECT x.envkey FROM %s x WHERE x.envkey LIKE ? AND EXISTS"
     " (SELECT 1 FROM f_t t WHERE t.a = LENGTH(x.envvalue) AND t.b <> 'y')" % TABLE, ("talvo.%",),
     [("talvo.a",), ("talvo.c",), ("talvo.d",)], False, 1),
    # IN lists whose tested value is a subquery with a grouping or a join: value 1 has two keys,
    # so the grouping gives 2 and the join's largest key is talvo.d; the first item does not match.
    ("IN over a grouped subquery", "SELECT x.envkey FROM %s x WHERE x.envkey LIKE ? AND (SELECT COUNT(*) FROM %s"
     " WHERE envkey LIKE 'talvo.%%' GROUP BY envvalue HAVING COUNT(*) > 1) IN (1, 2)" % (TABLE, TABLE), ("talvo.%",),
     [(k,) for k, _ in SETTINGS], False, 2),
    ("IN over a joined subquery", "SELECT x.envkey FROM %s x WHERE x.envkey LIKE ? AND (SELECT MAX(p.envkey) FROM %s p"
     " JOIN %s q ON p.envvalue = q.envvalue WHERE p.envkey LIKE 'talvo.%%' AND p.envkey <> q.envkey)"
     " IN ('talvo.a', 'talvo.d')" % (TABLE, TABLE, TABLE), ("talvo.%",), [(k,) for k, _ in SETTINGS], False, 3),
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
    with Server(program, folder, *SPARK_PROTOCOL) as server:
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
    with Server(program, folder, *SPARK_PROTOCOL) as server:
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


# Joins in which a side gives the rest of the statement no column, over the table's n rows, and
# a hash-join key holding a correlated subquery over a join, for each of the five keys x: the
# least key among the pairs of equal values whose second key is not below x's (talvo.a, paired
# with talvo.d, up to x = talvo.d; talvo.e, paired with itself, for x = talvo.e); the copy of the
# subquery reads the settings again at each execution: (name, text, the rows for n).
JOIN_SHAPES = [
    ("a joined subquery as a join key", "SELECT x.envkey, z.envkey FROM %s x JOIN %s z ON z.envkey = (SELECT"
     " MIN(p.envkey) FROM %s p JOIN %s q ON q.envvalue = p.envvalue WHERE p.envkey LIKE 'talvo.%%' AND q.envkey LIKE"
     " 'talvo.%%' AND q.envkey >= x.envkey) WHERE x.envkey LIKE 'talvo.%%'" % (TABLE, TABLE, TABLE, TABLE),
     lambda n: [("talvo.a", "talvo.a"), ("talvo.b", "talvo.a"), ("talvo.c", "talvo.a"), ("talvo.d", "talvo.a"),
                ("talvo.e", "talvo.e")]),
    ("CROSS JOIN", "SELECT COUNT(*) FROM %s x CROSS JOIN %s y" % (TABLE, TABLE), lambda n: [(n * n,)]),
    ("ON 1 = 1", "SELECT COUNT(*) FROM %s x JOIN %s y ON 1 = 1" % (TABLE, TABLE), lambda n: [(n * n,)]),
    ("a condition on one side", "SELECT COUNT(*) FROM %s x JOIN %s y ON x.envkey LIKE 'talvo.%%'" % (TABLE, TABLE),
     lambda n: [(len(SETTINGS) * n,)]),
    ("one side's column", "SELECT x.envkey, COUNT(*) FROM %s x CROSS JOIN %s y WHERE x.envkey LIKE 'talvo.%%'"
     " GROUP BY x.envkey" % (TABLE, TABLE), lambda n: [(k, n) for k, _ in SETTINGS]),
]


def join_shapes(program, folder, extra):
    """Each side without a needed column still counts its rows: n rows crossed give n * n."""
    with Server(program, folder, *SPARK_PROTOCOL) as server:
        connection = server.connect(extra)
        fill(connection)
        state, got, _ = outcome(lambda: connection.cursor().execute("SELECT COUNT(*) FROM %s" % TABLE).fetchall())
        if check(state == "ok", "the row count: %s %r" % (state, got)):
            n = got[0][0]
            for name, text, rows in JOIN_SHAPES:
                state, got, _ = outcome(lambda: [tuple(r) for r in connection.cursor().execute(text).fetchall()])
                compare(name + extra, state, got, rows(n), False)
        connection.close()


def prepared(program, folder, extra):
    """A prepared statement executed twice on one cursor: the second execution reads the settings
    again and sees a value changed in between; one "set -v" at prepare and one per execution."""
    with Server(program, folder, *SPARK_PROTOCOL) as server:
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


# Scalar functions over the table: positions and lengths count characters, case maps all of
# Unicode. (name, text, rows, ordered).
MINE_TEXT = " WHERE envkey LIKE 'talvo.%'"
SCALAR_QUERIES = [
    ("UCASE and LENGTH", "SELECT UCASE(envkey), LENGTH(envvalue) FROM %s%s ORDER BY envkey" % (TABLE, MINE_TEXT),
     [(k.upper(), len(v)) for k, v in SETTINGS], True),
    ("SUBSTRING and RIGHT", "SELECT envkey, SUBSTRING(envvalue, 2, 2), RIGHT(envvalue, 2) FROM %s%s" % (TABLE, MINE_TEXT),
     [(k, v[1:3], v[-2:]) for k, v in SETTINGS], False),
    ("LCASE and REPLACE", "SELECT LCASE(UCASE(envvalue)), REPLACE(envvalue, 'ou', '-') FROM %s WHERE envkey = 'talvo.e'"
     % TABLE, [("žluťoučký", "žluť-čký")], False),
    ("a function in WHERE and GROUP BY", "SELECT LENGTH(envvalue), COUNT(*) FROM %s%s AND LENGTH(envvalue) < 9"
     " GROUP BY LENGTH(envvalue)" % (TABLE, MINE_TEXT), [(1, 2), (3, 1), (4, 1)], False),
    ("ORDER BY a function", "SELECT envkey FROM %s%s ORDER BY LENGTH(envvalue) DESC, UCASE(envkey) DESC" % (TABLE, MINE_TEXT),
     [("talvo.e",), ("talvo.b",), ("talvo.c",), ("talvo.d",), ("talvo.a",)], True),
]

# Under a small memory limit: 2,000 settings of 400 values of 1,000 bytes, five each, 2 MB in all,
# more than the limit holds.
MANY = [("many.%04d" % i, "v%03d" % (i % 400) + "w" * 996) for i in range(2000)]
MANY_KEYS = {}
for _key, _value in MANY:
    MANY_KEYS.setdefault(_value, []).append(_key)
MANY_TEXT = " WHERE envkey LIKE 'many.%'"
# (name, text, rows, ordered, spills).
MANY_QUERIES = [
    ("ORDER BY", "SELECT envvalue, envkey FROM %s%s ORDER BY envvalue DESC, envkey" % (TABLE, MANY_TEXT),
     sorted(((v, k) for k, v in MANY), key=lambda r: (tuple(-ord(c) for c in r[0]), r[1])), True, True),
    ("GROUP BY", "SELECT envkey, MAX(envvalue), COUNT(*) FROM %s%s GROUP BY envkey" % (TABLE, MANY_TEXT),
     [(k, v, 1) for k, v in MANY], False, True),
    ("DISTINCT", "SELECT DISTINCT envvalue FROM %s%s" % (TABLE, MANY_TEXT), [(v,) for v in MANY_KEYS], False, True),
    ("a self-join", "SELECT a.envkey, b.envkey FROM %s a JOIN %s b ON a.envvalue = b.envvalue"
     " WHERE a.envkey LIKE 'many.%%' AND b.envkey LIKE 'many.%%' AND a.envkey < b.envkey" % (TABLE, TABLE),
     [(a, b) for keys in MANY_KEYS.values() for a in keys for b in keys if a < b], False, True),
    ("scalar functions", "SELECT UCASE(SUBSTRING(envvalue, 1, 4)), COUNT(*), MIN(LENGTH(envvalue)) FROM %s%s"
     " GROUP BY UCASE(SUBSTRING(envvalue, 1, 4))" % (TABLE, MANY_TEXT), [(v[:4].upper(), 5, 1000) for v in MANY_KEYS],
     False, False),
    ("ORDER BY scalar functions", "SELECT LCASE(UCASE(envvalue)), envkey FROM %s%s ORDER BY UCASE(envvalue), envkey"
     % (TABLE, MANY_TEXT), sorted(((v, k) for k, v in MANY), key=lambda r: (r[0].upper(), r[1])), True, True),
]


# A server table of 4,000 rows of 1,200 bytes, more than the limit holds and than its text column
# declares: a correlated subquery reads it again for each setting, from a copy that spills.
LARGE_ROWS = 4000
LARGE_SQL = """
CREATE TABLE f_large (k INT, pad STRING);
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %d)
INSERT INTO f_large SELECT i, printf('%%01200d', i) FROM n;
""" % LARGE_ROWS
LARGE_QUERIES = [
    ("a correlated subquery over a large server table", "SELECT x.envkey, (SELECT MAX(b.pad) FROM f_large b WHERE"
     " b.k <= 1000 * LENGTH(x.envvalue)) FROM %s x%s" % (TABLE, MINE_TEXT),
     [(k, "%01200d" % min(LARGE_ROWS, 1000 * len(v))) for k, v in SETTINGS], False, True),
]


# Hostile statements over the table: the engine refuses each with its state and a short message,
# and none reaches the server, which has no such table. They had gone to it as written, and the
# column counts had come back as -32768 or ended in an assertion. (name, text, SQLSTATE, part of
# the message.)
HOSTILE = [
    ("an AND chain of 30,000 terms", "SELECT envkey FROM %s WHERE " % TABLE + " AND ".join(["envkey = 'a'"] * 30000),
     "42000", "nested too deeply"),
    ("a decimal of 100,000 digits", "SELECT envkey FROM %s WHERE envkey = %s" % (TABLE, "1" * 100000), "22003",
     "... (100000 characters) has more than 134 significant digits"),
    ("100,000 nested parentheses", "SELECT " + "(" * 100000 + "1" + ")" * 100000 + " FROM " + TABLE, "54001",
     "nests parentheses 10000 levels deep"),
    ("an IN list of a million literals", "SELECT envkey FROM %s WHERE envkey IN (" % TABLE + ",".join(["'a'"] * 1000000)
     + ")", "54001", "bytes to parse (4000068 bytes of text)"),
    ("32,768 columns", "SELECT " + ",".join(["envkey"] * 32768) + " FROM " + TABLE, "54011",
     "The result would have 32768 columns, more than the 32767"),
    ("65,535 columns", "SELECT " + ",".join(["envkey"] * 65535) + " FROM " + TABLE, "54011",
     "The result would have 65535 columns, more than the 32767"),
]
# Names that are not UTF-8, through the narrow entry point (pyodbc sends only valid text).
HOSTILE_BYTES = [
    ("a name of bytes that are no UTF-8", b"SELECT \xff\xfe FROM " + TABLE.encode(), "42S22", "Column not found"),
    ("an alias cut inside a character", b"SELECT envkey FROM " + TABLE.encode() + b" AS \xc3\x28", "42000",
     "syntax error"),
    ("a quoted name of a lone surrogate", b"SELECT `\xed\xa0\x80` FROM " + TABLE.encode(), "42S22", "Column not found"),
]


def narrow_outcome(text, statement):
    """(SQLSTATE, message) of statement (bytes) run through SQLExecDirect on a new connection."""
    env, dbc, stmt = open_statement(text)
    rc = odbc.SQLExecDirect(stmt, statement, len(statement))
    state, message = ctypes.create_string_buffer(6), ctypes.create_string_buffer(2048)
    native, length = ctypes.c_int(), ctypes.c_short()
    odbc.SQLGetDiagRec(3, stmt, 1, state, ctypes.byref(native), message, 2048, ctypes.byref(length))
    close_statement(env, dbc, stmt)
    return ("ok", "") if rc in (0, 1) else (state.value.decode(), message.value.decode(errors="replace"))


def hostile(program, folder, extra):
    """Each hostile statement refused as HOSTILE says, none sent; a refusal of deep nesting takes
    time in proportion to the text (20,000 and 100,000 parentheses had taken 1.0 and 22 s)."""
    with Server(program, folder, *SPARK_PROTOCOL) as server:
        connection = server.connect(extra)
        for name, text, state, part in HOSTILE:
            got, message, _ = outcome(lambda: connection.cursor().execute(text).fetchall())
            check(got == state and part in str(message), "%s%s: %s %s" % (name, extra, got, str(message)[:300]))
        for name, statement, state, part in HOSTILE_BYTES:
            got, message = narrow_outcome(server.text(extra), statement)
            check(got == state and part in message, "%s%s: %s %s" % (name, extra, got, message[:300]))

        def fastest(depth):
            text = "SELECT envkey FROM %s WHERE " % TABLE + "(" * depth + "envkey = 'a'" + ")" * depth
            return min(outcome(lambda: connection.cursor().execute(text).fetchall())[2] for _ in range(5))
        # Both take milliseconds: the half second is room for a loaded machine's pauses, far below
        # the seconds a refusal that grows with the square of the text takes.
        small, large = fastest(20000), fastest(100000)
        check(large < 12 * small + 0.5, "nested parentheses%s: %.3f s, then %.3f s for five times the text"
              % (extra, small, large))
        connection.close()
        server.stop()
        sent = [r[2][:80] for r in server.requests if r[0] == "ExecuteStatement" and "spark_system" in r[2]]
        check(not sent, "statements naming the table were sent%s: %r" % (extra, sent[:3]))


def compare(name, state, got, rows, ordered):
    return check(same_rows(state, got, rows, ordered), "%s: %s %r" % (name, state, got[:5] if state == "ok" else got))


def scalar_functions(program, folder, extra):
    """Scalar functions over the settings, executed directly: exact rows."""
    with Server(program, folder, *SPARK_PROTOCOL) as server:
        connection = server.connect(extra)
        fill(connection)
        for name, text, rows, ordered in SCALAR_QUERIES:
            state, got, _ = outcome(lambda: [tuple(r) for r in connection.cursor().execute(text).fetchall()])
            compare(name + extra, state, got, rows, ordered)
        connection.close()


def swap_bytes(swap):
    """The bytes that this process's open swap files in the folder swap hold."""
    total = 0
    for fd in os.listdir("/proc/self/fd"):
        try:
            target = os.readlink("/proc/self/fd/" + fd)
            if target.startswith(swap + "/") and os.path.basename(target).startswith("swp"):
                total += os.fstat(int(fd)).st_size
        except OSError:
            pass
    return total


def fetch_watching_swap(connection, text, swap):
    """The rows, fetched one at a time, and the most bytes the swap files held meanwhile."""
    cursor = connection.cursor()
    cursor.execute(text)
    rows = []
    most = swap_bytes(swap)
    while True:
        row = cursor.fetchone()
        most = max(most, swap_bytes(swap))
        if row is None:
            return rows, most
        rows.append(tuple(row))


WIDE = ";DefaultStringColumnLength=1000"


def spilling(program, folder, swap):
    """Run in a process of its own under MemoryManagerMemoryLimit=4 with swap files in swap: the
    queries give the same rows, and those over MANY spill. The text columns are declared long
    enough for MANY's values: a swap-backed table refuses a value past its column's length. The
    server's sessions start with MANY, as if SET one by one (2,000 SETs through the driver cost
    more than the queries; the few of fill() go that road)."""
    many = os.path.join(folder, "many.settings")
    with open(many, "w") as out:
        out.writelines("%s=%s\n" % (key, value) for key, value in MANY)
    large = os.path.join(folder, "large.sql")
    with open(large, "w") as out:
        out.write(INIT_SQL + LARGE_SQL)
    # The last --init-sql is the one the server runs.
    with Server(program, folder, *SPARK_PROTOCOL, "--settings", many, "--init-sql", large, "--temporary-tables",
                "accept") as server:
        connection = server.connect(WIDE)
        fill(connection)
        for name, text, parameters, rows, ordered, _ in QUERIES:
            direct = inline(text, parameters)
            state, got, _ = outcome(lambda: [tuple(r) for r in connection.cursor().execute(direct).fetchall()])
            compare(name + " under a small memory limit", state, got, rows, ordered)
        for name, text, rows, ordered in SCALAR_QUERIES:
            state, got, _ = outcome(lambda: [tuple(r) for r in connection.cursor().execute(text).fetchall()])
            compare(name + " under a small memory limit", state, got, rows, ordered)
        for queries, over in ((MANY_QUERIES, " over many settings"), (LARGE_QUERIES, "")):
            for name, text, rows, ordered, spills in queries:
                state, got, _ = outcome(lambda: fetch_watching_swap(connection, text, swap))
                spilled = got[1] if state == "ok" else 0
                if compare(name + over, state, got[0] if state == "ok" else got, rows, ordered):
                    check(spilled > 0 or not spills, "%s%s: nothing spilled" % (name, over))
                print("%s%s: %d bytes in swap files at most" % (name, over, spilled))
        connection.close()
        open_results(server)
        beside_held(server)
    print("%d failures" % len(failures))
    return 1 if failures else 0


# A sort of a cross join over MANY (10,000 rows of 1 KB) that spills, held open after its first
# row, and a grouping of MANY into 20 groups of 100.
HELD_SORT = ("SELECT a.envkey, b.envkey, a.envvalue FROM %s a CROSS JOIN %s b WHERE a.envkey LIKE 'many.%%'"
             " AND b.envkey LIKE 'talvo.%%' ORDER BY a.envvalue DESC, a.envkey, b.envkey" % (TABLE, TABLE))
HELD_ROWS = 5 * len(MANY)
GROUPING = "SELECT SUBSTRING(envkey, 1, 7), COUNT(*) FROM %s%s GROUP BY SUBSTRING(envkey, 1, 7)" % (TABLE, MANY_TEXT)
GROUPS = sorted(("many.%02d" % i, 100) for i in range(20))
HOLD_BOUND = 30


def held(connection):
    """The held sort's cursor after its first row, or the SQLSTATE that refused it."""
    cursor = connection.cursor()
    state, got, _ = outcome(lambda: cursor.execute(HELD_SORT).fetchone())
    return cursor if state == "ok" else state


def bounded(jobs):
    """Runs each (cursor, call) on a thread of its own: the outcomes, and whether all ended within
    HOLD_BOUND seconds (past it, the cursors are cancelled so that the threads end)."""
    results = [None] * len(jobs)

    def run(index, call):
        results[index] = outcome(call)

    threads = [threading.Thread(target=run, args=(i, call)) for i, (_, call) in enumerate(jobs)]
    for thread in threads:
        thread.start()
    deadline = time.monotonic() + HOLD_BOUND
    for thread in threads:
        thread.join(max(0, deadline - time.monotonic()))
    ended = not any(thread.is_alive() for thread in threads)
    if not ended:
        for cursor, _ in jobs:
            cursor.cancel()
    for thread in threads:
        thread.join()
    return [result[:2] for result in results], ended


def prompt(name, state, got):
    """The grouping's rows, or a refusal for memory."""
    check((state == "ok" and sorted(tuple(r) for r in got) == GROUPS) or state in ("HY001", "HY000"),
          "%s: %s %r" % (name, state, got[:3] if state == "ok" else got))


def read_on(name, cursor):
    rows = 1 + len(cursor.fetchall())
    check(rows == HELD_ROWS, "%s: the held sort gave %d rows" % (name, rows))


def open_results(server):
    """A grouping beside sorted results held open, with no query time-out: on a second cursor of
    the connection, on another connection of the same thread, and on each of four threads that
    hold such a result and then group. Each ends at once, with its groups or refused for memory,
    instead of waiting for memory that only the application's next fetch would give back."""
    first = server.connect(WIDE)
    fill(first)
    other = server.connect(WIDE)
    for name, grouping_connection in (("a second cursor", first), ("another connection", other)):
        sort = held(first)
        if not check(not isinstance(sort, str), "%s: the held sort: %s" % (name, sort)):
            continue
        grouping = grouping_connection.cursor()
        [(state, got)], ended = bounded([(grouping, lambda: grouping.execute(GROUPING).fetchall())])
        check(ended, "%s: the grouping waited for the held sort's memory" % name)
        prompt(name, state, got)
        read_on(name, sort)
        sort.close()
        state, got, _ = outcome(lambda: grouping.execute(GROUPING).fetchall())
        prompt(name + " once the sort is closed", state, got)
        check(state == "ok", "%s: the grouping once the sort is closed: %s" % (name, state))
    first.close()
    other.close()

    name = "four threads"
    connections = [server.connect(WIDE) for _ in range(4)]
    for connection in connections:
        fill(connection)
    holding = threading.Barrier(4)
    answered = threading.Barrier(4)
    cursors = [connection.cursor() for connection in connections]

    def hold_then_group(connection, grouping):
        sort = held(connection)
        holding.wait()
        try:
            return outcome(lambda: grouping.execute(GROUPING).fetchall())[:2]
        finally:
            answered.wait()
            if not isinstance(sort, str):
                read_on(name, sort)

    results, ended = bounded([(cursor, lambda c=connection, g=cursor: hold_then_group(c, g))
                              for connection, cursor in zip(connections, cursors)])
    check(ended, "%s: the groupings waited for the held sorts' memory" % name)
    for state, got in results:
        if check(state == "ok", "%s: %s %r" % (name, state, got)):
            prompt(name, *got)
    for connection in connections:
        connection.close()


def beside_held(server):
    """Catalog calls and a "#" table on another connection while a spilled sort is held open:
    each needs little memory and gets it."""
    first = server.connect(WIDE)
    fill(first)
    other = server.connect(WIDE)
    fill(other)
    cursor = other.cursor()
    names = lambda rows, column: sorted(getattr(r, column) for r in rows)
    # (name, call, what it must give)
    calls = [
        ("SQLTables", lambda: names(cursor.tables(table="f_t", schema="default").fetchall(), "table_name"), ["f_t"]),
        ("SQLColumns", lambda: names(cursor.columns(table="f_t", schema="default").fetchall(), "column_name"),
         ["a", "b"]),
        ("SQLGetTypeInfo", lambda: 4 in names(cursor.getTypeInfo().fetchall(), "data_type"), True),
        ("CREATE TABLE #t", lambda: cursor.execute('CREATE TABLE "#memory_t" (a INT, b VARCHAR(10))').rowcount, -1),
        ("SELECT FROM #t", lambda: cursor.execute('SELECT a, b FROM "#memory_t"').fetchall(), []),
        ("DROP TABLE #t", lambda: cursor.execute('DROP TABLE "#memory_t"').rowcount, -1),
    ]
    sort = held(first)
    if check(not isinstance(sort, str), "beside a held sort: the held sort: %s" % (sort,)):
        for name, call, expected in calls:
            state, got, _ = outcome(call)
            check(state == "ok" and got == expected, "%s beside a held sort: %s %r" % (name, state, got))
        # A grouping beside it gives its groups, or a refusal that names the limit to raise.
        state, got, _ = outcome(lambda: cursor.execute(GROUPING).fetchall())
        check((state == "ok" and sorted(tuple(r) for r in got) == GROUPS) or
              (state == "HY000" and "raise MemoryManagerMemoryLimit" in got),
              "a grouping beside a held sort: %s %r" % (state, got[:3] if state == "ok" else got))
        read_on("beside a held sort", sort)
        sort.close()
    first.close()
    other.close()


def small_memory(program, folder):
    """spilling in a child process: the engine's memory manager takes its limit once a process."""
    swap = os.path.join(folder, "swap")
    os.makedirs(swap, exist_ok=True)
    here = os.path.dirname(os.path.abspath(__file__))
    code = ("import sys; sys.path.insert(0, %r); import system_environment; "
            "sys.exit(system_environment.spilling(%r, %r, %r))" % (here, program, folder, swap))
    child = subprocess.run([sys.executable, "-u", "-c", code],
                           env=dict(os.environ, MemoryManagerMemoryLimit="4", SWAPFILEPATH=swap))
    check(child.returncode == 0, "under a small memory limit: exit status %d" % child.returncode)


def functions_and_small_memory(program, folder):
    for part, extra in ((scalar_functions, ""), (scalar_functions, ";UseUnicodeSqlCharacterTypes=1")):
        before = len(failures)
        part(program, folder, extra)
        print("%s%s: %s" % (part.__name__, extra, "ok" if before == len(failures) else "FAILED"))
    before = len(failures)
    small_memory(program, folder)
    print("small_memory: %s" % ("ok" if before == len(failures) else "FAILED"))


# (name, text, the call that does the work) over 1,200 settings crossed with themselves: 1.44
# million rows, far more than a second's work.
CROSSED = "%s a CROSS JOIN %s b" % (TABLE, TABLE)
TIMED_QUERIES = [
    ("ORDER BY", "SELECT a.envkey, b.envvalue FROM %s ORDER BY b.envvalue, a.envkey" % CROSSED, "execute"),
    ("GROUP BY", "SELECT a.envkey, COUNT(b.envkey) FROM %s GROUP BY a.envkey" % CROSSED, "fetch"),
]


def time_out(program, folder):
    """A query time-out of 1 s, the application's or QueryTimeoutOverride, over queries that run
    far longer: HYT00 in the call that does the work, at the time-out; the statement then runs a
    query again."""
    settings = os.path.join(folder, "crossed.settings")
    with open(settings, "w") as out:
        out.writelines("crossed.%04d=%04d\n" % (i, (i * 7) % 1200) for i in range(1200))
    with Server(program, folder, *SPARK_PROTOCOL, "--settings", settings) as server:
        for how, extra, attribute in (("SQL_ATTR_QUERY_TIMEOUT", "", 1),
                                      ("QueryTimeoutOverride", ";QueryTimeoutOverride=1", 0)):
            connection = server.connect(extra)
            connection.timeout = attribute
            for name, text, call in TIMED_QUERIES:
                cursor = connection.cursor()
                stage = ["execute"]

                def run():
                    cursor.execute(text)
                    stage[0] = "fetch"
                    return cursor.fetchall()

                state, got, seconds = outcome(run)
                check(state == "HYT00" and "time-out" in got and stage[0] == call and 0.9 <= seconds <= 1 + SLACK,
                      "%s, %s: %s in the %s after %.1f s %s" % (name, how, state, stage[0], seconds, repr(got)[:200]))
                state, got, _ = outcome(lambda: cursor.execute("SELECT COUNT(*) FROM %s" % TABLE).fetchall())
                # The 1,200, the two the driver sets at open, and the three settings Spark defines.
                check(state == "ok" and got[0][0] == 1205, "%s, %s: the next query: %s %r" % (name, how, state, got))
            connection.close()


def main():
    program = sys.argv[1]
    with tempfile.TemporaryDirectory(prefix="gravlin-sysenv-") as folder:
        # Text columns as the narrow and as the wide SQL types.
        for part, extra in ((queries, ""), (queries, ";UseUnicodeSqlCharacterTypes=1"), (prepared_queries, ""),
                            (prepared, ""), (hostile, ""), (join_shapes, "")):
            before = len(failures)
            part(program, folder, extra)
            print("%s%s: %s" % (part.__name__, extra, "ok" if before == len(failures) else "FAILED"))
        functions_and_small_memory(program, folder)
        before = len(failures)
        time_out(program, folder)
        print("time_out: %s" % ("ok" if before == len(failures) else "FAILED"))
    print("%d failures" % len(failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
