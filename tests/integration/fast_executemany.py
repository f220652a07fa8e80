"""pyodbc's executemany with the driver's defaults: text of 1 to 100,000 characters into a STRING
column through the fast path (parameter arrays sized from SQLDescribeParam) and the one execution
per row, and timestamps, decimals and values of other types, plain and cast, through the fast
path, whose sizes and digits pyodbc takes from SQLDescribeParam. Shared by native_query.py and
default_mode.py."""
import datetime
import decimal

import pyodbc

# Lengths around pyodbc's buffer sizes and the column size the driver reports (255), cycled; every
# 2,000th row holds 100,000 characters, every 2,000th from row 1,000 65,536 and every other 500th
# 8,001. The total stays small: the default mode sends the rows as one statement, which the check
# of every statement against Spark's grammar reads.
LENGTHS = [1, 2, 17, 254, 3, 40, 9, 255, 1, 5, 2, 30, 256, 7, 1, 12, 4, 511, 2, 60]
# Quotes, a backslash and characters outside ASCII and outside the BMP, which a literal or an
# encoding step could change.
ALPHABET = "ab'c\\d\u00e9\u4e2d\U0001F600xyz"


def text_of(row):
    if row % 2000 == 0:
        length = 100000
    elif row % 2000 == 1000:
        length = 65536
    elif row % 500 == 0:
        length = 8001
    else:
        length = LENGTHS[row % len(LENGTHS)]
    prefix = "%d:" % row
    return (prefix + ALPHABET * (length // len(ALPHABET) + 1))[:length]


def check_long_texts(cursor, table, check):
    """Creates table, inserts 10,000 rows through the fast path and 3 through the other, and
    reads every value back as it was sent."""
    cursor.execute("CREATE TABLE %s (id INT, s STRING)" % table)
    rows = [(row, text_of(row)) for row in range(10000)]
    cursor.fast_executemany = True
    cursor.executemany("INSERT INTO %s VALUES (?, ?)" % table, rows)
    slow = [(row, text_of(row)) for row in (12000, 11000, 10017)]
    cursor.fast_executemany = False
    cursor.executemany("INSERT INTO %s VALUES (?, ?)" % table, slow)
    got = [tuple(r) for r in cursor.execute("SELECT id, s FROM %s ORDER BY id" % table).fetchall()]
    expected = sorted(rows + slow)
    check(len(got) == len(expected), "%d rows read back of %d" % (len(got), len(expected)))
    for sent, back in zip(expected, got):
        check(sent == back, "row %d (%d characters) came back as row %r (%d characters)"
              % (sent[0], len(sent[1]), back[0], len(back[1] or "")))


# (column, the marker, the rows' values, whether an error may refuse them): timestamps of 0, 3, 6
# and 9 fraction digits (the last as text, since a datetime holds microseconds), decimals, a NULL
# before a decimal (pyodbc binds the marker again for the second row), a timestamp and a decimal
# into a STRING column, whose marker has no length, and markers cast to a type, which they take.
EXACT_CASES = [
    ("ts", "?", [datetime.datetime(1979, 6, 15, 12, 56, 47)], False),
    ("ts", "?", [datetime.datetime(1979, 6, 15, 12, 56, 47, 910000)], False),
    ("ts", "?", [datetime.datetime(1979, 6, 15, 12, 56, 47, 910849)], False),
    ("ts", "?", ["1979-06-15 12:56:47.910849123"], True),
    ("d", "?", [decimal.Decimal("0.25")], False),
    ("d", "?", [decimal.Decimal("12345678901234.5678")], False),
    ("d", "?", [None, decimal.Decimal("0.25")], False),
    ("s", "?", [datetime.datetime(2001, 2, 3, 4, 5, 6, 789012)], False),
    # 18 places; pyodbc rounds a decimal to 28 digits before it binds it.
    ("s", "?", [decimal.Decimal("-1234567890.123456789012345678")], False),
    ("ts", "CAST(? AS TIMESTAMP)", [datetime.datetime(1979, 6, 15, 12, 56, 47)], False),
    ("ts", "CAST(? AS TIMESTAMP)", [datetime.datetime(1979, 6, 15, 12, 56, 47, 910849)], False),
    ("ts", "CAST(? AS TIMESTAMP)", ["1979-06-15 12:56:47.910849123"], True),
    ("e", "CAST(? AS DECIMAL(20,5))",
     [decimal.Decimal(text) for text in ("0.25", "123456789012345.12345", "-0.00001")], False),
    ("dt", "CAST(? AS DATE)", [datetime.date(2001, 2, 3)], False),
    ("v", "CAST(? AS VARCHAR(10))", ["abcdefghij"], False),
    ("i", "CAST(? AS INT)", [2147483647, -2147483648], False),
    ("f", "CAST(? AS DOUBLE)", [1.5041323464075795e-30], False),
    ("s", "CAST(? AS STRING)", ["x" * 300], False),
]


def same_value(sent, text, value):
    """Whether a column's text (CAST AS STRING) or, for a number of a Python type that holds it
    whole, its value holds the value sent, in any of its forms."""
    if sent is None or text is None:
        return sent is None and text is None
    if isinstance(sent, (int, float)):
        return value == sent
    if isinstance(sent, decimal.Decimal):
        return decimal.Decimal(text) == sent
    if isinstance(sent, datetime.datetime):
        sent = sent.isoformat(" ")
    elif isinstance(sent, datetime.date):
        return sent.isoformat() == text
    # Timestamps: the same digits, whatever zeros end the fraction.
    whole, _, fraction = sent.partition(".")
    stored_whole, _, stored_fraction = text.partition(".")
    return (whole, fraction.rstrip("0")) == (stored_whole, stored_fraction.rstrip("0"))


def check_exact_values(cursor, table, check):
    """Each case of EXACT_CASES through the fast path: stored as sent, or refused with an error
    where the case allows it; never stored altered."""
    cursor.execute("CREATE TABLE %s (id INT, ts TIMESTAMP, d DECIMAL(18,4), s STRING,"
                   " e DECIMAL(20,5), dt DATE, v VARCHAR(10), i INT, f DOUBLE)" % table)
    cursor.fast_executemany = True
    first = 0
    for column, marker, values, may_refuse in EXACT_CASES:
        ids = list(range(first, first + len(values)))
        first += len(values)
        rows = [(i, value) for i, value in zip(ids, values)]
        try:
            insert = "INSERT INTO %s (id, %s) VALUES (?, %s)" % (table, column, marker)
            cursor.executemany(insert, rows)
        except pyodbc.Error as error:
            check(may_refuse, "%s %s %r refused: %s" % (column, marker, values, error))
            continue
        query = "SELECT id, CAST(%s AS STRING), %s FROM %s WHERE id BETWEEN ? AND ? ORDER BY id"
        got = cursor.execute(query % (column, column, table), ids[0], ids[-1]).fetchall()
        check([row[0] for row in got] == ids, "%s %s %r: rows %r" % (column, marker, values, got))
        for value, row in zip(values, got):
            check(same_value(value, row[1], row[2]),
                  "%s %s %r stored as %r" % (column, marker, value, row[1]))
    cursor.fast_executemany = False
