#!/usr/bin/python3
"""Every Spark type through the real driver against a real Spark Thrift server: its SQL type and
size from SQLDescribeCol and SQLColAttribute, and its values at the type's limits, beyond the
basic plane and NULL in every C type ODBC converts it to (the bytes SQLGetData writes, or the
SQLSTATE ODBC gives the conversion).
spark_types.py <connection string>, SPARK_RELEASE the server's release"""
import ctypes
import decimal
import os
import re
import struct
import sys

import releases
from odbc_calls import (Connection, OdbcError, SQL_HANDLE_STMT, diagnostics, odbc, SQL_DESC_TYPE_NAME,
                        SQL_DESC_CONCISE_TYPE, SQL_DESC_OCTET_LENGTH, SQL_DESC_PRECISION, SQL_DESC_SCALE,
                        SQL_DESC_DISPLAY_SIZE, SQL_DESC_UNSIGNED)

# C types.
C_CHAR, C_WCHAR, C_BIT, C_STINYINT, C_UTINYINT, C_SSHORT, C_SLONG, C_ULONG = 1, -8, -7, -26, -28, -15, -16, -18
C_SBIGINT, C_UBIGINT, C_FLOAT, C_DOUBLE, C_NUMERIC, C_BINARY = -25, -27, 7, 8, 2, -2
C_DATE, C_TIME, C_TIMESTAMP = 91, 92, 93
C_IV_YEAR, C_IV_MONTH, C_IV_DAY, C_IV_HOUR, C_IV_SECOND, C_IV_YEAR_TO_MONTH, C_IV_DAY_TO_SECOND = 101, 102, 103, 104, 106, 107, 110

# SQL types.
BIT, TINYINT, SMALLINT, INTEGER, BIGINT, REAL, DOUBLE, DECIMAL = -7, -6, 5, 4, -5, 7, 8, 3
CHAR, VARCHAR, VARBINARY, DATE, TIMESTAMP = 1, 12, -3, 91, 93
IV_YEAR_TO_MONTH, IV_DAY_TO_SECOND = 107, 110

FLOAT_MAX = struct.unpack("<f", struct.pack("<I", 0x7F7FFFFF))[0]
DOUBLE_MAX = 1.7976931348623157e308
DOUBLE_TINY = 5e-324


def check(condition, what):
    if not condition:
        raise AssertionError(what)


def text(value):
    return value.encode()


def wide(value):
    return value.encode("utf-16-le")


def date_struct(year, month, day):
    return struct.pack("<hHH", year, month, day)


def time_struct(hour, minute, second):
    return struct.pack("<HHH", hour, minute, second)


def timestamp_struct(year, month, day, hour=0, minute=0, second=0, nanoseconds=0):
    return struct.pack("<hHHHHHI", year, month, day, hour, minute, second, nanoseconds)


def numeric_struct(value, scale=0):
    """SQL_NUMERIC_STRUCT without its precision byte (the driver's default precision)."""
    magnitude = abs(int(value))
    return struct.pack("<bB", scale, 0 if value < 0 else 1) + magnitude.to_bytes(16, "little")


def interval_struct(code, negative, fields):
    """SQL_INTERVAL_STRUCT: the type code, the sign, then year and month or day, hour, minute, second
    and fraction, the rest of the union zero."""
    values = list(fields) + [0] * (5 - len(fields))
    return struct.pack("<ihxx5I", code, 1 if negative else 0, *values)


# What a C type writes, for the bytes compared: the struct types carry a leading byte the check
# skips (the numeric precision is the driver's default).
SIZES = {C_BIT: 1, C_STINYINT: 1, C_UTINYINT: 1, C_SSHORT: 2, C_SLONG: 4, C_ULONG: 4, C_SBIGINT: 8, C_UBIGINT: 8,
         C_FLOAT: 4, C_DOUBLE: 8, C_NUMERIC: 19, C_DATE: 6, C_TIME: 6, C_TIMESTAMP: 16}


def packed(c_type, value):
    formats = {C_BIT: "<B", C_STINYINT: "<b", C_UTINYINT: "<B", C_SSHORT: "<h", C_SLONG: "<i", C_ULONG: "<I",
               C_SBIGINT: "<q", C_UBIGINT: "<Q", C_FLOAT: "<f", C_DOUBLE: "<d"}
    return struct.pack(formats[c_type], value)


class Expect:
    """An expected conversion: the bytes (or a test of the text), the SQLSTATE of its warning or
    error, or NULL."""

    def __init__(self, data=None, state=None, test=None):
        self.data, self.state, self.test = data, state, test


def v(c_type, value, state=None):
    """A C type's value packed as that C type writes it."""
    if c_type in (C_CHAR,):
        return Expect(text(value), state)
    if c_type == C_WCHAR:
        return Expect(wide(value), state)
    return Expect(packed(c_type, value), state)


def fails(state):
    return Expect(state=state)


def approximately(value, single=False):
    """Text of an approximate number: any form that reads back as the same value (of a REAL, the
    same single-precision value)."""
    def reads_back(data):
        number = float(data.decode())
        return (struct.unpack("<f", struct.pack("<f", number))[0] if single else number) == value
    return Expect(test=reads_back)


def exactly(value):
    """Text of an exact number: any form that reads back as that decimal."""
    return Expect(test=lambda data: decimal.Decimal(data.decode()) == decimal.Decimal(value))


def get(statement, column, c_type):
    """(bytes or None for NULL, SQLSTATE of a warning or None) of one cell in one C type."""
    size = 65536 if c_type in (C_CHAR, C_WCHAR, C_BINARY) else 64
    buffer = ctypes.create_string_buffer(size)
    ctypes.memset(buffer, 0xAB, size)
    indicator = ctypes.c_long(0)
    rc = odbc.SQLGetData(statement.handle, ctypes.c_ushort(column), ctypes.c_short(c_type), buffer,
                         ctypes.c_long(size), ctypes.byref(indicator))
    records = diagnostics(SQL_HANDLE_STMT, statement.handle) if rc != 0 else []
    if rc not in (0, 1):
        raise OdbcError("SQLGetData", rc, records)
    state = records[0][0] if rc == 1 and records else None
    if indicator.value == -1:
        return None, state
    if c_type >= C_IV_YEAR:
        length = 28
    elif c_type in SIZES:
        length = SIZES[c_type]
    else:
        length = indicator.value
        terminator = {C_CHAR: 1, C_WCHAR: 2}.get(c_type, 0)
        check(buffer.raw[length:length + terminator] == b"\0" * terminator, "the text ends with its terminator")
    return buffer.raw[:length], state


def compare(where, got, state, expect):
    if expect is None:
        check(got is None, "%s: NULL expected, got %r" % (where, got))
        return
    if expect.data is None and expect.test is None:
        raise AssertionError("%s: %s expected, got %r (%s)" % (where, expect.state, got, state))
    check(state == expect.state, "%s: warning %s expected, got %s" % (where, expect.state, state))
    if expect.test is not None:
        check(expect.test(got), "%s: %r" % (where, got))
    elif expect.data is not None:
        actual = got[1:] if len(expect.data) == 18 and len(got) == 19 else got
        check(actual == expect.data, "%s: %r expected, got %r" % (where, expect.data, actual))


FAILURES = []


def check_cell(statement, where, column, c_type, expect):
    """Checks one conversion; a mismatch is recorded, so that one run lists them all."""
    try:
        check_conversion(statement, where, column, c_type, expect)
    except AssertionError as failure:
        FAILURES.append(str(failure))


def check_conversion(statement, where, column, c_type, expect):
    try:
        got, state = get(statement, column, c_type)
    except OdbcError as error:
        check(expect is not None and expect.data is None and expect.test is None and error.state == expect.state,
              "%s: %s" % (where, error))
        return
    if expect is not None and expect.data is None and expect.test is None:
        raise AssertionError("%s: %s expected, got %r (warning %s)" % (where, expect.state, got, state))
    compare(where, got, state, expect)


# Column, Spark type, (SQL type, column size, decimal digits), type name, the value at the
# upper limit and at the lower one as Spark literals, then per C type what the upper and the lower
# value give.
U = "9" * 38
COLUMNS = [
    ("b", "BOOLEAN", (BIT, 1, 0), "BOOLEAN", "true", "false",
     {C_CHAR: (v(C_CHAR, "1"), v(C_CHAR, "0")), C_WCHAR: (v(C_WCHAR, "1"), v(C_WCHAR, "0")),
      C_BIT: (v(C_BIT, 1), v(C_BIT, 0)), C_SLONG: (v(C_SLONG, 1), v(C_SLONG, 0)),
      C_DOUBLE: (v(C_DOUBLE, 1.0), v(C_DOUBLE, 0.0)), C_DATE: (fails("07006"), fails("07006"))}),
    ("t", "TINYINT", (TINYINT, 3, 0), "TINYINT", "127Y", "-128Y",
     {C_CHAR: (v(C_CHAR, "127"), v(C_CHAR, "-128")), C_WCHAR: (v(C_WCHAR, "127"), v(C_WCHAR, "-128")),
      C_STINYINT: (v(C_STINYINT, 127), v(C_STINYINT, -128)), C_UTINYINT: (v(C_UTINYINT, 127), fails("22003")),
      C_SBIGINT: (v(C_SBIGINT, 127), v(C_SBIGINT, -128)), C_BIT: (fails("22003"), fails("22003")),
      C_DOUBLE: (v(C_DOUBLE, 127.0), v(C_DOUBLE, -128.0)), C_NUMERIC: (Expect(numeric_struct(127)), Expect(numeric_struct(-128)))}),
    ("sm", "SMALLINT", (SMALLINT, 5, 0), "SMALLINT", "32767S", "-32768S",
     {C_CHAR: (v(C_CHAR, "32767"), v(C_CHAR, "-32768")), C_SSHORT: (v(C_SSHORT, 32767), v(C_SSHORT, -32768)),
      C_STINYINT: (fails("22003"), fails("22003")), C_SLONG: (v(C_SLONG, 32767), v(C_SLONG, -32768)),
      C_FLOAT: (v(C_FLOAT, 32767.0), v(C_FLOAT, -32768.0))}),
    ("i", "INT", (INTEGER, 10, 0), "INT", "2147483647", "-2147483648",
     {C_CHAR: (v(C_CHAR, "2147483647"), v(C_CHAR, "-2147483648")), C_SLONG: (v(C_SLONG, 2147483647), v(C_SLONG, -2147483648)),
      C_ULONG: (v(C_ULONG, 2147483647), fails("22003")), C_SSHORT: (fails("22003"), fails("22003")),
      C_SBIGINT: (v(C_SBIGINT, 2147483647), v(C_SBIGINT, -2147483648)),
      C_DOUBLE: (v(C_DOUBLE, 2147483647.0), v(C_DOUBLE, -2147483648.0))}),
    ("bi", "BIGINT", (BIGINT, 19, 0), "BIGINT", "9223372036854775807L", "-9223372036854775808L",
     {C_CHAR: (v(C_CHAR, "9223372036854775807"), v(C_CHAR, "-9223372036854775808")),
      C_WCHAR: (v(C_WCHAR, "9223372036854775807"), v(C_WCHAR, "-9223372036854775808")),
      C_SBIGINT: (v(C_SBIGINT, 2 ** 63 - 1), v(C_SBIGINT, -2 ** 63)), C_UBIGINT: (v(C_UBIGINT, 2 ** 63 - 1), fails("22003")),
      C_SLONG: (fails("22003"), fails("22003")), C_DOUBLE: (v(C_DOUBLE, 9.223372036854775807e18), v(C_DOUBLE, -9.223372036854775808e18)),
      C_NUMERIC: (Expect(numeric_struct(2 ** 63 - 1)), Expect(numeric_struct(-2 ** 63)))}),
    ("f", "FLOAT", (REAL, 7, 0), "FLOAT", "CAST(%r AS FLOAT)" % FLOAT_MAX, "CAST(%r AS FLOAT)" % -FLOAT_MAX,
     {C_FLOAT: (v(C_FLOAT, FLOAT_MAX), v(C_FLOAT, -FLOAT_MAX)), C_DOUBLE: (v(C_DOUBLE, FLOAT_MAX), v(C_DOUBLE, -FLOAT_MAX)),
      C_CHAR: (approximately(FLOAT_MAX, True), approximately(-FLOAT_MAX, True)), C_SBIGINT: (fails("22003"), fails("22003"))}),
    ("d", "DOUBLE", (DOUBLE, 15, 0), "DOUBLE", "%rD" % DOUBLE_MAX, "%rD" % DOUBLE_TINY,
     {C_DOUBLE: (v(C_DOUBLE, DOUBLE_MAX), v(C_DOUBLE, DOUBLE_TINY)), C_CHAR: (approximately(DOUBLE_MAX), approximately(DOUBLE_TINY)),
      C_WCHAR: (Expect(test=lambda d: float(d.decode("utf-16-le")) == DOUBLE_MAX),
                Expect(test=lambda d: float(d.decode("utf-16-le")) == DOUBLE_TINY)),
      C_FLOAT: (fails("22003"), Expect(test=lambda d: True)), C_SLONG: (fails("22003"), v(C_SLONG, 0, "01S07"))}),
    ("d1", "DECIMAL(1,0)", (DECIMAL, 1, 0), "DECIMAL", "9BD", "-9BD",
     {C_CHAR: (v(C_CHAR, "9"), v(C_CHAR, "-9")), C_STINYINT: (v(C_STINYINT, 9), v(C_STINYINT, -9)),
      C_DOUBLE: (v(C_DOUBLE, 9.0), v(C_DOUBLE, -9.0)), C_NUMERIC: (Expect(numeric_struct(9)), Expect(numeric_struct(-9)))}),
    ("d38", "DECIMAL(38,38)", (DECIMAL, 38, 38), "DECIMAL", "0.%sBD" % U, "-0.%sBD" % U,
     {C_CHAR: (exactly("0." + U), exactly("-0." + U)), C_WCHAR: (Expect(test=lambda d: decimal.Decimal(d.decode("utf-16-le")) == decimal.Decimal("0." + U)), Expect(test=lambda d: decimal.Decimal(d.decode("utf-16-le")) == decimal.Decimal("-0." + U))),
      C_SLONG: (v(C_SLONG, 0, "01S07"), v(C_SLONG, 0, "01S07")), C_DOUBLE: (v(C_DOUBLE, 1.0), v(C_DOUBLE, -1.0))}),
    ("d380", "DECIMAL(38,0)", (DECIMAL, 38, 0), "DECIMAL", U + "BD", "-" + U + "BD",
     {C_CHAR: (v(C_CHAR, U), v(C_CHAR, "-" + U)), C_SBIGINT: (fails("22003"), fails("22003")),
      C_DOUBLE: (v(C_DOUBLE, 1e38), v(C_DOUBLE, -1e38)), C_NUMERIC: (Expect(numeric_struct(int(U))), Expect(numeric_struct(-int(U))))}),
    ("s", "STRING", (VARCHAR, 255, 0), "STRING", "'a\U0001F600z'", "''",
     {C_CHAR: (v(C_CHAR, "a\U0001F600z"), v(C_CHAR, "")), C_WCHAR: (v(C_WCHAR, "a\U0001F600z"), v(C_WCHAR, "")),
      C_SLONG: (fails("22018"), fails("22018"))}),
    ("c", "CHAR(5)", (CHAR, 5, 0), "CHAR", "'ab'", "''",
     {C_CHAR: (v(C_CHAR, "ab   "), v(C_CHAR, "     ")), C_WCHAR: (v(C_WCHAR, "ab   "), v(C_WCHAR, "     "))}),
    ("vc", "VARCHAR(7)", (VARCHAR, 7, 0), "VARCHAR", "'\U00010348bc'", "''",
     {C_CHAR: (v(C_CHAR, "\U00010348bc"), v(C_CHAR, "")), C_WCHAR: (v(C_WCHAR, "\U00010348bc"), v(C_WCHAR, ""))}),
    ("bn", "BINARY", (VARBINARY, 32767, 0), "BINARY", "X'00FF7F'", "X''",
     {C_BINARY: (Expect(b"\x00\xff\x7f"), Expect(b"")),
      C_CHAR: (Expect(test=lambda d: d.upper() == b"00FF7F"), Expect(b"")),
      C_WCHAR: (Expect(test=lambda d: d.decode("utf-16-le").upper() == "00FF7F"), Expect(b"")),
      C_SLONG: (fails("07006"), fails("07006"))}),
    ("dt", "DATE", (DATE, 10, 0), "DATE", "DATE'9999-12-31'", "DATE'0001-01-01'",
     {C_DATE: (Expect(date_struct(9999, 12, 31)), Expect(date_struct(1, 1, 1))),
      C_CHAR: (v(C_CHAR, "9999-12-31"), v(C_CHAR, "0001-01-01")),
      C_TIMESTAMP: (Expect(timestamp_struct(9999, 12, 31)), Expect(timestamp_struct(1, 1, 1))),
      C_TIME: (fails("07006"), fails("07006")), C_SLONG: (fails("07006"), fails("07006"))}),
    ("ts", "TIMESTAMP", (TIMESTAMP, 26, 6), "TIMESTAMP", "TIMESTAMP'9999-12-31 23:59:59.999999'", "TIMESTAMP'0001-01-01 00:00:00'",
     {C_TIMESTAMP: (Expect(timestamp_struct(9999, 12, 31, 23, 59, 59, 999999000)), Expect(timestamp_struct(1, 1, 1))),
      C_CHAR: (v(C_CHAR, "9999-12-31 23:59:59.999999"), Expect(test=lambda d: re.fullmatch(r"0001-01-01 00:00:00(\.0*)?", d.decode()) is not None)),
      C_DATE: (Expect(date_struct(9999, 12, 31), "01S07"), Expect(date_struct(1, 1, 1))),
      C_TIME: (Expect(time_struct(23, 59, 59), "01S07"), Expect(time_struct(0, 0, 0))),
      C_DOUBLE: (fails("07006"), fails("07006"))}),
    ("a", "ARRAY<INT>", (VARCHAR, 255, 0), None, "array(2147483647, NULL)", "array()",
     {C_CHAR: (v(C_CHAR, "[2147483647,null]"), v(C_CHAR, "[]"))}),
    ("m", "MAP<STRING,INT>", (VARCHAR, 255, 0), None, "map('\U0001F600', 1)", "map()",
     {C_CHAR: (v(C_CHAR, '{"\U0001F600":1}'), v(C_CHAR, "{}")), C_WCHAR: (v(C_WCHAR, '{"\U0001F600":1}'), v(C_WCHAR, "{}"))}),
    ("st", "STRUCT<x:INT,y:STRING>", (VARCHAR, 255, 0), None, "named_struct('x', -1, 'y', 'z')", "named_struct('x', NULL, 'y', NULL)",
     {C_CHAR: (v(C_CHAR, '{"x":-1,"y":"z"}'), v(C_CHAR, '{"x":null,"y":null}'))}),
]
NTZ = ("ntz", "TIMESTAMP_NTZ", (TIMESTAMP, 26, 6), "TIMESTAMP", "TIMESTAMP_NTZ'9999-12-31 23:59:59.999999'",
       "TIMESTAMP_NTZ'0001-01-01 00:00:00'",
       {C_TIMESTAMP: (Expect(timestamp_struct(9999, 12, 31, 23, 59, 59, 999999000)), Expect(timestamp_struct(1, 1, 1))),
        C_CHAR: (v(C_CHAR, "9999-12-31 23:59:59.999999"), Expect(test=lambda d: re.fullmatch(r"0001-01-01 00:00:00(\.0*)?", d.decode()) is not None)),
        C_DATE: (Expect(date_struct(9999, 12, 31), "01S07"), Expect(date_struct(1, 1, 1)))})

# Intervals exist in results only (no table stores them): an expression, its SQL type and what
# each C type gives. The C interval types carry their leading field in a precision of 2 digits by
# default, so the limits of Spark's intervals overflow them (22015).
INTERVALS = [
    ("INTERVAL '1-2' YEAR TO MONTH", IV_YEAR_TO_MONTH,
     {C_CHAR: v(C_CHAR, "1-02"), C_IV_YEAR_TO_MONTH: Expect(interval_struct(7, False, [1, 2])),
      C_IV_MONTH: Expect(interval_struct(2, False, [0, 14])), C_IV_YEAR: Expect(interval_struct(1, False, [1]), "01S07")}),
    ("INTERVAL '-3' MONTH", IV_YEAR_TO_MONTH,
     {C_CHAR: v(C_CHAR, "-0-03"), C_IV_YEAR_TO_MONTH: Expect(interval_struct(7, True, [0, 3])),
      C_SLONG: fails("07006")}),
    ("INTERVAL '178956970-7' YEAR TO MONTH", IV_YEAR_TO_MONTH,
     {C_CHAR: v(C_CHAR, "178956970-07"), C_IV_YEAR_TO_MONTH: fails("22015")}),
    ("INTERVAL '10 11:12:13.5' DAY TO SECOND", IV_DAY_TO_SECOND,
     {C_CHAR: Expect(test=lambda d: d.decode().rstrip("0") == "10 11:12:13.5"),
      C_IV_DAY_TO_SECOND: Expect(interval_struct(10, False, [10, 11, 12, 13, 500000])),
      C_IV_DAY: Expect(interval_struct(3, False, [10]), "01S07")}),
    ("-INTERVAL '0 00:00:01' DAY TO SECOND", IV_DAY_TO_SECOND,
     {C_CHAR: Expect(test=lambda d: d.decode().rstrip("0").rstrip(".") == "-0 00:00:01"),
      C_IV_DAY_TO_SECOND: Expect(interval_struct(10, True, [0, 0, 0, 1, 0]))}),
    ("INTERVAL '106751991 04:00:54.775807' DAY TO SECOND", IV_DAY_TO_SECOND,
     {C_CHAR: Expect(test=lambda d: d.decode().rstrip("0") == "106751991 04:00:54.775807"),
      C_IV_DAY_TO_SECOND: fails("22015")}),
    ("CAST(NULL AS INTERVAL YEAR TO MONTH)", IV_YEAR_TO_MONTH, {C_CHAR: None, C_IV_YEAR_TO_MONTH: None}),
    ("CAST(NULL AS INTERVAL DAY TO SECOND)", IV_DAY_TO_SECOND, {C_CHAR: None, C_IV_DAY_TO_SECOND: None}),
]


def check_described(statement, column, name, spark_type, described, type_name):
    where = "%s %s" % (name, spark_type)
    got = statement.describe(column)
    check(got[0].lower() == name and got[1:4] == described and got[4] == 1,
          "%s: SQLDescribeCol %r, expected %r" % (where, got, (name,) + described + (1,)))
    sql_type, size, digits = described
    check(statement.attribute(column, SQL_DESC_CONCISE_TYPE) == sql_type, "%s: concise type" % where)
    if type_name is not None:
        check(statement.attribute(column, SQL_DESC_TYPE_NAME) == type_name,
              "%s: type name %r" % (where, statement.attribute(column, SQL_DESC_TYPE_NAME)))
    if sql_type == DECIMAL:
        check((statement.attribute(column, SQL_DESC_PRECISION), statement.attribute(column, SQL_DESC_SCALE)) == (size, digits),
              "%s: precision and scale" % where)
    fixed = {BIT: 1, TINYINT: 1, SMALLINT: 2, INTEGER: 4, REAL: 4, DOUBLE: 8, DATE: 6, TIMESTAMP: 16}
    if sql_type in fixed:
        check(statement.attribute(column, SQL_DESC_OCTET_LENGTH) == fixed[sql_type], "%s: octet length" % where)
    display = {BIT: 1, TINYINT: 4, SMALLINT: 6, INTEGER: 11, BIGINT: 20, REAL: 14, DOUBLE: 24, DATE: 10, TIMESTAMP: 26}
    if sql_type in display:
        check(statement.attribute(column, SQL_DESC_DISPLAY_SIZE) == display[sql_type], "%s: display size" % where)
    if sql_type in (TINYINT, SMALLINT, INTEGER, BIGINT, REAL, DOUBLE, DECIMAL):
        check(statement.attribute(column, SQL_DESC_UNSIGNED) == 0, "%s: signed" % where)


def main():
    connection_string = sys.argv[1]
    release = releases.RELEASES[os.environ["SPARK_RELEASE"]]
    columns = COLUMNS + ([NTZ] if release.timestamp_ntz else [])
    connection = Connection(connection_string)
    statement = connection.statement()
    # Dates before 1582 are written as given, in the proleptic calendar SQL's rules use.
    for mode in ("datetimeRebaseModeInWrite", "int96RebaseModeInWrite"):
        statement.execute("SET spark.sql.parquet.%s=CORRECTED" % mode)
    statement.execute("DROP TABLE IF EXISTS sb_types")
    statement.execute("CREATE TABLE sb_types (k INT, %s) USING parquet" % ", ".join("%s %s" % (c[0], c[1]) for c in columns))
    rows = [(1, [c[4] for c in columns]), (2, [c[5] for c in columns]), (3, ["NULL"] * len(columns))]
    statement.execute("INSERT INTO sb_types VALUES %s" % ", ".join("(%d, %s)" % (k, ", ".join(values)) for k, values in rows))

    # Each cell in one C type per select item: a second SQLGetData of a column read whole gives
    # SQL_NO_DATA.
    items = [(number, column, c_type, expected) for number, column in enumerate(columns)
             for c_type, expected in column[6].items()]
    statement.execute("SELECT %s FROM sb_types ORDER BY k" % ", ".join(item[1][0] for item in items))
    first = {}
    for index, (number, column, _, _) in enumerate(items, 1):
        if number not in first:
            first[number] = index
            check_described(statement, index, column[0], column[1], column[2], column[3])
    for row in range(3):
        check(statement.fetch(), "row %d" % (row + 1))
        for index, (_, column, c_type, expected) in enumerate(items, 1):
            expect = expected[min(row, 1)]
            # NULL in every C type, but a conversion ODBC does not define fails on NULL too.
            if row == 2 and not (expect is not None and expect.data is None and expect.state == "07006"):
                expect = None
            check_cell(statement, "row %d %s as C type %d" % (row + 1, column[0], c_type), index, c_type, expect)
    check(not statement.fetch(), "three rows")
    checked = 3 * len(items)

    for expression, sql_type, cases in INTERVALS:
        statement.execute("SELECT %s FROM (SELECT %s AS iv)" % (", ".join(["iv"] * len(cases)), expression))
        got = statement.describe(1)
        check(got[1] == sql_type, "%s: SQL type %r" % (expression, got))
        check(statement.fetch(), expression)
        for index, (c_type, expect) in enumerate(cases.items(), 1):
            check_cell(statement, "%s as C type %d" % (expression, c_type), index, c_type, expect)
            checked += 1
    statement.execute("DROP TABLE sb_types")
    connection.close()
    check(not FAILURES, "%d of %d conversions failed:\n%s" % (len(FAILURES), checked, "\n".join(FAILURES)))
    print("%d conversions checked" % checked)


if __name__ == "__main__":
    main()
