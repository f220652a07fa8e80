#!/usr/bin/python3
"""The default mode (UseNativeQuery=0) against a real Spark Thrift server: every scalar function,
interval, conversion and outer-join form ODBC SQL defines is run. Each one the driver advertises
through SQLGetInfo must run and give the value ODBC defines for it, and each one that gives that
value must be advertised. Each case names the bit that advertises it. Expected values are ODBC's
and SQL's, written out here. Temporary views are named as Spark finds them.
spark_default_mode.py <connection string>"""
import math
import re
import sys

from odbc_calls import Connection, OdbcError

SQL_STRING_FUNCTIONS, SQL_NUMERIC_FUNCTIONS, SQL_SYSTEM_FUNCTIONS, SQL_TIMEDATE_FUNCTIONS = 50, 49, 51, 52
SQL_CONVERT_FUNCTIONS, SQL_TIMEDATE_ADD_INTERVALS, SQL_TIMEDATE_DIFF_INTERVALS = 48, 109, 110
SQL_OJ_CAPABILITIES, SQL_DATETIME_LITERALS, SQL_LIKE_ESCAPE_CLAUSE = 115, 119, 113
SQL_DATABASE_NAME, SQL_USER_NAME, SQL_DBMS_VER = 16, 47, 18
# SQL_FN_TD_TIMESTAMPADD and SQL_FN_TD_TIMESTAMPDIFF, which the intervals need besides their own bit.
FN_TD_TIMESTAMPADD, FN_TD_TIMESTAMPDIFF = 0x2000, 0x4000
# Bits of SQL_TIMEDATE_ADD_INTERVALS and SQL_TIMEDATE_DIFF_INTERVALS, by SQL_TSI_ name.
TSI = dict(FRAC_SECOND=0x1, SECOND=0x2, MINUTE=0x4, HOUR=0x8, DAY=0x10, WEEK=0x20, MONTH=0x40, QUARTER=0x80, YEAR=0x100)


def near(value):
    """A DOUBLE result: within a relative 1e-12 of value."""
    return lambda text: math.isclose(float(text), value, rel_tol=1e-12, abs_tol=1e-12)


def shaped(pattern):
    """A clock's value: text of the form of its type (a date, a time, a timestamp)."""
    return lambda text: re.fullmatch(pattern, text) is not None


DATE_TEXT, TIME_TEXT = r"\d{4}-\d{2}-\d{2}", r"\d{2}:\d{2}:\d{2}(\.\d+)?"
TIMESTAMP_TEXT = DATE_TEXT + " " + TIME_TEXT


def whole(value):
    """An integer result, whatever exact or approximate type carries it."""
    return lambda text: float(text) == value


# (info type, bit, select item, expected text or test)
STRING = [
    (0x1, "{fn CONCAT('ab', 'c\U0001F600')}", "abc\U0001F600"),
    (0x2, "{fn INSERT('abcdef', 2, 3, 'XY')}", "aXYef"),
    (0x4, "{fn LEFT('abcdef', 2)}", "ab"),
    (0x8, "{fn LTRIM('  ab ')}", "ab "),
    # LENGTH counts characters without the trailing blanks.
    (0x10, "{fn LENGTH('a\U0001F600  ')}", whole(2)),
    (0x20, "{fn LOCATE('b', 'abcb', 3)}", whole(4)),
    (0x20, "{fn LOCATE('z', 'abcb')}", whole(0)),
    (0x10000, "{fn LOCATE('b', 'abcb')}", whole(2)),
    (0x40, "{fn LCASE('AbC')}", "abc"),
    (0x80, "{fn REPEAT('ab', 3)}", "ababab"),
    # As Spark repeats: nothing for a count below one.
    (0x80, "{fn REPEAT('ab', -3)}", ""),
    (0x100, "{fn REPLACE('abcabc', 'b', 'X')}", "aXcaXc"),
    (0x200, "{fn RIGHT('abcdef', 2)}", "ef"),
    (0x400, "{fn RTRIM(' ab  ')}", " ab"),
    (0x800, "{fn SUBSTRING('abcdef', 2, 3)}", "bcd"),
    (0x1000, "{fn UCASE('AbC')}", "ABC"),
    (0x2000, "{fn ASCII('A')}", whole(65)),
    (0x4000, "{fn CHAR(65)}", "A"),
    (0x20000, "{fn SOUNDEX('Robert')}", "R163"),
    (0x40000, "{fn SPACE(3)}", "   "),
    # DIFFERENCE: how many of the four SOUNDEX characters agree (R163 and R163).
    (0x8000, "{fn DIFFERENCE('Robert', 'Rupert')}", whole(4)),
    (0x80000, "{fn BIT_LENGTH('ab')}", whole(16)),
    (0x100000, "{fn CHAR_LENGTH('abc')}", whole(3)),
    # CHAR_LENGTH counts the trailing blanks that LENGTH leaves out.
    (0x100000, "{fn CHAR_LENGTH('a\U0001F600  ')}", whole(4)),
    (0x200000, "{fn CHARACTER_LENGTH('abc')}", whole(3)),
    (0x200000, "{fn CHARACTER_LENGTH(' b ')}", whole(3)),
    (0x400000, "{fn OCTET_LENGTH('ab')}", whole(2)),
    (0x800000, "{fn POSITION('c' IN 'abc')}", whole(3)),
]
NUMERIC = [
    (0x1, "{fn ABS(-2)}", whole(2)),
    (0x2, "{fn ACOS(1)}", near(0.0)),
    (0x4, "{fn ASIN(1)}", near(math.pi / 2)),
    (0x8, "{fn ATAN(1)}", near(math.pi / 4)),
    (0x10, "{fn ATAN2(1, 1)}", near(math.pi / 4)),
    (0x20, "{fn CEILING(1.2)}", whole(2)),
    (0x20, "{fn CEILING(-1.2)}", whole(-1)),
    (0x40, "{fn COS(0)}", near(1.0)),
    (0x80, "{fn COT(1)}", near(1 / math.tan(1))),
    (0x100, "{fn EXP(1)}", near(math.e)),
    (0x200, "{fn FLOOR(-1.5)}", whole(-2)),
    # LOG is the natural logarithm.
    (0x400, "{fn LOG(100)}", near(math.log(100))),
    (0x800, "{fn MOD(7, 3)}", whole(1)),
    (0x1000, "{fn SIGN(-5)}", whole(-1)),
    (0x2000, "{fn SIN(0)}", near(0.0)),
    (0x4000, "{fn SQRT(16)}", near(4.0)),
    (0x8000, "{fn TAN(0)}", near(0.0)),
    (0x10000, "{fn PI()}", near(math.pi)),
    (0x20000, "{fn RAND(7)} BETWEEN 0 AND 1", "1"),
    (0x40000, "{fn DEGREES(PI())}", near(180.0)),
    (0x80000, "{fn LOG10(1000)}", near(3.0)),
    (0x100000, "{fn POWER(2, 10)}", whole(1024)),
    (0x200000, "{fn RADIANS(180)}", near(math.pi)),
    (0x400000, "{fn ROUND(2.567, 2)}", whole(2.57)),
    (0x400000, "{fn ROUND(1234.5, -2)}", whole(1200)),
    (0x800000, "{fn TRUNCATE(2.567, 1)}", whole(2.5)),
]
# USER() is SQL_USER_NAME and DATABASE() SQL_DATABASE_NAME: filled in from SQLGetInfo (system_cases).
SYSTEM = [
    (0x1, "{fn USER()}", SQL_USER_NAME),
    (0x2, "{fn DATABASE()}", SQL_DATABASE_NAME),
    (0x4, "{fn IFNULL(NULL, 'x')}", "x"),
    (0x4, "{fn IFNULL('y', 'x')}", "y"),
]
# 2024 is a leap year; 2024-01-07 is a Sunday.
TIMEDATE = [
    (0x1, "{fn NOW()}", shaped(TIMESTAMP_TEXT)),
    (0x2, "{fn CURDATE()}", shaped(DATE_TEXT)),
    (0x4, "{fn DAYOFMONTH({d '2024-02-29'})}", whole(29)),
    (0x8, "{fn DAYOFWEEK({d '2024-01-07'})}", whole(1)),
    (0x10, "{fn DAYOFYEAR({d '2024-12-31'})}", whole(366)),
    (0x20, "{fn MONTH({d '2024-02-29'})}", whole(2)),
    (0x40, "{fn QUARTER({d '2024-05-01'})}", whole(2)),
    # Week 2 whether weeks start on Sunday or on Monday: 2024-01-01 is a Monday.
    (0x80, "{fn WEEK({d '2024-01-10'})}", whole(2)),
    (0x100, "{fn YEAR({ts '2024-02-29 13:14:15'})}", whole(2024)),
    (0x200, "{fn CURTIME()}", shaped(TIME_TEXT)),
    (0x400, "{fn HOUR({ts '2024-02-29 13:14:15'})}", whole(13)),
    (0x800, "{fn MINUTE({ts '2024-02-29 13:14:15'})}", whole(14)),
    (0x1000, "{fn SECOND({ts '2024-02-29 13:14:15'})}", whole(15)),
    (0x8000, "{fn DAYNAME({d '2024-01-07'})}", "Sunday"),
    (0x8000, "{fn DAYNAME({ts '2024-01-10 13:14:15'})}", "Wednesday"),
    (0x10000, "{fn MONTHNAME({d '2024-02-29'})}", "February"),
    (0x10000, "{fn MONTHNAME({ts '2024-09-01 00:00:00'})}", "September"),
    (0x20000, "{fn CURRENT_DATE()}", shaped(DATE_TEXT)),
    (0x20000, "CURRENT_DATE", shaped(DATE_TEXT)),
    (0x40000, "{fn CURRENT_TIME()}", shaped(TIME_TEXT)),
    (0x40000, "CURRENT_TIME", shaped(TIME_TEXT)),
    (0x80000, "{fn CURRENT_TIMESTAMP()}", shaped(TIMESTAMP_TEXT)),
    (0x80000, "CURRENT_TIMESTAMP", shaped(TIMESTAMP_TEXT)),
    (0x100000, "{fn EXTRACT(YEAR FROM {d '2024-02-29'})}", whole(2024)),
    (0x100000, "{fn EXTRACT(MINUTE FROM {ts '2024-02-29 13:14:15'})}", whole(14)),
]
# TIMESTAMPADD and TIMESTAMPDIFF by interval, from 2024-01-31 10:20:30.
ADD = [
    ("FRAC_SECOND", "{fn TIMESTAMPADD(SQL_TSI_FRAC_SECOND, 500000000, {ts '2024-01-31 10:20:30'})}", "2024-01-31 10:20:30.5"),
    ("SECOND", "{fn TIMESTAMPADD(SQL_TSI_SECOND, 40, {ts '2024-01-31 10:20:30'})}", "2024-01-31 10:21:10"),
    ("MINUTE", "{fn TIMESTAMPADD(SQL_TSI_MINUTE, -30, {ts '2024-01-31 10:20:30'})}", "2024-01-31 09:50:30"),
    ("HOUR", "{fn TIMESTAMPADD(SQL_TSI_HOUR, 14, {ts '2024-01-31 10:20:30'})}", "2024-02-01 00:20:30"),
    ("DAY", "{fn TIMESTAMPADD(SQL_TSI_DAY, 29, {ts '2024-01-31 10:20:30'})}", "2024-02-29 10:20:30"),
    ("WEEK", "{fn TIMESTAMPADD(SQL_TSI_WEEK, 1, {ts '2024-01-31 10:20:30'})}", "2024-02-07 10:20:30"),
    # A month later than January 31 is the last day of February.
    ("MONTH", "{fn TIMESTAMPADD(SQL_TSI_MONTH, 1, {ts '2024-01-31 10:20:30'})}", "2024-02-29 10:20:30"),
    ("QUARTER", "{fn TIMESTAMPADD(SQL_TSI_QUARTER, 1, {ts '2024-01-31 10:20:30'})}", "2024-04-30 10:20:30"),
    ("YEAR", "{fn TIMESTAMPADD(SQL_TSI_YEAR, -1, {ts '2024-02-29 10:20:30'})}", "2023-02-28 10:20:30"),
]
DIFF = [
    ("FRAC_SECOND", "{fn TIMESTAMPDIFF(SQL_TSI_FRAC_SECOND, {ts '2024-01-31 10:20:30'}, {ts '2024-01-31 10:20:31.25'})}", 1250000000),
    ("SECOND", "{fn TIMESTAMPDIFF(SQL_TSI_SECOND, {ts '2024-01-31 10:20:30'}, {ts '2024-01-31 10:22:00'})}", 90),
    ("MINUTE", "{fn TIMESTAMPDIFF(SQL_TSI_MINUTE, {ts '2024-01-31 10:20:30'}, {ts '2024-01-31 12:20:30'})}", 120),
    ("HOUR", "{fn TIMESTAMPDIFF(SQL_TSI_HOUR, {ts '2024-01-31 10:20:30'}, {ts '2024-01-30 10:20:30'})}", -24),
    ("DAY", "{fn TIMESTAMPDIFF(SQL_TSI_DAY, {ts '2024-02-01 00:00:00'}, {ts '2024-03-01 00:00:00'})}", 29),
    ("WEEK", "{fn TIMESTAMPDIFF(SQL_TSI_WEEK, {ts '2024-01-07 00:00:00'}, {ts '2024-01-21 00:00:00'})}", 2),
    ("MONTH", "{fn TIMESTAMPDIFF(SQL_TSI_MONTH, {ts '2024-01-15 00:00:00'}, {ts '2024-04-15 00:00:00'})}", 3),
    ("QUARTER", "{fn TIMESTAMPDIFF(SQL_TSI_QUARTER, {ts '2024-01-15 00:00:00'}, {ts '2024-07-15 00:00:00'})}", 2),
    ("YEAR", "{fn TIMESTAMPDIFF(SQL_TSI_YEAR, {ts '2020-02-29 00:00:00'}, {ts '2024-02-29 00:00:00'})}", 4),
]
# Escapes and literals: (info type, bit or None for the core grammar, statement, expected rows).
ESCAPES = [
    (SQL_DATETIME_LITERALS, 0x1, "SELECT {d '2024-02-29'}", [("2024-02-29",)]),
    (SQL_DATETIME_LITERALS, 0x4, "SELECT {ts '2024-02-29 13:14:15'}", [("2024-02-29 13:14:15",)]),
    (SQL_DATETIME_LITERALS, 0x1, "SELECT DATE '2024-02-29'", [("2024-02-29",)]),
    (SQL_OJ_CAPABILITIES, 0x1, "SELECT x.a, y.a FROM {oj (SELECT 1 AS a) x LEFT OUTER JOIN (SELECT 2 AS a) y ON x.a = y.a}",
     [("1", None)]),
    (SQL_OJ_CAPABILITIES, 0x2, "SELECT x.a, y.a FROM {oj (SELECT 1 AS a) x RIGHT OUTER JOIN (SELECT 2 AS a) y ON x.a = y.a}",
     [(None, "2")]),
    (SQL_OJ_CAPABILITIES, 0x4, "SELECT x.a, y.a FROM {oj (SELECT 1 AS a) x FULL OUTER JOIN (SELECT 2 AS a) y ON x.a = y.a} "
     "ORDER BY x.a", [(None, "2"), ("1", None)]),
    # Nested: a join whose operand is an outer join, chained or in parentheses on either side.
    (SQL_OJ_CAPABILITIES, 0x8, "SELECT x.a, y.a, z.a FROM {oj (SELECT 1 AS a) x LEFT OUTER JOIN (SELECT 1 AS a) y ON x.a = y.a "
     "LEFT OUTER JOIN (SELECT 2 AS a) z ON y.a = z.a}", [("1", "1", None)]),
    (SQL_OJ_CAPABILITIES, 0x8, "SELECT x.a, y.a, z.a FROM {oj (SELECT 1 AS a) x LEFT OUTER JOIN ((SELECT 1 AS a) y "
     "LEFT OUTER JOIN (SELECT 1 AS a) z ON y.a = z.a) ON x.a = y.a}", [("1", "1", "1")]),
    # The same without parentheses, as the escape's grammar writes it.
    (SQL_OJ_CAPABILITIES, 0x8, "SELECT x.a, y.a, z.a FROM {oj (SELECT 1 AS a) x LEFT OUTER JOIN (SELECT 1 AS a) y "
     "LEFT OUTER JOIN (SELECT 2 AS a) z ON y.a = z.a ON x.a = y.a}", [("1", "1", None)]),
    (SQL_OJ_CAPABILITIES, 0x8, "SELECT x.a, y.a, z.a FROM {oj (SELECT 1 AS a) x RIGHT OUTER JOIN (SELECT 1 AS a) y "
     "FULL OUTER JOIN (SELECT 2 AS a) z ON y.a = z.a ON x.a = y.a} ORDER BY z.a", [("1", "1", None), (None, None, "2")]),
    (SQL_OJ_CAPABILITIES, 0x8, "SELECT x.a, y.a, z.a FROM {oj ((SELECT 1 AS a) x RIGHT OUTER JOIN (SELECT 2 AS a) y ON x.a = y.a) "
     "FULL OUTER JOIN (SELECT 3 AS a) z ON y.a = z.a} ORDER BY z.a", [(None, "2", None), (None, None, "3")]),
    # Not ordered: the ON condition names the right table first.
    (SQL_OJ_CAPABILITIES, 0x10, "SELECT x.a, y.a FROM {oj (SELECT 1 AS a) x LEFT OUTER JOIN (SELECT 1 AS a) y ON y.a = x.a}",
     [("1", "1")]),
    # An inner join beside the outer join.
    (SQL_OJ_CAPABILITIES, 0x20, "SELECT x.a, y.a, z.a FROM {oj (SELECT 1 AS a) x INNER JOIN (SELECT 1 AS a) y ON x.a = y.a "
     "LEFT OUTER JOIN (SELECT 2 AS a) z ON y.a = z.a}", [("1", "1", None)]),
    # Any comparison in the ON condition.
    (SQL_OJ_CAPABILITIES, 0x40, "SELECT x.a, y.a FROM {oj (SELECT 2 AS a) x LEFT OUTER JOIN (SELECT 1 AS a) y ON x.a > y.a}",
     [("2", "1")]),
    (SQL_OJ_CAPABILITIES, 0x40, "SELECT x.a, y.a FROM {oj (SELECT 2 AS a) x LEFT OUTER JOIN (SELECT 1 AS a) y ON x.a <> y.a + 1}",
     [("2", None)]),
    # The escape character makes "_" stand for itself.
    (SQL_LIKE_ESCAPE_CLAUSE, None, "SELECT 'abc' LIKE 'a!_c' {escape '!'}, 'a_c' LIKE 'a!_c' {escape '!'}", [("0", "1")]),
    (SQL_LIKE_ESCAPE_CLAUSE, None, "SELECT 'a%' LIKE 'a\\%' {escape '\\'}, 'ab' LIKE 'a\\%' {escape '\\'}", [("1", "0")]),
]
# SQL_CONVERT_<source>: the source's info type, a column of it in sb_conversions, and what each
# advertised target makes of the column's value (a target advertised without an entry here is a
# conversion ODBC gives no value for, and fails).
CVT = dict(CHAR=0x1, NUMERIC=0x2, DECIMAL=0x4, INTEGER=0x8, SMALLINT=0x10, FLOAT=0x20, REAL=0x40, DOUBLE=0x80,
           VARCHAR=0x100, LONGVARCHAR=0x200, BINARY=0x400, VARBINARY=0x800, BIT=0x1000, TINYINT=0x2000, BIGINT=0x4000,
           DATE=0x8000, TIME=0x10000, TIMESTAMP=0x20000, WCHAR=0x200000, WLONGVARCHAR=0x100000, WVARCHAR=0x800000)
# The CAST target of each, or None where SQL has no type name for it (CONVERT only).
TARGET_TYPES = dict(CHAR="CHAR(12)", NUMERIC="NUMERIC(10,2)", DECIMAL="DECIMAL(10,2)", INTEGER="INTEGER", SMALLINT="SMALLINT",
                    FLOAT="FLOAT", REAL="REAL", DOUBLE="DOUBLE PRECISION", VARCHAR="VARCHAR(30)", LONGVARCHAR=None,
                    BINARY="BINARY(2)", VARBINARY=None, BIT="BIT", TINYINT="TINYINT", BIGINT="BIGINT", DATE="DATE",
                    TIMESTAMP="TIMESTAMP", WCHAR="NATIONAL CHARACTER(12)", WLONGVARCHAR=None,
                    WVARCHAR="NATIONAL CHARACTER VARYING(30)")
# A CHAR or WCHAR target holds the value's text padded with blanks to its length: 12 in CAST, and in
# CONVERT, which names no length, the length the driver gives it, longer than any value here.
CHAR_LENGTH = 12
PADDED = ("CHAR", "WCHAR")


def padded(text, length=None):
    if length is not None:
        return text.ljust(length)
    return lambda value: len(value) > len(text) and value.rstrip(" ") == text and value.startswith(text)


def true_text(text):
    """A true BIT or BOOLEAN as text: 1, or TRUE in any letter case."""
    return text.lower() in ("1", "true")


NUMBER_TARGETS = dict(CHAR="12", NUMERIC=whole(12), DECIMAL=whole(12), INTEGER=whole(12), SMALLINT=whole(12),
                      FLOAT=whole(12), REAL=whole(12), DOUBLE=whole(12), VARCHAR=whole(12), LONGVARCHAR=whole(12),
                      BIT=true_text, TINYINT=whole(12), BIGINT=whole(12), WCHAR="12", WLONGVARCHAR=whole(12),
                      WVARCHAR=whole(12))
DATE_TARGETS = dict(CHAR="2024-02-29", VARCHAR="2024-02-29", LONGVARCHAR="2024-02-29", DATE="2024-02-29",
                    TIMESTAMP="2024-02-29 00:00:00", WCHAR="2024-02-29", WLONGVARCHAR="2024-02-29", WVARCHAR="2024-02-29")
CONVERSION_TABLE = [("n_int", "INT", "12"), ("n_small", "SMALLINT", "12"), ("n_tiny", "TINYINT", "12"),
                    ("n_big", "BIGINT", "12"), ("n_real", "FLOAT", "12"), ("n_double", "DOUBLE", "12"),
                    ("n_decimal", "DECIMAL(4,0)", "12"), ("n_bit", "BOOLEAN", "true"),
                    ("t_date", "STRING", "'2024-02-29'"), ("t_number", "STRING", "'12'"), ("t_true", "STRING", "'1'"),
                    ("c_date", "CHAR(10)", "'2024-02-29'"), ("c_number", "CHAR(2)", "'12'"), ("c_true", "CHAR(1)", "'1'"),
                    ("d_date", "DATE", "DATE'2024-02-29'"), ("d_timestamp", "TIMESTAMP", "TIMESTAMP'2024-02-29 13:14:15'"),
                    ("b_binary", "BINARY", "X'4142'")]
CONVERSIONS = [
    ("INTEGER", 61, "n_int", NUMBER_TARGETS),
    ("SMALLINT", 65, "n_small", NUMBER_TARGETS),
    ("TINYINT", 68, "n_tiny", NUMBER_TARGETS),
    ("BIGINT", 53, "n_big", NUMBER_TARGETS),
    ("REAL", 64, "n_real", NUMBER_TARGETS),
    ("DOUBLE", 59, "n_double", NUMBER_TARGETS),
    ("DECIMAL", 58, "n_decimal", NUMBER_TARGETS),
    ("BIT", 55, "n_bit", dict(CHAR="1", NUMERIC=whole(1), DECIMAL=whole(1), INTEGER=whole(1), SMALLINT=whole(1),
                              FLOAT=whole(1), REAL=whole(1), DOUBLE=whole(1), VARCHAR=true_text, LONGVARCHAR=true_text,
                              BIT=true_text, TINYINT=whole(1), BIGINT=whole(1), WCHAR="1", WLONGVARCHAR=true_text,
                              WVARCHAR=true_text)),
    ("VARCHAR", 70, "t_date", DATE_TARGETS),
    ("VARCHAR", 70, "t_number", dict((k, v) for k, v in NUMBER_TARGETS.items() if k != "BIT")),
    ("VARCHAR", 70, "t_true", dict(BIT=true_text)),
    ("CHAR", 56, "c_date", DATE_TARGETS),
    ("CHAR", 56, "c_number", dict((k, v) for k, v in NUMBER_TARGETS.items() if k != "BIT")),
    ("CHAR", 56, "c_true", dict(BIT=true_text)),
    ("DATE", 57, "d_date", DATE_TARGETS),
    ("TIMESTAMP", 67, "d_timestamp", dict(VARCHAR="2024-02-29 13:14:15", LONGVARCHAR="2024-02-29 13:14:15",
                                          DATE="2024-02-29", TIMESTAMP="2024-02-29 13:14:15",
                                          WLONGVARCHAR="2024-02-29 13:14:15", WVARCHAR="2024-02-29 13:14:15")),
    ("VARBINARY", 69, "b_binary", dict(BINARY="4142", VARBINARY="4142")),
]
# Statements whose meaning is Spark's, not ODBC's: (statement, expected rows).
SPARK_MEANING = [
    # A sign before text makes it a number, as Spark reads it: 12.5, not the text '012.50'.
    ("SELECT + t, - - t, + t = 12.5 FROM (SELECT '012.50' AS t) q", [("12.5", "12.5", "1")]),
]
# Markers with bound values (pyodbc): (statement, values, rows as Spark gives them for the values
# written in place of the markers; USER_NAME stands for SQL_USER_NAME). A sign before a marker
# makes a number of it, text too; binary values compare; CURRENT_USER is a column where there is
# one, else the user's name.
USER_NAME = object()
MARKERS = [
    ("SELECT - ?, + ?, - - ?", [5, 5, 5], [(-5, 5, 5)]),
    ("SELECT - ?, + ?, - - ?", ["012.50", "012.50", "-3"], [(-12.5, 12.5, -3.0)]),
    ("SELECT - ?, + ?", [None, None], [(None, None)]),
    # The smallest INTEGER and BIGINT under a plus stay as they are, ANSI mode or not.
    ("SELECT + ?, - - ?", [-2147483648, -9223372036854775808], [(-2147483648, -9223372036854775808)]),
    ("INSERT INTO sb_markers VALUES (- ?, 'a', ?), (+ ?, 'b', ?), (- - ?, ?, NULL)",
     [1, b"\x00\xff", "2", b"A", 3, "c"], None),
    ("SELECT x, s FROM sb_markers WHERE x = - ? OR x IN (- ?, + ?) ORDER BY x", [1, "-2", None],
     [(-1, "a"), (2, "b")]),
    ("SELECT x FROM sb_markers WHERE - ? < x", [-2], [(3,)]),
    ("SELECT {fn ABS(- ?)}, {fn REPEAT(s, - ?)} FROM sb_markers WHERE x = 3", [4, 1], [(4, "")]),
    ("SELECT x FROM sb_markers WHERE b = ?", [b"\x00\xff"], [(-1,)]),
    ("SELECT x FROM sb_markers WHERE ? <> b", [b"\x00\xff"], [(2,)]),
    ("SELECT x FROM sb_markers WHERE b IN (?, ?) ORDER BY x", [b"\x00\xff", b"A"], [(-1,), (2,)]),
    ("SELECT x FROM sb_markers WHERE b = 0x41 OR b = ?", [b""], [(2,)]),
    ("SELECT x FROM sb_markers WHERE b < ?", [b"\x01"], [(-1,)]),
    ("SELECT CURRENT_USER, x FROM sb_markers WHERE x = ?", [3], [(USER_NAME, 3)]),
    ("SELECT current_user FROM sb_users WHERE ? = 1", [1], [("a column",)]),
]
MARKERS_SETUP = ["DROP TABLE IF EXISTS sb_markers", "CREATE TABLE sb_markers (x INT, s STRING, b BINARY) USING parquet",
                 "CREATE OR REPLACE TEMPORARY VIEW sb_users AS SELECT 'a column' AS current_user"]


def markers(connection_string, runner):
    import pyodbc

    connection = pyodbc.connect(connection_string, autocommit=True)
    cursor = connection.cursor()
    for sql in MARKERS_SETUP:
        cursor.execute(sql)
    user = connection.getinfo(pyodbc.SQL_USER_NAME)
    for sql, values, expected in MARKERS:
        if expected is not None:
            expected = [tuple(user if value is USER_NAME else value for value in row) for row in expected]
        runner.count += 1
        try:
            cursor.execute(sql, *values)
            rows = None if expected is None else [tuple(row) for row in cursor.fetchall()]
        except pyodbc.Error as error:
            rows = "error %s" % (error,)
        if rows != expected:
            runner.failures.append("%s %r: %r" % (sql, values, rows))
    cursor.execute("DROP TABLE sb_markers")
    cursor.execute("DROP VIEW sb_users")
    connection.close()


# Row values in comparisons: (statement with markers, values, rows; None where the releases differ,
# Spark 3.5 refusing a row of columns against a row of values, whose field names differ). Each is
# run with its markers in the default mode and with its values written in, in both modes; all
# must give what Spark gives for the written values natively, rows or refusal. Spark compares
# rows field by field, NULL first, and a row is never NULL.
ROW_VALUES = [
    ("SELECT a, b FROM sb_rows WHERE (a, b) = (?, ?) ORDER BY a, b", [1, 2], None),
    ("SELECT a, b FROM sb_rows WHERE (a, b) <> (?, ?) ORDER BY a, b", [1, 2], None),
    ("SELECT a, b FROM sb_rows WHERE (a, b) < (?, ?) ORDER BY a, b", [1, 3], None),
    ("SELECT a, b FROM sb_rows WHERE (a, b) >= (?, ?) ORDER BY a, b", [2, 1], None),
    ("SELECT a, b FROM sb_rows WHERE (a, b) BETWEEN (?, ?) AND (?, ?) ORDER BY a, b", [1, 3, 2, 1], None),
    ("SELECT a, b FROM sb_rows WHERE (a, s) = (?, ?) ORDER BY a, b", [1, "y"], None),
    ("SELECT a, b FROM sb_rows WHERE (a, b) = (?, ?) ORDER BY a, b", ["1", "2"], None),
    ("SELECT (?, ?) = (?, ?), (?, ?) < (?, ?), (?, ?) > (?, ?)", [1, 2, 1, 2, 1, 2, 1, 3, 2, 0, 1, 3],
     [(True, True, True)]),
    ("SELECT (?, ?) <> (?, ?), (?, ?) <= (?, ?), (?, ?) >= (?, ?)", [1, 2, 1, 2, 1, 2, 1, 3, 2, 0, 2, 1],
     [(False, True, False)]),
    ("SELECT (?, ?) = (?, ?), (?, ?) < (?, ?)", [1, None, 1, None, None, 2, 1, 1], [(True, True)]),
    ("SELECT x.a, x.b, y.b FROM sb_rows x JOIN sb_rows y ON (x.a, x.b) < (y.a, y.b) WHERE x.a = ? AND y.a = ? "
     "ORDER BY x.b, y.b", [1, 1], [(1, None, 2), (1, None, 3), (1, 2, 3)]),
    ("SELECT x.a, x.b FROM sb_rows x, sb_rows y WHERE NOT ((x.a, x.b) <= (y.a, y.b)) AND y.a = ? AND y.b = ? "
     "ORDER BY x.a", [2, 1], [(3, 4)]),
    ("SELECT x.a, x.b FROM sb_rows x, sb_rows y WHERE (x.a, x.b) <> (y.a, y.b) AND y.a = ? AND y.b = ? "
     "ORDER BY x.a, x.b", [2, 1], [(None, 2), (1, None), (1, 2), (1, 3), (3, 4)]),
    ("SELECT a, b FROM sb_rows WHERE ((a, b) IS NULL OR a = ?) AND (a, b) IS NOT NULL ORDER BY b", [2], [(2, 1)]),
]
ROW_VALUES_SETUP = ["DROP TABLE IF EXISTS sb_rows", "CREATE TABLE sb_rows (a INT, b INT, s STRING) USING parquet",
                    "INSERT INTO sb_rows VALUES (1, 2, 'x'), (1, 3, 'y'), (2, 1, 'z'), (3, 4, 'w'), (1, NULL, 'n'), "
                    "(NULL, 2, 'm')"]


def sql_literal(value):
    if value is None:
        return "NULL"
    if isinstance(value, str):
        return "'%s'" % value.replace("'", "''")
    return str(value)


def row_values(connection_string, runner):
    import pyodbc

    def outcome(cursor, sql, values):
        try:
            cursor.execute(sql, *values)
            return [tuple(row) for row in cursor.fetchall()]
        except pyodbc.Error as error:
            return "error %s" % error.args[0]

    default = pyodbc.connect(connection_string, autocommit=True)
    native = pyodbc.connect(connection_string.replace("UseNativeQuery=0", "UseNativeQuery=1"), autocommit=True)
    cursor, native_cursor = default.cursor(), native.cursor()
    for sql in ROW_VALUES_SETUP:
        cursor.execute(sql)
    for sql, values, expected in ROW_VALUES:
        pieces = sql.split("?")
        written = pieces[0] + "".join(sql_literal(value) + piece for value, piece in zip(values, pieces[1:]))
        spark = outcome(native_cursor, written, [])
        runner.count += 1
        if expected is not None and spark != expected:
            runner.failures.append("natively %s: %r, not %r" % (written, spark, expected))
        for form, form_values in [(sql, values), (written, [])]:
            answer = outcome(cursor, form, form_values)
            if answer != spark:
                runner.failures.append("%s %r: %r, where Spark gives %r" % (form, form_values, answer, spark))
    cursor.execute("DROP TABLE sb_rows")
    default.close()
    native.close()


# Forms ODBC SQL defines that the engine's grammar does not parse: each is refused before it is
# sent, with the state given.
REFUSED = []


def check(condition, what):
    if not condition:
        raise AssertionError(what)


class Runner:
    def __init__(self, connection):
        self.statement = connection.statement()
        self.failures = []
        self.count = 0
        self.unadvertised = 0
        self.items = []

    def rows(self, sql):
        self.statement.execute(sql)
        return self.statement.rows()

    @staticmethod
    def matches(value, expected):
        if callable(expected):
            return value is not None and expected(value)
        return value == expected

    def outcome(self, sql, expected):
        """None when the statement gives what ODBC defines (its rows, or its one value), else
        what it gave instead."""
        try:
            rows = self.rows(sql)
        except OdbcError as error:
            return "%s %s" % (error.state, error.records[0][1][:300] if error.records else "")
        ok = rows == expected if isinstance(expected, list) else (
            len(rows) == 1 and len(rows[0]) == 1 and self.matches(rows[0][0], expected))
        return None if ok else repr(rows)

    def case(self, sql, expected, advertised=True):
        """One statement: advertised, it must give what ODBC defines; not advertised, it must not."""
        self.count += 1
        failure = self.outcome(sql, expected)
        if advertised and failure is not None:
            self.failures.append("%s: %s" % (sql, failure))
        elif not advertised:
            self.unadvertised += 1
            if failure is None:
                self.failures.append("%s: gives ODBC's value, but SQLGetInfo does not advertise it" % sql)

    def item(self, item, expected, advertised):
        """A select item checked with the others of its group (run_items): the advertised ones in
        one statement, which must run, each alone when it fails; the others each alone."""
        self.items.append((item, expected, advertised))

    def values(self, items, source):
        """Each item's value, or None where it fails: the items together, halved where they fail."""
        try:
            rows = self.rows("SELECT %s%s" % (", ".join(item for item, _ in items), source))
            check(len(rows) == 1 and len(rows[0]) == len(items), "one row of %d values: %r" % (len(items), rows))
            return [(value,) for value in rows[0]]
        except OdbcError:
            if len(items) == 1:
                return [None]
            half = len(items) // 2
            return self.values(items[:half], source) + self.values(items[half:], source)

    def run_items(self, source=""):
        items, self.items = self.items, []
        others = [(item, expected) for item, expected, advertised in items if not advertised]
        for (item, expected), value in zip(others, self.values(others, source) if others else []):
            self.count += 1
            self.unadvertised += 1
            if value is not None and self.matches(value[0], expected):
                self.failures.append("SELECT %s%s: gives ODBC's value, but SQLGetInfo does not advertise it" % (item, source))
        items = [(item, expected) for item, expected, advertised in items if advertised]
        if not items:
            return
        try:
            rows = self.rows("SELECT %s%s" % (", ".join(item for item, _ in items), source))
        except OdbcError as error:
            self.failures.append("the %d items together%s: %s %s" % (
                len(items), source, error.state, error.records[0][1][:300] if error.records else ""))
            for item, expected in items:
                self.case("SELECT %s%s" % (item, source), expected)
            return
        self.count += len(items)
        check(len(rows) == 1 and len(rows[0]) == len(items), "one row of %d values: %r" % (len(items), rows))
        for (item, expected), value in zip(items, rows[0]):
            if not self.matches(value, expected):
                self.failures.append("SELECT %s%s: %r" % (item, source, value))


def timestamp_text(expected):
    """A TIMESTAMP as text: the seconds' fraction, if any, without its trailing zeros."""
    def test(text):
        head, _, fraction = text.partition(".")
        value = head + ("." + fraction.rstrip("0") if fraction.rstrip("0") else "")
        return value == expected
    return test


# Temporary views named as Spark finds them: a session's view without a schema, before a table
# of that name in the current schema, whatever the current schema; a global one in global_temp.
VIEWS_SETUP = [
    "CREATE DATABASE IF NOT EXISTS sb_views",
    "CREATE OR REPLACE VIEW sb_views.shadowed AS SELECT 7 AS a",
    "CREATE TABLE IF NOT EXISTS sb_views.target (x INT) USING parquet",
    "TRUNCATE TABLE sb_views.target",
    "CREATE OR REPLACE TEMPORARY VIEW sb_tv AS SELECT -1 AS x, 'a' AS s",
    "CREATE OR REPLACE GLOBAL TEMPORARY VIEW sb_gv AS SELECT -2 AS x",
]
# (statement, rows; or the SQLSTATEs and a text of Spark's refusal; or None for a statement run)
VIEWS = [
    ("SELECT {fn ABS(x)}, {fn UCASE(s)} FROM sb_tv", [("1", "A")]),
    ("SELECT {fn ABS(x)} FROM global_temp.sb_gv", [("2",)]),
    ("SELECT {fn ABS(v.x)}, {fn ABS(g.x)} FROM sb_tv v JOIN global_temp.sb_gv g ON v.x > g.x", [("1", "2")]),
    ("SELECT {fn ABS(x)} FROM sb_tv WHERE x IN (SELECT x - 1 FROM sb_tv UNION ALL SELECT x + 1 FROM global_temp.sb_gv)",
     [("1",)]),
    ("SELECT {fn ABS(q.x)} FROM (SELECT x FROM sb_tv) q", [("1",)]),
    ("USE sb_views", None),
    ("SELECT {fn ABS(x)} FROM sb_tv", [("1",)]),
    # A view of the session comes before the current schema's table of its name.
    ("CREATE OR REPLACE TEMPORARY VIEW shadowed AS SELECT 'view' AS c", None),
    ("SELECT {fn UCASE(c)} FROM shadowed", [("VIEW",)]),
    ("SELECT {fn ABS(a)} FROM sb_views.shadowed", [("7",)]),
    ("SELECT {fn UCASE(v.c)}, {fn ABS(t.a)} FROM shadowed v CROSS JOIN sb_views.shadowed t", [("VIEW", "7")]),
    ("INSERT INTO target SELECT {fn ABS(x)} FROM sb_tv", None),
    ("SELECT {fn ABS(x)} FROM target", [("1",)]),
    # Spark takes no rows into a view; the refusal names the view alone.
    ("INSERT INTO sb_tv VALUES (2, 'b')", (("42000", "42809"), "`sb_tv`")),
    ("CREATE OR REPLACE TEMPORARY VIEW sb_tv AS SELECT 'b' AS s, -5 AS x", None),
    ("SELECT {fn ABS(x)}, s FROM sb_tv", [("5", "b")]),
    ("DROP VIEW shadowed", None),
    ("SELECT {fn ABS(a)} FROM shadowed", [("7",)]),
    ("DROP VIEW sb_tv", None),
    ("SELECT {fn ABS(x)} FROM sb_tv", (("42S02",), "sb_tv")),
    ("USE default", None),
    ("DROP VIEW global_temp.sb_gv", None),
]


def temporary_views(runner):
    for sql in VIEWS_SETUP:
        runner.statement.execute(sql)
    for sql, expected in VIEWS:
        if expected is None:
            try:
                runner.statement.execute(sql)
            except OdbcError as error:
                runner.failures.append("%s: %s %s" % (sql, error.state, error.records[0][1][:300] if error.records else ""))
        elif isinstance(expected, list):
            runner.case(sql, expected)
        else:
            runner.count += 1
            states, text = expected
            try:
                runner.rows(sql)
                runner.failures.append("%s: no error" % sql)
            except OdbcError as error:
                message = error.records[0][1] if error.records else ""
                if error.state not in states or text not in message or "`sb_views`.`sb_tv`" in message:
                    runner.failures.append("%s: %s %s" % (sql, error.state, message[:300]))


def odbc_version(text):
    """Whether SQL_DBMS_VER has ODBC's form: ##.##.####, then optionally a blank and the product's own."""
    head, _, _ = text.partition(" ")
    parts = head.split(".")
    return [len(part) for part in parts] == [2, 2, 4] and all(part.isdigit() for part in parts)


def main():
    connection = Connection(sys.argv[1])
    runner = Runner(connection)
    temporary_views(runner)
    version = connection.info_text(SQL_DBMS_VER)
    check(odbc_version(version), "SQL_DBMS_VER %r is not of the form ##.##.####" % version)
    system = [(bit, item, connection.info_text(expected) if isinstance(expected, int) else expected)
              for bit, item, expected in SYSTEM]
    for info, cases in [(SQL_STRING_FUNCTIONS, STRING), (SQL_NUMERIC_FUNCTIONS, NUMERIC),
                        (SQL_SYSTEM_FUNCTIONS, system), (SQL_TIMEDATE_FUNCTIONS, TIMEDATE)]:
        mask = connection.info_uint(info)
        for bit, item, expected in cases:
            runner.item(item, expected, bool(mask & bit))
    functions = connection.info_uint(SQL_TIMEDATE_FUNCTIONS)
    for info, function, cases, to_text in [(SQL_TIMEDATE_ADD_INTERVALS, FN_TD_TIMESTAMPADD, ADD, timestamp_text),
                                           (SQL_TIMEDATE_DIFF_INTERVALS, FN_TD_TIMESTAMPDIFF, DIFF, whole)]:
        mask = connection.info_uint(info)
        check(mask & ~0x1FF == 0, "SQLGetInfo %d: 0x%x holds a bit ODBC does not define" % (info, mask))
        for name, item, expected in cases:
            runner.item(item, to_text(expected), bool(functions & function) and bool(mask & TSI[name]))
    runner.run_items()
    for info, bit, sql, expected in ESCAPES:
        if bit is None:
            runner.case(sql, expected, connection.info_text(info) == "Y")
        else:
            runner.case(sql, expected, bool(connection.info_uint(info) & bit))
    for sql, expected in SPARK_MEANING:
        runner.case(sql, expected)
    markers(sys.argv[1], runner)
    row_values(sys.argv[1], runner)
    for sql, state in REFUSED:
        runner.count += 1
        try:
            runner.rows(sql)
            runner.failures.append("%s: ran, where the engine's grammar has no such form" % sql)
        except OdbcError as error:
            if error.state != state:
                runner.failures.append("%s: %s, not %s" % (sql, error.state, state))
    casts = connection.info_uint(SQL_CONVERT_FUNCTIONS)
    runner.statement.execute("DROP TABLE IF EXISTS sb_conversions")
    runner.statement.execute("CREATE TABLE sb_conversions (%s) USING parquet" % ", ".join("%s %s" % c[:2] for c in CONVERSION_TABLE))
    runner.statement.execute("INSERT INTO sb_conversions VALUES (%s)" % ", ".join(c[2] for c in CONVERSION_TABLE))
    for source, info in dict((row[0], row[1]) for row in CONVERSIONS).items():
        mask = connection.info_uint(info)
        for target, bit in CVT.items():
            rows = [(row[2], row[3][target]) for row in CONVERSIONS if row[0] == source and target in row[3]]
            if mask & bit and not rows:
                runner.failures.append("SQL_CONVERT_%s advertises %s, which ODBC defines no value for" % (source, target))
            for value, expected in rows:
                if target == "TIMESTAMP" and isinstance(expected, str):
                    expected = timestamp_text(expected)
                cast, convert = (padded(expected, CHAR_LENGTH), padded(expected)) if target in PADDED else (expected, expected)
                # SQL_CONVERT_<source> tells what CONVERT reaches; CAST is checked where both are advertised.
                if TARGET_TYPES[target] is not None and mask & bit and casts & 0x2:
                    runner.item("CAST(%s AS %s)" % (value, TARGET_TYPES[target]), cast, True)
                runner.item("{fn CONVERT(%s, SQL_%s)}" % (value, target), convert, bool(mask & bit and casts & 0x1))
    runner.run_items(" FROM sb_conversions")
    runner.statement.execute("DROP TABLE sb_conversions")
    connection.close()
    check(not runner.failures, "%d of %d cases failed:\n%s" % (len(runner.failures), runner.count, "\n".join(runner.failures)))
    print("%d cases (%d not advertised, which do not give ODBC's value): ok" % (runner.count, runner.unadvertised))


if __name__ == "__main__":
    main()
