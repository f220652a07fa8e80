#pragma once
// What the driver objects use of the data engine and result-fetching layers: the utility factory,
// the driver-wide download manager, statements' data engines, the server's catalog list and
// system-environment table, and the per-connection temporary-table and HDFS file services. Those
// layers install the implementation; tests install doubles.

#include <string>
#include <vector>

namespace Talvo
{
namespace DSI
{
    class IDataEngine;
    class UtilityFactory;
}

namespace Support
{
    class ILogger;
    class IWarningListener;
}

namespace Fenro
{
    class FenroCurrentDatabaseManager;
    class FenroSettings;
    class FenroStatement;
    class IFenroHiveClient;
    class IFenroHiveClientFactory;

    /// Rows of (key, value) of the server's system environment, read in the server's order.
    class IFenroSysEnvTable
    {
    public:
        virtual ~IFenroSysEnvTable() {}

        /// Moves to the next row; false after the last one.
        virtual bool Move() = 0;

        /// The whole text of column 0 (key) or 1 (value) of the current row, bytes unchanged.
        virtual void RetrieveData(int in_column, std::string& out_text) = 0;

        virtual void CloseCursor() = 0;
    };

    /// A per-connection service whose destruction does its work (the temporary-table manager
    /// drops the session's temporary tables; the HDFS file manager releases its connection).
    class IFenroConnectionService
    {
    public:
        virtual ~IFenroConnectionService() {}
    };

    /// The driver-wide manager of result-file downloads; destroying it stops its threads.
    class IFenroResultFileDownloadManager
    {
    public:
        virtual ~IFenroResultFileDownloadManager() {}
    };

    class IFenroEngineServices
    {
    public:
        virtual ~IFenroEngineServices() {}

        /// The driver's utility factory, built with the driver log; owned by the caller.
        virtual DSI::UtilityFactory* CreateUtilityFactory(Support::ILogger& in_driverLog) = 0;

        /// The driver-wide download manager, built with the driver log; owned by the caller.
        virtual IFenroResultFileDownloadManager* CreateResultFileDownloadManager(Support::ILogger& in_driverLog) = 0;

        /// A new data engine for in_statement, owned by the caller.
        virtual DSI::IDataEngine* CreateDataEngine(FenroStatement& in_statement, FenroSettings& in_settings,
                                                   FenroCurrentDatabaseManager& in_manager) = 0;

        /// The statement text the driver would send for in_sql (UTF-8): in_sql prepared, not for
        /// direct execution, with a data engine of in_statement.
        virtual std::string ToNativeSQL(FenroStatement& in_statement, const std::string& in_sql) = 0;

        /// The server's catalog names, through a metadata cache over in_client.
        virtual std::vector<std::string> GetCatalogs(FenroStatement& in_statement, IFenroHiveClient& in_client,
                                                     FenroSettings& in_settings, Support::ILogger& in_log,
                                                     const std::string& in_currentCatalog,
                                                     Support::IWarningListener* in_listener) = 0;

        /// The system-environment table for in_catalog, owned by the caller.
        virtual IFenroSysEnvTable* OpenSysEnvTable(FenroStatement& in_statement, IFenroHiveClient& in_client,
                                                   FenroSettings& in_settings, Support::ILogger& in_log,
                                                   const std::string& in_catalog,
                                                   const std::string& in_currentCatalog) = 0;

        /// The HDFS file manager for "host:port", owned by the caller.
        virtual IFenroConnectionService* CreateHDFSFileManager(const std::string& in_address,
                                                               FenroSettings& in_settings,
                                                               Support::ILogger& in_log) = 0;

        /// The temporary-table manager of a connection, owned by the caller.
        virtual IFenroConnectionService* CreateTemporaryTableManager(FenroSettings& in_settings,
                                                                     IFenroHiveClientFactory& in_factory,
                                                                     IFenroConnectionService& in_hdfsFileManager,
                                                                     Support::ILogger& in_log,
                                                                     const std::string& in_currentCatalog) = 0;
    };

    /// Installs the data engine layer (null removes it; not owned). Without it, whatever needs a
    /// data engine fails with "FenroDataEngineUnavailable".
    void SetFenroEngineServices(IFenroEngineServices* in_services);

    /// The installed services; throws "FenroDataEngineUnavailable" when there are none.
    IFenroEngineServices& GetFenroEngineServices();

    /// Whether services are installed.
    bool HasFenroEngineServices();
}
}
