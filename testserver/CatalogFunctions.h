#pragma once
// SQL functions the catalog queries call to describe a declared column type the way the
// server types results: hs2_type_name, hs2_type_text, hs2_jdbc_type, hs2_column_size,
// hs2_decimal_digits and hs2_radix (each of one declared type text), and hs2_schema (the
// server's name of an SQLite schema: "main" is "default", "temp" the empty name).

struct sqlite3;

namespace Talvo
{
namespace TestServer
{
    /// Registers the functions on the connection; throws SqlError.
    void RegisterCatalogFunctions(sqlite3* in_db);
}
}
