#pragma once
// One SQLite connection of a session, with the schemas attached, the row generator and the
// catalog helper functions registered; and the cursor that walks one query's rows.

#include "testserver/dialect/AnsiErrors.h"
#include "testserver/storage/QuerySpec.h"
#include "testserver/dialect/SqlError.h"

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace Talvo
{
namespace TestServer
{
    class SqlError;

    /// Where a server's databases lie: "default" of the primary catalog is main.db, each of its
    /// extra schemas <name>.db. A schema of another catalog is <catalog>.<schema>.db, attached
    /// under the name "<catalog>.<schema>".
    struct DatabaseLayout
    {
        std::string m_directory;
        std::vector<std::string> m_extraSchemas;
        std::string m_primaryCatalog;
        /// Catalog and schema of every schema outside the primary catalog.
        std::vector<std::pair<std::string, std::string>> m_catalogSchemas;
        /// Table comments by SQLite schema name and table name.
        std::map<std::pair<std::string, std::string>, std::string> m_tableComments;
        /// Column comments by SQLite schema name, table name and column name.
        std::map<std::tuple<std::string, std::string, std::string>, std::string> m_columnComments;
        /// The server's version, as version() answers it.
        std::string m_serverVersion;
        /// The release whose errors the Spark functions write, and whose ANSI mode is the default.
        SparkRelease m_release = SparkRelease::SPARK_3_5;
    };

    /// The SQLite schema name of a server schema of a catalog: in the primary catalog (or with no
    /// catalog named) "default" is "main" and any other schema its own name; elsewhere
    /// "<catalog>.<schema>".
    std::string SqliteSchemaName(const std::string& in_primaryCatalog, const std::string& in_catalog,
                                 const std::string& in_schema);

    /// The tables (SQLite schema and name) that the statements prepared on a connection read,
    /// wrote, made and dropped; the temp schema and SQLite's own tables left out. A read of no
    /// column has an empty schema: the table is the one its bare name finds.
    struct TableAccess
    {
        std::set<std::pair<std::string, std::string>> m_read;
        /// Rows added; rows deleted or changed.
        std::set<std::pair<std::string, std::string>> m_written;
        std::set<std::pair<std::string, std::string>> m_removed;
        std::set<std::pair<std::string, std::string>> m_created;
        std::set<std::pair<std::string, std::string>> m_dropped;

        bool IsEmpty() const
        {
            return m_read.empty() && m_written.empty() && m_removed.empty() && m_created.empty() && m_dropped.empty();
        }
    };

    class SqliteDatabase
    {
    public:
        /// Told of the accesses of the statements prepared since it was last told; what it throws
        /// fails the statement that told it.
        using AccessObserver = std::function<void(SqliteDatabase&, const TableAccess&)>;

        /// Opens main.db in the layout's folder and attaches the extra schemas; throws SqlError.
        explicit SqliteDatabase(const DatabaseLayout& in_layout);

        ~SqliteDatabase();

        SqliteDatabase(const SqliteDatabase&) = delete;
        SqliteDatabase& operator=(const SqliteDatabase&) = delete;

        /// Runs every statement of the script, without results; throws SqlError.
        void ExecuteScript(const std::string& in_sql);

        /// The declared type of the one result column of a SQLite query, prepared and not run;
        /// nullopt when the query does not prepare or its column is no stored column.
        std::optional<ColumnType> DeclaredColumnType(const std::string& in_sql);

        /// True when the schema of the catalog (server names) is attached; a schema of the primary
        /// catalog that CREATE DATABASE made through another session is attached first.
        bool HasSchema(const std::string& in_catalog, const std::string& in_schema);

        /// CREATE DATABASE: the primary catalog's schema in_schema (lower case), in its own file;
        /// false when it is there already.
        bool CreateSchema(const std::string& in_schema);

        /// DROP DATABASE: the schema's file goes; with its tables and views only with in_isCascade
        /// (SqlError 2BP01 otherwise).
        void DropSchema(const std::string& in_schema, bool in_isCascade);

        sqlite3* Handle() { return m_db; }

        const std::string& PrimaryCatalog() const { return m_layout.m_primaryCatalog; }

        SparkRelease GetRelease() const { return m_layout.m_release; }

        /// Whether the statements run from now on evaluate in ANSI mode (errors for an overflow,
        /// a zero divisor or an invalid cast, where otherwise they wrap or give NULL).
        void SetAnsiMode(bool in_isAnsi) { m_mode.m_isAnsi = in_isAnsi; }

        bool IsAnsiMode() const { return m_mode.m_isAnsi; }

        /// SqliteSchemaName in this database's primary catalog.
        std::string ToSqliteSchema(const std::string& in_catalog, const std::string& in_schema) const
        {
            return SqliteSchemaName(m_layout.m_primaryCatalog, in_catalog, in_schema);
        }

        /// The catalog and the schema of a SQLite schema name: the inverse of ToSqliteSchema;
        /// "temp" (the session's temporary views) is the primary catalog's empty schema.
        std::pair<std::string, std::string> FromSqliteSchema(const std::string& in_sqliteSchema) const;

        /// The comment of a table ("" for none), by SQLite schema name: the layout's, else the one
        /// its CREATE TABLE recorded.
        std::string TableComment(const std::string& in_sqliteSchema, const std::string& in_table) const;

        /// The comment of a column ("" for none), by SQLite schema name: the layout's, else the one
        /// its table's CREATE TABLE recorded; a view's column that reads a table's column, that
        /// column's.
        std::string ColumnComment(const std::string& in_sqliteSchema, const std::string& in_table,
                                  const std::string& in_column) const;

        /// Whether in_name (letter case ignored) is a view of SQLite schema in_sqliteSchema.
        bool IsView(const std::string& in_sqliteSchema, const std::string& in_name) const;

        /// A query's statement that an earlier cursor of the same text left, reset and without
        /// bindings; null when none is kept.
        sqlite3_stmt* TakeKeptStatement(const std::string& in_sql);

        /// Keeps a finished cursor's statement for the next cursor of the same text when it only
        /// reads (a SELECT or WITH query); finalizes it otherwise.
        void KeepStatement(const std::string& in_sql, sqlite3_stmt* in_statement);

        /// Finalizes the kept statements; called before anything that may change a schema runs.
        void DropKeptStatements();

        void SetAccessObserver(AccessObserver in_observer) { m_observer = std::move(in_observer); }

        /// Hands the accesses gathered so far to the observer, unless it is running already (its
        /// own statements are not reported).
        void ReportAccess();

    private:
        void Attach(const std::string& in_file, const std::string& in_name);

        static int Authorize(void* in_self, int in_action, const char* in_first, const char* in_second,
                             const char* in_schema, const char* in_inner);

        const DatabaseLayout m_layout;
        EvaluationMode m_mode;
        sqlite3* m_db = nullptr;
        std::mutex m_keptMutex;
        /// Oldest first.
        std::vector<std::pair<std::string, sqlite3_stmt*>> m_kept;
        AccessObserver m_observer;
        std::mutex m_accessMutex;
        TableAccess m_access;
        std::atomic<bool> m_isObserving{false};
    };

    /// An error of SQLite in the form Spark reports the same fault: a missing table, column or
    /// function and a syntax error get Spark's SQLSTATE and error class; others keep SQLite's text.
    SqlError SparkFormOfError(int in_code, int in_extended, const std::string& in_message);

    /// The error of the last call on the connection, as the server reports it.
    [[noreturn]] void ThrowSqliteError(sqlite3* in_db, int in_code);

    /// True for an error SQLite gives when a lock stands in the way (busy or locked).
    bool IsLockConflict(const SqlError& in_error);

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
        sqlite3_stmt* Statement() { return (nullptr != m_held) ? m_held : m_statement; }

        /// Moves to the next row; throws SqlError.
        void Next();

        /// Rows moved past so far: the result position of the current row.
        int64_t Position() const { return m_position; }

        /// Runs the query again from its first row.
        void Rewind();

        /// Lets go of the read that a result with rows left holds on the connection, beside which
        /// SQLite neither lets a statement wait for the write lock nor drops a table: the rows
        /// left are copied into a store of the cursor's own, and reading goes on there. False
        /// when there was no read to let go, or when more is left than the store takes (the
        /// cursor then reads on where it stood).
        bool ReleaseRead();

    private:
        void Step();

        // Back to in_position from the first row.
        void Seek(int64_t in_position);

        // Reading from the copied rows ends; the query's own statement is read again.
        void DropHeldRows();

        // In ANSI mode, an integral column whose value its type does not hold fails the query.
        void CheckIntegralRange();

        std::shared_ptr<SqliteDatabase> m_db;
        bool m_isAnsi = false;
        /// The text prepared, as SQLite reads it.
        std::string m_sql;
        sqlite3_stmt* m_statement = nullptr;
        /// After ReleaseRead, the rows that were left: an in-memory database and its query.
        sqlite3* m_heldDb = nullptr;
        sqlite3_stmt* m_held = nullptr;
        std::vector<ResultColumn> m_columns;
        bool m_hasRow = false;
        int64_t m_position = 0;
        int64_t m_rowLimit = -1;
        int64_t m_changedRows = 0;
    };
}
}
