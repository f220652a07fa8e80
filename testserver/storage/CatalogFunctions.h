#pragma once
// SQL functions the catalog queries call to describe a declared column type the way the
// server types results: hs2_type_name, hs2_type_text, hs2_jdbc_type, and as GetColumns reports
// them hs2_columns_type_name, hs2_column_size, hs2_decimal_digits and hs2_radix (each of one
// declared type text), hs2_schema and hs2_catalog (the server's schema and catalog of an SQLite
// schema name: "main" is "default", "temp" the empty name), hs2_table_comment (a table's
// comment, by SQLite schema and name) and hs2_column_comment (a column's comment, by SQLite
// schema, table and column name).

struct sqlite3;

namespace Talvo
{
namespace TestServer
{
    class SqliteDatabase;

    /// Registers the functions on the connection of in_database; throws SqlError.
    void RegisterCatalogFunctions(sqlite3* in_db, const SqliteDatabase& in_database);
}
}
