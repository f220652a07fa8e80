/*
 * Signs in with the client-credentials grant, proving the client's identity with a signed JWT. The
 * constructor collects the endpoint, key file, scope and claims from the settings, and DoAuth does
 * the work: it checks the key file's extension, signs the JWT into m_jwt, sends it through
 * DoPrivateKeyServiceAuth and lets ExchangeTokenIfNeeded act on the token. The steps share state
 * through members: the request body is built from m_jwt, and the reply ends up in m_accessToken
 * and the expiry time, from which DoAuth fills the result map.
 */
#include "DriverOAuthSupport/ServiceAuthJWT/StandardizedServiceAuthJWT.h"

#include "DriverOAuthSupport/ClientCredentialAuth/ClientCredentialAuth.h"
#include "DriverOAuthSupport/Core/OAuthForm.h"
#include "DriverOAuthSupport/Core/OAuthJson.h"
#include "DriverOAuthSupport/Core/OAuthSettings.h"
#include "DriverOAuthSupport/ServiceAuthJWT/JWTBuilderFromPem.h"
#include "DriverSupport/Core/DSDriverSupportError.h"
#include "Support/Exceptions/AssertHelpers.h"
#include "Support/Exceptions/ErrorComponents.h"
#include "Support/Exceptions/ErrorException.h"
#include "Support/Logging/LogHelpers.h"

#include <strings.h>

namespace Talvo
{
namespace DriverOAuthSupport
{
using Support::talvo_wstring;

namespace
{
    const char* const SERVICE_JWT_LOG_NAMESPACE = "Talvo::DriverOAuthSupport";
    const char* const SERVICE_JWT_LOG_CLASS = "StandardizedServiceAuthJWT";

    const std::string JWT_CLIENT_ASSERTION_TYPE_NAME = "client_assertion_type";
    const std::string JWT_CLIENT_ASSERTION_TYPE = "urn:ietf:params:oauth:client-assertion-type:jwt-bearer";
    const char* const FILE_EXT_PEM = "pem";
    const std::string JWT_CLIENT_ASSERTION = "client_assertion";
    const char* const JWT_DEFAULT_SCOPE = "sql";
}

StandardizedServiceAuthJWT::StandardizedServiceAuthJWT(OAuthSettings& in_settings, Support::ILogger* in_log) :
    OAuthProvider(in_settings, NO_REFRESH, in_log)
{
    const char* const function = "StandardizedServiceAuthJWT";
    TALVO_LOG_FUNCTION_ENTRANCE(m_log, SERVICE_JWT_LOG_NAMESPACE, SERVICE_JWT_LOG_CLASS, function);
    m_oauthType = OAUTH_SERVICE_JWT;
    m_clientId = m_settings.m_clientCredentials.m_uid;
    m_jwtAlgorithm = GetLoadedValue(CONN_AUTH_JWT_ALG_KEY);
    // Set as the base URL before every token request: an exchange points the action elsewhere.
    m_tokenEndpoint = GetLoadedValue(CONN_AUTH_TOKEN_ENDPOINT_KEY);
    m_keyFilePath = GetLoadedValue(CONN_AUTH_JWT_KEY_FILE_PATH_KEY);
    // Loading the settings decrypts an encrypted pass phrase into this key with the driver's
    // encryption properties.
    m_keyPassPhrase = GetLoadedValue(CONN_AUTH_JWT_KEY_FILE_PASSPHRASE_KEY);
    m_scope = GetLoadedValue(L"Auth_Scope");
    // An Auth_Scope that is present but empty counts as not given.
    if (m_scope.empty())
    {
        TALVO_LOG_WARNING(m_log, SERVICE_JWT_LOG_NAMESPACE, SERVICE_JWT_LOG_CLASS, function,
                          "No Auth_Scope provided, using default value \"%s\"", JWT_DEFAULT_SCOPE);
        m_scope = JWT_DEFAULT_SCOPE;
    }
    m_jwtClaims = m_settings.m_jwtClaims;
    m_jwtHeader = m_settings.m_jwtHeader;
}

StandardizedServiceAuthJWT::~StandardizedServiceAuthJWT()
{
    TALVO_LOG_FUNCTION_ENTRANCE(m_log, SERVICE_JWT_LOG_NAMESPACE, SERVICE_JWT_LOG_CLASS,
                                "~StandardizedServiceAuthJWT");
}

void StandardizedServiceAuthJWT::DoAuth(std::map<talvo_uint16, std::string>& io_results)
{
    const char* const function = "DoAuth";
    TALVO_LOG_FUNCTION_ENTRANCE(m_log, SERVICE_JWT_LOG_NAMESPACE, SERVICE_JWT_LOG_CLASS, function);
    // The extension is whatever follows the last dot of the whole path, directories included:
    // "/a.b/key" yields "b/key" and fails the next check. A path without a dot, or with its last
    // dot at index 0 or 1, is refused here; in "ab.pem" the dot is at 2 and the path goes on.
    const size_t dot = m_keyFilePath.rfind('.');
    if ((std::string::npos == dot) || (dot < 2))
    {
        TALVO_LOG_ERROR(m_log, SERVICE_JWT_LOG_NAMESPACE, SERVICE_JWT_LOG_CLASS, function,
                        "Wrong file format, the driver only supports pem file");
        ThrowAuthError(L"OAuthKeyOpenFail", m_keyFilePath);
    }
    // Case is ignored, so "key.PEM" is accepted, while "key." has an empty extension and is
    // refused. Only the name is tested here; the content is first looked at when the builder reads
    // the key.
    if (0 != ::strcasecmp(m_keyFilePath.c_str() + dot + 1, FILE_EXT_PEM))
    {
        TALVO_LOG_ERROR(m_log, SERVICE_JWT_LOG_NAMESPACE, SERVICE_JWT_LOG_CLASS, function,
                        "Wrong file format, the driver only supports pem file");
        ThrowAuthError(L"OAuthUnsupportKeyFileFormat", m_keyFilePath);
    }
    {
        // The builder lives for one signature only; the JWT outlives it in m_jwt, where
        // GetHttpRequestParameters picks it up.
        JWTBuilderFromPem builder(m_keyFilePath, m_keyPassPhrase, m_jwtAlgorithm, m_log);
        m_jwt = builder.BuildJWT(m_jwtClaims, m_jwtHeader);
    }
    DoPrivateKeyServiceAuth();
    // Runs after the sign-in has set m_accessToken and before the results are filled, so the map
    // gets the token and expiry as they stand after any exchange. If an earlier step throws,
    // io_results is left unchanged.
    ExchangeTokenIfNeeded(GetLoadedValue(L"Host"));
    io_results[SERVICE_JWT_RESULT_EMPTY] = std::string();
    io_results[SERVICE_JWT_RESULT_ACCESS_TOKEN] = m_accessToken;
    io_results[SERVICE_JWT_RESULT_EXPIRES_IN] = std::to_string(GetExpireTime());
}

void StandardizedServiceAuthJWT::RefreshAccessToken(bool in_force)
{
    TALVO_LOG_FUNCTION_ENTRANCE(m_log, SERVICE_JWT_LOG_NAMESPACE, SERVICE_JWT_LOG_CLASS, "RefreshAccessToken");
    // Only the presence of a token is tested, not its expiry time.
    if (!m_accessToken.empty() && !in_force)
    {
        return;
    }
    // A new token needs a new assertion, which only DoAuth signs.
    TALVO_THROW(Support::ErrorException(Support::DIAG_INVALID_AUTH_SPEC, Support::OAUTH_ERROR,
                                        talvo_wstring(L"OAuthNoRefreshToken")));
}

std::string StandardizedServiceAuthJWT::GetHttpRequestParameters()
{
    TALVO_LOG_FUNCTION_ENTRANCE(m_log, SERVICE_JWT_LOG_NAMESPACE, SERVICE_JWT_LOG_CLASS, "GetHttpRequestParameters");
    OAuthFormBody body;
    // Without a signed JWT the assertion is passed as an empty string instead of dereferencing a
    // null m_jwt; the order of calls in DoAuth makes sure there is one.
    body.AddConstant(JWT_CLIENT_ASSERTION_TYPE_NAME, JWT_CLIENT_ASSERTION_TYPE)
        .AddConstant(GRANT_TYPE, CLIENT_CREDENTIAL_GRANT_TYPE)
        .Add(CLIENT_ID, m_clientId)
        .Add(SCOPE, m_scope)
        .Add(JWT_CLIENT_ASSERTION, m_jwt.IsNull() ? std::string() : m_jwt->m_token);
    // Only a masked copy goes to the log; the caller gets the full body.
    TALVO_LOG_DEBUG(m_log, SERVICE_JWT_LOG_NAMESPACE, SERVICE_JWT_LOG_CLASS, "GetHttpRequestParameters",
                    "Token request: %s", OAuthJson::MaskForm(body.GetText(), "***").c_str());
    return body.GetText();
}

void StandardizedServiceAuthJWT::DoPrivateKeyServiceAuth()
{
    const char* const function = "DoPrivateKeyServiceAuth";
    TALVO_LOG_FUNCTION_ENTRANCE(m_log, SERVICE_JWT_LOG_NAMESPACE, SERVICE_JWT_LOG_CLASS, function);
    // The signature is replaced by "***", so the logged text shows header and claims but cannot be
    // presented as an assertion.
    if (!m_jwt.IsNull())
    {
        TALVO_LOG_TRACE(m_log, SERVICE_JWT_LOG_NAMESPACE, SERVICE_JWT_LOG_CLASS, function, "Complete JWT: %s",
                        (m_jwt->m_header + "." + m_jwt->m_claimset + ".***").c_str());
    }
    const std::string response = SendTokenRequest(OAUTH_POST, m_tokenEndpoint, GetHttpRequestParameters());
    rapidjson::Document document;
    ParseTokenResponse(response, m_restAction.m_responseCode, document);
    m_accessToken = ExtractAccessToken(document);
    // Both conditions are needed: a 200 reply without a token is as much a failure as an error
    // status.
    if (m_accessToken.empty() || (200 != m_restAction.m_responseCode))
    {
        // A token in a reply that is not 200 is no token.
        m_accessToken.clear();
        const std::string masked = MaskedPeerText(response);
        TALVO_LOG_ERROR(m_log, SERVICE_JWT_LOG_NAMESPACE, SERVICE_JWT_LOG_CLASS, function, "%s", masked.c_str());
        // The peer's own error field makes the shorter message; when it is absent or empty the
        // whole masked reply is used instead.
        const std::string text = ExtractTokenString(document, RESPONSE_ERROR);
        ThrowAuthFail(text.empty() ? masked : MaskedPeerText(text));
    }
    // Reached only with a usable token, so a failed request does not change the expiry time here.
    SetExpireTime(ExtractRefreshInterval(document));
}
}
}
