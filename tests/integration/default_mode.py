#!/usr/bin/python3
"""The default mode (UseNativeQuery=0) for default_mode.sh.

default_mode.py pyodbc <connection string> <expectations file>
    pyodbc with its defaults: parameters, executemany with fast_executemany off (one INSERT per
    row) and on (one INSERT for all rows), rows read back, and text with a fraction bound as
    INTEGER; appends what the server must have received to the expectations file (see
    DefaultModeClient.cpp). Then statements whose rows only a faithful translation gives, with the
    retry of the application's text off, signs before markers in every clause, binary markers and
    CURRENT_USER, CREATE TABLE and DROP TABLE with pyodbc's defaults, and DATABASE() beside
    SQL_DATABASE_NAME.
default_mode.py fallback <connection string> <expectations file>
    statements the engine refuses, sent in the server's quoting, with their rows.
default_mode.py check <request log> <expectations file>
    checks every expectation against the ExecuteStatement records of the test server's log.
default_mode.py long_text <connection string>
    long values with characters beyond the basic plane where pyodbc's buffers end, stored in
    dm_astral_py when it is empty and read back with pyodbc's default fetch, then as SQL_C_WCHAR and
    as SQL_C_CHAR (in either mode: the connection string may set UseNativeQuery).
"""
import datetime
import decimal
import random
import re
import sys

CORR_PY = "C_" + "default_dm_py".encode().hex()


def check(condition, what):
    if not condition:
        raise AssertionError(what)


def exponent_form(value):
    """The driver's text of a DOUBLE parameter: the shortest digits, an exponent of three digits."""
    sign, digits, exponent = decimal.Decimal(repr(value)).normalize().as_tuple()
    mantissa = "".join(map(str, digits))
    power = exponent + len(digits) - 1
    mantissa = mantissa[0] + ("." + mantissa[1:] if len(mantissa) > 1 else "")
    return "%s%se%s%03d" % ("-" if sign else "", mantissa, "-" if power < 0 else "+", abs(power))


def run_pyodbc(connection_string, expectations):
    import pyodbc

    import fast_executemany

    sent = []
    connection = pyodbc.connect(connection_string, autocommit=True)
    cursor = connection.cursor()

    row = cursor.execute("SELECT id, name FROM dm_py WHERE id = ?", 0).fetchone()
    check(tuple(row) == (0, "zero"), "a row by parameter: %r" % (row,))
    check([d[0] for d in cursor.description] == ["id", "name"], "the application's names: %r" % (cursor.description,))
    sent.append("SELECT %s.`id` AS C_43, %s.`name` AS C_0  FROM `default`.`dm_py`  %s WHERE (%s.`id` = 0)  "
                % (CORR_PY, CORR_PY, CORR_PY, CORR_PY))

    # Values of Python's types, bound as pyodbc binds them: each in the select list.
    corr_one = "C_" + "default_dm_one".encode().hex()
    values = [
        (datetime.date(2020, 1, 31), "DATE '2020-01-31'", datetime.date(2020, 1, 31)),
        (datetime.datetime(2020, 1, 31, 10, 20, 30, 500000), "TIMESTAMP '2020-01-31 10:20:30.500000000'",
         datetime.datetime(2020, 1, 31, 10, 20, 30, 500000)),
        (decimal.Decimal("-12.34"), "-12.34", decimal.Decimal("-12.34")),
        (b"\x00\x27\x5c\xff", "X'00275CFF'", b"\x00\x27\x5c\xff"),
        (2.5, "2.5e+000", 2.5),
        (True, "TRUE", True),
        (9007199254740993, "9007199254740993", 9007199254740993),
        ("\u00e9\u4e2d it's", "r\"\u00e9\u4e2d it's\"", "\u00e9\u4e2d it's"),
        # NUL as it is: written \0, NUL and 12 would read as \012, a line feed.
        ("a\x0012", "'a\x0012'", "a\x0012"),
        (None, "NULL", None),
    ]
    for value, literal, answer in values:
        got = cursor.execute("SELECT ? FROM dm_one", value).fetchone()[0]
        check(got == answer and type(got) is type(answer), "%r came back as %r" % (value, got))
        sent.append("SELECT %s AS C_455850525f31  FROM `default`.`dm_one`  %s " % (literal, corr_one))

    # Python floats of every magnitude: written with an exponent from their shortest digits, back
    # as the same float.
    for exponent in range(-30, 31):
        value = float("1.5041323464075795e%d" % exponent)
        got = cursor.execute("SELECT ? FROM dm_one", value).fetchone()[0]
        check(got == value, "%r came back as %r" % (value, got))
        sent.append("SELECT %s AS C_455850525f31  FROM `default`.`dm_one`  %s "
                    % (exponent_form(value), corr_one))

    # LIKE has no escape unless one is named: the value's backslash is doubled against the
    # server's default escape, so that it matches a backslash, which no row has.
    corr_t = "C_" + "default_dm_t".encode().hex()
    rows = cursor.execute("SELECT i FROM dm_t WHERE s LIKE ?", "a\\_b").fetchall()
    check(rows == [], "LIKE with a backslash in the value: %r" % (rows,))
    sent.append("SELECT %s.`i` AS C_43  FROM `default`.`dm_t`  %s WHERE (%s.`s` LIKE r'a\\\\_b')  "
                % (corr_t, corr_t, corr_t))

    cursor.fast_executemany = False
    cursor.executemany("INSERT INTO dm_py VALUES (?, ?)", [(1, "a"), (2, None), (3, "it's")])
    sent += ["INSERT INTO TABLE `default`.`dm_py` VALUES (1, 'a')",
             "INSERT INTO TABLE `default`.`dm_py` VALUES (2, NULL)",
             "INSERT INTO TABLE `default`.`dm_py` VALUES (3, r\"it's\")"]
    cursor.fast_executemany = True
    cursor.executemany("INSERT INTO dm_py VALUES (?, ?)", [(4, "d"), (5, None), (6, "f\\g")])
    sent.append("INSERT INTO TABLE `default`.`dm_py` VALUES (4, 'd'), (5, NULL), (6, r'f\\g')")
    cursor.fast_executemany = False

    rows = [tuple(r) for r in cursor.execute("SELECT id, name FROM dm_py ORDER BY id").fetchall()]
    check(rows == [(0, "zero"), (1, "a"), (2, None), (3, "it's"), (4, "d"), (5, None), (6, "f\\g")],
          "the rows read back: %r" % (rows,))
    fast_executemany.check_long_texts(cursor, "dm_long", check)
    fast_executemany.check_exact_values(cursor, "dm_exact", check)
    connection.close()
    with open(expectations, "a", encoding="utf-8") as out:
        for text in sent:
            out.write("sent\t%s\n" % log_escaped(text))
    print("pyodbc default mode: ok")


def run_text_as_integer(connection_string, expectations):
    """Text with a fraction bound as SQL_C_CHAR to SQL_INTEGER: the integer part, cut toward zero,
    with the warning 01S07."""
    import pyodbc

    connection = pyodbc.connect(connection_string, autocommit=True)
    connection.setencoding(encoding="utf-8", ctype=pyodbc.SQL_CHAR)
    cursor = connection.cursor()
    corr_one = "C_" + "default_dm_one".encode().hex()
    sent = []
    for text, value in (("1.5", 1), ("-1.5", -1), ("1.5e0", 1), ("2147483647.9", 2147483647)):
        cursor.setinputsizes([(pyodbc.SQL_INTEGER, 10, 0)])
        got = cursor.execute("SELECT ? FROM dm_one", text).fetchone()[0]
        check(got == value, "%r as INTEGER came back as %r" % (text, got))
        check(any("[01S07]" in state for state, _ in cursor.messages),
              "%r as INTEGER: the diagnostics %r" % (text, cursor.messages))
        sent.append("SELECT %d AS C_455850525f31  FROM `default`.`dm_one`  %s " % (value, corr_one))
    connection.close()
    with open(expectations, "a", encoding="utf-8") as out:
        for text in sent:
            out.write("sent\t%s\n" % log_escaped(text))
    print("pyodbc text as INTEGER: ok")


# Statements whose rows only a faithful translation gives, with their rows by the SQL rules (as a
# multiset), run with the server-side retry of the application's text off. dm_g holds (c0, c1, c2)
# = (1, 1, 5), (2, 1, 5), (3, 2, 6); dm_a the ids 1, 2; dm_b the ids 3, 4, 5; dm_j (id, v) = (1, 3),
# (2, 9), (4, 4).
_JOIN_CHAIN = " ".join("JOIN dm_a a%d ON a%d.id = a%d.id" % (i, i, i - 1) for i in range(1, 31))
TRANSLATED_ROWS = [
    # DISTINCT beside GROUP BY removes the duplicates of groups the select list does not tell apart.
    ("SELECT DISTINCT c2 FROM dm_g GROUP BY c2, c0", [(5,), (6,)]),
    ("SELECT DISTINCT 83 FROM dm_g GROUP BY c1", [(83,)]),
    ("SELECT DISTINCT - c0 + dm_g.c0 FROM dm_g GROUP BY c0", [(0,)]),
    ("SELECT DISTINCT c1, COUNT(*) FROM dm_g GROUP BY c1, c2 HAVING COUNT(*) > 0", [(1, 2), (2, 1)]),
    # A row limit or ORDER BY of one operand limits that operand alone.
    ("SELECT id FROM dm_a UNION ALL (SELECT TOP 1 id FROM dm_b ORDER BY id DESC)", [(1,), (2,), (5,)]),
    ("(SELECT TOP 1 id FROM dm_a ORDER BY id) UNION ALL SELECT id FROM dm_b", [(1,), (3,), (4,), (5,)]),
    ("SELECT COUNT(*) FROM (SELECT id FROM dm_a UNION ALL SELECT TOP 1 id FROM dm_b) q", [(3,)]),
    ("SELECT id FROM dm_b EXCEPT (SELECT TOP 2 id FROM dm_b ORDER BY id)", [(5,)]),
    ("(SELECT id FROM dm_a UNION SELECT id FROM dm_b) INTERSECT SELECT id FROM dm_b", [(3,), (4,), (5,)]),
    # Aggregates without FROM.
    ("SELECT - MAX(- 76), - 15 AS c2", [(76, -15)]),
    ("SELECT COUNT(*), 1 + 2", [(1, 3)]),
    ("SELECT 1 + 2 AS c, 'x'", [(3, "x")]),
    # A chain of joins is written flat; each ON condition sees the tables before it.
    ("SELECT g.c0, a.id, j.v FROM dm_g g JOIN dm_a a ON a.id = g.c1 JOIN dm_j j ON j.id = g.c0",
     [(1, 1, 3), (2, 1, 9)]),
    ("SELECT COALESCE(a.id, 0), COALESCE(j.v, 0), COALESCE(b.id, 0), COALESCE(g.c0, 0) FROM dm_a a"
     " LEFT OUTER JOIN dm_j j ON j.id = a.id RIGHT OUTER JOIN dm_b b ON b.id = j.v"
     " FULL OUTER JOIN dm_g g ON g.c0 = a.id",
     [(1, 3, 3, 1), (0, 0, 4, 0), (0, 0, 5, 0), (0, 0, 0, 2), (0, 0, 0, 3)]),
    ("SELECT a.id, COALESCE(j.v, 0), COALESCE(b.id, 0) FROM {oj dm_a a LEFT OUTER JOIN dm_j j ON j.id = a.id + 2"
     " LEFT OUTER JOIN dm_b b ON b.id = j.v}", [(1, 0, 0), (2, 4, 4)]),
    ("SELECT g1.c1, COUNT(*) FROM dm_g g1 JOIN dm_g g2 ON g2.c1 = g1.c1 JOIN dm_g g3 ON g3.c2 = g2.c2"
     " WHERE g3.c0 > 0 GROUP BY g1.c1 ORDER BY g1.c1", [(1, 8), (2, 1)]),
    ("SELECT COUNT(*) FROM dm_a a0 " + _JOIN_CHAIN, [(2,)]),
    ("SELECT a.id FROM dm_a a JOIN dm_j j ON j.id = a.id LEFT OUTER JOIN dm_b b ON b.id = j.v"
     " WHERE EXISTS (SELECT g.c0 FROM dm_g g WHERE g.c0 = a.id AND g.c2 > j.v)", [(1,)]),
    # An inner join's condition that is not an equality goes into WHERE: after a left outer join
    # as well, but below a right outer join its join stays a derived table.
    ("SELECT a.id, b.id, COALESCE(j.v, 0) FROM dm_a a JOIN dm_b b ON a.id < b.id - 2"
     " LEFT OUTER JOIN dm_j j ON j.id = b.id", [(1, 4, 4), (1, 5, 0), (2, 5, 0)]),
    ("SELECT COALESCE(a.id, 0), b.id FROM dm_a a JOIN dm_j j ON a.id < j.v RIGHT OUTER JOIN dm_b b ON b.id = j.id",
     [(0, 3), (1, 4), (2, 4), (0, 5)]),
    ("SELECT COALESCE(a.id, 0), b.id FROM dm_a a JOIN dm_j j ON a.id < j.v JOIN dm_g g ON g.c0 < j.id"
     " RIGHT OUTER JOIN dm_b b ON b.id = j.id", [(0, 3), (1, 4), (1, 4), (1, 4), (2, 4), (2, 4), (2, 4), (0, 5)]),
    ("SELECT q.id, j.v FROM (SELECT id FROM dm_b WHERE id > 3) q JOIN dm_j j ON j.id = q.id JOIN dm_a a ON a.id < j.v",
     [(4, 4), (4, 4)]),
    # A join on the right of another (of a comma too) keeps its rows together.
    ("SELECT COUNT(*) FROM dm_a a, dm_j j RIGHT OUTER JOIN dm_b b ON b.id = j.id", [(6,)]),
    ("SELECT g.c0, COALESCE(a.id, 0) FROM dm_g g LEFT OUTER JOIN (dm_a a JOIN dm_j j ON j.id = a.id)"
     " ON j.v = g.c2 - 2", [(1, 1), (2, 1), (3, 0)]),
    ("SELECT g.c0, COALESCE(a.id, 0) FROM dm_g g LEFT OUTER JOIN (dm_a a CROSS JOIN dm_b b)"
     " ON a.id = g.c0 AND b.id = g.c2 - 1", [(1, 1), (2, 2), (3, 0)]),
]


# Views made through the driver, then read in the default mode: the engine plans with the types
# SQLColumns gives for the views' computed columns, so they must be Spark's, or the statement is
# not translated (it reaches the server as written, its column named by its text) or its column
# has another size. Each case: the statement, its rows, and its columns' (name, type, size) as on
# Spark.
VIEW_ROWS = [
    ("CREATE OR REPLACE TEMPORARY VIEW dm_v AS SELECT id + 1 AS y, CAST(id AS DOUBLE) d, count(*) c FROM dm_a GROUP BY id",
     None, None),
    ("SELECT y + 1 FROM dm_v", [(3,), (4,)], [("EXPR_1", int, 10)]),
    ("SELECT d * 2, c + 1 FROM dm_v", [(2.0, 2), (4.0, 2)], [("EXPR_1", float, 15), ("EXPR_2", int, 19)]),
    ("CREATE OR REPLACE VIEW dm_pv AS SELECT id * 2 AS dbl FROM dm_a", None, None),
    ("SELECT dbl + 1 FROM dm_pv", [(3,), (5,)], [("EXPR_1", int, 10)]),
    ("DROP VIEW dm_pv", None, None),
]


# Signs before markers, bound values, in every clause: a marker under a sign is a number, text
# under it too (Spark makes a DOUBLE of it). Each case: the statement, its values, then the rows
# of the query, or of the query after it for a statement that writes.
SIGNED_MARKERS = [
    ("SELECT - ?, + ?, - - ? FROM dm_one", [5, 5, 5], None, [(-5, 5, 5)]),
    ("SELECT - ?, + ?, - - ? FROM dm_one", ["012.50", "012.50", "-3"], None, [(-12.5, 12.5, -3.0)]),
    ("SELECT - ?, + ? FROM dm_one", [None, None], None, [(None, None)]),
    ("SELECT + ?, - - ? FROM dm_one", [-2147483648, -9223372036854775808], None,
     [(-2147483648, -9223372036854775808)]),
    ("SELECT i FROM dm_t WHERE i = -? OR i IN (- ?, + ?)", [-1, -5, None], None, [(1,)]),
    ("SELECT i FROM dm_t WHERE i = -? OR i IN (- ?, + ?)", ["-2", 7, "3"], None, [(2,), (3,)]),
    ("SELECT i FROM dm_t WHERE - ? < i", [-2], None, [(3,)]),
    ("INSERT INTO dm_sign (a, s) VALUES (- ?, 'z')", [4], "SELECT a, s FROM dm_sign", [(-4, "z")]),
    ("INSERT INTO dm_sign (a, s) VALUES (- - ?, ?)", [6, "y"], "SELECT a, s FROM dm_sign", [(-4, "z"), (6, "y")]),
    ("UPDATE dm_sign SET a = - ? WHERE a = - ?", [9, 4], "SELECT a, s FROM dm_sign", [(-9, "z"), (6, "y")]),
    ("UPDATE dm_sign SET a = + ? WHERE s = 'y'", [-1], "SELECT a, s FROM dm_sign", [(-9, "z"), (-1, "y")]),
]
# Forms beside a marker that run as without one: a binary column compared with a binary marker,
# as Spark compares binary values, CURRENT_USER, and row values.
MARKER_FORMS = [
    ("SELECT k FROM dm_bin WHERE b = ?", [b"\x00\xff"], [(1,)]),
    ("SELECT k FROM dm_bin WHERE ? <> b", [b"\x00\xff"], [(2,)]),
    ("SELECT k FROM dm_bin WHERE b IN (?, ?)", [b"\x00\xff", b"A"], [(1,), (2,)]),
    ("SELECT k FROM dm_bin WHERE b = ? OR b = 0x41", [b""], [(2,)]),
    ("SELECT CURRENT_USER, k FROM dm_bin WHERE k = ?", [2], [("alice", 2)]),
    # Row values compared field by field (no NULLs, where the server's rules and Spark's agree).
    ("SELECT c0 FROM dm_g WHERE (c1, c2) = (?, ?)", [1, 5], [(1,), (2,)]),
    ("SELECT c0 FROM dm_g WHERE (c1, c2) < (?, ?)", [2, 6], [(1,), (2,)]),
    ("SELECT c0 FROM dm_g WHERE (c0, c2) >= (?, ?)", [2, 6], [(3,)]),
    ("SELECT c0 FROM dm_g WHERE (c0, c1) <> (?, ?)", [2, 1], [(1,), (3,)]),
    ("SELECT c0 FROM dm_g WHERE (c1, c0) BETWEEN (?, ?) AND (?, ?)", [1, 2, 2, 3], [(2,), (3,)]),
    ("SELECT g.c0 FROM dm_g g JOIN dm_g h ON (g.c1, g.c2) > (h.c1, h.c2) WHERE h.c0 = ?", [1], [(3,)]),
]


def run_markers(connection_string):
    import pyodbc

    connection = pyodbc.connect(connection_string + ";DisableTranslatedToOriginalQueryFallback=1", autocommit=True)
    cursor = connection.cursor()
    failures = []
    cases = SIGNED_MARKERS + [(sql, values, None, expected) for sql, values, expected in MARKER_FORMS]
    for sql, values, query, expected in cases:
        try:
            cursor.execute(sql, *values)
            rows = sorted(tuple(r) for r in (cursor.execute(query) if query else cursor).fetchall())
        except pyodbc.Error as error:
            rows = "error %s" % (error,)
        if rows != sorted(expected):
            failures.append("%s %r\n  expected %r\n  got      %r" % (sql, values, sorted(expected), rows))
    connection.close()
    check(not failures, "markers:\n" + "\n".join(failures))
    print("pyodbc signed markers and forms beside markers: ok")


def run_translated_rows(connection_string):
    import pyodbc

    connection = pyodbc.connect(connection_string + ";DisableTranslatedToOriginalQueryFallback=1", autocommit=True)
    cursor = connection.cursor()
    failures = []
    for sql, expected in TRANSLATED_ROWS:
        try:
            rows = sorted(tuple(r) for r in cursor.execute(sql).fetchall())
        except pyodbc.Error as error:
            rows = "error %s" % (error,)
        if rows != sorted(expected):
            failures.append("%s\n  expected %r\n  got      %r" % (sql, sorted(expected), rows))
    for sql, expected, columns in VIEW_ROWS:
        try:
            cursor.execute(sql)
            got = (None, None) if expected is None else (
                sorted(tuple(r) for r in cursor.fetchall()), [(d[0], d[1], d[3]) for d in cursor.description])
        except pyodbc.Error as error:
            got = "error %s" % (error,)
        if got != ((None, None) if expected is None else (sorted(expected), columns)):
            failures.append("%s\n  expected %r %r\n  got      %r" % (sql, expected, columns, got))
    # A statement with markers that the driver cannot translate is refused, its construct named.
    for sql, named in [("WITH q AS (SELECT id FROM dm_a) SELECT id FROM q WHERE id = ?", "a WITH clause cannot be translated"),
                       ("SELECT id FROM range(3) WHERE id > ?", "the table function range in its FROM clause")]:
        try:
            cursor.execute(sql, 1).fetchall()
            failures.append("%s: no error" % sql)
        except pyodbc.Error as error:
            message = str(error)
            if named not in message or ".cpp" in message:
                failures.append("%s: %s" % (sql, message))
    connection.close()
    check(not failures, "translated statements:\n" + "\n".join(failures))
    print("pyodbc translated rows: ok")


def run_concatenation(connection_string):
    """|| over markers, literals and columns of dm_t, with Spark's rows (tests/spark/default_forms.py)."""
    import os

    import pyodbc

    sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "spark"))
    import default_forms

    connection = pyodbc.connect(connection_string, autocommit=True)
    failures = []
    default_forms.run_cases(connection.cursor(), default_forms.CONCATENATION, "dm_t", failures)
    connection.close()
    check(not failures, "concatenation:\n" + "\n".join(failures))
    print("pyodbc concatenation: ok")


def run_table_ddl(connection_string, expectations):
    """CREATE TABLE and DROP TABLE through pyodbc (autocommit, as the driver has no transactions):
    the engine runs them, the driver writes their text, and a second CREATE or DROP gives 42S01
    or 42S02."""
    import pyodbc

    connection = pyodbc.connect(connection_string, autocommit=True)
    cursor = connection.cursor()
    cursor.execute("CREATE TABLE dm_pyddl (id BIGINT NOT NULL, name VARCHAR(20))")
    check(cursor.rowcount == -1, "CREATE TABLE row count %r" % (cursor.rowcount,))
    listed = [row.table_name for row in cursor.tables(table="dm_pyddl")]
    check(listed == ["dm_pyddl"], "SQLTables after CREATE TABLE: %r" % (listed,))
    columns = [(row.column_name, row.type_name) for row in cursor.columns(table="dm_pyddl")]
    check([c[0] for c in columns] == ["id", "name"], "SQLColumns after CREATE TABLE: %r" % (columns,))
    for sql, state in [("CREATE TABLE dm_pyddl (id INT)", "42S01"), ("DROP TABLE dm_pyddl", None),
                       ("DROP TABLE dm_pyddl", "42S02")]:
        try:
            cursor.execute(sql)
            got = None
            check(cursor.rowcount == -1, "%s: row count %r" % (sql, cursor.rowcount))
        except pyodbc.Error as error:
            got = error.args[0]
        check(got == state, "%s: %r where %r was due" % (sql, got, state))
    connection.close()
    with open(expectations, "a") as out:
        out.write("sent\tCREATE TABLE `default`.`dm_pyddl` (`id` BIGINT NOT NULL, `name` VARCHAR(20))\n")
        out.write("sent\tDROP TABLE IF EXISTS `default`.`dm_pyddl`\n")
    print("pyodbc CREATE TABLE and DROP TABLE: ok")


def run_database_name(connection_string, granted):
    """{fn DATABASE()} names what SQLGetInfo(SQL_DATABASE_NAME) names, the current catalog: the
    server's where the driver asked for catalogs and the server granted them (granted names it),
    else the synthetic one."""
    import pyodbc

    for catalogs, name in [(1, granted), (0, "SPARK")]:
        settings = "%s;EnableMultipleCatalogsSupport=%d" % (connection_string, catalogs)
        connection = pyodbc.connect(settings, autocommit=True)
        reported = connection.getinfo(pyodbc.SQL_DATABASE_NAME)
        got = connection.cursor().execute("SELECT {fn DATABASE()} FROM dm_one").fetchone()[0]
        check((reported, got) == (name, name),
              "catalogs %d: SQL_DATABASE_NAME %r, DATABASE() %r" % (catalogs, reported, got))
        connection.close()
    print("pyodbc DATABASE(): ok")


def run_fallback(connection_string, expectations):
    """Statements the engine refuses (NULLS FIRST, INSERT INTO TABLE) go to the server in its own
    quoting: their rows are those the application's SQL means."""
    import pyodbc

    cases = [
        # The application escaped the input \' OR 1=1 -- the SQL way.
        ("SELECT id FROM dm_s WHERE n = '\\'' OR 1=1 --' ORDER BY id NULLS FIRST", [],
         "SELECT id FROM dm_s WHERE n = '\\\\\\' OR 1=1 --' ORDER BY id NULLS FIRST"),
        ('SELECT "id", "n" FROM dm_s WHERE "id" < 3 ORDER BY "id" NULLS FIRST', [(1, "x"), (2, "it's")],
         "SELECT `id`, `n` FROM dm_s WHERE `id` < 3 ORDER BY `id` NULLS FIRST"),
        ("INSERT INTO TABLE dm_s VALUES (4, 'C:\\new')", None, "INSERT INTO TABLE dm_s VALUES (4, 'C:\\\\new')"),
        ("SELECT id, n FROM dm_s WHERE n = 'C:\\new' OR n = 'it''s' ORDER BY id NULLS LAST",
         [(2, "it's"), (4, "C:\\new")],
         "SELECT id, n FROM dm_s WHERE n = 'C:\\\\new' OR n = 'it\\'s' ORDER BY id NULLS LAST"),
    ]
    connection = pyodbc.connect(connection_string, autocommit=True)
    cursor = connection.cursor()
    for statement, rows, sent in cases:
        cursor.execute(statement)
        if rows is not None:
            got = [tuple(r) for r in cursor.fetchall()]
            check(got == rows, "%s: %r" % (statement, got))
    # No form the server reads the same: the engine's error, and nothing sent.
    try:
        cursor.execute("SELECT {fn UCASE(n)} FROM dm_s ORDER BY id NULLS FIRST")
        check(False, "an ODBC escape sent as written")
    except pyodbc.Error as error:
        check(error.args[0] == "42000", "an ODBC escape sent as written: %r" % (error.args,))
    connection.close()
    with open(expectations, "a", encoding="utf-8") as out:
        for _, _, text in cases:
            out.write("sent\t%s\n" % log_escaped(text))
        out.write("unsent\t\\{fn UCASE\n")
    print("pyodbc default mode, texts the engine refused: ok")


LOG_ESCAPES = {"\\\\": "\\", "\\t": "\t", "\\n": "\n", "\\r": "\r"}


def log_unescaped(text):
    return re.sub(r"\\[\\tnr]", lambda m: LOG_ESCAPES[m.group(0)], text)


def log_escaped(text):
    """A text for a "sent" line of the expectations file, escaped as the request log escapes it."""
    return text.replace("\\", "\\\\").replace("\t", "\\t").replace("\n", "\\n").replace("\r", "\\r")


def statements(log):
    """The texts of the log's ExecuteStatement records, in order, unescaped."""
    texts = []
    with open(log, encoding="utf-8", errors="surrogateescape") as records:
        for line in records:
            fields = line.rstrip("\n").split("\t", 5)
            if fields[0] == "ExecuteStatement" and len(fields) == 6:
                texts.append(log_unescaped(fields[5]))
    return texts


def run_check(log, expectations):
    texts = statements(log)
    failures = []
    with open(expectations, encoding="utf-8", errors="surrogateescape") as lines:
        for line in lines:
            kind, _, rest = line.rstrip("\n").partition("\t")
            if kind == "sent":
                rest = log_unescaped(rest)
                if rest not in texts:
                    close = [t for t in texts if t[:12] == rest[:12]]
                    failures.append("not received: |%s|\n  received alike: %s"
                                    % (rest, "\n    ".join("|%s|" % t for t in close) or "none"))
            elif kind == "unsent":
                found = [t for t in texts if re.search(rest, t)]
                if found:
                    failures.append("received, though it must not be: %s" % found)
            elif kind == "before":
                absent, barrier = rest.split("\t")
                ahead = next((i for i, t in enumerate(texts) if re.search(barrier, t)), None)
                if ahead is None:
                    failures.append("never received: /%s/" % barrier)
                    continue
                failures += ["received before /%s/: |%s|" % (barrier, t) for t in texts[:ahead] if re.search(absent, t)]
            else:
                failures.append("unknown expectation: %s" % line)
    for failure in failures:
        print("FAIL " + failure)
    print("%d expectations failed" % len(failures))
    return 1 if failures else 0


def long_text_values():
    """x*2047 + U+1F600 fills pyodbc's first buffer of 4,096 bytes but for the pair's second unit;
    the others put the pair before, at and after other buffer ends; the last is 1 MiB of UTF-8
    mixing characters of one to four bytes."""
    smile = "\U0001F600"
    ranges = {1: (0x20, 0x7E), 2: (0x80, 0x7FF), 3: (0x800, 0xFFFF), 4: (0x10000, 0x10FFFF)}
    generator = random.Random(79)
    mix = []
    size = 0
    while size < 1 << 20:
        width = generator.randint(1, 4)
        point = generator.randint(*ranges[width])
        if 0xD800 <= point <= 0xDFFF:
            continue
        mix.append(chr(point))
        size += width
    return ["x" * 2047 + smile, "x" * 1023 + smile, "x" * 2046 + smile, smile * 2000,
            "x" * 10 + smile, ("\u00fc" + smile) * 683, "".join(mix)]


def run_long_text(connection_string):
    import pyodbc

    values = long_text_values()
    connection = pyodbc.connect(connection_string, autocommit=True)
    cursor = connection.cursor()
    if cursor.execute("SELECT COUNT(*) FROM dm_astral_py").fetchone()[0] == 0:
        for key, value in enumerate(values):
            cursor.execute("INSERT INTO dm_astral_py VALUES (?, ?)", key, value)
    # The default fetch, then each C type for the narrow and the wide SQL types alike.
    decodings = ((None, None), (pyodbc.SQL_WCHAR, "utf-16le"), (pyodbc.SQL_CHAR, "utf-8"))
    for ctype, encoding in decodings:
        if ctype is not None:
            for sql_type in (pyodbc.SQL_CHAR, pyodbc.SQL_WCHAR):
                connection.setdecoding(sql_type, encoding=encoding, ctype=ctype)
        rows = cursor.execute("SELECT id, v FROM dm_astral_py ORDER BY id").fetchall()
        keys = [row[0] for row in rows]
        check(keys == list(range(len(values))), "the keys: %r" % (keys,))
        for (key, got), value in zip(rows, values):
            if got != value:
                pairs = enumerate(zip(got, value))
                where = next((i for i, (a, b) in pairs if a != b), min(len(got), len(value)))
                nul = ", a NUL inside" if "\0" in got else ""
                check(False, "value %d as %s: %d characters for %d, apart from %d%s" %
                      (key, encoding or "the default", len(got), len(value), where, nul))
    connection.close()


def main():
    if len(sys.argv) == 4 and sys.argv[1] == "pyodbc":
        run_pyodbc(sys.argv[2], sys.argv[3])
        run_text_as_integer(sys.argv[2], sys.argv[3])
        run_translated_rows(sys.argv[2])
        run_markers(sys.argv[2])
        run_concatenation(sys.argv[2])
        run_table_ddl(sys.argv[2], sys.argv[3])
        # Spark's own server grants no catalogs.
        run_database_name(sys.argv[2], "SPARK")
        return 0
    if len(sys.argv) == 4 and sys.argv[1] == "database_name":
        run_database_name(sys.argv[2], sys.argv[3])
        return 0
    if len(sys.argv) == 4 and sys.argv[1] == "fallback":
        run_fallback(sys.argv[2], sys.argv[3])
        return 0
    if len(sys.argv) == 4 and sys.argv[1] == "check":
        return run_check(sys.argv[2], sys.argv[3])
    if len(sys.argv) == 3 and sys.argv[1] == "long_text":
        run_long_text(sys.argv[2])
        return 0
    print(__doc__)
    return 2


if __name__ == "__main__":
    sys.exit(main())
