// OAuth 2.0 endpoints for a connect: derived from the host, discovered through OpenID Connect,
// or given by keys, then checked.

#include "Fenro/Core/FenroConnection.h"
#include "Fenro/Core/FenroOIDCDiscoveryDocument.h"

#include "DriverOAuthSupport/Core/OAuthJson.h"
#include "DriverOAuthSupport/Core/OAuthRESTAction.h"
#include "DriverOAuthSupport/Core/OAuthSettings.h"
#include "DriverSupport/Core/DSConnectionUtils.h"
#include "DriverSupport/Core/DSDriverSupportError.h"
#include "DriverSupport/GeneralUtils/DSStringUtils.h"
#include "DriverSupport/Network/DSCURLUtils.h"
#include "DriverSupport/Network/Uri.h"
#include "Fenro/Utils/FenroKeys.h"
#include "Fenro/Utils/FenroProductSettings.h"
#include "Fenro/Utils/FenroUtils.h"
#include "Support/Exceptions/ErrorException.h"
#include "Support/Exceptions/LocalizableString.h"
#include "Support/Logging/LogHelpers.h"
#include "Support/PlatformAbstraction/StringUtilities.h"


using namespace Talvo::Support;
using Talvo::DriverSupport::DSConnectionSettingProperties;
using Talvo::DriverSupport::DSConnectionUtils;
using Talvo::DriverSupport::DSCURLInfoHelper;
using Talvo::DriverSupport::DSSettingsMap;

namespace Talvo
{
namespace Fenro
{
namespace
{
    const char* const LOG_NAMESPACE = "Talvo::Gravlin";
    const char* const LOG_CLASS = "GVConnection";

    const char* const AUTHORIZE_PATH = "/oidc/oauth2/v2.0/authorize";
    const char* const TOKEN_PATH = "/oidc/oauth2/v2.0/token";
    // OpenID Connect's own discovery location: without it every OAuth connect would fetch the
    // host's root page and find no endpoints there.
    const char* const DISCOVERY_PATH = "/.well-known/openid-configuration";
    const char* const DEFAULT_CLIENT_ID = "velmora-sql-odbc";
    const char* const CLIENT_CREDENTIALS_SCOPE = "sql";
    const char* const BROWSER_SCOPE = "sql offline_access";
    const char* const CODE_CHALLENGE_METHOD = "S256";
    const talvo_uint16 DEFAULT_REDIRECT_PORT = 8020;

    const char* const AUTHORIZE_KEY = "OAuth2AuthorizationEndPoint";
    const char* const TOKEN_KEY = "OAuth2TokenEndPoint";
    const char* const SCOPE_KEY = "Auth_Scope";
    const char* const CHALLENGE_KEY = "OAuth2CodeChallengeMethod";
    const char* const EMPTY_REFRESH_TOKEN_TEST_KEY = "OAuth2EnableEmptyRefreshTokenTest";
    const char* const WORKSPACE_KEY = "azure_workspace_resource_id";
    const char* const MANAGEMENT_KEY = "OAuthAzureManagementEndpoint";
    const char* const AUTHORIZATION_URL_KEY = "AuthorizationUrl";

    /// One GET of in_url with the connection's TLS and proxy settings, bounded by in_timeoutMs;
    /// false on any failure, an answer other than 2xx or a body above the reply limit.
    bool Get(const std::string& in_url, const ThriftExtension::TESettings& in_settings, ILogger& in_log,
             long in_timeoutMs, std::string& out_body, std::string& out_error)
    {
        DriverOAuthSupport::oauth_rest_settings rest;
        rest.m_proxy = in_settings.m_proxy;
        rest.m_socketTimeout = 0;
        rest.m_transferTimeoutMs = in_timeoutMs;
        try
        {
            DriverOAuthSupport::OAuthRESTAction action(in_url, rest, in_settings.m_sslSettings, &in_log);
            action.SetSecrets(DriverOAuthSupport::OAuthUtils::GetSettingsSecrets(in_settings.m_oauthSettings));
            std::string body;
            action.Get(body);
            if ((action.m_responseCode < 200) || (299 < action.m_responseCode))
            {
                out_error = "HTTP status " + std::to_string(action.m_responseCode);
                return false;
            }
            out_body.swap(body);
            return true;
        }
        catch (const ErrorException& e)
        {
            out_error = DriverSupport::DSToUTF8(e.GetMessageKeyOrText());
            for (const LocalizableString& parameter : e.GetMessageParams())
            {
                out_error += ": " + DriverSupport::DSToUTF8(parameter.ToString());
            }
            return false;
        }
    }

    bool StartsWithHttps(const std::string& in_url)
    {
        const size_t start = in_url.find_first_not_of(" \t\n\v\f\r");
        return (std::string::npos != start) && (0 == in_url.compare(start, 8, HTTPS_PREFIX));
    }
}

bool FenroConnection::DiscoverOIDCParameters(const std::string& in_discoveryUrl, std::string& out_authorizationEndpoint,
                                             std::string& out_tokenEndpoint)
{
    return DiscoverOIDCParameters(in_discoveryUrl, m_settings, *GetLog(), out_authorizationEndpoint, out_tokenEndpoint,
                                  OIDC_DISCOVERY_TIMEOUT_MS);
}

bool FenroConnection::DiscoverOIDCParameters(const std::string& in_discoveryUrl,
                                             const ThriftExtension::TESettings& in_settings, ILogger& in_log,
                                             std::string& out_authorizationEndpoint, std::string& out_tokenEndpoint,
                                             long in_timeoutMs)
{
    const char* const function = "DiscoverOIDCParameters";
    ILogger* const log = &in_log;
    TALVO_LOG_DEBUG(log, LOG_NAMESPACE, LOG_CLASS, function, "Discoverying from the endpoint: %s",
                    DSCURLInfoHelper::ShownUrl(in_discoveryUrl).c_str());
    std::string body;
    std::string error;
    if (!Get(in_discoveryUrl, in_settings, in_log, in_timeoutMs, body, error))
    {
        TALVO_LOG_ERROR(log, LOG_NAMESPACE, LOG_CLASS, function, "Failed to get response from OIDC discovery endpoint: %s",
                        DSCURLInfoHelper::ShownUrl(in_discoveryUrl).c_str());
        TALVO_LOG_DEBUG(log, LOG_NAMESPACE, LOG_CLASS, function, "Discovery failure: %s", error.c_str());
        return false;
    }
    // The identity provider knows the client's secret and its tokens: its text is masked as a
    // token reply is.
    TALVO_LOG_DEBUG(log, LOG_NAMESPACE, LOG_CLASS, function, "OIDC discovery endpoint response: %s",
                    DriverOAuthSupport::OAuthJson::MaskBody(
                        body, DriverOAuthSupport::OAuthUtils::GetSettingsSecrets(in_settings.m_oauthSettings))
                        .c_str());
    return ParseOIDCDiscoveryDocument(body, in_log, out_authorizationEndpoint, out_tokenEndpoint);
}

void FenroConnection::ConfigureOAuthEndpoints(const DSSettingsMap& in_settings,
                                              const DSConnectionSettingProperties& in_properties)
{
    const char* const function = "HandleConnect";
    ILogger& log = *GetLog();
    FenroSettings& s = m_settings;
    DriverOAuthSupport::OAuthSettings& oauth = s.m_oauthSettings;
    std::map<std::string, std::string>& map = oauth.m_overrideMap;
    const talvo_int32 flow = s.m_oauthFlow;
    const auto readText = [&](const wchar_t* in_key, std::string& out_value) {
        return DSConnectionUtils::ReadUTF8StringSetting(in_key, in_settings, out_value, false, log, in_properties);
    };

    // 1. The product's own cloud.
    if (FenroUtils::IsVelmoraCloud(s.m_host))
    {
        map[AUTHORIZE_KEY] = HTTPS_PREFIX + s.m_host + AUTHORIZE_PATH;
        if (3 != flow)
        {
            map[TOKEN_KEY] = HTTPS_PREFIX + s.m_host + TOKEN_PATH;
            if (1 == flow)
            {
                map[SCOPE_KEY] = CLIENT_CREDENTIALS_SCOPE;
                oauth.m_useBasicClientAuth = false;
            }
            else if (2 == flow)
            {
                oauth.m_browserClientId = DEFAULT_CLIENT_ID;
                map[SCOPE_KEY] = BROWSER_SCOPE;
            }
            else if (0 == flow)
            {
                oauth.m_clientId = DEFAULT_CLIENT_ID;
            }
        }
    }

    // 2. The client id.
    std::string clientId;
    if (readText(L"Auth_Client_ID", clientId) && !clientId.empty())
    {
        ((2 == flow) ? oauth.m_browserClientId : oauth.m_clientId) = clientId;
    }

    // 3. Azure scopes.
    if (FenroUtils::IsAzureCloud(s.m_host))
    {
        const std::string application = FenroProductSettings::GetAzureApplicationId();
        if (1 == flow)
        {
            // Stored as it is meant; the flow encodes it into the form.
            map[SCOPE_KEY] = application + "/.default";
        }
        else if ((2 == flow) && (DEFAULT_CLIENT_ID != oauth.m_browserClientId))
        {
            map[SCOPE_KEY] = application + "/user_impersonation offline_access";
        }
    }

    // 4. Redirect ports of the browser sign-in.
    if (2 == flow)
    {
        s.m_oauth2RedirectUrlPort = DEFAULT_REDIRECT_PORT;
        std::string ports;
        if (readText(L"OAuth2RedirectUrlPort", ports))
        {
            const std::vector<std::string> entries = DriverSupport::DSStringUtils::SplitAndTrim(ports, ',', true);
            const auto convert = [](const std::string& in_entry, talvo_uint16& out_port) {
                if (in_entry.empty() || (5 < in_entry.size()) ||
                    (std::string::npos != in_entry.find_first_not_of("0123456789")))
                {
                    return false;
                }
                const unsigned long value = std::stoul(in_entry);
                out_port = static_cast<talvo_uint16>(value);
                return value <= 65535;
            };
            if (1 == entries.size())
            {
                talvo_uint16 port = 0;
                if (convert(entries[0], port))
                {
                    s.m_oauth2RedirectUrlPort = port;
                }
                else
                {
                    TALVO_LOG_WARNING(&log, LOG_NAMESPACE, LOG_CLASS, function,
                                      "%s is not a valid port, will use the default port %d", entries[0].c_str(),
                                      static_cast<int>(DEFAULT_REDIRECT_PORT));
                }
            }
            else
            {
                for (const std::string& entry : entries)
                {
                    talvo_uint16 port = 0;
                    if (convert(entry, port))
                    {
                        s.m_oauth2RedirectUrlPorts.push_back(port);
                    }
                    else
                    {
                        TALVO_LOG_WARNING(&log, LOG_NAMESPACE, LOG_CLASS, function,
                                          "%s is not a valid port, will ignore it.", entry.c_str());
                    }
                }
            }
        }
    }

    // 5. OpenID Connect discovery.
    bool isDiscoveryEnabled = true;
    DSConnectionUtils::ReadBooleanSetting(L"EnableOIDCDiscovery", in_settings, isDiscoveryEnabled, false, log,
                                          in_properties);
    if (isDiscoveryEnabled)
    {
        std::string url;
        if (!readText(L"OIDCDiscoveryEndpoint", url))
        {
            url = HTTPS_PREFIX + s.m_host + DISCOVERY_PATH;
        }
        std::string authorizationEndpoint;
        std::string tokenEndpoint;
        if (DiscoverOIDCParameters(url, authorizationEndpoint, tokenEndpoint))
        {
            map[AUTHORIZE_KEY] = authorizationEndpoint;
            map[TOKEN_KEY] = tokenEndpoint;
        }
    }

    // 6 and 7. Test switch, code challenge and the keys that override everything above.
    std::string text;
    if (2 == flow)
    {
        text = "0";
        readText(L"OAuth2EnableEmptyRefreshTokenTest", text);
        map[EMPTY_REFRESH_TOKEN_TEST_KEY] = text;
    }
    map[CHALLENGE_KEY] = CODE_CHALLENGE_METHOD;
    const std::pair<const wchar_t*, const char*> overrides[] = {
        { L"OAuth2CodeChallengeMethod", CHALLENGE_KEY },
        { L"OAuth2AuthorizationEndPoint", AUTHORIZE_KEY },
        { L"OAuth2TokenEndPoint", TOKEN_KEY },
    };
    for (const auto& key : overrides)
    {
        if (readText(key.first, text))
        {
            map[key.second] = text;
        }
    }

    // 8. The scope given as a key; blanks alone keep the derived one.
    if (readText(L"Auth_Scope", text))
    {
        LTrim(RTrim(text));
        if (!text.empty())
        {
            map[SCOPE_KEY] = text;
        }
    }

    // 9. Azure managed identity.
    if (3 == flow)
    {
        if (map[TOKEN_KEY].empty())
        {
            map[TOKEN_KEY] = FenroProductSettings::GetAzureTokenEndpoint();
        }
        map[SCOPE_KEY] = FenroProductSettings::GetAzureApplicationId();
        if (readText(L"azure_workspace_resource_id", text))
        {
            map[WORKSPACE_KEY] = text;
        }
        if (!map[WORKSPACE_KEY].empty())
        {
            map[MANAGEMENT_KEY] = FenroProductSettings::GetAzureManagementEndpoint();
        }
    }
    else
    {
        // 10. Endpoint checks; token passthrough may do without endpoints.
        const std::string& authorization = map[AUTHORIZE_KEY];
        if (!StartsWithHttps(authorization) && !((0 == flow) && authorization.empty()))
        {
            ThrowConnectError(L"FenroInvalidAuthorizationEndpoint", { DriverSupport::DSFromUTF8(DSCURLInfoHelper::ShownUrl(authorization)) });
        }
        const std::string& token = map[TOKEN_KEY];
        if (!StartsWithHttps(token) && !((0 == flow) && token.empty()))
        {
            ThrowConnectError(L"FenroInvalidTokenEndpoint", { DriverSupport::DSFromUTF8(DSCURLInfoHelper::ShownUrl(token)) });
        }
    }

    // 11.
    map[AUTHORIZATION_URL_KEY] = map[TOKEN_KEY];
    // The token providers read the loaded values: what was derived here joins them.
    for (const auto& entry : map)
    {
        oauth.m_settings[DriverSupport::DSFromUTF8(entry.first)] = DriverSupport::DSFromUTF8(entry.second);
    }

    // 12. A test switch that shows the configured values through the connect's error.
    bool isConfigValueTest = false;
    DSConnectionUtils::ReadBooleanSetting(L"EnableOAuthConfigValueTest", in_settings, isConfigValueTest, false, log,
                                          in_properties);
    if (isConfigValueTest)
    {
        std::vector<talvo_wstring> values = { DriverSupport::DSFromUTF8(map[AUTHORIZE_KEY]),
                                              DriverSupport::DSFromUTF8(map[TOKEN_KEY]),
                                              DriverSupport::DSFromUTF8(map[SCOPE_KEY]) };
        if (1 == flow)
        {
            values.push_back(DriverSupport::DSFromUTF8(oauth.m_clientId));
            values.push_back(talvo_wstring(L"*****"));
            ThrowConnectError(L"FenroOAuthConfigValueTestWithSecret", values);
        }
        values.push_back(DriverSupport::DSFromUTF8(oauth.m_browserClientId));
        ThrowConnectError(L"FenroOAuthConfigValueTest", values);
    }
}
}
}
