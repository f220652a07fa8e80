#!/usr/bin/python3
"""The default mode (UseNativeQuery=0) for default_mode.sh.

default_mode.py pyodbc <connection string> <expectations file>
    pyodbc with its defaults: parameters, executemany with fast_executemany off (one INSERT per
    row) and on (one INSERT for all rows), rows read back; appends what the server must have
    received to the expectations file (see DefaultModeClient.cpp).
default_mode.py check <request log> <expectations file>
    checks every expectation against the ExecuteStatement records of the test server's log.
"""
import datetime
import decimal
import re
import sys

CORR_PY = "C_" + "default_dm_py".encode().hex()


def check(condition, what):
    if not condition:
        raise AssertionError(what)


def run_pyodbc(connection_string, expectations):
    import pyodbc

    sent = []
    connection = pyodbc.connect(connection_string, autocommit=True)
    cursor = connection.cursor()

    row = cursor.execute("SELECT id, name FROM dm_py WHERE id = ?", 0).fetchone()
    check(tuple(row) == (0, "zero"), "a row by parameter: %r" % (row,))
    check([d[0] for d in cursor.description] == ["id", "name"], "the application's names: %r" % (cursor.description,))
    sent.append("SELECT %s.`id` AS C_43, %s.`name` AS C_0  FROM `spark_catalog`.`default`.`dm_py`  %s WHERE (%s.`id` = 0)  "
                % (CORR_PY, CORR_PY, CORR_PY, CORR_PY))

    # Values of Python's types, bound as pyodbc binds them: each in the select list.
    corr_one = "C_" + "default_dm_one".encode().hex()
    values = [
        (datetime.date(2020, 1, 31), "DATE '2020-01-31'", "2020-01-31"),
        (datetime.datetime(2020, 1, 31, 10, 20, 30, 500000), "TIMESTAMP '2020-01-31 10:20:30.500000000'",
         "2020-01-31 10:20:30.5"),
        (decimal.Decimal("-12.34"), "-12.34", -12.34),
        (b"\x00\x27\x5c\xff", "X'00275CFF'", b"\x00\x27\x5c\xff"),
        (2.5, "2.5", 2.5),
        (True, "TRUE", 1),
        (9007199254740993, "9007199254740993", 9007199254740993),
        ("\u00e9\u4e2d it's", "'\u00e9\u4e2d it\\'s'", "\u00e9\u4e2d it's"),
        # NUL as \u0000: written \0, NUL and 12 would read as \012, a line feed.
        ("a\x0012", "'a\\u000012'", "a\x0012"),
        (None, "NULL", None),
    ]
    for value, literal, answer in values:
        got = cursor.execute("SELECT ? FROM dm_one", value).fetchone()[0]
        check(got == answer, "%r came back as %r" % (value, got))
        sent.append("SELECT %s AS C_455850525f31  FROM `spark_catalog`.`default`.`dm_one`  %s " % (literal, corr_one))

    # LIKE has no escape unless one is named: the value's backslash is doubled against the
    # server's default escape, so that it matches a backslash, which no row has.
    corr_t = "C_" + "default_dm_t".encode().hex()
    rows = cursor.execute("SELECT i FROM dm_t WHERE s LIKE ?", "a\\_b").fetchall()
    check(rows == [], "LIKE with a backslash in the value: %r" % (rows,))
    sent.append("SELECT %s.`i` AS C_43  FROM `spark_catalog`.`default`.`dm_t`  %s WHERE (%s.`s` LIKE 'a\\\\\\\\_b')  "
                % (corr_t, corr_t, corr_t))

    cursor.fast_executemany = False
    cursor.executemany("INSERT INTO dm_py VALUES (?, ?)", [(1, "a"), (2, None), (3, "it's")])
    sent += ["INSERT INTO TABLE `spark_catalog`.`default`.`dm_py` VALUES (1, 'a')",
             "INSERT INTO TABLE `spark_catalog`.`default`.`dm_py` VALUES (2, NULL)",
             "INSERT INTO TABLE `spark_catalog`.`default`.`dm_py` VALUES (3, 'it\\'s')"]
    cursor.fast_executemany = True
    cursor.executemany("INSERT INTO dm_py VALUES (?, ?)", [(4, "d"), (5, None), (6, "f\\g")])
    sent.append("INSERT INTO TABLE `spark_catalog`.`default`.`dm_py` VALUES (4, 'd'), (5, NULL), (6, 'f\\\\g')")
    cursor.fast_executemany = False

    rows = [tuple(r) for r in cursor.execute("SELECT id, name FROM dm_py ORDER BY id").fetchall()]
    check(rows == [(0, "zero"), (1, "a"), (2, None), (3, "it's"), (4, "d"), (5, None), (6, "f\\g")],
          "the rows read back: %r" % (rows,))
    connection.close()
    with open(expectations, "a", encoding="utf-8") as out:
        for text in sent:
            out.write("sent\t%s\n" % text)
    print("pyodbc default mode: ok")


def statements(log):
    """The texts of the log's ExecuteStatement records, in order, unescaped."""
    texts = []
    escapes = {"\\\\": "\\", "\\t": "\t", "\\n": "\n", "\\r": "\r"}
    with open(log, encoding="utf-8", errors="surrogateescape") as records:
        for line in records:
            fields = line.rstrip("\n").split("\t", 5)
            if fields[0] == "ExecuteStatement" and len(fields) == 6:
                texts.append(re.sub(r"\\[\\tnr]", lambda m: escapes[m.group(0)], fields[5]))
    return texts


def run_check(log, expectations):
    texts = statements(log)
    failures = []
    with open(expectations, encoding="utf-8", errors="surrogateescape") as lines:
        for line in lines:
            kind, _, rest = line.rstrip("\n").partition("\t")
            if kind == "sent":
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


def main():
    if len(sys.argv) == 4 and sys.argv[1] == "pyodbc":
        run_pyodbc(sys.argv[2], sys.argv[3])
        return 0
    if len(sys.argv) == 4 and sys.argv[1] == "check":
        return run_check(sys.argv[2], sys.argv[3])
    print(__doc__)
    return 2


if __name__ == "__main__":
    sys.exit(main())
