#!/usr/bin/python3
"""Statements through pyodbc in both modes: DDL (parquet tables, partitioned, CREATE TABLE AS
SELECT), INSERT with markers one row at a time and as parameter arrays (fast_executemany binds
SQL_ATTR_PARAMSET_SIZE arrays; the default mode only, as Spark's Thrift server takes no parameters
and the native mode sends the text as written), UPDATE and DELETE that Spark refuses for such tables (its error
reaches the application), SET, USE, a session of many statements, and several connections at once; in the default mode,
values, literals and names that Spark's variable substitution and its reading of literals would
change (literal_values.py).
Each mode works in a database of its own, dropped at the end.
"""
import datetime
import decimal
import threading

import pyodbc

import literal_values
from spark_cases import MODES, Failures, connect, error_of

failures = Failures()
ROWS = 500
# Inserted one statement, and one Spark job, a row: enough for each of the three days.
ONE_BY_ONE = 6


def rows_of(cursor, statement, *parameters):
    return [tuple(r) for r in cursor.execute(statement, *parameters).fetchall()]


def session(native, database):
    connection = connect(native)
    cursor = connection.cursor()
    what = "UseNativeQuery=%d" % native
    cursor.execute("DROP DATABASE IF EXISTS %s CASCADE" % database)
    cursor.execute("CREATE DATABASE %s" % database)
    cursor.execute("USE %s" % database)
    failures.check(rows_of(cursor, "SELECT current_database()") == [(database,)], "%s: USE %s" % (what, database))

    # DDL: a parquet table, a partitioned one, and one made from a query.
    cursor.execute("CREATE TABLE items (id INT, name STRING, price DECIMAL(10,2), day DATE) USING parquet")
    cursor.execute("CREATE TABLE events (id INT, kind STRING, day DATE) USING parquet PARTITIONED BY (day)")

    # One row a time with markers, values of several types, NULL among them. Spark's Thrift
    # server takes no parameters: the native mode reports no markers, so a bound value is refused
    # (never dropped) and the rows are written as literals there.
    day = datetime.date(2024, 2, 29)
    insert = "INSERT INTO items (id, name, price, day) VALUES (?, ?, ?, ?)"
    if native:
        refused = error_of(lambda: cursor.execute(insert, 1, "one", decimal.Decimal("1.25"), day))
        failures.check(refused is not None and "0 parameter markers" in refused[0],
                       "%s: a bound value in the native mode: %r" % (what, refused))
        failures.check(rows_of(cursor, "SELECT count(*) FROM items") == [(0,)], "%s: a refused INSERT wrote" % what)
        cursor.execute("INSERT INTO items (id, name, price, day) VALUES (1, 'one', 1.25, DATE '2024-02-29')")
        cursor.execute("INSERT INTO items (id, name, price, day) VALUES (2, 'it\\'s \\\\ two', NULL, NULL)")
    else:
        cursor.execute(insert, 1, "one", decimal.Decimal("1.25"), day)
        cursor.execute(insert, 2, "it's \\ two", None, None)
    failures.check(rows_of(cursor, "SELECT id, name, price, day FROM items ORDER BY id") ==
                   [(1, "one", decimal.Decimal("1.25"), day), (2, "it's \\ two", None, None)],
                   "%s: INSERT with markers: %r" % (what, rows_of(cursor, "SELECT * FROM items ORDER BY id")))

    # Parameter arrays, bound whole (fast_executemany: one INSERT of every row) and row by row
    # (one statement, and one Spark job, a row: fewer rows). The native mode writes them with
    # literals (above).
    for fast, base, count in ((True, 1000, ROWS), (False, 5000, ONE_BY_ONE)):
        rows = [(base + i, "k%d" % (i % 7), datetime.date(2024, 1, 1 + i % 3)) for i in range(count)]
        if native:
            values = ", ".join("(%d, '%s', DATE '%s')" % (i, k, d.isoformat()) for i, k, d in rows)
            cursor.execute("INSERT INTO events (id, kind, day) VALUES " + values)
        else:
            cursor.fast_executemany = fast
            cursor.executemany("INSERT INTO events (id, kind, day) VALUES (?, ?, ?)", rows)
            cursor.fast_executemany = False
        got = rows_of(cursor, "SELECT count(*), sum(id), count(DISTINCT day) FROM events WHERE id >= %d AND id < %d"
                      % (base, base + count))
        failures.check(got == [(count, count * base + count * (count - 1) // 2, 3)],
                       "%s: executemany (fast_executemany=%s): %r" % (what, fast, got))
    partitions = rows_of(cursor, "SHOW PARTITIONS events")
    failures.check(len(partitions) == 3, "%s: the partitions: %r" % (what, partitions))

    cursor.execute("CREATE TABLE summary USING parquet AS SELECT kind, count(*) AS n FROM events GROUP BY kind")
    got = rows_of(cursor, "SELECT sum(n), count(*) FROM summary")
    failures.check(got == [(ROWS + ONE_BY_ONE, 7)], "%s: CREATE TABLE AS SELECT: %r" % (what, got))

    # Spark refuses UPDATE and DELETE on a parquet table: its error reaches the application, and
    # the table is as it was.
    for statement in ("UPDATE items SET name = 'changed' WHERE id = 1", "DELETE FROM items WHERE id = 1"):
        outcome = error_of(lambda: cursor.execute(statement))
        failures.check(outcome is not None and ("UNSUPPORTED" in outcome[1] or "not supported" in outcome[1]),
                       "%s: %s: %r" % (what, statement, outcome))
    failures.check(rows_of(cursor, "SELECT name FROM items WHERE id = 1") == [("one",)], "%s: after UPDATE" % what)

    if not native:
        def in_database(extra):
            opened = connect(native, extra)
            opened.cursor().execute("USE %s" % database)
            return opened
        literal_values.check_values(in_database, failures.check, "literal_values")

    # SET changes the session, and a SET of a key alone reads it back.
    cursor.execute("SET spark.sql.shuffle.partitions=3")
    failures.check(rows_of(cursor, "SET spark.sql.shuffle.partitions") == [("spark.sql.shuffle.partitions", "3")],
                   "%s: SET" % what)

    # Several statements open on one connection at once.
    first = connection.cursor().execute("SELECT id FROM events WHERE id < 1010 ORDER BY id")
    second = connection.cursor().execute("SELECT count(*) FROM items")
    failures.check(first.fetchone()[0] == 1000 and second.fetchone()[0] == 2 and first.fetchone()[0] == 1001,
                   "%s: two open results" % what)
    first.close()
    second.close()
    connection.close()


def concurrent(native, database):
    """Four connections at once, each writing its own table and reading all."""
    errors = []

    def worker(n):
        try:
            connection = connect(native)
            cursor = connection.cursor()
            cursor.execute("CREATE TABLE %s.worker%d (id INT) USING parquet" % (database, n))
            if native:
                cursor.execute("INSERT INTO %s.worker%d VALUES %s" % (database, n, ", ".join("(%d)" % i for i in range(50))))
            else:
                cursor.fast_executemany = True
                cursor.executemany("INSERT INTO %s.worker%d VALUES (?)" % (database, n), [(i,) for i in range(50)])
            count = cursor.execute("SELECT count(*) FROM %s.worker%d" % (database, n)).fetchone()[0]
            if count != 50:
                errors.append("worker %d counted %d" % (n, count))
            connection.close()
        except pyodbc.Error as e:
            errors.append("worker %d: %s" % (n, e))

    threads = [threading.Thread(target=worker, args=(n,)) for n in range(4)]
    for t in threads:
        t.start()
    for t in threads:
        t.join(300)
    failures.check(not errors and not any(t.is_alive() for t in threads),
                   "UseNativeQuery=%d: four connections at once: %r" % (native, errors))


for native in MODES:
    database = "gravlin_statements_%d" % native
    session(native, database)
    concurrent(native, database)
    connect(native).cursor().execute("DROP DATABASE %s CASCADE" % database)

failures.finish("statements")
