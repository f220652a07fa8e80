"""ODBC calls through unixODBC's libodbc with ctypes, for the real-Spark clients: pyodbc hides
SQLColAttribute, the C types of SQLGetData and the catalog calls' null arguments."""
import ctypes

SQL_HANDLE_ENV, SQL_HANDLE_DBC, SQL_HANDLE_STMT = 1, 2, 3
SQL_ATTR_ODBC_VERSION, SQL_OV_ODBC3 = 200, 3
SQL_NTS, SQL_NULL_DATA, SQL_NO_TOTAL = -3, -1, -4
SQL_SUCCESS, SQL_SUCCESS_WITH_INFO, SQL_NO_DATA, SQL_ERROR = 0, 1, 100, -1
SQL_DRIVER_NOPROMPT = 0
SQL_CLOSE = 0

# Column attributes.
SQL_DESC_TYPE_NAME, SQL_DESC_CONCISE_TYPE, SQL_DESC_LENGTH, SQL_DESC_PRECISION, SQL_DESC_SCALE = 14, 2, 1003, 1005, 1006
SQL_DESC_OCTET_LENGTH, SQL_DESC_DISPLAY_SIZE, SQL_DESC_NULLABLE, SQL_DESC_UNSIGNED = 1013, 6, 1008, 8
SQL_DESC_NUM_PREC_RADIX, SQL_DESC_LABEL, SQL_DESC_NAME, SQL_DESC_LOCAL_TYPE_NAME = 32, 18, 1011, 29

odbc = ctypes.CDLL("libodbc.so.2")
odbc.SQLColAttribute.argtypes = [ctypes.c_void_p, ctypes.c_ushort, ctypes.c_ushort, ctypes.c_void_p, ctypes.c_short,
                                 ctypes.POINTER(ctypes.c_short), ctypes.POINTER(ctypes.c_long)]


class OdbcError(Exception):
    def __init__(self, call, rc, records):
        self.rc = rc
        self.records = records
        self.state = records[0][0] if records else None
        super().__init__("%s returned %d: %r" % (call, rc, records))


def diagnostics(kind, handle):
    records = []
    for number in range(1, 10):
        state = ctypes.create_string_buffer(6)
        native = ctypes.c_int()
        text = ctypes.create_string_buffer(2048)
        length = ctypes.c_short()
        rc = odbc.SQLGetDiagRec(ctypes.c_short(kind), handle, ctypes.c_short(number), state, ctypes.byref(native),
                                text, ctypes.c_short(2048), ctypes.byref(length))
        if rc not in (SQL_SUCCESS, SQL_SUCCESS_WITH_INFO):
            break
        records.append((state.value.decode(), text.value.decode("utf-8", "replace")))
    return records


def call(name, kind, handle, *arguments, allowed=(SQL_SUCCESS, SQL_SUCCESS_WITH_INFO)):
    """Calls an ODBC function whose first argument is a handle of that kind; raises OdbcError with
    its diagnostics unless the return code is allowed."""
    rc = getattr(odbc, name)(handle, *arguments)
    if rc not in allowed:
        raise OdbcError(name, rc, diagnostics(kind, handle))
    return rc


class Connection:
    def __init__(self, connection_string):
        self.env = ctypes.c_void_p()
        odbc.SQLAllocHandle(ctypes.c_short(SQL_HANDLE_ENV), None, ctypes.byref(self.env))
        odbc.SQLSetEnvAttr(self.env, SQL_ATTR_ODBC_VERSION, ctypes.c_void_p(SQL_OV_ODBC3), 0)
        self.dbc = ctypes.c_void_p()
        odbc.SQLAllocHandle(ctypes.c_short(SQL_HANDLE_DBC), self.env, ctypes.byref(self.dbc))
        call("SQLDriverConnect", SQL_HANDLE_DBC, self.dbc, None, connection_string.encode(), SQL_NTS, None, 0, None,
             ctypes.c_ushort(SQL_DRIVER_NOPROMPT))

    def statement(self):
        return Statement(self)

    def info_uint(self, info_type):
        value = ctypes.c_uint(0)
        call("SQLGetInfo", SQL_HANDLE_DBC, self.dbc, ctypes.c_ushort(info_type), ctypes.byref(value), 4, None)
        return value.value

    def info_text(self, info_type):
        value = ctypes.create_string_buffer(1024)
        call("SQLGetInfo", SQL_HANDLE_DBC, self.dbc, ctypes.c_ushort(info_type), value, 1024, None)
        return value.value.decode()

    def close(self):
        odbc.SQLDisconnect(self.dbc)
        odbc.SQLFreeHandle(ctypes.c_short(SQL_HANDLE_DBC), self.dbc)
        odbc.SQLFreeHandle(ctypes.c_short(SQL_HANDLE_ENV), self.env)


class Statement:
    def __init__(self, connection):
        self.handle = ctypes.c_void_p()
        rc = odbc.SQLAllocHandle(ctypes.c_short(SQL_HANDLE_STMT), connection.dbc, ctypes.byref(self.handle))
        if rc != SQL_SUCCESS:
            raise OdbcError("SQLAllocHandle", rc, diagnostics(SQL_HANDLE_DBC, connection.dbc))

    def call(self, name, *arguments, **options):
        return call(name, SQL_HANDLE_STMT, self.handle, *arguments, **options)

    def execute(self, sql):
        self.call("SQLFreeStmt", ctypes.c_ushort(SQL_CLOSE))
        return self.call("SQLExecDirect", sql.encode(), SQL_NTS)

    def column_count(self):
        count = ctypes.c_short(-1)
        self.call("SQLNumResultCols", ctypes.byref(count))
        return count.value

    def describe(self, column):
        """(name, SQL type, column size, decimal digits, nullable) from SQLDescribeCol."""
        name = ctypes.create_string_buffer(512)
        sql_type, digits, nullable = ctypes.c_short(), ctypes.c_short(), ctypes.c_short()
        size = ctypes.c_ulong()
        self.call("SQLDescribeCol", ctypes.c_ushort(column), name, ctypes.c_short(512), None, ctypes.byref(sql_type),
                  ctypes.byref(size), ctypes.byref(digits), ctypes.byref(nullable))
        return name.value.decode(), sql_type.value, size.value, digits.value, nullable.value

    def attribute(self, column, field):
        text = ctypes.create_string_buffer(512)
        number = ctypes.c_long(0)
        self.call("SQLColAttribute", column, field, text, 512, None, ctypes.byref(number))
        return text.value.decode() if text.value else number.value

    def fetch(self):
        return self.call("SQLFetch", allowed=(SQL_SUCCESS, SQL_SUCCESS_WITH_INFO, SQL_NO_DATA)) != SQL_NO_DATA

    def get_raw(self, column, c_type, size=4096):
        """The bytes SQLGetData gives for one C type (None for NULL) and its return code."""
        buffer = ctypes.create_string_buffer(size)
        indicator = ctypes.c_long(0)
        rc = self.call("SQLGetData", ctypes.c_ushort(column), ctypes.c_short(c_type), buffer, ctypes.c_long(size),
                       ctypes.byref(indicator))
        if indicator.value == SQL_NULL_DATA:
            return None, rc
        length = indicator.value if 0 <= indicator.value <= size else size
        return buffer.raw[:length], rc

    def rows(self):
        """Every row as text (SQL_C_CHAR), None for NULL."""
        result = []
        count = self.column_count()
        while self.fetch():
            row = []
            for column in range(1, count + 1):
                value, _ = self.get_raw(column, 1, 65536)
                row.append(None if value is None else value.rstrip(b"\0").decode())
            result.append(tuple(row))
        return result

    def free(self):
        odbc.SQLFreeHandle(ctypes.c_short(SQL_HANDLE_STMT), self.handle)
