// Reading the authentication and transport keys of a connect: TLS, transport, HTTP path,
// mechanism and credentials, HTTP authorization, SASL mechanism, cookies and the proxy.

#include "Fenro/Core/FenroConnection.h"

#include "DriverSupport/Core/DSConnectionUtils.h"
#include "DriverSupport/Core/DSCredentialProperties.h"
#include "DriverSupport/Core/DSDriverSupportError.h"
#include "DriverSupport/Core/DSODBCSemantics.h"
#include "DriverSupport/Core/DSSSLSettings.h"
#include "DriverSupport/Network/Uri.h"
#include "Fenro/Utils/FenroKeys.h"
#include "Fenro/Utils/FenroUtils.h"
#include "Support/Logging/LogHelpers.h"
#include "Support/PlatformAbstraction/StringUtilities.h"
#include "ThriftExtension/Utils/TEConnectionUtils.h"
#include "ThriftExtension/Utils/TEUtils.h"

#include <algorithm>

#include <strings.h>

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

    /// The TLS keys, read when TLS is on; reading them switches TLS on.
    void ReadSslKeys(const DSSettingsMap& in_settings, const DSConnectionSettingProperties& in_properties,
                     ILogger& in_logger, FenroSettings& io_settings)
    {
        DriverSupport::DSSSLSettings& ssl = io_settings.m_sslSettings;
        ssl.m_allowMissingCrlDistributionPoints = true;
        ssl.m_useWincrypt = false;
        DSConnectionUtils::ReadSslConnectionSettings(in_settings, ssl, in_logger, FenroUtils::GetSslProps(),
                                                     true, in_properties, &FenroUtils::GetHttpProxyProps());
        if (ssl.m_useWincrypt)
        {
            ssl.m_isSystemTrustStoreAlwaysAllowSelfSigned = true;
        }
    }

    const char* const DEFAULT_HTTP_AUTH_COOKIES = "hive.server2.auth,JSessionID,KNOXSESSIONID,KNOX_BACKEND-HIVE";

}

void FenroConnection::ReadAuthenticationAndTransport(const DSSettingsMap& in_settings,
                                                     const DSConnectionSettingProperties& in_properties)
{
    const char* const function = "ReadAuthenticationAndTransport";
    ILogger& log = *GetLog();
    FenroSettings& s = m_settings;
    if (FENRO_DFI == s.m_serverType)
    {
        ReadDfiSettings(in_settings, in_properties);
        return;
    }

    // 1 to 3. TLS, transport and the path prefix.
    bool isSslEnabled = s.m_sslSettings.m_isSslEnabled;
    DSConnectionUtils::ReadBooleanSetting(L"SSL", in_settings, isSslEnabled, false, log, in_properties);
    talvo_int32 transport = s.m_transportMode;
    ReadThriftTransport(in_settings, transport, in_properties, log);
    std::string prefix;
    const bool hasPathPrefix =
        DSConnectionUtils::ReadUTF8StringSetting(L"HttpPathPrefix", in_settings, prefix, false, log, in_properties);
    if (hasPathPrefix)
    {
        s.m_httpPath = prefix;
    }

    // 4 to 6. The mechanism, then mechanism, transport and TLS made consistent.
    s.m_authMech = FenroUtils::GetBrandingSpecificDefaultAuthMech();
    TALVO_LOG_DEBUG(&log, LOG_NAMESPACE, LOG_CLASS, function, "Default branding specific auth mech: %d",
                    static_cast<int>(s.m_authMech));
    ReadAuthMech(in_settings, s.m_authMech, in_properties, log, talvo_wstring::Empty());
    FenroUtils::RectifyConnectionSettings(s.m_serverType, s.m_authMech, transport, isSslEnabled, &log);
    s.m_transportMode = static_cast<ThriftExtension::TETransportMode>(transport);
    s.m_sslSettings.m_isSslEnabled = isSslEnabled;

    // 7. SAML.
    if (12 == s.m_authMech)
    {
        ThriftExtension::TEConnectionUtils::ReadSAMLSettings(in_settings, s, in_properties, true,
                                                             std::set<std::string>(), log, std::string());
    }

    // 8. TLS keys.
    if (isSslEnabled)
    {
        ReadSslKeys(in_settings, in_properties, log, s);
    }

    // 9. Credentials by mechanism.
    switch (s.m_authMech)
    {
        case 1:
            ReadKerberosSettings(in_settings, in_properties);
            break;
        case 2:
            DSConnectionUtils::ReadUTF8StringSetting(L"UID", in_settings, s.m_userName, false, log, in_properties);
            if (s.m_userName.empty())
            {
                s.m_userName = "anonymous";
            }
            s.m_password = "anonymous";
            break;
        case 3:
        case 5:
        case 6:
        case 12:
            if ((12 != s.m_authMech) || s.m_samlSettings.m_isEnableSamlCookieCaching)
            {
                DriverSupport::DSUidPwdSettings credentials;
                DSConnectionUtils::ReadUidPwdConnectionSettings(in_settings, credentials, log,
                                                                FenroUtils::GetUidPwdProps(), in_properties);
                s.m_userName = credentials.m_uid;
                s.m_password = credentials.m_pwd;
            }
            break;
        case 13:
            if (!FenroUtils::IsSupportMaprSASL())
            {
                ThrowConnectError(L"MapRSASLNotSupported");
            }
            break;
        default:
            break;
    }
    ThriftExtension::TEConnectionUtils::ExtractCustHTTPHeaders(in_settings, s,
                                                               in_properties.m_driverConfigTakesPrecedence);

    // 10. The User-Agent.
    s.m_isUseAppNameAsDefaultUserAgentEntry = true;
    ThriftExtension::TEConnectionUtils::ReadUserAgentSettings(in_settings, s, log, in_properties);

    // 11. Windows Azure HDInsight Service.
    if (6 == s.m_authMech)
    {
        s.m_isEnableTcpKeepAlive = true;
        s.m_isTwoWaySslShutdown = false;
        talvo_int32 wdTimeout = 0;
        if (DSConnectionUtils::ReadInt32Setting(L"WdSocketTimeout", in_settings, wdTimeout, false, log, in_properties))
        {
            if (wdTimeout < 0)
            {
                TALVO_LOG_DEBUG(&log, LOG_NAMESPACE, LOG_CLASS, function,
                                "Invalid WdSocketTimeout value specified %d. Using timeout value %d instead.",
                                static_cast<int>(wdTimeout), static_cast<int>(s.m_connectionTestTimeout));
            }
            else
            {
                TALVO_LOG_DEBUG(&log, LOG_NAMESPACE, LOG_CLASS, function,
                                "Overriding connection establishment timeout to %d that was passed in via "
                                "WdSocketTimeout. Previous value was %d.",
                                static_cast<int>(wdTimeout), static_cast<int>(s.m_connectionTestTimeout));
                s.m_connectionTestTimeout = wdTimeout;
            }
        }
        DSConnectionUtils::ReadUTF8StringSetting(L"WdHttpUserAgent", in_settings, s.m_httpUserAgent, false, log,
                                                 in_properties);
        s.m_enableTempTable = false;
        s.m_isHDInsightService = true;
        if (s.m_httpPath.empty())
        {
            s.m_httpPath = "/sparkhive2";
        }
        s.m_sslSettings.m_allowSelfSignedServerCert = false;
    }

    // 12. HDInsight mechanisms become User Name and Password.
    s.m_isHDInsight = (5 == s.m_authMech) || (6 == s.m_authMech);
    FenroUtils::RemapHDInsightAuthMechs(s.m_authMech);

    // 13. The delegation user.
    const talvo_wstring delegationUid = DSConnectionUtils::GetDelegationUID(
        log, in_settings, in_properties, DriverSupport::DSODBCSemantics::GetCaseInsensitiveBehaviourForDriver());
    if (!delegationUid.IsNull())
    {
        s.m_delegationUid = DriverSupport::DSToUTF8(delegationUid);
    }

    // 14. By transport.
    if (ThriftExtension::TE_TRANSPORT_HTTP == s.m_transportMode)
    {
        ReadHttpAuthorization(in_settings, in_properties);
        ReadHttpKeys(in_settings, in_properties, hasPathPrefix);
    }
    else if (ThriftExtension::TE_TRANSPORT_SASL == s.m_transportMode)
    {
        switch (s.m_authMech)
        {
            case 1:
                s.m_saslAuthMech = ThriftExtension::TE_SASL_KERBEROS;
                break;
            case 2:
            case 3:
                s.m_saslAuthMech = ThriftExtension::TE_SASL_PLAIN;
                break;
            case 13:
                s.m_saslAuthMech = ThriftExtension::TE_SASL_MAPR_SECURITY;
                break;
            default:
                break;
        }
        DSConnectionUtils::ReadBooleanSetting(L"UseOnlySSPI", in_settings, s.m_isUseOnlySSPI, false, log,
                                              in_properties);
    }
}

void FenroConnection::ReadKerberosSettings(const DSSettingsMap& in_settings,
                                           const DSConnectionSettingProperties& in_properties)
{
    const char* const function = "ReadKerberosSettings";
    ILogger& log = *GetLog();
    FenroSettings& s = m_settings;
    const auto readText = [&](const wchar_t* in_key, std::string& io_value) {
        DSConnectionUtils::ReadUTF8StringSetting(in_key, in_settings, io_value, false, log, in_properties);
    };
    readText(L"KrbHostFQDN", s.m_krbHostFQDN);
    s.m_krbServiceName = "spark";
    readText(L"KrbServiceName", s.m_krbServiceName);
    readText(L"KrbRealm", s.m_krbRealm);
    DSConnectionUtils::ReadBooleanSetting(L"DelegateKrbCreds", in_settings, s.m_isDelegateKrbCreds, false, log,
                                          in_properties);
    DSConnectionUtils::ReadBooleanSetting(L"ServicePrincipalCanonicalization", in_settings,
                                          s.m_canonicalizePrincipalFqdn, false, log, in_properties);
    std::string userNameCase;
    if (DSConnectionUtils::ReadUTF8StringSetting(L"ADUserNameCase", in_settings, userNameCase, false, log,
                                                 in_properties))
    {
        if (0 == strcasecmp(userNameCase.c_str(), "Upper"))
        {
            s.m_krbADUserNameCase = ThriftExtension::TE_UPPER_CASE;
        }
        else if (0 == strcasecmp(userNameCase.c_str(), "Lower"))
        {
            s.m_krbADUserNameCase = ThriftExtension::TE_LOWER_CASE;
        }
    }
    TALVO_LOG_INFO(&log, LOG_NAMESPACE, LOG_CLASS, function, "ADUserNameCase: %s", userNameCase.c_str());
    TALVO_LOG_INFO(&log, LOG_NAMESPACE, LOG_CLASS, function, "m_krbADUserNameCase: %s",
                   (ThriftExtension::TE_UPPER_CASE == s.m_krbADUserNameCase)
                       ? "UPPER_CASE"
                       : ((ThriftExtension::TE_UNCHANGED == s.m_krbADUserNameCase) ? "UNCHANGED" : "LOWER_CASE"));
}

void FenroConnection::ReadHttpAuthorization(const DSSettingsMap& in_settings,
                                            const DSConnectionSettingProperties& in_properties)
{
    ILogger& log = *GetLog();
    FenroSettings& s = m_settings;
    switch (s.m_authMech)
    {
        case 1:
            if (nullptr == m_credentials)
            {
                ThrowConnectError(L"FenroNoKerberosCredentials");
            }
            // The token factory asks the credentials for a delegable context when
            // m_isDelegateKrbCreds is on.
            s.m_httpAuthType = ThriftExtension::TE_HTTP_NEGOTIATE;
            break;
        case 3:
        case 4:
        case 5:
        case 6:
        case 7:
        case 8:
        {
            if (!s.m_allowBasicAuthentication && ("token" != s.m_userName))
            {
                ThrowConnectError(L"FenroVelmoraPatUidError");
            }
            s.m_httpAuthType = ThriftExtension::TE_HTTP_BASIC;
            const std::string credentials = s.m_userName + ":" + s.m_password;
            ThriftExtension::TEUtils::EncodeBase64(credentials.data(), credentials.size(), s.m_basicAuthCredentials);
            break;
        }
        case 11:
            ReadOAuthHttpSettings(in_settings, in_properties);
            break;
        case 12:
            if (!s.m_sslSettings.m_isSslEnabled && !s.m_samlSettings.m_isSsoTestingAllowNonSSL)
            {
                ThrowConnectError(L"FenroSAMLWithoutSSL");
            }
            s.m_httpAuthType = ThriftExtension::TE_HTTP_BEARER_TOKEN;
            s.m_tokenAuthType = ThriftExtension::TE_TOKEN_SAML2;
            s.m_bearerTokenFlow = ThriftExtension::TE_FLOW_NONE;
            s.m_httpSettings.m_enableHttpApiRetry = true;
            ThriftExtension::TEConnectionUtils::ReadHttpApiRetrySettings(
                in_settings, s, in_properties, log, VALID_HIVE_API_CALL_NAMES(), VALID_HIVE_API_CALL_NAMES());
            // The retry emulation keys follow in the connect's transport step.
            s.m_httpSettings.m_retriableHttpStatusCodes = { 401 };
            s.m_samlSettings.m_authCookieName = "hive.server2.auth";
            break;
        default:
            s.m_httpAuthType = ThriftExtension::TE_HTTP_NO_AUTHORIZATION;
            break;
    }
}

void FenroConnection::ReadOAuthHttpSettings(const DSSettingsMap& in_settings,
                                            const DSConnectionSettingProperties& in_properties)
{
    const char* const function = "ReadOAuthHttpSettings";
    ILogger& log = *GetLog();
    FenroSettings& s = m_settings;
    if ((1 == s.m_oauthFlow) && !FenroUtils::IsSupportOAuthClientCredentialsAuthMechs())
    {
        TALVO_LOG_WARNING(&log, LOG_NAMESPACE, LOG_CLASS, function,
                          "Unsupported OAuthMech: %d with OAuthFlow %d, set AuthMech to 0", 11,
                          static_cast<int>(s.m_oauthFlow));
        s.m_authMech = 0;
        return;
    }
    s.m_oauthSettings.Load(in_settings, log, FenroUtils::GetEncryptionProps(), &FenroUtils::GetUidPwdProps(),
                           in_properties, m_tokenRefreshSqlState, &FenroUtils::GetHttpProxyProps(),
                           DriverOAuthSupport::OAuthUtils::GetSslProps());
    // A token request stalls no longer than the socket time-out, and with its retries takes no
    // longer than the login time-out: a connect's deadline would pass while it went on.
    DriverOAuthSupport::oauth_rest_settings& rest = s.m_oauthSettings.m_restSettings;
    rest.m_socketTimeout = s.m_socketTimeout;
    rest.m_requestLimit = s.m_isLoginTimeoutSet ? static_cast<talvo_int32>(std::min<talvo_uint32>(s.m_loginTimeout, INT32_MAX)) : 0;
    s.m_httpAuthType = ThriftExtension::TE_HTTP_BEARER_TOKEN;
    s.m_tokenAuthType = ThriftExtension::TE_TOKEN_OAUTH2;
    switch (s.m_oauthFlow)
    {
        case 0:
            s.m_bearerTokenFlow = ThriftExtension::TE_FLOW_TOKEN_PASS_THROUGH;
            break;
        case 1:
            s.m_bearerTokenFlow = ThriftExtension::TE_FLOW_CLIENT_CREDENTIALS;
            if (s.m_useJwtAssertion)
            {
                s.m_tokenAuthType = ThriftExtension::TE_TOKEN_OAUTH2_JWT_ASSERTION;
            }
            break;
        case 2:
        {
            if (!s.m_sslSettings.m_isSslEnabled)
            {
                ThrowConnectError(L"FenroOAuth2WithoutSSL");
            }
            s.m_bearerTokenFlow = ThriftExtension::TE_FLOW_BROWSER;
            std::string tokenCache = "1";
            DSConnectionUtils::ReadUTF8StringSetting(L"EnableTokenCache", in_settings, tokenCache, false, log,
                                                     in_properties);
            if (("1" != tokenCache) && ("0" != tokenCache))
            {
                TALVO_LOG_WARNING(&log, LOG_NAMESPACE, LOG_CLASS, function,
                                  "The value of EnableTokenCache %s is not valid, the valid value shoud be 0 or 1, the "
                                  "driver will use the 1 as default.",
                                  tokenCache.c_str());
                tokenCache = "1";
            }
            s.m_oauthSettings.m_overrideMap["EnableTokenCache"] = tokenCache;
            if ("0" != tokenCache)
            {
                DSConnectionUtils::ReadUTF8StringSetting(L"PWD", in_settings, s.m_password, false, log, in_properties);
                DSConnectionUtils::ReadUTF8StringSetting(L"TokenCachePassPhrase", in_settings, s.m_password,
                                                         s.m_password.empty(), log, in_properties);
            }
            s.m_httpSettings.m_enableHttpApiRetry = true;
            ThriftExtension::TEConnectionUtils::ReadHttpApiRetrySettings(
                in_settings, s, in_properties, log, VALID_HIVE_API_CALL_NAMES(), VALID_HIVE_API_CALL_NAMES());
            // The retry emulation keys follow in the connect's transport step.
            s.m_httpSettings.m_retriableHttpStatusCodes = { 403 };
            break;
        }
        case 3:
            s.m_bearerTokenFlow = ThriftExtension::TE_FLOW_AZURE_MANAGED_IDENTITY;
            break;
        default:
            break;
    }
}

void FenroConnection::ReadHttpKeys(const DSSettingsMap& in_settings,
                                   const DSConnectionSettingProperties& in_properties, bool in_hasPathPrefix)
{
    ILogger& log = *GetLog();
    FenroSettings& s = m_settings;
    if (s.m_httpPath.empty())
    {
        s.m_httpPath = "/";
    }
    ReadHTTPPath(in_settings, s, !in_hasPathPrefix, in_properties, log);
    s.m_httpAuthCookies = DEFAULT_HTTP_AUTH_COOKIES;
    DSConnectionUtils::ReadUTF8StringSetting(L"HTTPAuthCookies", in_settings, s.m_httpAuthCookies, false, log,
                                             in_properties);
    DSConnectionUtils::ReadBooleanSetting(L"RemoveAuthHeader", in_settings, s.m_removeAuthHeader, false, log,
                                          in_properties);
    if (FENRO_DFI != s.m_serverType)
    {
        DSConnectionUtils::ReadBooleanSetting(L"EnableThriftSessionTag", in_settings,
                                              s.m_httpSettings.m_enableSessionTag, false, log, in_properties);
    }
}

void FenroConnection::ReadDfiSettings(const DSSettingsMap& in_settings,
                                      const DSConnectionSettingProperties& in_properties)
{
    ILogger& log = *GetLog();
    FenroSettings& s = m_settings;
    s.m_port = 443;
    DSConnectionUtils::ReadPort(in_settings, s.m_port, false, log, in_properties, talvo_wstring(L"Port"));
    s.m_transportPort = s.m_port;
    s.m_transportMode = ThriftExtension::TE_TRANSPORT_HTTP;
    s.m_httpAuthType = ThriftExtension::TE_HTTP_OCI_SIGNATURE;
    ThriftExtension::TEConnectionUtils::ReadOCISettings(s.m_host, in_settings, s, in_properties,
                                                        FenroUtils::GetEncryptionProps(), log);
    bool isSslEnabled = true;
    DSConnectionUtils::ReadBooleanSetting(L"SSL", in_settings, isSslEnabled, false, log, in_properties);
    s.m_sslSettings.m_isSslEnabled = isSslEnabled;
    if (isSslEnabled)
    {
        ReadSslKeys(in_settings, in_properties, log, s);
    }
    std::string prefix;
    const bool hasPathPrefix =
        DSConnectionUtils::ReadUTF8StringSetting(L"HttpPathPrefix", in_settings, prefix, false, log, in_properties);
    if (hasPathPrefix)
    {
        s.m_httpPath = prefix;
    }
    if (s.m_httpPath.empty())
    {
        s.m_httpPath = "/";
    }
    ReadHTTPPath(in_settings, s, !hasPathPrefix, in_properties, log);
    if (!hasPathPrefix && (in_settings.end() == in_settings.find(talvo_wstring(L"HTTPPath"))))
    {
        s.m_httpPath += "cliservice";
    }
    ThriftExtension::TEConnectionUtils::ExtractCustHTTPHeaders(in_settings, s,
                                                               in_properties.m_driverConfigTakesPrecedence);
    s.m_httpAuthCookies = DEFAULT_HTTP_AUTH_COOKIES;
    DSConnectionUtils::ReadUTF8StringSetting(L"HTTPAuthCookies", in_settings, s.m_httpAuthCookies, false, log,
                                             in_properties);
    DSConnectionUtils::ReadBooleanSetting(L"RemoveAuthHeader", in_settings, s.m_removeAuthHeader, false, log,
                                          in_properties);
    s.m_ksdmAuthMech = 0;
}

void FenroConnection::ReadProxySettings(const DSSettingsMap& in_settings,
                                        const DSConnectionSettingProperties& in_properties)
{
    ILogger& log = *GetLog();
    FenroSettings& s = m_settings;
    s.m_proxy = DSConnectionUtils::ReadHttpProxySettings(in_settings, log, FenroUtils::GetHttpProxyProps(),
                                                         in_properties);
    s.m_isHostInProxyIgnoreList = false;
    if (s.m_proxy)
    {
        // Host names are case-insensitive: "HOST.example" must not go through the proxy when
        // "host.example" is on the list.
        std::vector<std::string> entries;
        ThriftExtension::TEUtils::Split(s.m_proxy->GetIgnoreList().c_str(), ',', entries, false);
        for (std::string& entry : entries)
        {
            if (0 == strcasecmp(LTrim(RTrim(entry)).c_str(), s.m_host.c_str()))
            {
                s.m_isHostInProxyIgnoreList = true;
                break;
            }
        }
    }
    if (s.m_isHDInsight)
    {
        s.m_httpSettings.m_enableHttpConnectionResetWithHttpReqCount = true;
        s.m_httpSettings.m_numHttpReqsToTriggerHttpCxnReset = 445;
    }
}
}
}
