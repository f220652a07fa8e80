#include "DriverOAuthSupport/PkceAuth/PkceAuth.h"

#include "DriverOAuthSupport/Core/OAuthForm.h"
#include "DriverOAuthSupport/Core/OAuthSettings.h"
#include "DriverSupport/Core/DSDriverSupportError.h"
#include "Support/Exceptions/AssertHelpers.h"
#include "Support/Exceptions/ErrorComponents.h"
#include "Support/Exceptions/ErrorException.h"
#include "Support/Logging/LogHelpers.h"
#include "Support/PlatformAbstraction/NumberConverter.h"

namespace Talvo
{
namespace DriverOAuthSupport
{
using Support::talvo_wstring;

namespace
{
    const char* const PKCE_LOG_NAMESPACE = "Talvo::DriverOAuthSupport";
    const char* const PKCE_LOG_CLASS = "PkceAuth";

    const std::string PKCE_GRANT_TYPE = "authorization_code";
}

PkceAuth::PkceAuth(OAuthSettings& in_settings, Support::ILogger* in_log) :
    OAuthProvider(in_settings, TO_REFRESH, in_log)
{
    TALVO_LOG_FUNCTION_ENTRANCE(m_log, PKCE_LOG_NAMESPACE, PKCE_LOG_CLASS, "PkceAuth");
    m_oauthType = OAUTH_BROWSER_PKCE;
    m_tokenEndpoint = GetLoadedValue(L"AuthorizationUrl");
    m_clientId = m_settings.m_browserClientId;
    m_accessToken = GetLoadedValue(L"Auth_AccessToken");
    m_refreshToken = GetLoadedValue(L"Auth_RefreshToken");
    const std::string expires = GetLoadedValue(L"Auth_Expires");
    if (!expires.empty())
    {
        const talvo_int64 seconds = Support::NumberConverter::ConvertStringToInt64(expires, true);
        // A time before 1970 is long past: as expired as an unknown expiry, never a far future.
        m_expireTime = (seconds > 0) ? static_cast<talvo_uint64>(seconds) : 0;
    }
}

PkceAuth::~PkceAuth()
{
    TALVO_LOG_FUNCTION_ENTRANCE(m_log, PKCE_LOG_NAMESPACE, PKCE_LOG_CLASS, "~PkceAuth");
}

void PkceAuth::DoAuth(std::map<talvo_uint16, std::string>& io_results)
{
    TALVO_LOG_FUNCTION_ENTRANCE(m_log, PKCE_LOG_NAMESPACE, PKCE_LOG_CLASS, "DoAuth");
    if (IsExpired())
    {
        bool isRefreshed = false;
        if (!m_refreshToken.empty())
        {
            try
            {
                ObtainAccessTokenFromRefreshToken();
                isRefreshed = true;
            }
            catch (...)
            {
                // A refresh token the endpoint no longer takes: the code signs in instead.
            }
        }
        if (!isRefreshed && !GetTokensFromAuthCode(m_settings.m_authorizationCode))
        {
            ThrowAuthError(L"OAuthCodetoTokenFailure", std::string());
        }
    }
    ExchangeTokenIfNeeded(GetLoadedValue(L"Host"));
    io_results[PKCE_RESULT_REFRESH_TOKEN] = m_refreshToken;
    io_results[PKCE_RESULT_ACCESS_TOKEN] = m_accessToken;
    io_results[PKCE_RESULT_EXPIRES_AT] = std::to_string(m_expireTime);
}

bool PkceAuth::GetTokensFromAuthCode(const std::string& in_code)
{
    const char* const function = "GetTokensFromAuthCode";
    TALVO_LOG_FUNCTION_ENTRANCE(m_log, PKCE_LOG_NAMESPACE, PKCE_LOG_CLASS, function);
    OAuthFormBody body;
    body.AddConstant(GRANT_TYPE, PKCE_GRANT_TYPE)
        .Add(CODE, in_code)
        .Add(CLIENT_ID, m_clientId)
        .Add(REDIRECT_URI, GetLoadedValue(L"Auth_CompletedRedirectUri"))
        .Add(CODE_VERIFIER, GetLoadedValue(L"Auth_Token_Secret"));
    const std::string response = SendTokenRequest(OAUTH_POST, m_tokenEndpoint, body.GetText());
    if (200 != m_restAction.m_responseCode)
    {
        const std::string masked = MaskedPeerText(response);
        TALVO_LOG_INFO(m_log, PKCE_LOG_NAMESPACE, PKCE_LOG_CLASS, function, "Server Response: %s", masked.c_str());
        ThrowAuthError(L"OAuthCodetoTokenFailure", masked);
    }
    rapidjson::Document document;
    ParseTokenResponse(response, m_restAction.m_responseCode, document);
    m_refreshToken = ExtractRefreshToken(document);
    if ("1" == GetLoadedValue(CONN_AUTH_ENABLE_EMPTY_REFRESH_TOKEN_TEST_KEY))
    {
        TALVO_LOG_DEBUG(m_log, PKCE_LOG_NAMESPACE, PKCE_LOG_CLASS, function,
                        "The %s key is setting to 1, the driver will simulate an empty refresh token. This is only "
                        "for testing purpose",
                        DriverSupport::DSToUTF8(talvo_wstring(CONN_AUTH_ENABLE_EMPTY_REFRESH_TOKEN_TEST_KEY)).c_str());
        m_refreshToken.clear();
    }
    m_accessToken = ExtractAccessToken(document);
    if (m_accessToken.empty())
    {
        // No token, no expiry: the next sign-in must not take the empty token for a valid one.
        return false;
    }
    SetExpireTime(ExtractRefreshInterval(document));
    return true;
}

void PkceAuth::ObtainAccessTokenFromRefreshToken()
{
    const char* const function = "ObtainAccessTokenFromRefreshToken";
    TALVO_LOG_FUNCTION_ENTRANCE(m_log, PKCE_LOG_NAMESPACE, PKCE_LOG_CLASS, function);
    if (m_refreshToken.empty())
    {
        TALVO_THROW(Support::ErrorException(Support::DIAG_INVALID_AUTH_SPEC, Support::OAUTH_ERROR,
                                            talvo_wstring(L"OAuthEmptyTokenError")));
    }
    const std::string response =
        SendTokenRequest(OAUTH_POST, m_tokenEndpoint, BuildRefreshTokenBody(false, REFRESH_SECRET_NEVER));
    TALVO_LOG_INFO(m_log, PKCE_LOG_NAMESPACE, PKCE_LOG_CLASS, function,
                   "ObtainAccessTokenFromRefreshToken Server response code: %ld", m_restAction.m_responseCode);

    rapidjson::Document document;
    ParseTokenResponse(response, m_restAction.m_responseCode, document);
    m_accessToken = ExtractAccessToken(document);
    if (m_accessToken.empty() || (200 != m_restAction.m_responseCode))
    {
        // A token in a reply that is not 200 is no token.
        m_accessToken.clear();
        ThrowAuthFail(ExtractError(document) + ". Server response code: " +
                      std::to_string(m_restAction.m_responseCode));
    }
    SetExpireTime(ExtractRefreshInterval(document));
    m_refreshToken = ExtractRefreshToken(document);
}
}
}
