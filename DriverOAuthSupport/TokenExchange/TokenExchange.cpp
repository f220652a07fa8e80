/*
 * Keeps a token that the application supplies through SetAccessToken and renews it in DoAuth.
 * DoAuth picks one of two request bodies, posts it to the token endpoint and replaces
 * m_accessToken and the expiry time from the reply. A refresh token in the reply also replaces the
 * stored one, so the next renewal starts from it. Both SetAccessToken and a successful DoAuth end
 * with ExchangeTokenIfNeeded, so a renewed token is treated like one newly handed in.
 */
#include "DriverOAuthSupport/TokenExchange/TokenExchange.h"

#include "DriverOAuthSupport/Core/OAuthForm.h"
#include "DriverOAuthSupport/Core/OAuthSettings.h"
#include "Support/Logging/LogHelpers.h"

namespace Talvo
{
namespace DriverOAuthSupport
{
namespace
{
    const char* const TOKEN_EXCHANGE_LOG_NAMESPACE = "Talvo::DriverOAuthSupport";
    const char* const TOKEN_EXCHANGE_LOG_CLASS = "TokenExchange";
}

TokenExchange::TokenExchange(OAuthSettings& in_settings, Support::ILogger* in_log) :
    OAuthProvider(in_settings, NO_REFRESH, in_log)
{
    TALVO_LOG_FUNCTION_ENTRANCE(m_log, TOKEN_EXCHANGE_LOG_NAMESPACE, TOKEN_EXCHANGE_LOG_CLASS, "TokenExchange");
    m_oauthType = OAUTH_TOKEN_EXCHANGE;
    m_tokenEndpoint = GetLoadedValue(L"AuthorizationUrl");
    m_clientId = m_settings.m_clientCredentials.m_uid;
    m_clientSecret = m_settings.m_clientCredentials.m_pwd;
    m_refreshToken = GetLoadedValue(L"Auth_RefreshToken");
}

TokenExchange::~TokenExchange()
{
    TALVO_LOG_FUNCTION_ENTRANCE(m_log, TOKEN_EXCHANGE_LOG_NAMESPACE, TOKEN_EXCHANGE_LOG_CLASS, "~TokenExchange");
}

void TokenExchange::SetAccessToken(std::string in_token)
{
    TALVO_LOG_FUNCTION_ENTRANCE(m_log, TOKEN_EXCHANGE_LOG_NAMESPACE, TOKEN_EXCHANGE_LOG_CLASS, "SetAccessToken");
    m_accessToken = std::move(in_token);
    ExchangeTokenIfNeeded(GetLoadedValue(L"Host"));
}

// Returns a reference to the member, so a later SetAccessToken or DoAuth changes what the holder
// sees; copy it to keep the old value.
const std::string& TokenExchange::GetAccessToken()
{
    TALVO_LOG_FUNCTION_ENTRANCE(m_log, TOKEN_EXCHANGE_LOG_NAMESPACE, TOKEN_EXCHANGE_LOG_CLASS, "GetAccessToken");
    return m_accessToken;
}

std::string TokenExchange::GetRefreshTokenData()
{
    TALVO_LOG_FUNCTION_ENTRANCE(m_log, TOKEN_EXCHANGE_LOG_NAMESPACE, TOKEN_EXCHANGE_LOG_CLASS, "GetRefreshTokenData");
    return BuildRefreshTokenBody(true, REFRESH_SECRET_WHEN_SET);
}

std::string TokenExchange::GetExchangeTokenData()
{
    TALVO_LOG_FUNCTION_ENTRANCE(m_log, TOKEN_EXCHANGE_LOG_NAMESPACE, TOKEN_EXCHANGE_LOG_CLASS, "GetExchangeTokenData");
    OAuthFormBody body;
    body.AddConstant(GRANT_TYPE, JW_BEARERL_GRANT_TYPE).Add(ASSERTION, m_accessToken);
    return body.GetText();
}

void TokenExchange::DoAuth(std::map<talvo_uint16, std::string>&)
{
    TALVO_LOG_FUNCTION_ENTRANCE(m_log, TOKEN_EXCHANGE_LOG_NAMESPACE, TOKEN_EXCHANGE_LOG_CLASS, "DoAuth");
    // A missing endpoint is not an error: the current token stays in use, and only the warning
    // tells that it will run out.
    if (m_tokenEndpoint.empty())
    {
        TALVO_LOG_WARNING(m_log, TOKEN_EXCHANGE_LOG_NAMESPACE, TOKEN_EXCHANGE_LOG_CLASS, "DoAuth",
                          "The OIDC endpoint is not set, the token won't be renewed");
        return;
    }
    std::string body;
    // The refresh token takes precedence and is used even when m_expireBuffer is 0; that limit
    // only decides whether the token itself may be presented.
    if (!m_refreshToken.empty())
    {
        TALVO_LOG_DEBUG(m_log, TOKEN_EXCHANGE_LOG_NAMESPACE, TOKEN_EXCHANGE_LOG_CLASS, "DoAuth", "Refreshing the token.");
        body = GetRefreshTokenData();
    }
    else if (0 == m_expireBuffer)
    {
        return;
    }
    else
    {
        TALVO_LOG_DEBUG(m_log, TOKEN_EXCHANGE_LOG_NAMESPACE, TOKEN_EXCHANGE_LOG_CLASS, "DoAuth", "Exchanging the token.");
        body = GetExchangeTokenData();
    }
    const std::string response = SendTokenRequest(OAUTH_POST, m_tokenEndpoint, body);
    // The status is checked before anything is parsed, so an error reply does not reach the stored
    // token, refresh token or expiry time.
    if (200 != m_restAction.m_responseCode)
    {
        ThrowAuthFail("response code: " + std::to_string(m_restAction.m_responseCode) +
                      ". The server response is:" + MaskedPeerText(response));
    }
    rapidjson::Document document;
    ParseTokenResponse(response, m_restAction.m_responseCode, document);
    TakeTokenAndType(document);
    SetExpireTime(ExtractRefreshInterval(document));
    const std::string refreshToken = ExtractRefreshToken(document);
    // A server may leave the refresh token out of its reply; the one already held then stays valid
    // for the next round and must not be overwritten with an empty string.
    if (!refreshToken.empty())
    {
        m_refreshToken = refreshToken;
    }
    ExchangeTokenIfNeeded(GetLoadedValue(L"Host"));
}
}
}
