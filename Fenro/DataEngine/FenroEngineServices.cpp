#include "Fenro/DataEngine/FenroEngineServices.h"

#include "Fenro/Core/FenroStatement.h"
#include "Fenro/DataEngine/FenroDataEngine.h"
#include "Fenro/DataEngine/FenroMetadataCache.h"
#include "Fenro/DataEngine/FenroUtilityFactory.h"
#include "Fenro/DataEngine/IFenroResultSetClient.h"
#include "Fenro/HiveClient/IFenroHiveClient.h"
#include "Support/Exceptions/AssertHelpers.h"
#include "Support/Exceptions/ErrorComponents.h"
#include "Support/Exceptions/ErrorException.h"
#include "Support/PlatformAbstraction/StringUtilities.h"

using namespace Talvo::Support;

namespace Talvo
{
namespace Fenro
{
namespace
{
    [[noreturn]] void ThrowUnavailable(const wchar_t* in_service)
    {
        TALVO_THROW(ErrorException(DIAG_GENERAL_ERROR, FENRO_ERROR, talvo_wstring(L"FenroEngineServiceUnavailable"),
                                   std::vector<talvo_wstring>{ talvo_wstring(in_service) }));
    }
}

IFenroResultSetClient& GetResultSetClient(IFenroHiveClient& in_client)
{
    IFenroResultSetClient* side = dynamic_cast<IFenroResultSetClient*>(&in_client);
    if (nullptr == side)
    {
        TALVO_THROW(ErrorException(DIAG_GENERAL_ERROR, FENRO_ERROR, talvo_wstring(L"FenroRowFetchUnavailable")));
    }
    return *side;
}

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

IFenroResultFileDownloadManager* FenroEngineServices::CreateResultFileDownloadManager(ILogger& /*in_driverLog*/)
{
    ThrowUnavailable(L"result-file download manager");
}

DSI::IDataEngine* FenroEngineServices::CreateDataEngine(FenroStatement& in_statement, FenroSettings& in_settings,
                                                        FenroCurrentDatabaseManager& in_manager)
{
    return new FenroDataEngine(in_statement, in_settings, in_manager);
}

std::string FenroEngineServices::ToNativeSQL(FenroStatement& in_statement, const std::string& in_sql)
{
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
    return std::vector<std::string>(catalogs.begin(), catalogs.end());
}

IFenroSysEnvTable* FenroEngineServices::OpenSysEnvTable(FenroStatement& /*in_statement*/,
                                                        IFenroHiveClient& /*in_client*/,
                                                        FenroSettings& /*in_settings*/, ILogger& /*in_log*/,
                                                        const std::string& /*in_catalog*/,
                                                        const std::string& /*in_currentCatalog*/)
{
    ThrowUnavailable(L"system-environment table");
}

IFenroConnectionService* FenroEngineServices::CreateHDFSFileManager(const std::string& /*in_address*/,
                                                                    FenroSettings& /*in_settings*/,
                                                                    ILogger& /*in_log*/)
{
    ThrowUnavailable(L"HDFS file manager");
}

IFenroConnectionService* FenroEngineServices::CreateTemporaryTableManager(
    FenroSettings& /*in_settings*/, IFenroHiveClientFactory& /*in_factory*/,
    IFenroConnectionService& /*in_hdfsFileManager*/, ILogger& /*in_log*/, const std::string& /*in_currentCatalog*/)
{
    ThrowUnavailable(L"temporary-table manager");
}

void InstallFenroEngineServices()
{
    static FenroEngineServices s_services;
    if (!HasFenroEngineServices())
    {
        SetFenroEngineServices(&s_services);
    }
}
}
}
