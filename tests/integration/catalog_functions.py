#!/usr/bin/python3
"""pyodbc's catalog calls through unixODBC and the real driver against the test server (DSN
GravlinDSN, see catalog_functions.sh): tables of the default and the sales schema, a view,
columns with their types, the type list, the key calls, statistics and procedures."""
import sys

import pyodbc

SQL_INTEGER, SQL_SMALLINT, SQL_BIGINT, SQL_DECIMAL, SQL_TYPE_TIMESTAMP = 4, 5, -5, 3, 93
SQL_IDENTIFIER_CASE, SQL_IC_MIXED = 28, 4


def check(condition, what):
    if not condition:
        raise AssertionError(what)


def names(rows, index):
    return [row[index] for row in rows]


def main():
    connection = pyodbc.connect("DSN=GravlinDSN;UID=alice;PWD=wonderland", autocommit=True)
    cursor = connection.cursor()

    # Every table, in ODBC order: type, catalog, schema, name.
    rows = cursor.tables().fetchall()
    listed = [(row.table_schem, row.table_name, row.table_type) for row in rows]
    expected = [("default", "cat_lines", "TABLE"), ("default", "cat_orders", "TABLE"), ("sales", "returns", "TABLE"),
                ("default", "cat_big_orders", "VIEW")]
    check([entry for entry in listed if entry in expected] == expected, "SQLTables order: %r" % (listed,))
    catalogs = set(row.table_cat for row in rows)
    check(len(catalogs) == 1, "one catalog: %r" % (catalogs,))
    catalog = catalogs.pop()

    # Arguments in any letter case find the server's names.
    rows = cursor.tables(schema="SALES", table="Ret%").fetchall()
    check([(row.table_schem, row.table_name) for row in rows] == [("sales", "returns")], "case-insensitive: %r" % (rows,))
    rows = cursor.tables(catalog=catalog.lower(), schema="default", table="CAT_ORDERS").fetchall()
    check(names(rows, 2) == ["cat_orders"], "catalog in lower case: %r" % (rows,))

    # Table-type lists, in any letter case.
    rows = cursor.tables(schema="default", tableType="'view'").fetchall()
    check(names(rows, 2) == ["cat_big_orders"], "views only: %r" % (rows,))
    rows = cursor.tables(schema="default", tableType="TABLE").fetchall()
    check(names(rows, 2) == ["cat_lines", "cat_orders"], "tables only: %r" % (rows,))

    # The catalog-only and schema-only lists.
    rows = cursor.tables(catalog="%", schema="", table="").fetchall()
    check(names(rows, 0) == [catalog], "catalog list: %r" % (rows,))
    rows = cursor.tables(catalog="", schema="%", table="").fetchall()
    schemas = names(rows, 1)
    check("default" in schemas and "sales" in schemas, "schema list: %r" % (rows,))
    check(schemas == sorted(schemas), "schema list order: %r" % (schemas,))

    # Columns in their table's order with the server's types.
    rows = cursor.columns(table="cat_orders").fetchall()
    columns = [(row.column_name, row.data_type, row.ordinal_position) for row in rows]
    check(columns == [("id", SQL_INTEGER, 1), ("amount", SQL_DECIMAL, 2), ("note", rows[2].data_type, 3),
                      ("placed", SQL_TYPE_TIMESTAMP, 4)], "SQLColumns: %r" % (columns,))
    check(rows[1].column_size == 10 and rows[1].decimal_digits == 2, "DECIMAL(10,2): %r" % (tuple(rows[1]),))
    # A column pattern keeps each column's place in its table.
    rows = cursor.columns(table="cat_orders", column="%t%").fetchall()
    columns = [(row.column_name, row.ordinal_position) for row in rows]
    check(columns == [("amount", 2), ("note", 3)], "SQLColumns with a column pattern: %r" % (columns,))
    rows = cursor.columns(schema="SALES", table="RETURNS", column="ID").fetchall()
    check([(row.table_name, row.column_name, row.data_type) for row in rows] == [("returns", "id", SQL_BIGINT)],
          "SQLColumns in any letter case: %r" % (rows,))

    # The type list, ordered by DATA_TYPE.
    rows = cursor.getTypeInfo().fetchall()
    check(len(rows) > 5, "type list: %r" % (rows,))
    codes = [row.data_type for row in rows]
    check(codes == sorted(codes), "type list order: %r" % (codes,))
    check(any(row.type_name.upper() == "INT" for row in rows), "type list names: %r" % (names(rows, 0),))
    # Parameters only where Spark's type takes them: BINARY(n) and STRING(n) are errors there.
    params = dict((row.type_name, row.create_params) for row in rows)
    check((params["BINARY"], params["STRING"], params["VARCHAR"], params["DECIMAL"]) ==
          (None, None, "max length", "precision,scale"), "CREATE_PARAMS: %r" % (params,))
    # TIMESTAMP as its result columns describe it: 26 characters, six digits of fraction.
    timestamp = [row for row in rows if row.type_name == "TIMESTAMP"][0]
    check((timestamp.column_size, timestamp.maximum_scale) == (26, 6), "TIMESTAMP: %r" % (tuple(timestamp),))
    rows = cursor.getTypeInfo(SQL_SMALLINT).fetchall()
    check(rows and all(row.data_type == SQL_SMALLINT for row in rows), "one type: %r" % (rows,))

    # Keys of a table without a catalog argument: those of the current catalog, the one SQLTables
    # reported; the synthetic catalog of a connection without server catalogs holds none.
    cursor.primaryKeys("cat_orders")
    check([column[0].upper() for column in cursor.description] ==
          ["TABLE_CAT", "TABLE_SCHEM", "TABLE_NAME", "COLUMN_NAME", "KEY_SEQ", "PK_NAME"],
          "primary-key columns: %r" % (cursor.description,))
    rows = [tuple(row) for row in cursor.fetchall()]
    keys = [] if catalog == "SPARK" else [(catalog, "default", "cat_orders", "id", 1, None)]
    check(rows == keys, "primary keys without a catalog: %r" % (rows,))
    rows = [tuple(row) for row in cursor.primaryKeys("cat_orders", catalog=catalog).fetchall()]
    check(rows == keys, "primary keys in catalog %s: %r" % (catalog, rows))
    # Foreign keys without catalog arguments: those of the current catalog, as for primary keys,
    # asked of the server by the parent table, the child table or both.
    cursor.foreignKeys(table="cat_orders")
    check(len(cursor.description) == 14, "foreign-key columns: %r" % (cursor.description,))
    rows = [tuple(row)[:9] for row in cursor.fetchall()]
    keys = [] if catalog == "SPARK" else [(catalog, "default", "cat_orders", "id", catalog, "default", "cat_lines",
                                           "order_id", 1)]
    check(rows == keys, "foreign keys without a catalog: %r" % (rows,))
    for arguments in ({"foreignTable": "cat_lines"}, {"table": "cat_orders", "foreignTable": "cat_lines"},
                      {"table": "cat_orders", "catalog": catalog, "foreignCatalog": catalog}):
        rows = [tuple(row)[:9] for row in cursor.foreignKeys(**arguments).fetchall()]
        check(rows == keys, "foreign keys of %r: %r" % (arguments, rows))
    check(cursor.foreignKeys(table="cat_lines").fetchall() == [], "foreign keys referring to cat_lines")

    # Statistics from the engine: the server's tables report no row count and no index, so no
    # rows, in the ODBC columns.
    cursor.statistics("cat_orders")
    check(len(cursor.description) == 13 and cursor.description[9][0].upper() == "ASC_OR_DESC",
          "statistics columns: %r" % (cursor.description,))
    check(cursor.fetchall() == [], "statistics of a table without row count or index")
    # The server's functions as procedures: counts not reported, no return value, no columns.
    rows = cursor.procedures().fetchall()
    check(any(row[2] == "abs" for row in rows), "procedures list the functions: %r" % (rows[:5],))
    check(all((row[3], row[4], row[5], row[7]) == (-1, -1, -1, 1) for row in rows), "procedures: %r" % (rows,))
    check(cursor.procedureColumns().fetchall() == [], "procedure columns")
    connection.close()

    # With MixedCaseIdentifier (Spark 2.1 and later) schema and table names are still found in any
    # letter case, as Spark keeps them in lower case; column names keep theirs.
    connection = pyodbc.connect("DSN=GravlinDSN;UID=alice;PWD=wonderland;MixedCaseIdentifier=1", autocommit=True)
    cursor = connection.cursor()
    check(connection.getinfo(SQL_IDENTIFIER_CASE) == SQL_IC_MIXED, "mixed case: SQL_IC_MIXED")
    check(names(cursor.tables(schema="SALES").fetchall(), 2) == ["returns"], "mixed case: SALES is sales")
    check(names(cursor.tables(schema="sales", table="Ret%").fetchall(), 2) == ["returns"], "mixed case: Ret%")
    rows = cursor.columns(schema="Sales", table="RETURNS").fetchall()
    check(names(rows, 3) == ["id", "reason"], "mixed case: columns of RETURNS: %r" % (rows,))
    check(cursor.columns(schema="sales", table="returns", column="ID").fetchall() == [], "mixed case: ID is not id")
    check([row[2] for row in cursor.procedures(procedure="ABS").fetchall()] == ["abs"], "mixed case: ABS is abs")
    connection.close()


if __name__ == "__main__":
    try:
        main()
    except Exception as error:  # noqa: BLE001 - report any failure as the test's
        print("FAIL: %s" % (error,), file=sys.stderr)
        sys.exit(1)
    print("pyodbc catalog functions: ok")
