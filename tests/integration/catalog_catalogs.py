#!/usr/bin/python3
"""pyodbc's catalog calls through unixODBC and the real driver against the test server with the
catalogs spark_catalog (current) and other_cat (DSN GravlinDSN, see catalog_catalogs.sh)."""
import sys

import pyodbc

SQL_ATTR_METADATA_ID = 10014
CURRENT = [("spark_catalog", "default", "cat_lines"), ("spark_catalog", "default", "cat_orders"),
           ("spark_catalog", "sales", "returns")]
OTHER = [("other_cat", "default", "item_tags"), ("other_cat", "default", "items"), ("other_cat", "stock", "levels")]


def check(condition, what):
    if not condition:
        raise AssertionError(what)


def tables(cursor, **arguments):
    return [(row.table_cat, row.table_schem, row.table_name) for row in cursor.tables(**arguments).fetchall()]


def main():
    connection = pyodbc.connect("DSN=GravlinDSN;UID=alice;PWD=wonderland", autocommit=True)
    cursor = connection.cursor()

    # Without a catalog argument: the current catalog's tables, escaped or not, in any case.
    check(tables(cursor) == CURRENT, "no catalog: %r" % (tables(cursor),))
    for catalog in ("spark\\_catalog", "spark_catalog", "SPARK_CATALOG", "spark%"):
        check(tables(cursor, catalog=catalog) == CURRENT, "catalog %s: %r" % (catalog, tables(cursor, catalog=catalog)))
    # A named catalog, and every catalog.
    check(tables(cursor, catalog="other_cat") == OTHER, "other_cat: %r" % (tables(cursor, catalog="other_cat"),))
    check(tables(cursor, catalog="%") == OTHER + CURRENT, "every catalog: %r" % (tables(cursor, catalog="%"),))
    check(tables(cursor, catalog="%", table="i%") == OTHER[:2], "every catalog, i%%: %r" % (tables(cursor, catalog="%", table="i%"),))
    check(tables(cursor, catalog="no\\_such") == [], "an unknown catalog lists nothing")

    # The catalog-only list, and the schemas of the current catalog as it changes.
    rows = cursor.tables(catalog="%", schema="", table="").fetchall()
    check([row.table_cat for row in rows] == ["other_cat", "spark_catalog"], "catalog list: %r" % (rows,))
    schemas = [row.table_schem for row in cursor.tables(catalog="", schema="%", table="").fetchall()]
    check("default" in schemas and "sales" in schemas and "stock" not in schemas, "spark_catalog schemas: %r" % (schemas,))
    cursor.execute("USE CATALOG other_cat")
    schemas = [row.table_schem for row in cursor.tables(catalog="", schema="%", table="").fetchall()]
    check("default" in schemas and "stock" in schemas and "sales" not in schemas, "other_cat schemas: %r" % (schemas,))
    check(tables(cursor) == OTHER, "no catalog after USE CATALOG: %r" % (tables(cursor),))
    cursor.execute("USE CATALOG spark_catalog")

    # With SQL_ATTR_METADATA_ID the catalog is an identifier: "_" is itself, "%" no wildcard.
    connection.set_attr(SQL_ATTR_METADATA_ID, 1)
    check(tables(cursor, catalog="other_cat", schema="stock", table="levels") == OTHER[2:], "identifier arguments")
    check(tables(cursor, catalog="%", schema="stock", table="levels") == [], "identifier %%: %r" %
          (tables(cursor, catalog="%", schema="stock", table="levels"),))
    connection.set_attr(SQL_ATTR_METADATA_ID, 0)

    # Table and column comments are REMARKS.
    rows = cursor.tables(catalog="spark_catalog", schema="default", table="cat_orders").fetchall()
    check([row.remarks for row in rows] == ["placed orders"], "table REMARKS: %r" % (rows,))
    rows = cursor.columns(catalog="spark_catalog", schema="default", table="cat_orders").fetchall()
    check([(row.column_name, row.remarks or None) for row in rows] ==
          [("id", None), ("amount", "order total"), ("note", None)], "column REMARKS: %r" % (rows,))
    connection.close()
    # Columns read through DESC carry the same comments.
    connection = pyodbc.connect("DSN=GravlinDSN;UID=alice;PWD=wonderland;GetColumnsWithQuery=1", autocommit=True)
    cursor = connection.cursor()
    rows = cursor.columns(schema="default", table="cat_orders").fetchall()
    check([(row.column_name, row.remarks or None) for row in rows] ==
          [("id", None), ("amount", "order total"), ("note", None)], "column REMARKS through DESC: %r" % (rows,))
    connection.close()
    connection = pyodbc.connect("DSN=GravlinDSN;UID=alice;PWD=wonderland", autocommit=True)
    cursor = connection.cursor()
    rows = cursor.columns(catalog="other_cat", table="items").fetchall()
    check([(row.table_cat, row.column_name, row.remarks or None) for row in rows] ==
          [("other_cat", "sku", None), ("other_cat", "label", "shelf label")], "other_cat columns: %r" % (rows,))

    # Keys with a catalog argument come from the server's key requests.
    rows = cursor.primaryKeys("cat_orders", catalog="spark_catalog", schema="default").fetchall()
    check([(row.table_cat, row.table_name, row.column_name, row.key_seq) for row in rows] ==
          [("spark_catalog", "cat_orders", "id", 1)], "primary keys: %r" % (rows,))
    rows = cursor.primaryKeys("items", catalog="other_cat", schema="default").fetchall()
    check([(row.table_cat, row.column_name) for row in rows] == [("other_cat", "sku")], "other_cat keys: %r" % (rows,))
    rows = cursor.foreignKeys(table="cat_orders", catalog="spark_catalog", schema="default",
                              foreignTable="cat_lines", foreignCatalog="spark_catalog", foreignSchema="default").fetchall()
    check([(row.pktable_name, row.pkcolumn_name, row.fktable_name, row.fkcolumn_name) for row in rows] ==
          [("cat_orders", "id", "cat_lines", "order_id")], "foreign keys: %r" % (rows,))
    rows = cursor.foreignKeys(foreignTable="item_tags", foreignCatalog="other_cat", foreignSchema="default").fetchall()
    check([(row.pktable_cat, row.pktable_name, row.fktable_name) for row in rows] ==
          [("other_cat", "items", "item_tags")], "other_cat foreign keys: %r" % (rows,))
    connection.close()


if __name__ == "__main__":
    try:
        main()
    except Exception as error:  # noqa: BLE001 - report any failure as the test's
        print("FAIL: %s" % (error,), file=sys.stderr)
        sys.exit(1)
    print("pyodbc catalog functions across catalogs: ok")
