#pragma once
// The data engine layer as the driver objects reach it (IFenroEngineServices).

#include "Fenro/Core/IFenroEngineServices.h"

namespace Talvo
{
namespace Fenro
{
    class FenroEngineServices : public IFenroEngineServices
    {
    public:
        /// A FenroUtilityFactory for the driver log.
        DSI::UtilityFactory* CreateUtilityFactory(Support::ILogger& in_driverLog) override;

        /// The driver-wide result-file download manager.
        IFenroResultFileDownloadManager* CreateResultFileDownloadManager(Support::ILogger& in_driverLog) override;

        DSI::IDataEngine* CreateDataEngine(FenroStatement& in_statement, FenroSettings& in_settings,
                                           FenroCurrentDatabaseManager& in_manager) override;

        std::string ToNativeSQL(FenroStatement& in_statement, const std::string& in_sql) override;

        std::vector<std::string> GetCatalogs(FenroStatement& in_statement, IFenroHiveClient& in_client,
                                             FenroSettings& in_settings, Support::ILogger& in_log,
                                             const std::string& in_currentCatalog,
                                             Support::IWarningListener* in_listener) override;

        /// The system-environment table, sent at once.
        IFenroSysEnvTable* OpenSysEnvTable(FenroStatement& in_statement, IFenroHiveClient& in_client,
                                           FenroSettings& in_settings, Support::ILogger& in_log,
                                           const std::string& in_catalog,
                                           const std::string& in_currentCatalog) override;

        /// An HDFSFileManager.
        IFenroConnectionService* CreateHDFSFileManager(const std::string& in_address, FenroSettings& in_settings,
                                                       Support::ILogger& in_log) override;

        /// A FenroTemporaryTableManager over the connection's HDFSFileManager.
        IFenroConnectionService* CreateTemporaryTableManager(FenroSettings& in_settings,
                                                             IFenroHiveClientFactory& in_factory,
                                                             IFenroConnectionService& in_hdfsFileManager,
                                                             Support::ILogger& in_log,
                                                             const std::string& in_currentCatalog) override;
    };

    /// Installs the driver's data engine layer unless services are installed already.
    void InstallFenroEngineServices();
}
}
