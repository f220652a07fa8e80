#pragma once
// Keeps the connection's current catalog and database in step with the server.

#include <string>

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
    class FenroTCLIServiceIf;
    class IFenroHiveClient;

    class FenroCurrentDatabaseManager
    {
    public:
        FenroCurrentDatabaseManager(Support::ILogger& in_log, FenroSettings& in_settings);

        /// Runs a USE statement on the server; once it succeeded, in_catalog is the current
        /// catalog.
        void ExecuteDatabaseOrCatalogSettingStatement(
            IFenroHiveClient& in_client,
            const std::string& in_statement,
            const std::string& in_catalog);

        /// Runs "use name" or "use CATALOG name" on the session being set up and records the
        /// name; server errors throw.
        void ExecuteDatabaseOrCatalogSettingStatement(
            const std::string& in_statement,
            FenroTCLIServiceIf& in_cxn,
            const apache::hive::service::cli::thrift::TSessionHandle& in_session);

        const std::string& GetCurrentCatalog() const { return m_currentCatalog; }

        const std::string& GetCurrentDatabase() const { return m_currentDatabase; }

        void SetCurrentCatalog(const std::string& in_catalog) { m_currentCatalog = in_catalog; }

        void SetCurrentDatabase(const std::string& in_database) { m_currentDatabase = in_database; }

    private:
        Support::ILogger& m_log;
        FenroSettings& m_settings;
        std::string m_currentCatalog;
        std::string m_currentDatabase;
    };
}
}
