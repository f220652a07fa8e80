#!/usr/bin/python3
"""Data at execution through the driver manager with ctypes (run by default_mode_faults.sh), in
both modes: a text value sent with SQLPutData is held to the column size in characters (100 'ü'
fit a size of 100 as wide text and as UTF-8 text), as the same value bound whole is, and a
sequence that ends abnormally (a piece too long, SQLCancel between pieces) leaves the prepared
INSERT ready to run again, its value stored.

Usage: put_data.py <test server>
"""
import ctypes
import sys
import tempfile

from default_mode_faults import SPARK_PROTOCOL, Server, VP, check, failures, odbc, open_statement, close_statement

SQL_PARAM_INPUT, SQL_C_CHAR, SQL_C_WCHAR, SQL_WLONGVARCHAR = 1, 1, -8, -10
SQL_DATA_AT_EXEC, SQL_NEED_DATA = -2, 99
odbc.SQLPrepare.argtypes = [VP, ctypes.c_char_p, ctypes.c_int]
odbc.SQLExecute.argtypes = [VP]
odbc.SQLParamData.argtypes = [VP, ctypes.POINTER(VP)]
odbc.SQLPutData.argtypes = [VP, VP, ctypes.c_long]
odbc.SQLCancel.argtypes = [VP]
odbc.SQLFreeStmt.argtypes = [VP, ctypes.c_ushort]

# (name, C type, encoding of the text, column size, the value, the SQLSTATE or "ok")
SIZES = [
    ("100 x 'ü' wide, size 100", SQL_C_WCHAR, "utf-16-le", 100, "ü" * 100, "ok"),
    ("100 x 'ü' wide, size 99", SQL_C_WCHAR, "utf-16-le", 99, "ü" * 100, "22001"),
    ("100 x 'ü' as UTF-8, size 100", SQL_C_CHAR, "utf-8", 100, "ü" * 100, "ok"),
    ("100 x 'ü' as UTF-8, size 99", SQL_C_CHAR, "utf-8", 99, "ü" * 100, "22001"),
    ("300 x '漢' wide, size 300", SQL_C_WCHAR, "utf-16-le", 300, "漢" * 300, "ok"),
    ("6 ASCII characters, size 5", SQL_C_CHAR, "utf-8", 5, "abcdef", "22001"),
    ("6 ASCII characters wide, size 5", SQL_C_WCHAR, "utf-16-le", 5, "abcdef", "22001"),
    ("5 ASCII characters, size 5", SQL_C_CHAR, "utf-8", 5, "abcde", "ok"),
]


def state_of(handle_type, handle):
    state, message = ctypes.create_string_buffer(6), ctypes.create_string_buffer(1024)
    native, length = ctypes.c_int(), ctypes.c_short()
    found = odbc.SQLGetDiagRec(handle_type, handle, 1, state, ctypes.byref(native), message, 1024, ctypes.byref(length))
    return state.value.decode() if found in (0, 1) else "none"


class Insert:
    """A prepared INSERT of one text parameter bound for data at execution."""

    def __init__(self, stmt, c_type, size):
        self.stmt = stmt
        self.token = ctypes.c_int(7)
        self.indicator = ctypes.c_long(SQL_DATA_AT_EXEC)
        check(odbc.SQLPrepare(stmt, b"INSERT INTO pd_t VALUES (?)", -3) == 0, "prepare: %s" % state_of(3, stmt))
        odbc.SQLBindParameter(stmt, 1, SQL_PARAM_INPUT, c_type, SQL_WLONGVARCHAR, size, 0,
                              ctypes.cast(ctypes.byref(self.token), VP), 0, ctypes.cast(ctypes.byref(self.indicator), VP))

    def begin(self):
        """SQLExecute and the first SQLParamData: True when the value is asked for."""
        if odbc.SQLExecute(self.stmt) != SQL_NEED_DATA:
            return False
        asked = VP()
        return odbc.SQLParamData(self.stmt, ctypes.byref(asked)) == SQL_NEED_DATA

    def put(self, data):
        buffer = ctypes.create_string_buffer(data, len(data))
        return odbc.SQLPutData(self.stmt, ctypes.cast(buffer, VP), len(data))

    def run(self, pieces):
        """The value in pieces: "ok" or the SQLSTATE of the failing call."""
        if not self.begin():
            return state_of(3, self.stmt)
        for piece in pieces:
            if odbc.SQLPutData(self.stmt, ctypes.cast(ctypes.create_string_buffer(piece, len(piece)), VP),
                               len(piece)) not in (0, 1):
                return state_of(3, self.stmt)
        asked = VP()
        return "ok" if odbc.SQLParamData(self.stmt, ctypes.byref(asked)) in (0, 1) else state_of(3, self.stmt)


def bound_whole(stmt, c_type, size, data):
    """The value bound with its length and executed at once: "ok" or the SQLSTATE."""
    buffer = ctypes.create_string_buffer(data, len(data))
    length = ctypes.c_long(len(data))
    check(odbc.SQLPrepare(stmt, b"INSERT INTO pd_t VALUES (?)", -3) == 0, "prepare: %s" % state_of(3, stmt))
    odbc.SQLBindParameter(stmt, 1, SQL_PARAM_INPUT, c_type, SQL_WLONGVARCHAR, size, 0, ctypes.cast(buffer, VP),
                          len(data), ctypes.cast(ctypes.byref(length), VP))
    return "ok" if odbc.SQLExecute(stmt) in (0, 1) else state_of(3, stmt)


def stored(server, mode):
    connection = server.connect(";UseNativeQuery=%d" % mode)
    try:
        return [r[0] for r in connection.cursor().execute("SELECT v FROM pd_t")]
    finally:
        connection.close()


def main():
    program = sys.argv[1]
    with tempfile.TemporaryDirectory(prefix="gravlin-put-data-") as folder:
        for mode in (0, 1):
            with Server(program, folder, *SPARK_PROTOCOL) as server:
                text = server.text().replace("UseNativeQuery=0", "UseNativeQuery=%d" % mode)
                env, dbc, stmt = open_statement(text)
                odbc.SQLExecDirect(stmt, b"CREATE TABLE pd_t (v STRING)", -3)
                odbc.SQLFreeStmt(stmt, 0)
                expected = []
                for name, c_type, encoding, size, value, state in SIZES:
                    insert = Insert(stmt, c_type, size)
                    data = value.encode(encoding)
                    # Whole, and cut inside a character.
                    for pieces in ([data], [data[:3], data[3:]]):
                        got = insert.run(pieces)
                        check(got == state, "mode %d, %s in %d pieces: %s where %s was due"
                              % (mode, name, len(pieces), got, state))
                        if "ok" == got:
                            expected.append(value)
                    # The same value bound whole gets the same answer.
                    got = bound_whole(stmt, c_type, size, data)
                    check(got == state, "mode %d, %s bound whole: %s where %s was due" % (mode, name, got, state))
                    if "ok" == got:
                        expected.append(value)

                # Abnormal ends, then the same prepared INSERT runs again.
                insert = Insert(stmt, SQL_C_CHAR, 5)
                check(insert.begin() and insert.put(b"abc") == 0, "mode %d: the first piece" % mode)
                check(insert.put(b"def") == -1 and state_of(3, stmt) == "22001", "mode %d: a piece too long" % mode)
                check(insert.run([b"after"]) == "ok", "mode %d: INSERT after a failed piece: %s"
                      % (mode, state_of(3, stmt)))
                check(insert.begin() and insert.put(b"ab") == 0 and odbc.SQLCancel(stmt) == 0,
                      "mode %d: SQLCancel between pieces" % mode)
                check(insert.run([b"later"]) == "ok", "mode %d: INSERT after SQLCancel: %s"
                      % (mode, state_of(3, stmt)))
                expected += ["after", "later"]
                close_statement(env, dbc, stmt)
                got = stored(server, mode)
                check(sorted(got) == sorted(expected), "mode %d: stored %r where %r was due"
                      % (mode, [v[:12] for v in got], [v[:12] for v in expected]))
    for failure in failures:
        print("FAIL " + failure)
    print("%d failures" % len(failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
