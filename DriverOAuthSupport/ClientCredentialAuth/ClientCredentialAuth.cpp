/*
 * Signs in with client credentials: the constructor copies endpoint, scope, id and secret out of
 * the loaded settings, and DoAuth turns them into one token request. DoAuth builds the form body,
 * sends it, parses the reply, and stores token, type and expiry in the members inherited from
 * OAuthProvider. It copies those members to the result map as its last step, so a failed request
 * or exchange leaves the map untouched. GetAccessToken returns what the last DoAuth stored.
 */
#include "DriverOAuthSupport/ClientCredentialAuth/ClientCredentialAuth.h"

#include "DriverOAuthSupport/Core/OAuthForm.h"
#include "DriverOAuthSupport/Core/OAuthSettings.h"
#include "DriverSupport/GeneralUtils/DSEncryptionUtils.h"
#include "Support/Logging/LogHelpers.h"

namespace Talvo
{
namespace DriverOAuthSupport
{
namespace
{
    const char* const CLIENT_CREDENTIAL_LOG_NAMESPACE = "Talvo::DriverOAuthSupport";
    const char* const CLIENT_CREDENTIAL_LOG_CLASS = "ClientCredentialAuth";
}

ClientCredentialAuth::ClientCredentialAuth(OAuthSettings& in_settings, Support::ILogger* in_log) :
    OAuthProvider(in_settings, NO_REFRESH, in_log)
{
    TALVO_LOG_FUNCTION_ENTRANCE(m_log, CLIENT_CREDENTIAL_LOG_NAMESPACE, CLIENT_CREDENTIAL_LOG_CLASS,
                                "ClientCredentialAuth");
    m_oauthType = OAUTH_CLIENT_CREDENTIALS;
    // The token request goes to the address in the "AuthorizationUrl" setting; there is no
    // separate setting for the token endpoint here.
    m_tokenEndpoint = GetLoadedValue(L"AuthorizationUrl");
    m_scope = GetLoadedValue(L"Auth_Scope");
    m_clientId = m_settings.m_clientCredentials.m_uid;
    m_clientSecret = m_settings.m_clientCredentials.m_pwd;
    m_useBasicClientAuth = m_settings.m_useBasicClientAuth;
}

ClientCredentialAuth::~ClientCredentialAuth()
{
    TALVO_LOG_FUNCTION_ENTRANCE(m_log, CLIENT_CREDENTIAL_LOG_NAMESPACE, CLIENT_CREDENTIAL_LOG_CLASS,
                                "~ClientCredentialAuth");
}

void ClientCredentialAuth::DoAuth(std::map<talvo_uint16, std::string>& out_results)
{
    TALVO_LOG_FUNCTION_ENTRANCE(m_log, CLIENT_CREDENTIAL_LOG_NAMESPACE, CLIENT_CREDENTIAL_LOG_CLASS, "DoAuth");
    OAuthFormBody body;
    body.AddConstant(GRANT_TYPE, CLIENT_CREDENTIAL_GRANT_TYPE);
    if (!m_scope.empty())
    {
        body.Add(SCOPE, m_scope);
    }
    // Id and secret are sent in one place only: as body fields here or, with Basic client
    // authentication, in the header set below.
    if (!m_useBasicClientAuth)
    {
        body.Add(CLIENT_ID, m_clientId).Add(CLIENT_SECRET, m_clientSecret);
    }
    if (m_useBasicClientAuth)
    {
        // The id and secret are form-encoded before Base64, so a ":" in the id cannot split them.
        const std::string credentials = OAuthFormEncode(m_clientId) + ":" + OAuthFormEncode(m_clientSecret);
        std::string encoded;
        DriverSupport::DSEncryptionUtils::Base64Encode(reinterpret_cast<const unsigned char*>(credentials.data()),
                                                       static_cast<talvo_uint32>(credentials.size()), encoded);
        m_restAction.SetAuthorizationHeader("Basic " + encoded);
    }
    const std::string response = SendTokenRequest(OAUTH_POST, m_tokenEndpoint, body.GetText());
    rapidjson::Document document;
    // Parsed before the status is checked, because a rejected request also carries its error text
    // in the body.
    ParseTokenResponse(response, m_restAction.m_responseCode, document);
    const long status = m_restAction.m_responseCode;
    if (200 != status)
    {
        std::string error = ExtractError(document);
        // A 400 without error text passes an empty error on; another status, such as 503, becomes
        // "response code: 503".
        if (error.empty() && (400 != status))
        {
            error = "response code: " + std::to_string(status);
        }
        ThrowAuthFail(error);
    }
    TakeTokenAndType(document);
    std::string scope = ExtractScope(document);
    // A reply may omit the scope when it equals the requested one, so the configured scope stands
    // in.
    if (scope.empty())
    {
        scope = m_scope;
    }
    SetExpireTime(ExtractRefreshInterval(document));
    // Runs before the results are copied, so the map gets the token and type as the exchange
    // leaves them.
    ExchangeTokenIfNeeded(GetLoadedValue(L"Host"));

    out_results[CLIENT_CREDENTIAL_RESULT_ACCESS_TOKEN] = m_accessToken;
    out_results[CLIENT_CREDENTIAL_RESULT_TOKEN_TYPE] = m_tokenType;
    out_results[CLIENT_CREDENTIAL_RESULT_EXPIRES_IN] = std::to_string(GetExpireTime());
    if (!scope.empty())
    {
        out_results[CLIENT_CREDENTIAL_RESULT_SCOPE] = scope;
    }
}

const std::string& ClientCredentialAuth::GetAccessToken()
{
    TALVO_LOG_FUNCTION_ENTRANCE(m_log, CLIENT_CREDENTIAL_LOG_NAMESPACE, CLIENT_CREDENTIAL_LOG_CLASS, "GetAccessToken");
    return m_accessToken;
}
}
}
