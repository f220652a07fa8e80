"""A table, a permanent view and a global temporary view that another connection drops and makes
again with more, fewer or renamed columns, while the default mode's connections keep the columns
they read: past the second they are taken as current, every statement gives the new columns or
is refused, never the old ones. Run against Spark by pyodbc.sh and against the test server by
tests/integration/remade_tables.py. The tables are Hive text tables: over a file-source table
Spark's own session keeps its first listing until REFRESH TABLE, in the native mode too.
"""
import sys
import time

import pyodbc

# Past the age up to which kept columns are taken as current.
PAST_CURRENT = 1.1

OLD = (("g", "INT", -3), ("a", "STRING", "x"))
# (change, the layout made again, a column the statement of named columns selects: one the new
# layout adds, or one it dropped)
CHANGES = (
    ("more", (("g", "INT", -3), ("a", "STRING", "x"), ("extra", "STRING", "e")), "extra"),
    ("fewer", (("g", "INT", -3),), "a"),
    ("renamed", (("g", "INT", -3), ("b", "STRING", "y")), "b"),
)
KINDS = ("table", "view", "global view")

# (form, marker values, where the computed value stands: "first", "last" or None, its value);
# {t} is the relation as written, {q} a correlation name, {c} the named column.
FORMS = (
    ("SELECT {fn ABS(g)}, * FROM {t}", (), "first", 3),
    ("SELECT *, {fn ABS(g)} FROM {t}", (), "last", 3),
    ("SELECT {q}.*, 1 FROM {t} {q}", (), "last", 1),
    ("SELECT {fn ABS(g)}, * FROM {t} WHERE g < ?", (0,), "first", 3),
    ("SELECT * FROM {t}", (), None, None),
    ("SELECT {fn ABS(g)}, {c} FROM {t}", (), "named", 3),
)
# The forms Spark reads as they stand, for its own answer in the native mode.
NATIVE_FORMS = tuple(f for f in FORMS if "{fn" not in f[0])


def changed(error):
    """The driver's refusal of a statement built over columns that changed since."""
    return error is not None and error[0] == "HY000" and "changed since the statement was prepared" in error[1]


def relation(kind, change):
    """(the name statements write, a correlation name, the DDL that makes it with a layout, the
    DROP)."""
    name = "rm_%s_%s" % (kind.replace(" ", "_"), change)
    written = ("global_temp." + name) if kind == "global view" else name

    def make(layout):
        if kind == "table":
            columns = ", ".join("%s %s" % (c, t) for c, t, _ in layout)
            values = ", ".join(repr(v) for _, _, v in layout)
            return ["CREATE TABLE %s (%s) STORED AS TEXTFILE" % (name, columns),
                    "INSERT INTO %s VALUES (%s)" % (name, values)]
        select = ", ".join("%r AS %s" % (v, c) for c, _, v in layout)
        if kind == "view":
            return ["CREATE VIEW %s AS SELECT %s" % (name, select)]
        return ["CREATE GLOBAL TEMPORARY VIEW %s AS SELECT %s" % (name, select)]

    drop = ("DROP TABLE IF EXISTS %s" if kind == "table" else "DROP VIEW IF EXISTS %s") % written
    return written, "r", make, drop


def expected(form, layout, named):
    """(column names, None where the driver names a computed column; the row), or None for an
    error (a column the layout does not have)."""
    _, _, where, value = form
    names = [c for c, _, _ in layout]
    row = tuple(v for _, _, v in layout)
    if where == "named":
        if named not in names:
            return None
        return [None, named], (value, row[names.index(named)])
    if where == "first":
        return [None] + names, (value,) + row
    if where == "last":
        return names + [None], row + (value,)
    return names, row


def answer(cursor, form, t, q, named):
    """(column names, the one row) or ("error", (SQLSTATE, message))."""
    text, parameters = form[0], form[1]
    sql = text.replace("{t}", t).replace("{q}", q).replace("{c}", named)
    try:
        cursor.execute(sql, *parameters)
        rows = [tuple(r) for r in cursor.fetchall()]
        names = [d[0].rsplit(".", 1)[-1].lower() for d in cursor.description]
        return names, (rows[0] if len(rows) == 1 else rows)
    except pyodbc.Error as error:
        return "error", (error.args[0], error.args[1] if len(error.args) > 1 else "")


def matches(got, want):
    if want is None:
        return got[0] == "error" and not changed(got[1])
    if got[0] == "error":
        return False
    names, row = got
    return (len(names) == len(want[0]) and row == want[1] and
            all(w is None or n == w for n, w in zip(names, want[0])))


def run(connect, native_too=True):
    """Every kind and change: the failures, as texts. connect(native) gives a connection with
    autocommit on; the default mode's connections keep their columns, one per form and road (a
    new statement, or the statement prepared before the change executed again)."""
    failures = []
    maker = connect(1)
    fresh = [connect(0) for _ in FORMS]
    prepared = [connect(0) for _ in FORMS]
    natives = [connect(1) for _ in NATIVE_FORMS] if native_too else []
    kept = [None] * len(FORMS)
    try:
        for kind in KINDS:
            for change, layout, named in CHANGES:
                t, q, make, drop = relation(kind, change)
                what = "%s %s" % (kind, change)
                for sql in [drop] + make(OLD):
                    maker.cursor().execute(sql)
                # Each connection reads the old columns, and the prepared road keeps its statement.
                for i, form in enumerate(FORMS):
                    for connection in (fresh[i], prepared[i]):
                        answer(connection.cursor(), FORMS[4], t, q, named)
                    kept[i] = prepared[i].cursor()
                    want = expected(form, OLD, named)
                    got = answer(kept[i], form, t, q, named)
                    if want is not None and not matches(got, want):
                        failures.append("%s, before: %s: %r, expected %r" % (what, form[0], got, want))
                for i, form in enumerate(NATIVE_FORMS):
                    answer(natives[i].cursor(), form, t, q, named)
                for sql in [drop] + make(layout):
                    maker.cursor().execute(sql)
                time.sleep(PAST_CURRENT)
                for i, form in enumerate(FORMS):
                    want = expected(form, layout, named)
                    got = answer(fresh[i].cursor(), form, t, q, named)
                    # The table's own SELECT * is checked by its reply: refused once, then right.
                    if form is FORMS[4] and got[0] == "error" and changed(got[1]):
                        got = answer(fresh[i].cursor(), form, t, q, named)
                    if not matches(got, want):
                        failures.append("%s, new statement: %s: %r, expected %r" % (what, form[0], got, want))
                    if expected(form, OLD, named) is None:
                        continue
                    got = answer(kept[i], form, t, q, named)
                    if not (matches(got, want) or (got[0] == "error" and changed(got[1]))):
                        failures.append("%s, prepared before: %s: %r, expected %r or refused"
                                        % (what, form[0], got, want))
                    got = answer(prepared[i].cursor(), form, t, q, named)
                    if not matches(got, want):
                        failures.append("%s, new statement after the prepared one: %s: %r, expected %r"
                                        % (what, form[0], got, want))
                # Spark's own answer: its session reads the new columns too.
                for i, form in enumerate(NATIVE_FORMS):
                    got = answer(natives[i].cursor(), form, t, q, named)
                    want = expected(form, layout, named)
                    if not matches(got, want):
                        failures.append("%s, native mode: %s: %r, expected %r" % (what, form[0], got, want))
                maker.cursor().execute(drop)
    finally:
        for connection in [maker] + fresh + prepared + natives:
            connection.close()
    return failures


def main():
    from spark_cases import connect

    found = run(connect)
    for failure in found:
        print("FAIL:", failure)
    print("remade tables: %s" % ("%d failures" % len(found) if found else "ok"))
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
