#include "Fenro/Core/FenroDriver.h"

#include "DSI/Client/DSISqlToCBulkConverterFactory.h"
#include "DSI/Core/DSIBulkConverterHooks.h"
#include "DSI/Core/DSIDriverFactory.h"
#include "DSI/Core/DSIDriverPropertyKey.h"
#include "DSI/Core/DSISecurityHooks.h"
#include "DriverOAuthSupport/Core/OAuthProvider.h"
#include "DriverSupport/Core/DSDriverSupportError.h"
#include "DriverSupport/Core/DSODBCSemantics.h"
#include "DriverSupport/GeneralUtils/DSHeartbeat.h"
#include "DriverSupport/Product/DSProductHelper.h"
#include "Fenro/Core/FenroEnvironment.h"
#include "Fenro/Core/FenroODBCSemantics.h"
#include "Fenro/Core/IFenroEngineServices.h"
#include "Fenro/Utils/FenroKeys.h"
#include "Fenro/Utils/FenroProductSettings.h"
#include "Fenro/Utils/FenroUtils.h"
#include "Support/Logging/LogHelpers.h"
#include "Support/Exceptions/ErrorComponents.h"
#include "Support/Messages/DSIMessageSource.h"
#include "ThriftExtension/Security/TalvoSecurity.h"
#include "ThriftExtension/Utils/TEUtils.h"
#include "ThriftExtension/thrift/transport/TETCLIServiceWebBasedAuthClient.h"

#include <curl/curl.h>
#include <unistd.h>

using namespace Talvo::Support;
using Talvo::DriverSupport::DSHeartbeatManager;
using Talvo::DriverSupport::DSHeartbeatManagerFactory;

namespace Talvo
{
namespace Fenro
{
namespace
{
    const char* const LOG_NAMESPACE = "Talvo::Gravlin";
    const char* const LOG_CLASS = "GVDriver";

    bool IsTrueText(const talvo_wstring& in_value)
    {
        return in_value.IsEqual(talvo_wstring("1"), false) || in_value.IsEqual(talvo_wstring("true"), false);
    }

    bool IsFalseText(const talvo_wstring& in_value)
    {
        return in_value.IsEqual(talvo_wstring("0"), false) || in_value.IsEqual(talvo_wstring("false"), false);
    }
}

FenroDriver::FenroDriver(const talvo_wstring& in_vendorName, const talvo_wstring& in_driverName)
{
    TALVO_LOG_FUNCTION_ENTRANCE(GetDriverLog(), LOG_NAMESPACE, LOG_CLASS, "FenroDriver");
    SetDriverPropertyValues(in_driverName);
    ThriftExtension::TETCLIServiceWebBasedAuthClient::SetOAuthProviderFactory(
        &DriverOAuthSupport::OAuthProvider::CreateBrowserFlowProvider);

    SharedPtr<DSI::DSIMessageSource> messages = GetMessageSource();
    messages->RegisterMessages("GravlinMessages", FENRO_ERROR);
    messages->RegisterMessages("ThriftExtensionMessages", THRIFT_EXTENSION_ERROR);
    messages->RegisterMessages("DriverSupportMessages", DriverSupport::DRIVER_SUPPORT_ERROR);
    messages->RegisterMessages("DSOAuthMessages", OAUTH_ERROR);
    messages->RegisterMessages("SQLEngineMessages", SQL_ENGINE_ERROR);
    // The ODBC layer, the data-store interface and the support library raise errors of their own
    // (a required key missing, for one); their texts share one file.
    for (const talvo_int32 component : { ODBC_ERROR, DSI_ERROR, SUPPORT_ERROR })
    {
        messages->RegisterMessages("ODBCMessages", component);
    }
    if (0 < in_vendorName.GetLength())
    {
        messages->SetVendorName(in_vendorName);
    }
    curl_global_init(CURL_GLOBAL_ALL);
}

FenroDriver::~FenroDriver()
{
    TALVO_LOG_FUNCTION_ENTRANCE(GetDriverLog(), LOG_NAMESPACE, LOG_CLASS, "~FenroDriver");
    {
        CriticalSectionLock lock(m_downloadLock);
        m_downloadManager.Attach(nullptr);
    }
    {
        CriticalSectionLock lock(m_heartbeatLock);
        if (!m_heartbeatManager.IsNull())
        {
            m_heartbeatManager->Stop();
            m_heartbeatManager.Attach(nullptr);
        }
    }
    curl_global_cleanup();
    // The token-refresh manager stops in its destructor; the factory's pool stops last.
    m_ociTokenRefreshManager.Attach(nullptr);
    m_heartbeatManagerFactory.Attach(nullptr);
}

DSI::IEnvironment* FenroDriver::CreateEnvironment()
{
    TALVO_LOG_FUNCTION_ENTRANCE(GetDriverLog(), LOG_NAMESPACE, LOG_CLASS, "CreateEnvironment");
    return new FenroEnvironment(this);
}

DSI::ODBCSemantics* FenroDriver::CreateODBCSemantics()
{
    return new FenroODBCSemantics();
}

DSI::UtilityFactory* FenroDriver::CreateUtilityFactory()
{
    if (HasFenroEngineServices())
    {
        return GetFenroEngineServices().CreateUtilityFactory(*GetDriverLog());
    }
    return TEDriver::CreateUtilityFactory();
}

IFenroResultFileDownloadManager* FenroDriver::GetResultDownloadManager(ILogger& /*in_log*/)
{
    CriticalSectionLock lock(m_downloadLock);
    if (m_downloadManager.IsNull())
    {
        m_downloadManager.Attach(GetFenroEngineServices().CreateResultFileDownloadManager(*GetDriverLog()));
    }
    return m_downloadManager.Get();
}

DSHeartbeatManager* FenroDriver::GetHeartbeatManager()
{
    CriticalSectionLock lock(m_heartbeatLock);
    if (m_heartbeatManager.IsNull())
    {
        m_heartbeatManager.Attach(GetHeartbeatManagerFactory()->CreateHeartbeatManager(*GetDriverLog()));
    }
    return m_heartbeatManager.Get();
}

DSHeartbeatManager* FenroDriver::GetOCITokenRefreshManager()
{
    CriticalSectionLock lock(m_heartbeatLock);
    if (m_ociTokenRefreshManager.IsNull())
    {
        m_ociTokenRefreshManager.Attach(GetHeartbeatManagerFactory()->CreateHeartbeatManager(*GetDriverLog()));
    }
    return m_ociTokenRefreshManager.Get();
}

DSHeartbeatManagerFactory* FenroDriver::GetHeartbeatManagerFactory()
{
    CriticalSectionLock lock(m_factoryLock);
    if (m_heartbeatManagerFactory.IsNull())
    {
        m_heartbeatManagerFactory.Attach(new DSHeartbeatManagerFactory(*GetDriverLog()));
    }
    return m_heartbeatManagerFactory.Get();
}

void FenroDriver::SetDriverPropertyValues(const talvo_wstring& in_driverName)
{
    SetProperty(DSI::DSI_DRIVER_DRIVER_NAME, AttributeData::MakeNewWStringAttributeData(in_driverName).Detach());
    SetProperty(DSI::DSI_DRIVER_DRIVER_VER,
                AttributeData::MakeNewWStringAttributeData(DriverSupport::DSProductHelper::GetVersionNumber()).Detach());
    SetProperty(DSI::DSI_DRIVER_STRING_DATA_ENCODING, AttributeData::MakeNewInt16AttributeData(ENC_UTF8).Detach());
    SetProperty(DSI::DSI_DRIVER_WIDE_STRING_DATA_ENCODING, AttributeData::MakeNewInt16AttributeData(ENC_UTF8).Detach());

    const talvo_wstring useStdlib = DriverSupport::DSProductHelper::GetDriverConfiguration(
        talvo_wstring(FENRO_USE_STDLIB_STRTOD), DriverSupport::DSODBCSemantics::GetCaseInsensitiveBehaviourForDriver());
    if (IsTrueText(useStdlib) || (!IsFalseText(useStdlib) && FenroProductSettings::IsUseStdlibForStrtod()))
    {
        SetProperty(DSI::DSI_DRIVER_RESERVED_39, AttributeData::MakeNewUInt32AttributeData(1).Detach());
    }
    TEDriver::SetDriverPropertyValues();
}

DSI::IDriver* FenroDriverFactory(unsigned long& out_instanceId)
{
    out_instanceId = static_cast<unsigned long>(::getpid());
    FenroUtils::SetProductInfo();
    ThriftExtension::TEUtils::DisableThriftGlobalLogging();
    return new FenroDriver(DriverSupport::DSProductHelper::GetVendorName(),
                           DriverSupport::DSProductHelper::GetDriverName());
}

void InstallFenroDriverHooks()
{
    DSI::SetDSIDriverFactory(&FenroDriverFactory);
    DSI::SetDSISecurityHooks({ &ThriftExtension::TalvoSecurity::Create, &ThriftExtension::TalvoSecurity::Destroy });
    DSI::SetCredentialFactoryHook(&ThriftExtension::TalvoSecurity::CreateCredentialFactoryHook);
    DSI::SetSqlToCBulkConverterFactoryHook(&DSI::CreateDSIDefaultSqlToCBulkConverterFactory);
}
}
}
