#!/usr/bin/python3
"""A million rows from a real Spark Thrift server in bound column arrays, exact: every row's
values follow from its id by SQL's arithmetic, and the sums over all rows are the closed forms.
spark_fetch.py <connection string>"""
import ctypes
import sys

from odbc_calls import Connection, SQL_NULL_DATA

ROWS = 1000000
ROWSET = 50000
MODULUS = 1000003
SQL_ATTR_ROW_ARRAY_SIZE, SQL_ATTR_ROWS_FETCHED_PTR = 27, 26
C_SBIGINT, C_SLONG, C_CHAR, C_DOUBLE = -25, -16, 1, 8
LABEL = 16


def check(condition, what):
    if not condition:
        raise AssertionError(what)


def main():
    connection = Connection(sys.argv[1])
    statement = connection.statement()
    statement.execute("SELECT id, CAST(id * 7 %% %d AS INT) AS r, IF(id %% 1000 = 0, NULL, CONCAT('r', id)) AS s, "
                      "CAST(id AS DECIMAL(20,2)) / 4 AS q FROM range(%d)" % (MODULUS, ROWS))
    keys = (ctypes.c_int64 * ROWSET)()
    residues = (ctypes.c_int32 * ROWSET)()
    labels = ctypes.create_string_buffer(LABEL * ROWSET)
    quarters = (ctypes.c_double * ROWSET)()
    indicators = [(ctypes.c_long * ROWSET)() for _ in range(4)]
    fetched = ctypes.c_ulong(0)
    statement.call("SQLSetStmtAttr", SQL_ATTR_ROW_ARRAY_SIZE, ctypes.c_void_p(ROWSET), 0)
    statement.call("SQLSetStmtAttr", SQL_ATTR_ROWS_FETCHED_PTR, ctypes.byref(fetched), 0)
    for column, (c_type, buffer, width) in enumerate([(C_SBIGINT, keys, 8), (C_SLONG, residues, 4),
                                                       (C_CHAR, labels, LABEL), (C_DOUBLE, quarters, 8)], 1):
        statement.call("SQLBindCol", ctypes.c_ushort(column), ctypes.c_short(c_type), buffer, ctypes.c_long(width),
                       indicators[column - 1])
    count = total = nulls = quarter_total = 0
    while statement.fetch():
        rows = fetched.value
        label_bytes = labels.raw
        for row in range(rows):
            key = keys[row]
            check(residues[row] == key * 7 % MODULUS, "row %d: %r" % (key, residues[row]))
            if key % 1000 == 0:
                check(indicators[2][row] == SQL_NULL_DATA, "row %d: NULL expected" % key)
                nulls += 1
            else:
                label = label_bytes[row * LABEL:row * LABEL + indicators[2][row]]
                check(label == b"r%d" % key, "row %d: %r" % (key, label))
            check(quarters[row] * 4 == key, "row %d: %r" % (key, quarters[row]))
            quarter_total += quarters[row]
            total += key
        count += rows
    check(count == ROWS, "%d rows" % count)
    check(total == ROWS * (ROWS - 1) // 2, "sum of ids %d" % total)
    check(nulls == ROWS // 1000, "%d NULLs" % nulls)
    check(quarter_total * 4 == ROWS * (ROWS - 1) // 2, "sum of quarters %r" % quarter_total)
    connection.close()
    print("%d rows exact" % count)


if __name__ == "__main__":
    main()
