// SQLBrowseConnect rounds: which keys the application still has to give (required) or may give
// (optional), from what it has given so far.

#include "Fenro/Core/FenroConnection.h"

#include "DSI/Client/ConnectionSetting.h"
#include "DSI/Core/DSIConnection.h"
#include "DriverSupport/Core/DSConnectionUtils.h"
#include "DriverSupport/Core/DSDriverSupportError.h"
#include "DriverSupport/Core/DSODBCSemantics.h"
#include "Fenro/Utils/FenroKeys.h"
#include "Fenro/Utils/FenroUtils.h"
#include "Support/Logging/LogHelpers.h"
#include "ThriftExtension/Utils/TEConnectionUtils.h"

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

    /// The OAuth provider kind of each flow: token exchange, client credentials, browser
    /// sign-in with PKCE, managed identity.
    const talvo_int32 OAUTH_PROVIDER_KIND[4] = { 8, 5, 6, 7 };
}

void FenroConnection::HandleUpdateConnectionSettings(const DSSettingsMap& in_settings,
                                                     DriverSupport::DSResponseMap& io_responses)
{
    const char* const function = "HandleUpdateConnectionSettings";
    TALVO_LOG_FUNCTION_ENTRANCE(GetLog(), LOG_NAMESPACE, LOG_CLASS, function);
    ILogger& log = *GetLog();
    AutoPtr<DSConnectionSettingProperties> properties(GetConnectionSettingProperties(&in_settings));
    const DSConnectionSettingProperties& props = *properties;
    const auto optional = [&](const wchar_t* in_key) {
        DSI::DSIConnection::VerifyOptionalSetting(talvo_wstring(in_key), in_settings, io_responses, true);
    };
    const auto required = [&](const wchar_t* in_key) {
        DSConnectionUtils::VerifyRequiredSetting(talvo_wstring(in_key), in_settings, io_responses, log, props);
    };
    const auto readBool = [&](const wchar_t* in_key, bool& io_value) {
        DSConnectionUtils::ReadBooleanSetting(in_key, in_settings, io_value, false, log, props);
    };

    // 2.
    optional(FENRO_DRIVER_CONFIG_TAKE_PRECEDENCE_KEY);
    required(FENRO_HOST_KEY);

    // 3. Driver-simulated temporary tables.
    bool isTempTable = false;
    if (FenroUtils::IsAllowDriverSimulatedTempTable())
    {
        optional(L"EnableTempTable");
        readBool(L"EnableTempTable", isTempTable);
    }

    // 4.
    for (const wchar_t* key :
         { FENRO_DATABASE_KEY, L"FastSQLPrepare", L"UseNativeQuery", L"AllowBasicAuthentication",
           L"FetchResultIdleTimeout", L"TestHeartbeatTransportError", L"BinaryColumnLength",
           L"DefaultStringColumnLength", L"RowsFetchedPerBlock", L"MaxBytesPerFetchRequest", FENRO_SERVER_TYPE_KEY,
           L"AuthMech", L"DecimalColumnScale", L"ConnectionTestTimeout", L"SysTblRowLimit",
           L"UseUnicodeSqlCharacterTypes", L"ShowSystemTable", L"SocketTimeout", L"AutoReconnect",
           L"DelegationUserIDCase", L"DelegationUID", L"EnableStragglerDownloadMitigation",
           L"StragglerDownloadMultiplier", L"StragglerDownloadQuantile", L"StragglerDownloadPadding",
           L"MaximumStragglersPerQuery", L"EnableSynchronousDownloadFallback", L"EnableAsyncQueryCancellation",
           L"ThrowOnUnsupportedPkFkRestriction" })
    {
        optional(key);
    }

    // 5. Server type; 3 counts as 2.
    talvo_int32 serverType = FenroUtils::IsOciDriver() ? FENRO_DFI : FENRO_SPARK_THRIFT_SERVER;
    talvo_uint32 givenType = 0;
    if (DSConnectionUtils::ReadUInt32Setting(FENRO_SERVER_TYPE_KEY, in_settings, givenType, false, log, props) &&
        (1 <= givenType) && (givenType <= 4))
    {
        serverType = static_cast<talvo_int32>(givenType);
    }
    if (FENRO_SPARK_THRIFT_SERVER == serverType)
    {
        serverType = FENRO_SHARK_SERVER2;
    }

    if (FENRO_SHARK_SERVER == serverType)
    {
        // 6.
        required(L"Port");
    }
    else
    {
        // 7. Service discovery, transport, TLS and mechanism.
        optional(FENRO_SERVICE_DISCOVERY_MODE_KEY);
        talvo_int32 mode = FENRO_SD_NONE;
        ReadServiceDiscoveryMode(in_settings, mode, props, log);
        FenroUtils::RectifyServiceDiscoveryModeBasedOnDriverBranding(mode);
        if ((FENRO_SD_NONE != mode) || (FENRO_DFI == serverType))
        {
            if (FENRO_SD_KSDM == mode)
            {
                optional(L"KSDM_AuthMech");
                talvo_int32 ksdmMechanism = 0;
                ReadAuthMech(in_settings, ksdmMechanism, props, log, talvo_wstring(L"KSDM_"));
                if (3 == ksdmMechanism)
                {
                    DSConnectionUtils::UpdateUidPwdConnectionSettings(in_settings, io_responses,
                                                                      FenroUtils::GetKsdmUidPwdProps(), log, props);
                }
                DSConnectionUtils::UpdateSslConnectionSettings(in_settings, io_responses, log,
                                                               FenroUtils::GetKsdmSslProps(), props);
            }
            else if (FENRO_SD_ZOOKEEPER == mode)
            {
                required(L"ZKNamespace");
            }
        }
        else
        {
            required(L"Port");
        }
        optional(L"ThriftTransport");
        talvo_int32 transport = ThriftExtension::TE_TRANSPORT_SASL;
        ReadThriftTransport(in_settings, transport, props, log);
        optional(L"SSL");
        bool isSsl = false;
        readBool(L"SSL", isSsl);
        talvo_int32 mechanism = FenroUtils::GetBrandingSpecificDefaultAuthMech();
        ReadAuthMech(in_settings, mechanism, props, log, talvo_wstring());
        bool isSamlCookieCaching = false;
        readBool(L"EnableSamlCookieCaching", isSamlCookieCaching);
        FenroUtils::RectifyConnectionSettings(serverType, mechanism, transport, isSsl);

        // 8 and 9. By mechanism.
        switch (mechanism)
        {
            case 1:
                for (const wchar_t* key :
                     { L"KrbHostFQDN", L"KrbServiceName", L"KrbRealm", L"DelegateKrbCreds",
                       L"ServicePrincipalCanonicalization" })
                {
                    optional(key);
                }
                break;
            case 2:
                optional(L"UID");
                break;
            case 11:
            {
                talvo_uint32 flow = 0;
                if (DSConnectionUtils::ReadUInt32Setting(L"Auth_Flow", in_settings, flow, false, log, props) &&
                    (flow <= 3))
                {
                    m_settings.m_oauthFlow = static_cast<talvo_int32>(flow);
                    readBool(L"UseJWTAssertion", m_settings.m_useJwtAssertion);
                }
                UpdateOAuthProviderSettings(OAUTH_PROVIDER_KIND[m_settings.m_oauthFlow], in_settings, io_responses);
                if (m_settings.m_useJwtAssertion)
                {
                    DSConnectionUtils::UpdateUidPwdConnectionSettings(in_settings, io_responses,
                                                                      FenroUtils::GetJwtClientIdProps(), log, props);
                }
                m_settings.m_enableMandatoryTokenExchange = true;
                readBool(L"EnableMandatoryTokenExchange", m_settings.m_enableMandatoryTokenExchange);
                break;
            }
            case 3:
            case 5:
            case 6:
            case 12:
                if ((12 != mechanism) || isSamlCookieCaching)
                {
                    required(L"UID");
                    talvo_wstring encrypted;
                    if (DSConnectionUtils::ReadSetting(L"EncryptedPWD", in_settings, encrypted, log, false, props) &&
                        !encrypted.IsNull() && (0 < encrypted.GetLength()))
                    {
                        optional(L"PWD");
                    }
                    else
                    {
                        required(L"PWD");
                    }
                }
                break;
            default:
                break;
        }

        // 10.
        if (6 == mechanism)
        {
            isTempTable = false;
        }

        // 11. By transport.
        if (ThriftExtension::TE_TRANSPORT_SASL == transport)
        {
            optional(L"UseOnlySSPI");
        }
        else if (ThriftExtension::TE_TRANSPORT_HTTP == transport)
        {
            optional(L"HTTPPath");
            ThriftExtension::TEHTTPSettings& http = m_settings.m_httpSettings;
            http.m_apiCallsAllowingDefaultRetryAfterVal.insert("GetOperationStatus");
            http.m_httpRespCodesAllowingDefaultRetryAfterVal.insert(503);
            const ThriftExtension::TEHTTPResponseType types[] = { 429, 503 };
            ThriftExtension::TEConnectionUtils::ReadHTTPRetrySettings(in_settings, io_responses, http, log, props,
                                                                       types, 2);
        }
        if (isSsl)
        {
            DSConnectionUtils::UpdateSslConnectionSettings(in_settings, io_responses, log, FenroUtils::GetSslProps(),
                                                           props);
        }
        for (const wchar_t* key : { L"AsyncExecPollInterval", L"ForceSynchronousExec", L"DelegationUID",
                                    L"GetTablesWithQuery" })
        {
            optional(key);
        }
        if (isTempTable)
        {
            for (const wchar_t* key : { L"WebHDFSHost", L"WebHDFSPort", L"TempTableTTL", L"HDFSUser",
                                        L"HDFSTempTableDir" })
            {
                optional(key);
            }
        }
        optional(FENRO_INVALID_SESSION_AUTO_RECOVER);
    }

    // 12. Every server type.
    DSConnectionUtils::UpdateHttpProxyConnectionSettings(in_settings, io_responses, log,
                                                         FenroUtils::GetHttpProxyProps(), props);
    ThriftExtension::TEConnectionUtils::UpdateConnectionSettings(in_settings, io_responses, log, props);

    // 13. Both maps, sensitive values masked.
    if (LOG_INFO < log.GetLogLevel())
    {
        const char* const logFunction = "LogConnectionSettingMaps";
        TALVO_LOG_DEBUG(&log, LOG_NAMESPACE, LOG_CLASS, logFunction, "DSIConnSettingRequestMap: ");
        const std::vector<std::string> blurred = GetSettingsToBlur();
        DSConnectionUtils::LogConnectionSettings(log, in_settings, &blurred,
                                                 DriverSupport::DSODBCSemantics::GetCaseInsensitiveBehaviourForDriver(),
                                                 true);
        TALVO_LOG_DEBUG(&log, LOG_NAMESPACE, LOG_CLASS, logFunction, "End of DSIConnSettingRequestMap.");
        TALVO_LOG_DEBUG(&log, LOG_NAMESPACE, LOG_CLASS, logFunction, "DSIConnSettingResponseMap: ");
        for (const auto& entry : io_responses)
        {
            const DSI::ConnectionSetting& setting = *entry.second;
            std::string value;
            if (!setting.GetValues().empty())
            {
                value = IsSensitiveAttribute(entry.first)
                    ? std::string("*****")
                    : DriverSupport::DSToUTF8(setting.GetValues().front().GetWStringValue());
            }
            TALVO_LOG_DEBUG(&log, LOG_NAMESPACE, LOG_CLASS, logFunction, "%s setting: %s=%s",
                            setting.IsRequired() ? "Required" : "Optional", DriverSupport::DSToUTF8(entry.first).c_str(),
                            value.c_str());
        }
        TALVO_LOG_DEBUG(&log, LOG_NAMESPACE, LOG_CLASS, logFunction, "End of DSIConnSettingResponseMap.");
    }
}

void FenroConnection::UpdateOAuthProviderSettings(talvo_int32 in_providerKind, const DSSettingsMap& in_settings,
                                                  DriverSupport::DSResponseMap& io_responses)
{
    TALVO_LOG_FUNCTION_ENTRANCE(GetLog(), LOG_NAMESPACE, LOG_CLASS, "UpdateOAuthProviderSettings");
    AutoPtr<DSConnectionSettingProperties> properties(GetConnectionSettingProperties(&in_settings));
    m_settings.m_oauthSettings.UpdateConnectionSettings(
        static_cast<DriverOAuthSupport::OAuthType>(in_providerKind), in_settings, io_responses, *GetLog(),
        FenroUtils::GetEncryptionProps(), &FenroUtils::GetUidPwdProps(), *properties);
}
}
}
