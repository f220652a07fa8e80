#pragma once
// One SQLite connection of a session, with the schemas attached, the row generator and the
// catalog helper functions registered; and the cursor that walks one query's rows.

#include "testserver/QuerySpec.h"

#include <memory>
#include <mutex>
#include <string>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace Talvo
{
namespace TestServer
{
    /// Where a server's databases lie: "default" is main.db, each extra schema <name>.db.
    struct DatabaseLayout
    {
        std::string m_directory;
        std::vector<std::string> m_extraSchemas;
    };

    class SqliteDatabase
    {
    public:
        /// Opens main.db in the layout's folder and attaches the extra schemas; throws SqlError.
        explicit SqliteDatabase(const DatabaseLayout& in_layout);

        ~SqliteDatabase();

        SqliteDatabase(const SqliteDatabase&) = delete;
        SqliteDatabase& operator=(const SqliteDatabase&) = delete;

        /// Runs every statement of the script, without results; throws SqlError.
        void ExecuteScript(const std::string& in_sql);

        /// True when the schema (server name, "default" for main) is attached.
        bool HasSchema(const std::string& in_schema);

        sqlite3* Handle() { return m_db; }

        /// The SQLite schema name of a server schema ("default" is "main").
        static std::string ToSqliteSchema(const std::string& in_schema);

    private:
        sqlite3* m_db = nullptr;
    };

    /// The error of the last call on the connection, as the server reports it.
    [[noreturn]] void ThrowSqliteError(sqlite3* in_db, int in_code);

    /// A prepared query and its position. It reads one row ahead, so that execution errors
    /// surface when the query starts and the result's column types are known before the first
    /// fetch; no other row is held.
    class SqliteCursor
    {
    public:
        /// Prepares, binds and steps to the first row; throws SqlError.
        SqliteCursor(std::shared_ptr<SqliteDatabase> in_db, const QuerySpec& in_query);

        ~SqliteCursor();

        SqliteCursor(const SqliteCursor&) = delete;
        SqliteCursor& operator=(const SqliteCursor&) = delete;

        bool HasResultSet() const { return !m_columns.empty(); }

        /// Rows a statement without a result set inserted, changed or deleted.
        int64_t ChangedRows() const { return m_changedRows; }

        const std::vector<ResultColumn>& Columns() const { return m_columns; }

        /// True while a row stands at the cursor.
        bool HasRow() const { return m_hasRow; }

        /// The statement, to read the current row's values.
        sqlite3_stmt* Statement() { return m_statement; }

        /// Moves to the next row; throws SqlError.
        void Next();

        /// Rows moved past so far: the result position of the current row.
        int64_t Position() const { return m_position; }

        /// Runs the query again from its first row.
        void Rewind();

    private:
        void Step();

        std::shared_ptr<SqliteDatabase> m_db;
        sqlite3_stmt* m_statement = nullptr;
        std::vector<ResultColumn> m_columns;
        bool m_hasRow = false;
        int64_t m_position = 0;
        int64_t m_rowLimit = -1;
        int64_t m_changedRows = 0;
    };
}
}
