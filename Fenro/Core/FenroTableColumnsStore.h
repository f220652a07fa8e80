#pragma once
// The columns of the server tables a connection's statements were built over, kept for the
// connection so that a statement prepared again asks nothing of the server. The connection's own
// statements that may change a table forget them all. A change made elsewhere shows in the reply
// of a query that selects the table's columns with `*` (and a failed execution forgets the
// columns its statement was built over); a query whose build fails or names the columns of a `*`
// over columns more than a second old is built again over columns read then; any other statement
// takes columns only a second old and reads them again before it runs again. Statements of one
// connection may run on several threads.

#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace Talvo
{
namespace DSI
{
    class DSIResultSetColumns;
}

namespace Fenro
{
    class FenroTableColumnsStore
    {
    public:
        /// Columns read this recently are taken as the server's by a statement that is no query,
        /// or a query that names the columns of a star: prepared and executed at once, executed
        /// set after set, or prepared again and again, it asks once.
        static constexpr long long CURRENT_MS = 1000;

        /// Columns as kept, with the time (steady clock, ms) they were read from the server.
        struct Kept
        {
            std::shared_ptr<DSI::DSIResultSetColumns> m_columns;
            long long m_readAtMs = 0;
        };

        /// The columns kept for the table; m_columns null when none are.
        Kept Find(const std::string& in_catalog, const std::string& in_schema, const std::string& in_table) const;

        /// Keeps in_columns for the table, read at in_readAtMs.
        void Keep(const std::string& in_catalog, const std::string& in_schema, const std::string& in_table,
                  std::shared_ptr<DSI::DSIResultSetColumns> in_columns, long long in_readAtMs);

        void Forget(const std::string& in_catalog, const std::string& in_schema, const std::string& in_table);

        /// Forgets every table unless in_statement (the text sent) begins with a word that changes
        /// no table's columns (SELECT, INSERT, SHOW, ...).
        void ForgetAfter(const std::string& in_statement);

        /// The steady clock in milliseconds, as the read times count.
        static long long NowMs();

        /// The first word of in_statement changes no table's columns.
        static bool IsLeavingColumns(const std::string& in_statement);

    private:
        static std::string Key(const std::string& in_catalog, const std::string& in_schema,
                               const std::string& in_table);

        mutable std::mutex m_lock;
        std::map<std::string, Kept> m_tables;
    };
}
}
