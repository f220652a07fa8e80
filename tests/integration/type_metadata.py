#!/usr/bin/python3
"""Type metadata of the real driver through unixODBC (DSN GravlinDSN, see type_metadata.sh): the
server's integer types are signed, in result columns and in parameter descriptions alike. Calls
libodbc through ctypes, since pyodbc hides SQLColAttribute and the descriptors."""
import ctypes
import sys

SQL_HANDLE_ENV, SQL_HANDLE_DBC, SQL_HANDLE_STMT = 1, 2, 3
SQL_ATTR_ODBC_VERSION, SQL_OV_ODBC3 = 200, 3
SQL_ATTR_IMP_PARAM_DESC = 10013
SQL_DESC_UNSIGNED = 8
SQL_NTS = -3
SQL_PARAM_INPUT, SQL_C_CHAR = 1, 1
SQL_CLOSE, SQL_RESET_PARAMS = 0, 3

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


def main():
    environment = allocate(SQL_HANDLE_ENV, None)
    call("SQLSetEnvAttr", environment, SQL_ATTR_ODBC_VERSION, ctypes.c_void_p(SQL_OV_ODBC3), 0)
    connection = allocate(SQL_HANDLE_DBC, environment)
    call("SQLDriverConnect", connection, None, b"DSN=GravlinDSN;UID=alice;PWD=wonderland", ctypes.c_short(SQL_NTS),
         None, ctypes.c_short(0), None, ctypes.c_ushort(0))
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

    odbc.SQLFreeHandle(ctypes.c_short(SQL_HANDLE_STMT), statement)
    odbc.SQLDisconnect(connection)
    odbc.SQLFreeHandle(ctypes.c_short(SQL_HANDLE_DBC), connection)
    odbc.SQLFreeHandle(ctypes.c_short(SQL_HANDLE_ENV), environment)
    print("type metadata: ok")


if __name__ == "__main__":
    sys.exit(main())
