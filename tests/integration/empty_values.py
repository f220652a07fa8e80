#!/usr/bin/python3
"""Empty values fetched through the driver manager with ctypes (run by default_mode_faults.sh), in
both modes: text and binary columns holding '' and X'', read unbound in a buffer and bound in a
rowset of three rows, each as SQL_C_CHAR, SQL_C_WCHAR and SQL_C_BINARY, beside a value that is not
empty. unixODBC refuses SQLGetData without a buffer (HY009) before the driver sees it; the
driver's side of that call is the converter test's.

Usage: empty_values.py <test server>
"""
import ctypes
import sys
import tempfile

from default_mode_faults import SPARK_PROTOCOL, Server, VP, check, failures, odbc, open_statement

SQL_C_CHAR, SQL_C_WCHAR, SQL_C_BINARY = 1, -8, -2
SQL_ATTR_ROW_ARRAY_SIZE = 27
SQL_NO_DATA = 100
# Three rows: two empty values, then 'ab' and X'0102'; or only the two empty ones, whose columns
# in the server's reply then hold no bytes at all.
QUERIES = ["SELECT s, b FROM ev ORDER BY k", "SELECT s, b FROM ev WHERE k < 3 ORDER BY k"]
SETUP = ["CREATE TABLE ev (k INT, s STRING, b BINARY)",
         "INSERT INTO ev VALUES (1, '', CAST('' AS BINARY)), (2, '', CAST('' AS BINARY)), (3, 'ab', X'0102')"]
# (column, C type, the lengths of the three values); SQLWCHAR is two bytes under unixODBC.
TARGETS = [(1, SQL_C_CHAR, [0, 0, 2]), (1, SQL_C_WCHAR, [0, 0, 4]), (1, SQL_C_BINARY, [0, 0, 2]),
           (2, SQL_C_BINARY, [0, 0, 2]), (2, SQL_C_CHAR, [0, 0, 4]), (2, SQL_C_WCHAR, [0, 0, 8])]

odbc.SQLFetch.argtypes = [VP]
odbc.SQLCloseCursor.argtypes = [VP]
odbc.SQLGetData.argtypes = [VP, ctypes.c_ushort, ctypes.c_short, VP, ctypes.c_long, ctypes.POINTER(ctypes.c_long)]
odbc.SQLBindCol.argtypes = [VP, ctypes.c_ushort, ctypes.c_short, VP, ctypes.c_long, VP]
odbc.SQLFreeStmt.argtypes = [VP, ctypes.c_ushort]


def unbound(stmt, query, column, c_type):
    """(return code, length) of each row's first SQLGetData of the column."""
    got = []
    odbc.SQLExecDirect(stmt, query.encode(), -3)
    while odbc.SQLFetch(stmt) in (0, 1):
        buffer = ctypes.create_string_buffer(16)
        length = ctypes.c_long(-7)
        rc = odbc.SQLGetData(stmt, column, c_type, ctypes.cast(buffer, VP), 16, ctypes.byref(length))
        got.append((rc, length.value))
    odbc.SQLCloseCursor(stmt)
    return got


def bound(stmt, query, column, c_type):
    """The code of the fetch and the lengths of the column's values, bound in a rowset of three
    rows (-7 where the rowset has no row)."""
    buffers = ctypes.create_string_buffer(3 * 16)
    lengths = (ctypes.c_long * 3)(-7, -7, -7)
    odbc.SQLSetStmtAttr(stmt, SQL_ATTR_ROW_ARRAY_SIZE, VP(3), 0)
    odbc.SQLBindCol(stmt, column, c_type, ctypes.cast(buffers, VP), 16, ctypes.cast(lengths, VP))
    odbc.SQLExecDirect(stmt, query.encode(), -3)
    rc = odbc.SQLFetch(stmt)
    odbc.SQLCloseCursor(stmt)
    odbc.SQLFreeStmt(stmt, 2)  # SQL_UNBIND
    odbc.SQLSetStmtAttr(stmt, SQL_ATTR_ROW_ARRAY_SIZE, VP(1), 0)
    return rc, list(lengths)


def main():
    program = sys.argv[1]
    with tempfile.TemporaryDirectory(prefix="gravlin-empty-values-") as folder:
        with Server(program, folder, *SPARK_PROTOCOL) as server:
            env, dbc, stmt = open_statement(server.text())
            for sql in SETUP:
                check(odbc.SQLExecDirect(stmt, sql.encode(), -3) in (0, 1), "set-up: %s" % sql)
            odbc.SQLDisconnect(dbc)
            for mode in (0, 1):
                env, dbc, stmt = open_statement(server.text().replace("UseNativeQuery=0", "UseNativeQuery=%d" % mode))
                for (column, c_type, lengths), (query, rows) in [(t, q) for t in TARGETS for q in zip(QUERIES, (3, 2))]:
                    name = "UseNativeQuery=%d, %s: column %d as C type %d" % (mode, query, column, c_type)
                    got = unbound(stmt, query, column, c_type)
                    check(got == [(0, n) for n in lengths[:rows]], "%s in a buffer: %r" % (name, got))
                    got = bound(stmt, query, column, c_type)
                    check(got == (0, lengths[:rows] + [-7] * (3 - rows)), "%s bound: %r" % (name, got))
                odbc.SQLDisconnect(dbc)
    for failure in failures:
        print("FAIL " + failure)
    print("%d failures" % len(failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
