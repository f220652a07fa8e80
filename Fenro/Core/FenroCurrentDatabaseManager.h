#pragma once
// Keeps the connection's current catalog and database (schema) in step with the server: it
// recognises the statements that switch them (USE, USE CATALOG, SET of the catalog key), runs
// them, and records the new names under one re-entrant lock.

#include "Support/PlatformAbstraction/CriticalSection.h"
#include "Tools/TalvoTypes.h"

#include <cstddef>
#include <string>
#include <vector>

namespace Apache
{
namespace Hadoop
{
namespace Hive
{
    class ThriftHiveIf;
}
}
}

namespace apache
{
namespace hive
{
namespace service
{
namespace cli
{
namespace thrift
{
    class TCLIServiceIf;
    class TSessionHandle;
}
}
}
}
}

namespace Talvo
{
namespace Support
{
    class ILogger;
}

namespace Fenro
{
    class FenroSettings;
    class IFenroHiveClient;

    /// The catalog setting key of a SET statement.
    constexpr const char* FENRO_CATALOG_SETTING_KEY = "velmora.catalog";

    /// The initial namespace of the session's open request (the backend's session manager).
    class IFenroInitialNamespace
    {
    public:
        virtual ~IFenroInitialNamespace() {}

        virtual void SetCatalogInInitialNamespace(const std::string& in_catalog) = 0;

        virtual void SetSchemaInInitialNamespace(const std::string& in_schema) = 0;
    };

    /// What the manager needs of its connection.
    class IFenroCurrentCatalogOwner
    {
    public:
        virtual ~IFenroCurrentCatalogOwner() {}

        /// Stores the connection's current catalog attribute, without running anything.
        virtual void SetCurrentCatalogProperty(const std::string& in_catalog) = 0;

        /// The session manager, or null while there is none.
        virtual IFenroInitialNamespace* GetInitialNamespace() = 0;
    };

    /// Kinds of the tokens of a statement.
    enum FenroTokenTypes
    {
        TT_WORD = 0,
        TT_QUOTED_IDENTIFIER = 1,
        TT_STRING_LITERAL = 2,
        TT_OPEN_PAREN = 3,
        TT_CLOSE_PAREN = 4
    };

    /// One token of a statement text: where it starts, its length and its kind.
    struct FenroStatementToken
    {
        size_t m_start;
        size_t m_length;
        FenroTokenTypes m_type;
    };

    /// Whether a "[" opens a subscript, as the server reads it, after the token of in_text that
    /// ends at in_end (0: none): the end of an operand the server may subscript (a quoted name, a
    /// closing parenthesis, bracket or brace, a marker, or a bare name that is no keyword before
    /// which a name stands). Elsewhere, after a literal too, it opens a bracketed name.
    bool IsSubscriptAfter(const char* in_text, size_t in_end);

    /// The tokens of the in_size bytes at in_text, white space between them skipped: a quoted
    /// identifier ("", [] or ``) or a string literal ('') runs to its closing character, a doubled
    /// one going on, and to the end of the text when unclosed; "(" and ")" stand alone, and so
    /// does a subscript's "[" (IsSubscriptAfter); any other run up to white space, a quote, a
    /// "[" or a parenthesis is a word.
    std::vector<FenroStatementToken> TokenizeStatement(const char* in_text, size_t in_size);

    /// True when in_statement is a USE, USE CATALOG or catalog-key SET statement; out_name is the
    /// name it sets (quoted identifiers lose their delimiters and doubled closing characters),
    /// out_isDatabase tells a database from a catalog, out_isCatalogSetting marks the SET form.
    bool ParseDatabaseOrCatalogSettingStatement(
        const std::string& in_statement,
        std::string& out_name,
        bool& out_isDatabase,
        bool& out_isCatalogSetting);

    /// Whether a HiveServer1 statement is followed by clean: Hive 0.8 and later, unless
    /// DisableHS1QueryCleanup.
    bool IsHS1CleanNeeded(const FenroSettings& in_settings);

    /// Runs one statement on a HiveServer1 connection, then clean when the server wants it.
    void ExecuteHS1Statement(Apache::Hadoop::Hive::ThriftHiveIf& in_cxn, const std::string& in_statement,
                             const FenroSettings& in_settings);

    class FenroCurrentDatabaseManager
    {
    public:
        FenroCurrentDatabaseManager(Support::ILogger& in_log,
                                    const FenroSettings& in_settings,
                                    IFenroCurrentCatalogOwner& in_connection);

        /// The current catalog; empty while empty catalogs are not allowed throws
        /// "TEEmptyStringCurrentCatalogSetError".
        std::string GetCurrentCatalog() const;

        std::string GetCurrentDatabase() const;

        /// Stores the database and hands it to the session's initial namespace.
        void SetCurrentDatabase(const std::string& in_database);

        /// Switches the catalog by the connection's catalog rules and always ends by handing the
        /// resulting name to the connection.
        void SetCurrentCatalog(const std::string& in_catalog);

        /// True when this connection handles in_statement as a setting statement.
        bool ParseStatement(const std::string& in_statement, std::string& out_name, bool& out_isDatabase);

        /// Runs a setting statement through the backend client and records its name; false tells
        /// the caller to run the statement the ordinary way. The statement runs under the lock,
        /// so readers of the current names wait for the switch.
        bool ExecuteDatabaseOrCatalogSettingStatement(const std::string& in_statement,
                                                      IFenroHiveClient& in_client);

        /// The same over the raw service, while a session is being set up.
        bool ExecuteDatabaseOrCatalogSettingStatement(
            const std::string& in_statement,
            apache::hive::service::cli::thrift::TCLIServiceIf& in_service,
            const apache::hive::service::cli::thrift::TSessionHandle& in_session);

        /// The same over a HiveServer1 connection, for database statements only (catalog
        /// statements answer false).
        bool ExecuteDatabaseOrCatalogSettingStatement(const std::string& in_statement,
                                                      Apache::Hadoop::Hive::ThriftHiveIf& in_cxn);

        /// The current database without waiting for a switch under way, with the count of
        /// database changes it results from. Its lock is never held during a call to the
        /// server, so a backend connection may be set up with it under the pool's lock.
        std::string PeekCurrentDatabase(talvo_uint64& out_changeCount) const;

        /// How often the current database has changed; read as PeekCurrentDatabase.
        talvo_uint64 GetDatabaseChangeCount() const;

    private:
        void StoreName(const std::string& in_name, bool in_isDatabase);

        /// Under both locks.
        void StoreDatabase(const std::string& in_database);

        Support::ILogger& m_log;
        const FenroSettings& m_settings;
        IFenroCurrentCatalogOwner& m_connection;
        std::string m_currentCatalog;
        std::string m_currentDatabase;
        Support::CriticalSection m_lock;
        /// Guards the names and the change count, innermost: writers hold m_lock too, so holders
        /// of m_lock read the names without it.
        Support::CriticalSection m_namesLock;
        talvo_uint64 m_databaseChangeCount;
    };
}
}
