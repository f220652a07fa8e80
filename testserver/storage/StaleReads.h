#pragma once
// A session's stale reads, as on Spark: a session that has read a table of a file source keeps
// the table's rows as it first read them. Another session's writes show only after REFRESH TABLE
// or the session's own write to the table; a read after another session removed rows (deleted or
// changed them, dropped the table and made it again) fails as Spark's read of a file that is gone. A
// session that has not read the table yet sees all of it.
//
// The server counts every table's writes. A session that reads such a table keeps its last rowid,
// row count and write count from then; once the counts differ, its queries read the table through
// a temp view of the rows it saw (named as the table for a table of main, so that a bare name
// finds it first).

#include "testserver/dialect/AnsiErrors.h"
#include "testserver/commands/ServerCommands.h"
#include "testserver/dialect/SparkStatement.h"

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>

namespace Talvo
{
namespace TestServer
{
    class Session;
    class SqliteDatabase;
    struct TableAccess;

    /// A table by SQLite schema and name, both in lower case.
    using TableKey = std::pair<std::string, std::string>;

    /// What the server knows of each table that its statements made, wrote or dropped.
    class TableVersions
    {
    public:
        struct State
        {
            /// Writes by any session, those that deleted or changed rows, and drops: a table made
            /// again is another table.
            uint64_t m_writes = 0;
            uint64_t m_removals = 0;
            uint64_t m_drops = 0;
            bool m_exists = false;
            /// A table of a file source, whose reads a session keeps.
            bool m_isCached = false;
        };

        State Get(const TableKey& in_table) const;

        /// in_isRemoval: rows were deleted or changed, not only added.
        void NoteWritten(const TableKey& in_table, bool in_isRemoval);

        /// in_isIfNotExists: a table there is already keeps its kind.
        void NoteCreated(const TableKey& in_table, bool in_isCached, bool in_isIfNotExists);

        void NoteDropped(const TableKey& in_table);

    private:
        mutable std::mutex m_mutex;
        std::map<TableKey, State> m_tables;
    };

    /// One session's first reads.
    class SessionReads
    {
    public:
        SessionReads(std::shared_ptr<TableVersions> in_versions, SparkRelease in_release);

        /// Takes the USING and STORED AS clauses out of a CREATE TABLE, whose kind it notes. A
        /// query reads through the views of the rows the session saw; any other statement
        /// (a write, a definition, a command) finds the tables themselves.
        void Prepare(SqliteDatabase& io_database, SparkStatement& io_statement);

        /// The database's accesses: a write, a make or a drop of a table forgets the session's
        /// read of it; the first read of a table of a file source is kept; a read of one whose
        /// rows went since is SqlError (HY000, under 4.3 KD001).
        void Observe(SqliteDatabase& io_database, const TableAccess& in_access);

        /// True when queries read the table through a view of the rows the session saw, then in
        /// out_sqliteSchema.out_table.
        bool Resolve(const std::string& in_sqliteSchema, const std::string& in_table, std::string& out_sqliteSchema,
                     std::string& out_table) const;

        /// Forgets the session's read of the table.
        void Refresh(const TableKey& in_table);

    private:
        struct Snapshot
        {
            int64_t m_lastRowid = 0;
            int64_t m_rows = 0;
            uint64_t m_writes = 0;
            uint64_t m_removals = 0;
            uint64_t m_drops = 0;
        };

        struct PendingCreate
        {
            std::string m_table;
            bool m_isCached = false;
            bool m_isIfNotExists = false;
        };

        // Makes or drops the views of the rows seen; the lock is held.
        void ShowSnapshots(SqliteDatabase& io_database, bool in_isQuery);

        const std::shared_ptr<TableVersions> m_versions;
        const SparkRelease m_release;
        mutable std::mutex m_mutex;
        std::map<TableKey, Snapshot> m_snapshots;
        /// The views made, by table.
        std::map<TableKey, std::string> m_views;
        std::optional<PendingCreate> m_pendingCreate;
    };

    /// Gives the session its SessionReads and has its database report to them.
    void InstallSessionReads(Session& io_session, std::shared_ptr<TableVersions> in_versions, SparkRelease in_release);

    /// REFRESH TABLE name: forgets the session's read of the table (SqlError 42P01 for a table or
    /// view there is not); REFRESH of a path does nothing. m_handled is false for any other
    /// statement.
    ServerCommand RunRefreshCommand(const SparkStatement& in_statement, Session& io_session);
}
}
