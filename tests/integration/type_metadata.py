#!/usr/bin/python3
"""Type metadata of the real driver through unixODBC (DSN GravlinDSN, see type_metadata.sh): the
server's integer types are signed, in result columns and in parameter descriptions alike; a
prepared statement describes its columns before it runs and again after its cursor closed, and
its markers as text of any length. Calls libodbc through ctypes, since pyodbc hides
SQLColAttribute, SQLDescribeParam and the descriptors. Argument: "native" when the DSN is in
native-query mode."""
import ctypes
import sys

SQL_HANDLE_ENV, SQL_HANDLE_DBC, SQL_HANDLE_STMT = 1, 2, 3
SQL_ATTR_ODBC_VERSION, SQL_OV_ODBC3 = 200, 3
SQL_ATTR_IMP_PARAM_DESC = 10013
SQL_DESC_UNSIGNED = 8
SQL_NTS = -3
SQL_PARAM_INPUT, SQL_C_CHAR = 1, 1
SQL_CLOSE, SQL_RESET_PARAMS = 0, 3
SQL_NO_DATA = 100
SQL_INTEGER, SQL_VARCHAR, SQL_WVARCHAR = 4, 12, -9

# SQL type, its name on the server.
INTEGER_TYPES = [(-6, "TINYINT"), (5, "SMALLINT"), (4, "INT"), (-5, "BIGINT")]

odbc = ctypes.CDLL("libodbc.so.2")


def check(condition, what):
    if not condition:
        raise AssertionError(what)


def call(name, *arguments):
    rc = getattr(odbc, name)(*arguments)
    check(rc in (0, 1), "%s returned %d" % (name, rc))


def allocate(kind, parent):
    handle = ctypes.c_void_p()
    call("SQLAllocHandle", ctypes.c_short(kind), parent, ctypes.byref(handle))
    return handle


def result_columns(statement):
    count = ctypes.c_short(-1)
    call("SQLNumResultCols", statement, ctypes.byref(count))
    if count.value < 1:
        return count.value, None
    sql_type = ctypes.c_short(0)
    call("SQLDescribeCol", statement, ctypes.c_ushort(1), None, ctypes.c_short(0), None, ctypes.byref(sql_type),
         None, None, None)
    return count.value, sql_type.value


def count_rows(statement, table):
    call("SQLExecDirect", statement, ("SELECT COUNT(*) FROM %s" % table).encode(), SQL_NTS)
    call("SQLFetch", statement)
    value = ctypes.c_int(-1)
    call("SQLGetData", statement, ctypes.c_ushort(1), ctypes.c_short(-16), ctypes.byref(value), ctypes.c_long(4), None)
    call("SQLFreeStmt", statement, ctypes.c_ushort(SQL_CLOSE))
    return value.value


def prepared_descriptions(statement, native):
    """Columns described at prepare and again on every way back from an open cursor; a prepared
    INSERT is not run before SQLExecute; a marker of a STRING is text of unknown size."""
    table = "prepared_%s" % ("native" if native else "default")
    call("SQLExecDirect", statement, ("CREATE TABLE %s (id INT, name STRING)" % table).encode(), SQL_NTS)
    call("SQLExecDirect", statement, ("INSERT INTO %s VALUES (1, 'a'), (2, 'b')" % table).encode(), SQL_NTS)
    call("SQLPrepare", statement, ("SELECT id, name FROM %s" % table).encode(), SQL_NTS)
    check(result_columns(statement) == (2, SQL_INTEGER), "columns after SQLPrepare: %r" % (result_columns(statement),))
    closes = [("SQLCloseCursor", lambda: odbc.SQLCloseCursor(statement), 0),
              ("SQLFreeStmt(SQL_CLOSE)", lambda: odbc.SQLFreeStmt(statement, ctypes.c_ushort(SQL_CLOSE)), 0),
              ("SQLMoreResults", lambda: odbc.SQLMoreResults(statement), SQL_NO_DATA)]
    for name, close, code in closes:
        call("SQLExecute", statement)
        call("SQLFetch", statement)
        rc = close()
        check(rc == code, "%s returned %d" % (name, rc))
        check(result_columns(statement) == (2, SQL_INTEGER),
              "columns after %s: %r" % (name, result_columns(statement)))
    call("SQLFreeStmt", statement, ctypes.c_ushort(SQL_CLOSE))

    call("SQLPrepare", statement, ("INSERT INTO %s VALUES (3, 'c')" % table).encode(), SQL_NTS)
    check(result_columns(statement) == (0, None), "columns of a prepared INSERT")
    check(count_rows(statement, table) == 2, "the INSERT ran at prepare")

    # A marker of a STRING (in the native mode every marker) is text of unknown size, 0; an
    # application that binds with the size described sends text of any length, whole.
    call("SQLPrepare", statement, ("SELECT id FROM %s WHERE name = ?" % table).encode(), SQL_NTS)
    sql_type, size = ctypes.c_short(0), ctypes.c_ulong(1)
    call("SQLDescribeParam", statement, ctypes.c_ushort(1), ctypes.byref(sql_type), ctypes.byref(size), None, None)
    check(sql_type.value in (SQL_VARCHAR, SQL_WVARCHAR) and size.value == 0,
          "marker described as type %d of size %d" % (sql_type.value, size.value))
    for value, expected in ((b"b", 2), (b"z" * 300, None)):
        text = ctypes.create_string_buffer(value)
        call("SQLBindParameter", statement, ctypes.c_ushort(1), ctypes.c_short(SQL_PARAM_INPUT),
             ctypes.c_short(SQL_C_CHAR), sql_type, size, ctypes.c_short(0), text, ctypes.c_long(len(value) + 1), None)
        call("SQLExecute", statement)
        found = ctypes.c_int(-1)
        rc = odbc.SQLFetch(statement)
        if rc == 0:
            call("SQLGetData", statement, ctypes.c_ushort(1), ctypes.c_short(-16), ctypes.byref(found), ctypes.c_long(4), None)
        check((found.value if rc == 0 else None) == expected,
              "%d characters bound at the described size found %r" % (len(value), found.value if rc == 0 else rc))
        call("SQLFreeStmt", statement, ctypes.c_ushort(SQL_CLOSE))
    call("SQLFreeStmt", statement, ctypes.c_ushort(SQL_RESET_PARAMS))
    call("SQLFreeStmt", statement, ctypes.c_ushort(SQL_CLOSE))


def long_names(statement):
    """A column name past 32,766 characters (a long literal's) is reported at 32,766, the most a
    16-bit buffer holds with its terminator, and cut there with 01004, in both forms of
    SQLDescribeCol: its length had wrapped to a negative or a wrong short one. A short name comes
    whole into a buffer of 32,767, which the narrow form had refused (HY000)."""
    for size in (20, 40000, 70000):
        call("SQLExecDirect", statement, ("SELECT length('%s')" % ("a" * size)).encode(), SQL_NTS)
        for wide in (False, True):
            # SQLWCHAR is two bytes under unixODBC, ctypes' wchar four.
            buffer = ((ctypes.c_uint16 if wide else ctypes.c_char) * 32767)()
            length = ctypes.c_short(0)
            rc = getattr(odbc, "SQLDescribeColW" if wide else "SQLDescribeCol")(
                statement, ctypes.c_ushort(1), buffer, ctypes.c_short(32767), ctypes.byref(length), None, None, None,
                None)
            name = bytes(buffer).decode("utf-16-le").split("\0")[0] if wide else buffer.value.decode()
            what = "%s name of %d characters" % ("wide" if wide else "narrow", size)
            whole = len("length()") + size
            expected = (0, whole) if whole <= 32766 else (1, 32766)
            check((rc, length.value) == expected, "%s: SQLDescribeCol returned %d, length %d" % (what, rc, length.value))
            check(name.startswith("length(aaa") and len(name) == expected[1], "%s: text of %d" % (what, len(name)))
        call("SQLFreeStmt", statement, ctypes.c_ushort(SQL_CLOSE))


def main():
    environment = allocate(SQL_HANDLE_ENV, None)
    call("SQLSetEnvAttr", environment, SQL_ATTR_ODBC_VERSION, ctypes.c_void_p(SQL_OV_ODBC3), 0)
    connection = allocate(SQL_HANDLE_DBC, environment)
    # A large buffer for the completed connection string, which the narrow form had refused.
    completed, completed_length = ctypes.create_string_buffer(32767), ctypes.c_short(0)
    call("SQLDriverConnect", connection, None, b"DSN=GravlinDSN;UID=alice;PWD=wonderland", ctypes.c_short(SQL_NTS),
         completed, ctypes.c_short(32767), ctypes.byref(completed_length), ctypes.c_ushort(0))
    check(b"DSN=GravlinDSN" in completed.value and completed_length.value == len(completed.value),
          "completed connection string %r of length %d" % (completed.value[:80], completed_length.value))
    statement = allocate(SQL_HANDLE_STMT, connection)

    select = "SELECT " + ", ".join("CAST(1 AS %s)" % name for _, name in INTEGER_TYPES)
    call("SQLExecDirect", statement, select.encode(), SQL_NTS)
    for column, (_, name) in enumerate(INTEGER_TYPES, start=1):
        unsigned = ctypes.c_long(-1)
        call("SQLColAttribute", statement, ctypes.c_ushort(column), ctypes.c_ushort(SQL_DESC_UNSIGNED), None,
             ctypes.c_short(0), None, ctypes.byref(unsigned))
        check(unsigned.value == 0, "column %s reported unsigned: %d" % (name, unsigned.value))
    call("SQLFreeStmt", statement, ctypes.c_ushort(SQL_CLOSE))

    # A parameter description takes the type's defaults from the driver's type metadata factory.
    text = ctypes.create_string_buffer(b"1")
    length = ctypes.c_long(SQL_NTS)
    for number, (sql_type, _) in enumerate(INTEGER_TYPES, start=1):
        call("SQLBindParameter", statement, ctypes.c_ushort(number), ctypes.c_short(SQL_PARAM_INPUT),
             ctypes.c_short(SQL_C_CHAR), ctypes.c_short(sql_type), ctypes.c_ulong(0), ctypes.c_short(0), text,
             ctypes.c_long(2), ctypes.byref(length))
    descriptor = ctypes.c_void_p()
    call("SQLGetStmtAttr", statement, SQL_ATTR_IMP_PARAM_DESC, ctypes.byref(descriptor), 0, None)
    for number, (_, name) in enumerate(INTEGER_TYPES, start=1):
        unsigned = ctypes.c_short(-1)
        call("SQLGetDescField", descriptor, ctypes.c_short(number), ctypes.c_short(SQL_DESC_UNSIGNED),
             ctypes.byref(unsigned), 0, None)
        check(unsigned.value == 0, "parameter of type %s described as unsigned: %d" % (name, unsigned.value))
    call("SQLFreeStmt", statement, ctypes.c_ushort(SQL_RESET_PARAMS))

    prepared_descriptions(statement, sys.argv[1:] == ["native"])
    if sys.argv[1:] == ["native"]:
        # The default mode names the column by the function alone.
        long_names(statement)

    odbc.SQLFreeHandle(ctypes.c_short(SQL_HANDLE_STMT), statement)
    odbc.SQLDisconnect(connection)
    odbc.SQLFreeHandle(ctypes.c_short(SQL_HANDLE_DBC), connection)
    odbc.SQLFreeHandle(ctypes.c_short(SQL_HANDLE_ENV), environment)
    print("type metadata: ok")


if __name__ == "__main__":
    sys.exit(main())
