/*
 * Builds the data engine layer's objects for the driver core, which reaches them through one
 * installed services object. Most factory methods hand back a new object and keep no pointer to
 * it, so its lifetime is the caller's to manage. Two free functions find the result-set and
 * catalog sides of a client that is passed around as the general client interface. Order matters
 * for the connection's services: the HDFS file manager has to exist before the temporary table
 * manager, which is built over it.
 */
#include "Fenro/DataEngine/FenroEngineServices.h"

#include "DSI/Core/DSIResultTypes.h"
#include "Fenro/Core/FenroStatement.h"
#include "Fenro/DataEngine/FenroDataEngine.h"
#include "Fenro/DataEngine/FenroMetadataCache.h"
#include "Fenro/DataEngine/FenroTable.h"
#include "Fenro/DataEngine/FenroUtilityFactory.h"
#include "Fenro/DataEngine/TemporaryTable/FenroTemporaryTableManager.h"
#include "Fenro/HiveClient/FenroTCLIServiceClient.h"
#include "Fenro/HiveClient/HDFSFileManager.h"
#include "Fenro/HiveClient/IFenroResultSetClient.h"
#include "Fenro/HiveClient/FenroResultFileDownloadManager.h"
#include "Fenro/Core/IFenroHiveClient.h"
#include "Support/Exceptions/AssertHelpers.h"
#include "Support/Exceptions/ErrorComponents.h"
#include "Support/Exceptions/ErrorException.h"
#include "Support/PlatformAbstraction/StringUtilities.h"

#include <typeinfo>

using namespace Talvo::Support;

namespace Talvo
{
namespace Fenro
{
namespace
{
    /// The system-environment table as the connection reads it after connect: key and value
    /// texts row by row.
    class FenroSysEnvTableReader : public IFenroSysEnvTable
    {
    public:
        // The reader brings a metadata cache of its own, so it needs no data engine. Warnings
        // raised through that cache go to the statement's listener.
        FenroSysEnvTableReader(FenroStatement& in_statement, IFenroHiveClient& in_client, FenroSettings& in_settings,
                               ILogger& in_log, const std::string& in_catalog, const std::string& in_currentCatalog) :
            m_cache(in_client, in_settings, in_log, in_currentCatalog, in_statement.GetWarningListener()),
            m_table(in_statement, in_settings, &m_cache, in_catalog, in_currentCatalog, SYS_ENV_SCHEMA, SYS_ENV_TABLE)
        {
        }

        bool Move() override { return m_table.Move(DSI::DSI_DIR_NEXT, 0); }

        void RetrieveData(int in_column, std::string& out_text) override
        {
            // The column is narrowed to 16 bits, so it must lie in 0 to 65535: 65536 would arrive
            // as column 0.
            m_table.RetrieveText(static_cast<talvo_uint16>(in_column), out_text);
        }

        void CloseCursor() override { m_table.CloseCursor(); }

    private:
        // Declared before the table because members are built in this order and the table's
        // constructor is given this cache's address. Destruction runs in reverse, so the cache
        // also outlives the table.
        FenroMetadataCache m_cache;
        FenroSysEnvTable m_table;
    };
}

IFenroResultSetClient& GetResultSetClient(IFenroHiveClient& in_client)
{
    // Asked several times a statement: the driver's own client is known by its type at once,
    // where the cross cast walks every base.
    if (typeid(in_client) == typeid(FenroTCLIServiceClient))
    {
        // The static cast relies on the exact type match above. A class derived from this client
        // fails that comparison and takes the dynamic cast below.
        return static_cast<FenroTCLIServiceClient&>(in_client);
    }
    IFenroResultSetClient* side = dynamic_cast<IFenroResultSetClient*>(&in_client);
    // The pointer form of the cast yields null for a client without this side, so the caller gets
    // a driver error with a message key instead of std::bad_cast.
    if (nullptr == side)
    {
        TALVO_THROW(ErrorException(DIAG_GENERAL_ERROR, FENRO_ERROR, talvo_wstring(L"FenroRowFetchUnavailable")));
    }
    return *side;
}

// Always uses the cross cast, with no shortcut by type. A client that lacks the catalog side ends
// in an error, so callers never have to test for null.
IFenroCatalogClient& GetCatalogClient(IFenroHiveClient& in_client)
{
    IFenroCatalogClient* side = dynamic_cast<IFenroCatalogClient*>(&in_client);
    if (nullptr == side)
    {
        TALVO_THROW(ErrorException(DIAG_GENERAL_ERROR, FENRO_ERROR, talvo_wstring(L"FenroCatalogUnavailable")));
    }
    return *side;
}

DSI::UtilityFactory* FenroEngineServices::CreateUtilityFactory(ILogger& in_driverLog)
{
    return new FenroUtilityFactory(&in_driverLog);
}

IFenroResultFileDownloadManager* FenroEngineServices::CreateResultFileDownloadManager(ILogger& in_driverLog)
{
    return new FenroResultFileDownloadManager(in_driverLog);
}

DSI::IDataEngine* FenroEngineServices::CreateDataEngine(FenroStatement& in_statement, FenroSettings& in_settings,
                                                        FenroCurrentDatabaseManager& in_manager)
{
    return new FenroDataEngine(in_statement, in_settings, in_manager);
}

std::string FenroEngineServices::ToNativeSQL(FenroStatement& in_statement, const std::string& in_sql)
{
    // The engine exists only for this call: the AutoPtr deletes it on return and also when the
    // cast or the preparation throws.
    AutoPtr<DSI::IDataEngine> engine(in_statement.CreateDataEngine());
    FenroDataEngine& dataEngine = dynamic_cast<FenroDataEngine&>(*engine);
    return dataEngine.PrepareText(FromUtf8(in_sql));
}

std::vector<std::string> FenroEngineServices::GetCatalogs(FenroStatement& /*in_statement*/,
                                                          IFenroHiveClient& in_client, FenroSettings& in_settings,
                                                          ILogger& in_log, const std::string& in_currentCatalog,
                                                          IWarningListener* in_listener)
{
    FenroMetadataCache cache(in_client, in_settings, in_log, in_currentCatalog, in_listener);
    const std::set<std::string>& catalogs = cache.GetCatalogs();
    // Copied because the set is reached by reference through a cache that ends with this call. The
    // set's order carries over, so names come out sorted and without duplicates: "b", "a", "b"
    // would give "a", "b".
    return std::vector<std::string>(catalogs.begin(), catalogs.end());
}

IFenroSysEnvTable* FenroEngineServices::OpenSysEnvTable(FenroStatement& in_statement, IFenroHiveClient& in_client,
                                                        FenroSettings& in_settings, ILogger& in_log,
                                                        const std::string& in_catalog,
                                                        const std::string& in_currentCatalog)
{
    return new FenroSysEnvTableReader(in_statement, in_client, in_settings, in_log, in_catalog, in_currentCatalog);
}

IFenroConnectionService* FenroEngineServices::CreateHDFSFileManager(const std::string& in_address,
                                                                    FenroSettings& in_settings, ILogger& in_log)
{
    return new HDFSFileManager(in_address, in_settings, in_log);
}

// Accepts the file manager under its general interface and casts it back by reference, so any
// other kind of connection service ends in std::bad_cast before a manager is made.
IFenroConnectionService* FenroEngineServices::CreateTemporaryTableManager(FenroSettings& in_settings,
                                                                          IFenroHiveClientFactory& in_factory,
                                                                          IFenroConnectionService& in_hdfsFileManager,
                                                                          ILogger& in_log,
                                                                          const std::string& in_currentCatalog)
{
    // The connection's HDFS file manager is the one CreateHDFSFileManager made.
    return new FenroTemporaryTableManager(in_settings, in_factory, dynamic_cast<HDFSFileManager&>(in_hdfsFileManager),
                                          in_log, in_currentCatalog);
}

void InstallFenroEngineServices()
{
    // A function-local static is built on the first call and lives until the process ends, so the
    // pointer registered below stays valid between calls.
    static FenroEngineServices s_services;
    // Services installed earlier stay in place, which also makes repeated calls harmless.
    if (!HasFenroEngineServices())
    {
        SetFenroEngineServices(&s_services);
    }
}
}
}
