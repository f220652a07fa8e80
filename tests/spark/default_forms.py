#!/usr/bin/python3
"""Subscripts and || as Spark reads them, in the default mode (UseNativeQuery=0) as in the native
one: a "[" after an operand is a subscript, in every form the driver writes (select list, WHERE,
GROUP BY, ORDER BY, CREATE TABLE ... AS SELECT, INSERT ... SELECT), while a bracketed name where a
name stands is a name; "||" concatenates whatever its operands are (markers, literals, columns).
Expected values are Spark's. The concatenation cases also run against the test server
(tests/integration/default_mode.py), over its table of the same shape.
default_forms.py <connection string>"""
import sys

import pyodbc

# Over a table (i INT, s STRING, d DATE) with the rows (1, 'a_b', 2020-01-31), (2, 'axb',
# 2021-02-01), (3, NULL, NULL): (statement, parameters, rows).
CONCATENATION = [
    ("SELECT ? || ? FROM {t} WHERE i = 1", ("a", "b"), [("ab",)]),
    ("SELECT ? || ? || ? FROM {t} WHERE i = 1", ("a", "b", "c"), [("abc",)]),
    ("SELECT ? || 'b', 'a' || ? FROM {t} WHERE i = 1", ("a", "b"), [("ab", "ab")]),
    ("SELECT ? || 1, 2 || ?, 1 || 2 FROM {t} WHERE i = 1", ("a", "b"), [("a1", "2b", "12")]),
    ("SELECT ? || i, i || ?, s || ?, ? || s FROM {t} WHERE i = 1", ("x", "y", "z", "w"), [("x1", "1y", "a_bz", "wa_b")]),
    ("SELECT ? || d, d || s, s || i, i || i FROM {t} WHERE i = 1", ("x",), [("x2020-01-31", "2020-01-31a_b", "a_b1", "11")]),
    ("SELECT s || i || ? FROM {t} WHERE i = 2", ("z",), [("axb2z",)]),
    # Numbers bound to the markers are concatenated as text.
    ("SELECT ? || ? FROM {t} WHERE i = 1", (1, 2), [("12",)]),
    # NULL on either side gives NULL.
    ("SELECT ? || s, s || ?, ? || ? FROM {t} WHERE i > 2", ("x", "y", None, "b"), [(None, None, None)]),
    ("SELECT i FROM {t} WHERE s = ? || ?", ("a_", "b"), [(1,)]),
    ("SELECT i FROM {t} WHERE ? || i = ?", ("n", "n2"), [(2,)]),
    ("SELECT s || i FROM {t} WHERE i < 3 ORDER BY s || i DESC", (), [("axb2",), ("a_b1",)]),
    ("SELECT {{fn CONCAT(?, ?)}} FROM {t} WHERE i = 1", ("a", "b"), [("ab",)]),
]

# The engine's CREATE TABLE ... AS SELECT and INSERT ... SELECT with markers beside ||, in the
# default mode, over the same table.
CONCATENATION_WRITES = [
    ("DROP TABLE IF EXISTS {t}_w", (), None),
    ("CREATE TABLE {t}_w AS SELECT ? || s AS v FROM {t} WHERE i = 1", ("x",), None),
    ("INSERT INTO {t}_w SELECT s || i || ? FROM {t} WHERE i = 2", ("y",), None),
    ("SELECT v FROM {t}_w ORDER BY v", (), [("axb2y",), ("xa_b",)]),
    ("DROP TABLE {t}_w", (), None),
]

# Over a table (i INT, arr ARRAY<INT>, m MAP<STRING, INT>, s STRING) with the one row
# (1, [10, 20, 30], {'k': 5}, 'a,b'), and the table {t}_c (x INT, y INT) made from it:
# (statement, parameters, rows, None for a statement run, or the SQLSTATE of a refusal).
SUBSCRIPTS = [
    ("SELECT arr[1], arr [0], arr[1] + 1 FROM {t}", (), [(20, 10, 21)]),
    ("SELECT map('k', 'v')['k'], m['k'], split(s, ',')[1], array(1, 2)[0] FROM {t}", (), [("v", 5, "b", 1)]),
    ("SELECT (arr)[2], arr[arr[0] - 9], map('it''s', 7)['it''s'] FROM {t}", (), [(30, 20, 7)]),
    ("SELECT i FROM {t} WHERE arr[1] = 20 AND m['k'] = 5", (), [(1,)]),
    ("SELECT arr[0], COUNT(*) FROM {t} GROUP BY arr[0] ORDER BY arr[0]", (), [(10, 1)]),
    ("SELECT q.x FROM (SELECT arr[1] AS x FROM {t}) q", (), [(20,)]),
    ("DROP TABLE IF EXISTS {t}_c", (), None),
    ("CREATE TABLE {t}_c USING parquet AS SELECT arr[1] AS x, m['k'] AS y FROM {t}", (), None),
    ("SELECT x, y FROM {t}_c", (), [(20, 5)]),
    ("INSERT INTO {t}_c SELECT arr[2], m['k'] + 1 FROM {t}", (), None),
    ("SELECT x, y FROM {t}_c ORDER BY x", (), [(20, 5), (30, 6)]),
    ("DROP TABLE {t}_c", (), None),
]

# Forms of the default mode alone (the native one has no bracketed names, and Spark 3.5 binds no
# markers of a statement sent as written): subscripts beside markers, bracketed names where a name
# stands and a subscript after one.
DEFAULT_SUBSCRIPTS = [
    # The engine, which alone carries the markers' values, reads no subscript: refused, where it
    # once read a bracketed alias.
    ("SELECT arr[1] FROM {t} WHERE i = ?", (1,), "42000"),
    ("SELECT [i], [arr][0] FROM [{t}]", (), [(1, 10)]),
    ("CREATE TABLE [{t}_c] USING parquet AS SELECT [arr][0] AS x FROM [{t}]", (), None),
    ("INSERT INTO [{t}_c] SELECT [arr][2] FROM [{t}]", (), None),
    ("SELECT x FROM {t}_c ORDER BY x", (), [(10,), (30,)]),
    ("DROP TABLE {t}_c", (), None),
]


def run_cases(cursor, cases, table, failures):
    for sql, parameters, expected in cases:
        text = sql.format(t=table)
        try:
            cursor.execute(text, *parameters)
            got = None if expected is None else [tuple(row) for row in cursor.fetchall()]
        except pyodbc.Error as error:
            # A refusal is expected by its SQLSTATE.
            got = error.args[0] if isinstance(expected, str) else "error %s" % (error,)
        if got != expected:
            failures.append("%s %r\n  expected %r\n  got      %r" % (text, parameters, expected, got))


def main():
    connection_string = sys.argv[1]
    connection = pyodbc.connect(connection_string, autocommit=True)
    cursor = connection.cursor()
    cursor.execute("DROP TABLE IF EXISTS sb_concat")
    cursor.execute("CREATE TABLE sb_concat (i INT, s STRING, d DATE) USING parquet")
    cursor.execute("INSERT INTO sb_concat VALUES (1, 'a_b', DATE'2020-01-31'), (2, 'axb', DATE'2021-02-01'), (3, NULL, NULL)")
    cursor.execute("DROP TABLE IF EXISTS sb_sub")
    cursor.execute("CREATE TABLE sb_sub (i INT, arr ARRAY<INT>, m MAP<STRING, INT>, s STRING) USING parquet")
    cursor.execute("INSERT INTO sb_sub SELECT 1, array(10, 20, 30), map('k', 5), 'a,b'")
    failures = []
    is_default = "UseNativeQuery=0" in connection_string
    run_cases(cursor, [c for c in CONCATENATION if is_default or not c[1]], "sb_concat", failures)
    if is_default:
        run_cases(cursor, CONCATENATION_WRITES, "sb_concat", failures)
    run_cases(cursor, SUBSCRIPTS + (DEFAULT_SUBSCRIPTS if is_default else []), "sb_sub", failures)
    cursor.execute("DROP TABLE sb_concat")
    cursor.execute("DROP TABLE sb_sub")
    connection.close()
    if failures:
        raise AssertionError("%d cases failed:\n%s" % (len(failures), "\n".join(failures)))
    print("subscripts and concatenation: ok")


if __name__ == "__main__":
    main()
