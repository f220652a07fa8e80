"""pyodbc's executemany with text of 1 to 100,000 characters into a STRING column, with the
driver's defaults: the fast path (parameter arrays sized from SQLDescribeParam) and the one
execution per row. Shared by native_query.py and default_mode.py."""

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
