#!/usr/bin/python3
"""The catalog functions through pyodbc against a real Spark Thrift server: tables, a partitioned
table, a view and a temporary view, found with patterns, escapes and null arguments, in the order
and with the columns ODBC gives each function; then global temporary views and stale reads across
sessions (session_views.py).
spark_catalog.py <connection string>"""
import sys

import pyodbc

from session_views import run_cases
from spark_cases import RELEASE

SQL_INTEGER, SQL_VARCHAR, SQL_DECIMAL, SQL_DOUBLE, SQL_TYPE_DATE = 4, 12, 3, 8, 91
SQL_SEARCH_PATTERN_ESCAPE = 14
SCHEMA = "sb_cat"
SETUP = [
    "CREATE DATABASE IF NOT EXISTS sb_cat",
    "CREATE TABLE IF NOT EXISTS sb_cat.plain (id INT COMMENT 'the key', name STRING, amount DECIMAL(10,2)) USING parquet",
    "CREATE TABLE IF NOT EXISTS sb_cat.parted (v DOUBLE, day DATE) USING parquet PARTITIONED BY (day)",
    "CREATE OR REPLACE VIEW sb_cat.vw AS SELECT id, amount FROM sb_cat.plain",
    "CREATE TABLE IF NOT EXISTS sb_cat.under_score (a INT) USING parquet",
    "CREATE TABLE IF NOT EXISTS sb_cat.underxscore (a INT) USING parquet",
    "CREATE OR REPLACE TEMPORARY VIEW sb_tmp AS SELECT 1 AS one, 'x' AS two",
    "CREATE TABLE IF NOT EXISTS SB_CAT.UPPER_T (ID INT, MixedCol STRING) USING parquet",
    "CREATE TABLE IF NOT EXISTS sb_cat.`Quoted_T` (`QCol` INT) USING parquet",
]
SQL_IDENTIFIER_CASE, SQL_QUOTED_IDENTIFIER_CASE, SQL_IC_MIXED = 28, 93, 4
SQL_ATTR_METADATA_ID = 10014


def check(condition, what):
    if not condition:
        raise AssertionError(what)


def rows_of(cursor):
    return [tuple(row) for row in cursor.fetchall()]


def main():
    connection = pyodbc.connect(sys.argv[1], autocommit=True)
    cursor = connection.cursor()
    for statement in SETUP:
        cursor.execute(statement)
    escape = connection.getinfo(SQL_SEARCH_PATTERN_ESCAPE)
    check(escape == "\\", "search-pattern escape %r" % escape)

    # Identifiers: any letter case in SQL, quoted or not; names kept as Spark stores them.
    check((connection.getinfo(SQL_IDENTIFIER_CASE), connection.getinfo(SQL_QUOTED_IDENTIFIER_CASE)) ==
          (SQL_IC_MIXED, SQL_IC_MIXED), "identifier case")
    cursor.execute("SELECT id, mixedcol FROM Sb_Cat.Upper_T UNION ALL SELECT QCOL, 'q' FROM SB_CAT.QUOTED_T")
    check(rows_of(cursor) == [], "names in any case")

    # Tables of one schema in ODBC's order (type, catalog, schema, name).
    rows = rows_of(cursor.tables(schema=SCHEMA))
    listed = [(row[1], row[2], row[3]) for row in rows]
    check(listed == [(SCHEMA, "parted", "TABLE"), (SCHEMA, "plain", "TABLE"), (SCHEMA, "quoted_t", "TABLE"),
                     (SCHEMA, "under_score", "TABLE"), (SCHEMA, "underxscore", "TABLE"), (SCHEMA, "upper_t", "TABLE"),
                     (SCHEMA, "vw", "VIEW")], "SQLTables: %r" % (rows,))
    catalogs = set(row[0] for row in rows)
    check(len(catalogs) == 1, "one catalog: %r" % (catalogs,))
    catalog = catalogs.pop()

    # Patterns: "_" matches any character unless escaped.
    cases = [
        (dict(schema=SCHEMA, table="under_score"), ["under_score", "underxscore"]),
        (dict(schema=SCHEMA, table="under\\_score"), ["under_score"]),
        (dict(schema="sb\\_cat", table="p%"), ["parted", "plain"]),
        # Spark keeps schema and table names in lower case, however they were written, and
        # matches them in any case: the names of CREATE find them.
        (dict(schema="SB_CAT", table="plain"), ["plain"]),
        (dict(schema="sb_cat", table="UPPER_T"), ["upper_t"]),
        (dict(schema="Sb_Cat", table="QUOTED_T"), ["quoted_t"]),
        (dict(schema="SB%", table="UNDER\\_SCORE"), ["under_score"]),
        (dict(schema="sb%", table="%score"), ["under_score", "underxscore"]),
        (dict(schema=SCHEMA, table="%", tableType="VIEW"), ["vw"]),
        (dict(schema=SCHEMA, table="%", tableType="'TABLE','VIEW'"),
         ["parted", "plain", "quoted_t", "under_score", "underxscore", "upper_t", "vw"]),
        (dict(schema=SCHEMA, table="nothing%"), []),
        (dict(catalog=catalog, schema=SCHEMA, table="plain"), ["plain"]),
        # Null schema: every schema's tables of that name.
        (dict(table="underxscore"), ["underxscore"]),
        # Spark reads patterns as regular expressions: their characters stand for themselves,
        # and a lone "{" fails nothing.
        (dict(schema="sb{cat", table="%"), []),
        (dict(schema="sb(_)cat", table="%"), []),
        (dict(schema=SCHEMA, table="pl.in"), []),
        (dict(schema=SCHEMA, table="p[l]ain+"), []),
    ]
    for arguments, expected in cases:
        rows = rows_of(cursor.tables(**arguments))
        check([row[2] for row in rows] == expected, "SQLTables %r: %r" % (arguments, rows))
    # The temporary view of this session: a view, found by name with a null schema.
    rows = rows_of(cursor.tables(table="sb_tmp"))
    check([(row[2], row[3]) for row in rows] == [("sb_tmp", "VIEW")], "temporary view: %r" % (rows,))

    # The lists of catalogs, schemas and table types: the other columns NULL.
    rows = rows_of(cursor.tables(catalog="%", schema="", table=""))
    check(rows == [(catalog, None, None, None, None)], "catalogs: %r" % (rows,))
    rows = rows_of(cursor.tables(catalog="", schema="%", table=""))
    schemas = [row[1] for row in rows]
    check({"default", SCHEMA} <= set(schemas) and schemas == sorted(schemas), "schemas: %r" % (schemas,))
    check(all(row[0] is None and row[2:] == (None, None, None) for row in rows), "schema rows: %r" % (rows,))
    rows = rows_of(cursor.tables(catalog="", schema="", table="", tableType="%"))
    types = [row[3] for row in rows]
    check({"TABLE", "VIEW"} <= set(types) and types == sorted(types), "table types: %r" % (rows,))

    # Columns with their types and their place in the table, a column pattern keeping the place.
    rows = cursor.columns(schema=SCHEMA, table="plain").fetchall()
    got = [(r.column_name, r.data_type, r.type_name, r.column_size, r.decimal_digits, r.num_prec_radix, r.nullable,
            r.ordinal_position, r.is_nullable) for r in rows]
    check(got == [("id", SQL_INTEGER, "INT", 10, 0, 10, 1, 1, "YES"),
                  ("name", SQL_VARCHAR, "STRING", rows[1].column_size, None, None, 1, 2, "YES"),
                  ("amount", SQL_DECIMAL, "DECIMAL", 10, 2, 10, 1, 3, "YES")], "SQLColumns: %r" % (got,))
    check(rows[0].remarks == "the key", "column comment: %r" % (rows[0].remarks,))
    cases = [
        (dict(schema=SCHEMA, table="plain", column="%m%"), [("plain", "name", 2), ("plain", "amount", 3)]),
        (dict(schema=SCHEMA, table="parted"), [("parted", "v", 1), ("parted", "day", 2)]),
        (dict(schema=SCHEMA, table="vw"), [("vw", "id", 1), ("vw", "amount", 2)]),
        (dict(schema=SCHEMA, table="under\\_score", column="a"), [("under_score", "a", 1)]),
        (dict(schema=SCHEMA, table="under_score"), [("under_score", "a", 1), ("underxscore", "a", 1)]),
        (dict(table="sb_tmp"), [("sb_tmp", "one", 1), ("sb_tmp", "two", 2)]),
        (dict(schema=SCHEMA, table="plain", column="nothing"), []),
        # Schema and table in any letter case; column names kept as made and matched with case.
        (dict(schema="SB_CAT", table="UPPER_T"), [("upper_t", "ID", 1), ("upper_t", "MixedCol", 2)]),
        (dict(schema="SB_CAT", table="UPPER_T", column="MixedCol"), [("upper_t", "MixedCol", 2)]),
        (dict(schema="SB_CAT", table="UPPER_T", column="mixedcol"), []),
        (dict(schema=SCHEMA, table="Quoted_T"), [("quoted_t", "QCol", 1)]),
        (dict(schema="sb{cat", table="plain"), []),
        (dict(schema=SCHEMA, table="plain", column="na{me"), []),
        (dict(schema=SCHEMA, table="pla$n", column="%"), []),
    ]
    for arguments, expected in cases:
        rows = cursor.columns(**arguments).fetchall()
        got = [(r.table_name, r.column_name, r.ordinal_position) for r in rows]
        check(got == expected, "SQLColumns %r: %r" % (arguments, got))
    rows = cursor.columns(schema=SCHEMA, table="parted").fetchall()
    check([(r.data_type, r.sql_datetime_sub) for r in rows] == [(SQL_DOUBLE, None), (SQL_TYPE_DATE, 1)],
          "partitioned table's types: %r" % ([tuple(r) for r in rows],))

    # With SQL_ATTR_METADATA_ID on, the arguments are identifiers: any letter case for every name.
    connection.set_attr(SQL_ATTR_METADATA_ID, 1)
    identifiers = connection.cursor()
    for arguments, expected in [
            (dict(schema="SB_CAT", table="UPPER_T"), [("upper_t", "TABLE")]),
            (dict(schema="sb_cat", table="Quoted_T"), [("quoted_t", "TABLE")]),
            (dict(schema="SB_CAT", table="PLAIN"), [("plain", "TABLE")])]:
        rows = rows_of(identifiers.tables(catalog=catalog, **arguments))
        check([(row[2], row[3]) for row in rows] == expected, "SQLTables, identifiers %r: %r" % (arguments, rows))
    for arguments, expected in [
            (dict(schema="SB_CAT", table="UPPER_T", column="MIXEDCOL"), [("upper_t", "MixedCol")]),
            (dict(schema="SB_CAT", table="PLAIN", column="ID"), [("plain", "id")])]:
        rows = identifiers.columns(catalog=catalog, **arguments).fetchall()
        got = [(r.table_name, r.column_name) for r in rows]
        check(got == expected, "SQLColumns, identifiers %r: %r" % (arguments, got))
    identifiers.close()
    connection.set_attr(SQL_ATTR_METADATA_ID, 0)

    # Every type the driver lists is a type Spark knows, in DATA_TYPE order.
    rows = cursor.getTypeInfo().fetchall()
    codes = [row.data_type for row in rows]
    check(len(rows) >= 12 and codes == sorted(codes), "type list: %r" % (codes,))
    arguments = {None: "", "LENGTH": "(5)", "max length": "(5)", "precision,scale": "(10,2)"}
    for row in rows:
        check(row.create_params in arguments, "%s: CREATE_PARAMS %r" % (row.type_name, row.create_params))
        # A type whose size is optional takes the one CREATE_PARAMS names.
        cursor.execute("SELECT CAST(NULL AS %s%s)" % (row.type_name, arguments[row.create_params]))
        check(rows_of(cursor) == [(None,)], row.type_name)
    check([row.type_name for row in cursor.getTypeInfo(SQL_DECIMAL).fetchall()] == ["DECIMAL"], "DECIMAL's row")
    # A binary literal written as the type list says reads back as its bytes, also where the
    # default mode's engine reads the statement (an escape beside it).
    escape = ", {fn UCASE('a')}" if "UseNativeQuery=0" in sys.argv[1] else ""
    for row in rows:
        if row.data_type in (-2, -3, -4):
            check((row.literal_prefix, row.literal_suffix) == ("X'", "'"),
                  "%s: literal %r...%r" % (row.type_name, row.literal_prefix, row.literal_suffix))
            cursor.execute("SELECT %s4142%s%s" % (row.literal_prefix, row.literal_suffix, escape))
            check(bytes(rows_of(cursor)[0][0]) == b"AB", "%s literal" % row.type_name)
    # A TIMESTAMP's size and scale as a TIMESTAMP result column reports them.
    cursor.execute("SELECT TIMESTAMP'2024-02-29 13:14:15.123456'")
    described = cursor.description[0]
    for row in rows:
        if row.type_name == "TIMESTAMP":
            check((row.column_size, row.maximum_scale) == (described[3], described[5]) == (26, 6),
                  "TIMESTAMP %r, column %r" % (tuple(row), described))

    # Spark keeps no keys, indexes or row identifiers: empty results with ODBC's columns.
    for name, call, width in [("SQLPrimaryKeys", lambda: cursor.primaryKeys("plain", schema=SCHEMA), 6),
                              ("SQLForeignKeys", lambda: cursor.foreignKeys(table="plain", schema=SCHEMA), 14),
                              ("SQLForeignKeys, null catalog", lambda: cursor.foreignKeys(table="plain"), 14),
                              ("SQLSpecialColumns", lambda: cursor.rowIdColumns("plain", schema=SCHEMA), 8),
                              ("SQLStatistics", lambda: cursor.statistics("plain", schema=SCHEMA), 13)]:
        call()
        check(len(cursor.description) == width, "%s columns: %r" % (name, cursor.description))
        rows = rows_of(cursor)
        # SQLStatistics may give the table's own statistics row (TYPE SQL_TABLE_STAT, 0).
        check(rows == [] or (name == "SQLStatistics" and all(row[6] == 0 for row in rows)), "%s: %r" % (name, rows))

    # Temporary views: the session's under "#temp" (Spark gives them no schema), global ones under
    # global_temp; a view of a table's name leaves the table's own rows alone, and a query finds
    # each as Spark does.
    cursor.execute("CREATE OR REPLACE GLOBAL TEMPORARY VIEW sb_gcat AS SELECT 1 AS g")
    cursor.execute("CREATE OR REPLACE TEMPORARY VIEW underxscore AS SELECT 'v' AS shadow")
    for arguments, expected in [
            (dict(table="sb\\_gcat"), [("global_temp", "sb_gcat", "VIEW")]),
            (dict(schema="GLOBAL%", table="%GCAT"), [("global_temp", "sb_gcat", "VIEW")]),
            (dict(schema="#temp", table="sb_tmp"), [("#temp", "sb_tmp", "VIEW")]),
            (dict(table="underxscore"), [(SCHEMA, "underxscore", "TABLE"), ("#temp", "underxscore", "VIEW")]),
            (dict(schema=SCHEMA, table="underxscore"), [(SCHEMA, "underxscore", "TABLE")])]:
        rows = rows_of(cursor.tables(**arguments))
        check([row[1:4] for row in rows] == expected, "SQLTables, temporary views %r: %r" % (arguments, rows))
    for arguments, expected in [
            (dict(schema="global_temp", table="sb_gcat"), [("global_temp", "sb_gcat", "g")]),
            (dict(table="underxscore"), [("#temp", "underxscore", "shadow"), (SCHEMA, "underxscore", "a")]),
            (dict(schema=SCHEMA, table="underxscore"), [(SCHEMA, "underxscore", "a")]),
            (dict(schema="#temp", table="underxscore"), [("#temp", "underxscore", "shadow")])]:
        rows = cursor.columns(**arguments).fetchall()
        got = [(r.table_schem, r.table_name, r.column_name) for r in rows]
        check(got == expected, "SQLColumns, temporary views %r: %r" % (arguments, got))
    for sql, expected in [("SELECT shadow FROM underxscore", [("v",)]), ("SELECT a FROM sb_cat.underxscore", []),
                          ("SELECT g FROM global_temp.sb_gcat", [(1,)])]:
        cursor.execute(sql)
        check(rows_of(cursor) == expected, sql)
    cursor.execute("DROP VIEW underxscore")
    cursor.execute("DROP VIEW global_temp.sb_gcat")

    # Spark's functions as procedures, by pattern.
    for procedure in ["abs", "ABS"]:
        rows = rows_of(cursor.procedures(procedure=procedure))
        check([row[2] for row in rows] == ["abs"], "SQLProcedures %s: %r" % (procedure, rows))
    rows = rows_of(cursor.procedures(procedure="date\\_%"))
    names = [row[2] for row in rows]
    check(names and all(name.startswith("date_") for name in names) and "date_add" in names, "date_%%: %r" % (names,))
    connection.close()

    # What one session sees of another's work: global temporary views and stale reads.
    failures = run_cases(lambda: pyodbc.connect(sys.argv[1], autocommit=True), RELEASE)
    check(not failures, "sessions: %s" % "\n".join(failures))
    print("catalog functions: ok")


if __name__ == "__main__":
    main()
