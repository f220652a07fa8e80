#pragma once
// Global temporary views: CREATE [OR REPLACE] GLOBAL TEMPORARY VIEW v makes a view that every
// session of the server reads as global_temp.v, until DROP VIEW global_temp.v or the server
// stops. The server keeps each view's SQLite statement; a session makes its own temp view
// hs2gtv$v of it at its next request, since a SQLite view in one attached schema cannot read
// another.

#include "testserver/commands/ServerCommands.h"
#include "testserver/dialect/SparkStatement.h"

#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace Talvo
{
namespace TestServer
{
    class Session;

    /// The schema that holds the global temporary views.
    constexpr const char* GLOBAL_TEMP_DATABASE = "global_temp";

    /// True for the name of the global temporary schema, in any letter case.
    bool IsGlobalTempDatabase(const std::string& in_schema);

    /// The name of a global view's copy in a session's temp schema.
    std::string GlobalViewTable(const std::string& in_view);

    /// The server's global temporary views, by name in lower case.
    class GlobalTempViews
    {
    public:
        /// Keeps the statement that makes a session's copy of the view; SqlError 42P07 when the
        /// view is there already and in_isReplace is false.
        void Add(const std::string& in_view, const std::string& in_sql, bool in_isReplace);

        /// False when there was no such view.
        bool Remove(const std::string& in_view);

        bool Has(const std::string& in_view) const;

        /// Changes with every Add and Remove.
        uint64_t Generation() const;

        /// The statements of every view, and the generation they belong to.
        std::vector<std::string> Statements(uint64_t& out_generation) const;

    private:
        mutable std::mutex m_mutex;
        std::map<std::string, std::string> m_statements;
        uint64_t m_generation = 0;
    };

    /// Makes the session's copies match the server's views, when these changed since it last
    /// looked. A copy whose statement no longer runs (its table went) is left out.
    void SyncGlobalViews(Session& io_session);

    /// For a name a query gives (in_catalog empty when it gives none): true when it is a global
    /// view the session holds a copy of, out_sqliteSchema and out_table then where the copy lies.
    bool ResolveGlobalView(Session& in_session, const std::string& in_catalog, const std::string& in_schema,
                           const std::string& in_view, std::string& out_sqliteSchema, std::string& out_table);

    /// For CREATE [OR REPLACE] GLOBAL TEMP[ORARY] VIEW name AS query: the statement becomes the
    /// one that makes the session's copy (CREATE TEMP VIEW of GlobalViewTable), out_view the
    /// view's name in lower case. Refused as Spark refuses it: IF NOT EXISTS (42000), a qualified
    /// name (428EK) and, without OR REPLACE, a view there is already (42P07). Any other statement
    /// stays as it is, out_view empty.
    void ReadGlobalViewDefinition(SparkStatement& io_statement, Session& io_session, std::string& out_view,
                                  bool& out_isReplace);

    /// Runs the SQLite statement of a view ReadGlobalViewDefinition read in the session, then
    /// makes it the server's.
    void CreateGlobalView(Session& io_session, const std::string& in_view, const std::string& in_sql,
                          bool in_isReplace);

    /// DROP VIEW or DROP TABLE [IF EXISTS] global_temp.name while no schema of that name is
    /// attached: drops the global view, or refuses a missing one with 42P01 as Spark does. An
    /// INSERT into a global view is refused (42000, under 4.3 42809) as on Spark. m_handled is false for any other
    /// statement.
    ServerCommand RunGlobalViewCommand(const SparkStatement& in_statement, Session& io_session);
}
}
