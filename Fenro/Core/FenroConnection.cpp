/*
 * Carries one driver connection from construction through connect, use and reset to disconnect.
 * The backend client factory, the current-database manager and the HDFS and temporary-table
 * services are made on first request and kept until disconnect, which removes them in order of
 * dependence and rebuilds the settings. A connect runs either on the caller's thread or on a
 * helper thread; with the helper, the caller waits for a deadline and can then abort the sockets.
 * The factory maker and the engine services are process-wide pointers that other layers register,
 * and both must be registered before the calls that need them, which otherwise throw.
 */
#include "Fenro/Core/FenroConnection.h"

#include "DSI/Client/ConnectionSettingParser.h"
#include "DSI/Core/DSIConnPropertyKey.h"
#include "DSI/Core/DSIEnvPropertyKey.h"
#include "DSI/Core/IEnvironment.h"
#include "DriverSupport/Core/DSConnectionUtils.h"
#include "DriverSupport/GeneralUtils/DSRapidJSONUtils.h"
#include "DriverSupport/Logging/DSLogger.h"
#include "DriverSupport/Product/DSProductHelper.h"
#include "Fenro/Core/FenroConnEstablishThread.h"
#include "Fenro/Core/FenroCurrentDatabaseManager.h"
#include "Fenro/Core/FenroStatement.h"
#include "Fenro/Core/IFenroEngineServices.h"
#include "Fenro/Core/IFenroHiveClientFactory.h"
#include "Fenro/Utils/FenroKeys.h"
#include "Fenro/Utils/FenroUtils.h"
#include "Support/Exceptions/AssertHelpers.h"
#include "Support/Exceptions/ErrorComponents.h"
#include "Support/Exceptions/ErrorException.h"
#include "Support/Logging/LogHelpers.h"
#include "Support/Messages/DSIMessageSource.h"

#include <curl/curl.h>

#include <algorithm>
#include <atomic>
#include <chrono>

using namespace Talvo::Support;
using Talvo::DriverSupport::DSConnectionSettingProperties;
using Talvo::DriverSupport::DSConnectionUtils;
using Talvo::DriverSupport::DSSettingsMap;

namespace Talvo
{
namespace Fenro
{
namespace
{
    const char* const LOG_NAMESPACE = "Talvo::Gravlin";
    const char* const LOG_CLASS = "GVConnection";

    // Both pointers are shared by all connections of the process and are atomic, so registering
    // and reading them needs no lock. Nothing here deletes the services, so whoever registers them
    // keeps them alive.
    std::atomic<FenroHiveClientFactoryMaker> s_clientFactoryMaker(nullptr);
    std::atomic<IFenroEngineServices*> s_engineServices(nullptr);

    // A function-local static is built on first call, and C++ makes that construction thread-safe,
    // so the lock exists even for a connection made while other statics are still being
    // initialised.
    CriticalSection& COUNTER_CRITICAL_SECTION()
    {
        static CriticalSection s_lock;
        return s_lock;
    }

    // Connection log numbers; changed only under COUNTER_CRITICAL_SECTION.
    talvo_uint32 s_counter = 0;

    // Both GetSettingsToBlur and IsSensitiveAttribute walk this list, so a secret key added here
    // is covered by both.
    const wchar_t* const DRIVER_SENSITIVE_KEYS[] = { L"Auth_JWT_Key_Passphrase", L"Auth_AccessToken",
                                                     L"Auth_RefreshToken" };

    /// Deletes in_client whatever happens.
    class ClientHolder
    {
    public:
        explicit ClientHolder(IFenroHiveClient* in_client) : m_client(in_client) {}
        ~ClientHolder() { delete m_client; }
        IFenroHiveClient& operator*() const { return *m_client; }
        IFenroHiveClient* operator->() const { return m_client; }

    private:
        IFenroHiveClient* m_client;
    };
}

void SetFenroHiveClientFactoryMaker(FenroHiveClientFactoryMaker in_maker)
{
    s_clientFactoryMaker.store(in_maker);
}

// Fills the slot only while it is empty. After SetFenroHiveClientFactoryMaker(A), a call here with
// B leaves A in place; the plain setter replaces whatever is there.
void SetDefaultFenroHiveClientFactoryMaker(FenroHiveClientFactoryMaker in_maker)
{
    // compare_exchange_strong needs a modifiable expected value and overwrites it with the current
    // maker when the exchange fails. That result is not needed, so a local takes it.
    FenroHiveClientFactoryMaker none = nullptr;
    s_clientFactoryMaker.compare_exchange_strong(none, in_maker);
}

FenroHiveClientFactoryMaker GetFenroHiveClientFactoryMaker()
{
    return s_clientFactoryMaker.load();
}

void SetFenroEngineServices(IFenroEngineServices* in_services)
{
    s_engineServices.store(in_services);
}

bool HasFenroEngineServices()
{
    return nullptr != s_engineServices.load();
}

IFenroEngineServices& GetFenroEngineServices()
{
    // Loaded once, so that the pointer tested is the pointer returned even if another thread
    // registers a different one in between.
    IFenroEngineServices* services = s_engineServices.load();
    if (nullptr == services)
    {
        TALVO_THROW(ErrorException(DIAG_GENERAL_ERROR, FENRO_ERROR, talvo_wstring(L"FenroDataEngineUnavailable")));
    }
    return *services;
}

// Both settings objects are given the same three locks. The header declares the locks ahead of the
// settings, so they are constructed first and destroyed last; keep that order.
FenroConnection::FenroConnection(DSI::IEnvironment* in_environment, DSI::ICredentials* in_credentials) :
    OAuthConnection(in_environment, in_credentials),
    m_settings(&m_serverCapabilityLock, &m_errorEmulationLock, &m_cloudFetchTestLock),
    m_savedSettings(&m_serverCapabilityLock, &m_errorEmulationLock, &m_cloudFetchTestLock),
    m_credentials(in_credentials)
{
    TALVO_LOG_FUNCTION_ENTRANCE(GetLog(), LOG_NAMESPACE, LOG_CLASS, "GVConnection");
    DriverSupport::DSProductHelper::LogProductInfo(*GetLog());
    TALVO_LOG_DEBUG(GetLog(), LOG_NAMESPACE, LOG_CLASS, "GVConnection", "libcurl: %s", curl_version());
    SetConnectionPropertyValues();
    m_settings.m_odbcVersion = GetParentEnvironment()->GetProperty(DSI::DSI_ENV_ODBC_VERSION)->GetInt32Value();
    InitializeCustomProperties();
    m_quotedIDManager.Attach(new FenroQuotedIDManager(*GetLog(), m_settings, GetMessageSource().Get()));
    // The list holds plain pointers, while the AutoPtr members own the managers. GetClientFactory
    // passes the address of this list to the factory maker, so list and managers have to stay in
    // place while a factory exists.
    m_ssPropertyManagers.push_back(m_quotedIDManager.Get());
    m_uniqueColumnNameManager.Attach(new FenroUniqueColumnNameManager(*GetLog(), m_settings, GetMessageSource().Get()));
    m_ssPropertyManagers.push_back(m_uniqueColumnNameManager.Get());
}

// An application may drop the handle without disconnecting, so the tear-down runs here too; after
// an earlier Disconnect it finds nothing left to remove. An ErrorException must not leave a
// destructor, as that would terminate the process, so it is swallowed.
FenroConnection::~FenroConnection()
{
    TALVO_LOG_FUNCTION_ENTRANCE(GetLog(), LOG_NAMESPACE, LOG_CLASS, "~GVConnection");
    try
    {
        Disconnect();
    }
    catch (const ErrorException&)
    {
    }
}

DSI::IStatement* FenroConnection::CreateStatement()
{
    TALVO_LOG_FUNCTION_ENTRANCE(GetLog(), LOG_NAMESPACE, LOG_CLASS, "CreateStatement");
    return new FenroStatement(*this, m_settings, *GetClientFactory(), *GetCurrentDatabaseManager());
}

IFenroConnectionService& FenroConnection::GetHDFSFileManager()
{
    if (m_hdfsFileManager.IsNull())
    {
        // The address is taken from the settings on the first call. A later change of host or port
        // has no effect until Disconnect drops the manager.
        const std::string address = m_settings.m_webHdfsHost + ":" + std::to_string(m_settings.m_webHdfsPort);
        m_hdfsFileManager.Attach(GetFenroEngineServices().CreateHDFSFileManager(address, m_settings, *GetLog()));
    }
    return *m_hdfsFileManager;
}

// The lock covers the test and the creation together, so two result threads asking at once get the
// same manager. The client factory and the HDFS manager are obtained first because the new manager
// is built on both; it also receives the catalog that is current at this first call.
IFenroConnectionService& FenroConnection::GetTemporaryTableManager()
{
    CriticalSectionLock lock(m_tempTableLock);
    if (m_tempTableManager.IsNull())
    {
        IFenroHiveClientFactory& factory = *GetClientFactory();
        IFenroConnectionService& hdfs = GetHDFSFileManager();
        m_tempTableManager.Attach(GetFenroEngineServices().CreateTemporaryTableManager(
            m_settings, factory, hdfs, *GetLog(), GetCurrentDatabaseManager()->GetCurrentCatalog()));
    }
    return *m_tempTableManager;
}

void FenroConnection::ToNativeSQL(const talvo_wstring& in_sql, talvo_wstring& out_nativeSql)
{
    // Translation needs a statement as its context, so a temporary one is made on the stack and
    // ends with this call. It has the same settings, factory and database manager as one from
    // CreateStatement.
    FenroStatement statement(*this, m_settings, *GetClientFactory(), *GetCurrentDatabaseManager());
    const std::string native =
        GetFenroEngineServices().ToNativeSQL(statement, in_sql.GetAsAnsiString(ENC_UTF8));
    out_nativeSql = talvo_wstring(native.c_str());
}

IFenroHiveClientFactory* FenroConnection::GetClientFactory()
{
    if (m_clientFactory.IsNull())
    {
        const FenroHiveClientFactoryMaker maker = GetFenroHiveClientFactoryMaker();
        // Without a registered maker there is no backend to talk to. The member stays null after
        // this throw, so a later call tries again once a maker is registered.
        if (nullptr == maker)
        {
            TALVO_THROW(
                ErrorException(DIAG_GENERAL_ERROR, FENRO_ERROR, talvo_wstring(L"FenroBackendLayerUnavailable")));
        }
        // The context carries pointers to the current-database manager and to the property-manager
        // list. Disconnect therefore removes the factory before the database manager.
        const FenroClientFactoryContext context = { m_settings, *GetLog(), GetWarningListener(), m_credentials,
                                                    GetCurrentDatabaseManager(), &m_ssPropertyManagers };
        m_clientFactory.Attach(maker(context));
    }
    return m_clientFactory.Get();
}

FenroCurrentDatabaseManager* FenroConnection::GetCurrentDatabaseManager()
{
    if (m_currentDatabaseManager.IsNull())
    {
        m_currentDatabaseManager.Attach(new FenroCurrentDatabaseManager(*GetLog(), m_settings, *this));
    }
    return m_currentDatabaseManager.Get();
}

// Runs on the caller's thread or on the connect thread. The client serves only to open and test
// the session: the holder deletes it at the end of the try block, before EndEstablishment, on
// success and on failure alike. Any exception is passed on, and the connect thread stores an
// ErrorException for the waiting caller.
void FenroConnection::Establish()
{
    IFenroHiveClientFactory* factory = GetClientFactory();
    try
    {
        ClientHolder client(factory->CreateClient(nullptr));
        client->TestConnection();
    }
    catch (...)
    {
        factory->EndEstablishment();
        throw;
    }
    factory->EndEstablishment();
}

void FenroConnection::EstablishInternal(talvo_int64 in_timeoutSeconds)
{
    TALVO_LOG_FUNCTION_ENTRANCE(GetLog(), LOG_NAMESPACE, LOG_CLASS, "EstablishInternal");
    // Zero or a negative value means no deadline, so no second thread is needed and the caller
    // blocks until the server answers or fails.
    if (in_timeoutSeconds < 1)
    {
        Establish();
        return;
    }
    // Made here, on the caller's thread, so that a time-out can reach the factory to abort
    // without racing the connect thread that would otherwise create it. The span that an abort
    // reaches opens here too: an abort can never come before it.
    IFenroHiveClientFactory* factory = GetClientFactory();
    // A thread left by an earlier timed-out connect must be gone before a new span opens. Its
    // Establish finishes with EndEstablishment, which would otherwise land in the new span.
    CleanUpConnEstablishThread();
    factory->BeginEstablishment();
    try
    {
        // Widened to 64 bits before multiplying: 15 seconds become 15000, and 5000000 seconds
        // become 5000000000, which no longer fits 32 bits and is waited for in pieces.
        m_connectThread.Attach(
            new FenroConnEstablishThread(*this, static_cast<talvo_uint64>(in_timeoutSeconds) * 1000));
        m_connectThread->Start();
    }
    catch (...)
    {
        // If the thread could not be made or started, Establish never runs and would not close the
        // span, so it is closed here.
        factory->EndEstablishment();
        throw;
    }
    try
    {
        m_connectThread->ThrowIfNotSuccess();
    }
    catch (const ErrorException&)
    {
        // The thread sets its finished flag before it signals, so a failure it reported is seen as
        // finished and needs no abort. Only a wait that ran out can find it still running.
        if (!m_connectThread->IsFinished())
        {
            // Shut down every socket the establishment opened, so that it ends soon and a
            // disconnect does not wait on an unresponsive server.
            factory->AbortPendingEstablishment();
        }
        // The thread is not joined here, so the caller gets the time-out error at once. The object
        // stays in m_connectThread until the next timed connect or Disconnect cleans it up.
        throw;
    }
    CleanUpConnEstablishThread();
}

// Does nothing when no thread was made, as after a connect without a deadline. Otherwise the
// thread is joined before it is deleted, because it works on this connection and its factory.
void FenroConnection::CleanUpConnEstablishThread()
{
    if (m_connectThread.IsNull())
    {
        return;
    }
    // Join has no time limit of its own. Aborting the pending sockets first keeps it from waiting
    // as long as a silent server does.
    if (!m_connectThread->IsFinished() && !m_clientFactory.IsNull())
    {
        m_clientFactory->AbortPendingEstablishment();
    }
    m_connectThread->Stop();
    m_connectThread->Join();
    m_connectThread.Attach(nullptr);
}

void FenroConnection::BeginDisconnect()
{
    if (!m_clientFactory.IsNull())
    {
        const talvo_int64 now = std::chrono::duration_cast<std::chrono::milliseconds>(
                                    std::chrono::steady_clock::now().time_since_epoch())
                                    .count();
        // The factory gets one absolute deadline, not a duration, so successive tear-down steps
        // share the same allowance. With a cancel time-out of 30 it lies 30000 ms ahead; 0 or less
        // counts as 1 second. The steady clock keeps it unaffected by changes to the system time.
        m_clientFactory->BeginTeardown(now + static_cast<talvo_int64>(std::max(1, m_settings.m_cancelTimeout)) * 1000);
    }
}

void FenroConnection::Disconnect()
{
    TALVO_LOG_FUNCTION_ENTRANCE(GetLog(), LOG_NAMESPACE, LOG_CLASS, "Disconnect");
    // This comes first, since the connect thread may still be using the factory and the settings
    // that are removed below.
    CleanUpConnEstablishThread();
    // A session on an old server keeps driver-made temporary tables, which only the
    // temporary-table manager's destruction removes.
    if (m_settings.m_enableTempTable && m_settings.m_isConnectionEstablished && HasFenroEngineServices() &&
        (0 == m_settings.m_hiveMajorVersion) && (m_settings.m_hiveMinorVersion <= 13))
    {
        GetTemporaryTableManager();
    }
    // Dependents go first: the temporary-table manager was built on the HDFS manager and the
    // factory, and the factory on the current-database manager.
    m_tempTableManager.Attach(nullptr);
    m_hdfsFileManager.Attach(nullptr);
    m_clientFactory.Attach(nullptr);
    m_currentDatabaseManager.Attach(nullptr);
    // The login time-out is an attribute of the handle, set before connecting: it outlives the
    // settings of one connect.
    const talvo_uint32 loginTimeout = m_settings.m_loginTimeout;
    const bool isLoginTimeoutSet = m_settings.m_isLoginTimeoutSet;
    m_settings = FenroSettings(&m_serverCapabilityLock, &m_errorEmulationLock, &m_cloudFetchTestLock);
    m_settings.m_loginTimeout = loginTimeout;
    m_settings.m_isLoginTimeoutSet = isLoginTimeoutSet;
    m_settings.m_isConnectionEstablished = false;
}

// The order matters. The properties return to their initial values, the saved settings are
// restored, and only then are the server-dependent properties derived from those settings. The
// session is reinitialised last, when the settings are in place.
void FenroConnection::HandleDoReset()
{
    SetConnectionPropertyValues();
    InitializeCustomProperties();
    m_settings = m_savedSettings;
    SetConnectionPropertiesAfterConnect();
    GetClientFactory()->ReinitializeSession();
}

const AttributeData* FenroConnection::GetCustomProperty(talvo_int32 in_key)
{
    // A key with no value in this map, even one listed in the type map, is passed to the base
    // class.
    const AttributeData* value = m_customProperties.Get(in_key);
    return (nullptr != value) ? value : OAuthConnection::GetCustomProperty(in_key);
}

AttributeType FenroConnection::GetCustomPropertyType(talvo_int32 in_key)
{
    const auto& types = CUSTOM_CONN_PROP_TYPE_MAP();
    const auto found = types.find(in_key);
    return (types.end() != found) ? static_cast<AttributeType>(found->second)
                                  : OAuthConnection::GetCustomPropertyType(in_key);
}

bool FenroConnection::IsCustomProperty(talvo_int32 in_key)
{
    return (0 != CUSTOM_CONN_PROP_TYPE_MAP().count(in_key)) || OAuthConnection::IsCustomProperty(in_key);
}

void FenroConnection::SetCustomProperty(talvo_int32 in_key, AttributeData* in_value)
{
    // The value is owned here by the rule of every property setter; nothing is stored.
    AutoPtr<AttributeData> dropped(in_value);
    TALVO_LOG_TRACE(GetLog(), LOG_NAMESPACE, LOG_CLASS, "SetCustomProperty", "Ignoring custom property %d", in_key);
}

void FenroConnection::InitializeCustomProperties()
{
    // Runs at construction and again at each reset, so it has to replace an existing entry and not
    // merely add one.
    m_customProperties.InsertOrUpdate(
        FENRO_CUSTOM_CONN_PROP_DRIVER_VERSION,
        AttributeData::MakeNewWStringAttributeData(DriverSupport::DSProductHelper::GetVersionNumber()));
}

ILogger* FenroConnection::GetLog()
{
    return GetDSLogger();
}

DriverSupport::DSLogger* FenroConnection::GetDSLogger()
{
    if (m_log.IsNull())
    {
        // The counter is shared by all connections, so it is read and advanced under the
        // process-wide lock. The first log gets number 0, the next 1.
        CriticalSectionLock lock(COUNTER_CRITICAL_SECTION());
        const talvo_uint32 number = s_counter++;
        m_log.Attach(DriverSupport::DSLoggerFactory::CreateLogger(
            DriverSupport::DSProductHelper::GetStandardizedConnectionLogFileName(number)));
    }
    return m_log.Get();
}

std::vector<std::string> FenroConnection::GetSettingsToBlur()
{
    std::vector<std::string> names = DriverOAuthSupport::OAuthConnection::GetConnSettingsToBlur();
    for (const wchar_t* key : DRIVER_SENSITIVE_KEYS)
    {
        names.push_back(talvo_wstring(key).GetAsAnsiString(ENC_UTF8));
    }
    return names;
}

bool FenroConnection::IsSensitiveAttribute(const talvo_wstring& in_name)
{
    // Keys are read without regard to case, so they are masked without regard to case too.
    for (const wchar_t* key : DRIVER_SENSITIVE_KEYS)
    {
        // The false argument turns off case sensitivity, so "auth_accesstoken" matches as well.
        if (in_name.IsEqual(talvo_wstring(key), false))
        {
            return true;
        }
    }
    return OAuthConnection::IsSensitiveAttribute(in_name);
}

bool FenroConnection::PromptDialog(DSI::DSIConnSettingResponseMap&, DSI::DSIConnSettingRequestMap&, void*,
                                   DSI::PromptType)
{
    TALVO_LOG_FUNCTION_ENTRANCE(GetLog(), LOG_NAMESPACE, LOG_CLASS, "PromptDialog");
    return false;
}

void FenroConnection::SetProperty(DSI::DSIConnPropertyKey in_key, AttributeData* in_value)
{
    // Owns the value from the first line on, so an exception or an early return frees it. Detach
    // hands it over to the base class where it is to be stored.
    AutoPtr<AttributeData> value(in_value);
    if ((DSI::DSI_CONN_CURRENT_CATALOG == in_key) && m_settings.m_isServerSupportsCatalogs)
    {
        const talvo_wstring catalog = value->GetWStringValue();
        // The driver's synthetic catalog is not one this server can switch to, so its name is only
        // recorded as the attribute and no statement is sent.
        if (!m_settings.m_isSyntheticCatalogValidServerSideCurrentCatalog &&
            catalog.IsEqual(talvo_wstring(FENRO_CATALOG), false))
        {
            OAuthConnection::SetProperty(in_key, value.Detach());
            return;
        }
        const std::string name = catalog.GetAsAnsiString(ENC_UTF8);
        std::string quoted;
        FenroUtils::EscapeBackQuotesAndSurroundWithBackQuotes(name, quoted);
        // A real catalog is switched on the server, through a client that lives for this one
        // statement. The attribute is not stored on this path; SetCurrentCatalogProperty is the
        // method that records a switch already made.
        ClientHolder client(GetClientFactory()->CreateClient(nullptr));
        GetCurrentDatabaseManager()->ExecuteDatabaseOrCatalogSettingStatement("USE CATALOG " + quoted, *client);
        return;
    }
    if (DSI::DSI_CONN_LOGIN_TIMEOUT == in_key)
    {
        m_settings.m_loginTimeout = value->GetUInt32Value();
        // Marks the value as given even when it is 0. Disconnect carries both fields over to the
        // fresh settings.
        m_settings.m_isLoginTimeoutSet = true;
    }
    else if ((DSI::DSI_CONN_REFRESH_MODEL == in_key) && (-1 == value->GetInt16Value()))
    {
        // A refresh model of -1 triggers a new read of the OAuth parameters from the stored
        // connection string; with none stored, an empty string leaves the connect's own settings
        // in force. A refresh that throws keeps the property from being stored.
        const AttributeData* connectionString = GetProperty(DSI::DSI_CONN_CONNECTION_STRING);
        RefreshOAuthParams((nullptr != connectionString) ? connectionString->GetWStringValue() : talvo_wstring::Empty());
    }
    OAuthConnection::SetProperty(in_key, value.Detach());
}

IFenroInitialNamespace* FenroConnection::GetInitialNamespace()
{
    // Does not create a factory, unlike GetClientFactory, so merely asking never starts the
    // backend layer.
    return m_clientFactory.IsNull() ? nullptr : m_clientFactory->GetInitialNamespace();
}

void FenroConnection::SetCurrentCatalogProperty(const std::string& in_catalog)
{
    const talvo_wstring catalog(in_catalog.data(), static_cast<talvo_int32>(in_catalog.size()), ENC_UTF8);
    // Calls the base setter directly. This class's own SetProperty would send another USE CATALOG
    // for a switch that has already happened.
    OAuthConnection::SetProperty(DSI::DSI_CONN_CURRENT_CATALOG,
                                 AttributeData::MakeNewWStringAttributeData(catalog).Detach());
}

void FenroConnection::RefreshOAuthParams(const talvo_wstring& in_connectionString)
{
    TALVO_LOG_FUNCTION_ENTRANCE(GetLog(), LOG_NAMESPACE, LOG_CLASS, "RefreshOAuthParams");
    DSI::ConnSettingMap settings;
    DSI::ConnSettingMap rawValues;
    DSI::ConnectionSettingParser::ParseConnectionString(in_connectionString, settings, rawValues);
    // The given keys replace those of the connect; the others (TLS, proxy, client id) stay.
    DSSettingsMap merged = m_connectSettings;
    // With a connect that gave token A and a proxy, a new string holding only token B yields B and
    // the same proxy. The merge is made in a copy, so m_connectSettings stays as it was and a
    // second refresh does not build on the first.
    for (const auto& entry : settings)
    {
        merged[entry.first] = entry.second;
    }
    AutoPtr<DSConnectionSettingProperties> properties(GetConnectionSettingProperties(&merged));
    // The transport reads these settings, so new tokens and OAuth parameters take effect without
    // a new connect.
    m_settings.m_oauthSettings.Load(merged, *GetLog(), FenroUtils::GetEncryptionProps(), &FenroUtils::GetUidPwdProps(),
                                    *properties, m_tokenRefreshSqlState, &FenroUtils::GetHttpProxyProps(),
                                    DriverOAuthSupport::OAuthUtils::GetSslProps());
}

talvo_wstring FenroConnection::GetRapidJsonErrorAsWString(int in_code)
{
    return DriverSupport::GetRapidJsonErrorAsWString(in_code);
}

// The caller owns the result. The aliases are set before the branches because both lookups use
// them. Given a settings map, precedence is decided from that map; without one, only the
// driver-wide setting counts: "1" turns it on, while an absent key or any other text leaves it
// off.
DSConnectionSettingProperties* FenroConnection::GetConnectionSettingProperties(const DSSettingsMap* in_settings)
{
    AutoPtr<DSConnectionSettingProperties> properties(new DSConnectionSettingProperties());
    properties->m_keyAliases = CONNECTION_KEY_ALIASES_MAP();
    properties->m_useDriverWideConfigs = true;
    if (nullptr != in_settings)
    {
        properties->m_driverConfigTakesPrecedence =
            DSConnectionUtils::IsDriverConfigTakePrecedence(*in_settings, *GetLog(), properties->m_keyAliases);
    }
    else
    {
        talvo_wstring value;
        properties->m_driverConfigTakesPrecedence =
            DSConnectionUtils::ReadDriverWideSetting(FENRO_DRIVER_CONFIG_TAKE_PRECEDENCE_KEY, value,
                                                     properties->m_keyAliases, *GetLog()) &&
            value.IsEqual(talvo_wstring("1"), false);
    }
    properties->m_throwOnInvalidValue = false;
    properties->m_useProductDefaults = true;
    return properties.Detach();
}
}
}
