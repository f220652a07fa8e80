#pragma once
// Hive's session tables. CREATE TABLE may carry Hive's ROW FORMAT clause, which SQLite never
// sees. Under --temporary-tables accept a CREATE TEMPORARY TABLE makes a table private to its
// session: it lives in the session's own SQLite temp schema as hs2tmp$<SQLite schema>$<name>,
// qualified names find it before a permanent table of that name, and it goes with the session's
// SQLite connection at CloseSession. Under refuse, the CREATE is refused as Spark 2 and later
// refuse it.

#include "testserver/commands/LoadData.h"
#include "testserver/dialect/SparkStatement.h"
#include "testserver/protocol/TestServerConfig.h"

#include <memory>
#include <optional>
#include <string>

namespace Talvo
{
namespace TestServer
{
    class Session;
    class SqliteDatabase;

    /// The temp-schema name of the session's table in_table of SQLite schema in_sqliteSchema
    /// (letter case ignored), or empty when the session has no such table.
    std::string FindSessionTable(const std::shared_ptr<SqliteDatabase>& in_database, const std::string& in_sqliteSchema,
                                 const std::string& in_table);

    /// The statement as the rest of the server reads it: a CREATE TABLE without its ROW FORMAT
    /// clause; under accept a CREATE TEMPORARY TABLE naming the session's table in the temp
    /// schema (SqlError 42P07 when the session has it already); under refuse, SqlError 42000 for
    /// a CREATE TEMPORARY TABLE. Any other statement stays as it is. out_format is the delimited
    /// format of a table the CREATE makes, unset when it makes none.
    void ReadTableDefinition(SparkStatement& io_statement, Session& in_session, TemporaryTableMode in_mode,
                             std::optional<TableFormat>& out_format);

    /// The statement as SQLite reads it, for CREATE [OR REPLACE] [TEMP | TEMPORARY] VIEW name: OR
    /// REPLACE drops the view of that name first and leaves the statement without it; a temporary
    /// view the session has already is SqlError 42P07 in Spark's words. CACHE [LAZY] TABLE name
    /// [OPTIONS (...)] [AS] query is read as CREATE TEMPORARY VIEW name AS query. Any other
    /// statement stays as it is.
    void ReadViewDefinition(SparkStatement& io_statement, Session& in_session);

    /// The tables that the listings show, as a subquery with the columns dname (the SQLite schema
    /// the row is listed under, "temp" for the session's temporaries), schema (the SQLite schema
    /// shown), name, type, and rawschema and rawname (where SQLite keeps it). A session table is
    /// listed twice: among its schema's tables and among the session's temporaries. The session's
    /// copies of the global temporary views are listed under "global_temp".
    extern const char* const LISTED_TABLES;
}
}
