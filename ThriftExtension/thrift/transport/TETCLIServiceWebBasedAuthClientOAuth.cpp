// The OAuth 2.0 browser sign-in of TETCLIServiceWebBasedAuthClient: the token in the settings, the
// access-token cache, a refresh with the cached refresh token, and last the authorization-code
// flow with PKCE in the browser, whose code the loopback server receives.

#include "ThriftExtension/thrift/transport/TETCLIServiceWebBasedAuthClient.h"

#include "DriverSupport/GeneralUtils/DSSecretMask.h"
#include "Support/Exceptions/AssertHelpers.h"
#include "Support/Exceptions/DiagState.h"
#include "Support/Exceptions/ErrorComponents.h"
#include "Support/Exceptions/ErrorException.h"
#include "Support/Logging/LogHelpers.h"
#include "Support/PlatformAbstraction/NumberConverter.h"
#include "ThriftExtension/Utils/TEUtils.h"
#include "ThriftExtension/WebBasedAuth/WebBrowser.h"
#include "ThriftExtension/WebBasedAuth/WebServerOAuth2.h"
#include "ThriftExtension/thrift/TESettings.h"
#include "ThriftExtension/thrift/transport/TEOAuth2TokenCache.h"

#include <curl/curl.h>
#include <openssl/rand.h>
#include <openssl/sha.h>

#include <ctime>

using namespace Talvo::Support;

namespace Talvo
{
namespace ThriftExtension
{
namespace
{
    const char* const WBA_OAUTH_LOG_NAMESPACE = "Talvo::ThriftExtension";
    const char* const WBA_OAUTH_LOG_CLASS = "TETCLIServiceWebBasedAuthClient";

    const char* const HTTP_LOCALHOST_PREFIX = "http://localhost:";
    const char* const OAUTH2_CODE_RESPONSE_TYPE_STR = "response_type=code&";
    const char* const OAUTH2_CLIENTID_STR = "client_id";
    const char* const OAUTH2_CODE_CHALLENGE_STR = "code_challenge";
    const char* const OAUTH2_REDIRECTURL_STR = "redirect_uri";
    const char* const OAUTH2_SCOPE_STR = "scope";
    const char* const OAUTH2_CODE_CHALLENGE_METHOD_STR = "code_challenge_method";
    const char* const OAUTH2_STATE_STR = "state";

    /// Random bytes drawn per round of the verifier and the state.
    const int RANDOM_ROUND_BYTES = 200;
    const size_t MIN_VERIFIER_LENGTH = 50;

    /// The provider's result keys.
    const talvo_uint16 RESULT_REFRESH_TOKEN = 5;
    const talvo_uint16 RESULT_ACCESS_TOKEN = 6;
    const talvo_uint16 RESULT_EXPIRY = 7;

    [[noreturn]] void ThrowOAuthError(const wchar_t* in_key, const std::vector<talvo_wstring>& in_parameters = {})
    {
        TALVO_THROW(ErrorException(DIAG_GENERAL_ERROR, THRIFT_EXTENSION_ERROR, talvo_wstring(in_key), in_parameters));
    }

    std::string LoadedValue(const DriverOAuthSupport::OAuthSettings& in_settings, const wchar_t* in_key)
    {
        const auto found = in_settings.m_settings.find(talvo_wstring(in_key));
        return (in_settings.m_settings.end() == found) ? std::string() : found->second.GetAsAnsiString(ENC_UTF8);
    }

    void SetLoadedValue(DriverOAuthSupport::OAuthSettings& io_settings, const wchar_t* in_key, const std::string& in_value)
    {
        io_settings.m_settings[talvo_wstring(in_key)] = talvo_wstring(in_value);
    }

    /// Seconds the loopback server waits: "OAuthWebserverTimeout", 120 when absent or empty.
    int WebServerTimeout(const DriverOAuthSupport::OAuthSettings& in_settings)
    {
        const std::string value = LoadedValue(in_settings, L"OAuthWebserverTimeout");
        return static_cast<int>(NumberConverter::ConvertStringToUInt32(value.empty() ? std::string("120") : value, true));
    }

    /// A token that cannot be read as a JWT with "exp" has no known expiry: it stays in use until
    /// the server rejects it.
    bool IsTokenExpired(const std::string& in_token)
    {
        try
        {
            return TEUtils::IsJwtTokenExpired(in_token);
        }
        catch (...)
        {
            return false;
        }
    }

    /// The percent-encoded in_text; false when libcurl cannot encode it.
    bool Escape(CURL* in_curl, const std::string& in_text, std::string& out_text)
    {
        char* const escaped = curl_easy_escape(in_curl, in_text.c_str(), static_cast<int>(in_text.size()));
        if (nullptr == escaped)
        {
            return false;
        }
        out_text = escaped;
        curl_free(escaped);
        return true;
    }
}

bool TETCLIServiceWebBasedAuthClient::GenerateRandomBytes(unsigned char* out_bytes, int in_count)
{
    return 1 == RAND_bytes(out_bytes, in_count);
}

std::string TETCLIServiceWebBasedAuthClient::GenerateRandomText(size_t in_minLength)
{
    std::string text;
    unsigned char bytes[RANDOM_ROUND_BYTES];
    while (text.size() < in_minLength)
    {
        if (!GenerateRandomBytes(bytes, RANDOM_ROUND_BYTES))
        {
            // Never a short verifier or state.
            ThrowOAuthError(L"TEOAuthRandomBytesFailed");
        }
        for (const unsigned char byte : bytes)
        {
            if ((('a' <= byte) && (byte <= 'z')) || (('A' <= byte) && (byte <= 'Z')) || (('0' <= byte) && (byte <= '9')))
            {
                text += static_cast<char>(byte);
            }
        }
    }
    return text;
}

std::string TETCLIServiceWebBasedAuthClient::ComputeCodeChallenge(const std::string& in_verifier)
{
    unsigned char digest[SHA256_DIGEST_LENGTH];
    SHA256(reinterpret_cast<const unsigned char*>(in_verifier.data()), in_verifier.size(), digest);
    std::string challenge;
    TEUtils::EncodeBase64(reinterpret_cast<const char*>(digest), sizeof(digest), challenge);
    for (char& c : challenge)
    {
        c = ('+' == c) ? '-' : (('/' == c) ? '_' : c);
    }
    if (!challenge.empty() && ('=' == challenge.back()))
    {
        challenge.pop_back();
    }
    return challenge;
}

bool TETCLIServiceWebBasedAuthClient::BrowserAuthenticationOAuth()
{
    const char* const function = "BrowserAuthenticationOAuth";
    TALVO_LOG_FUNCTION_ENTRANCE(&m_log, WBA_OAUTH_LOG_NAMESPACE, WBA_OAUTH_LOG_CLASS, function);
    DriverOAuthSupport::OAuthSettings& oauth = m_settings.m_oauthSettings;
    if (!m_settings.m_accessToken.empty() && !IsTokenExpired(m_settings.m_accessToken))
    {
        TALVO_LOG_DEBUG(&m_log, WBA_OAUTH_LOG_NAMESPACE, WBA_OAUTH_LOG_CLASS, function, "Bear token is still valid.");
        return false;
    }
    std::string cached;
    talvo_uint64 expiry = 0;
    if (!m_oauth2AccessTokenCache.IsNull() && m_oauth2AccessTokenCache->GetValue(cached, expiry) && !cached.empty() &&
        !IsTokenExpired(cached))
    {
        m_settings.m_accessToken = cached;
        return false;
    }
    cached.clear();
    if (!m_oauth2TokenCache.IsNull() && m_oauth2TokenCache->GetValue(cached, expiry) && !cached.empty())
    {
        SetLoadedValue(oauth, L"Auth_RefreshToken", cached);
        // Long past: the provider takes its token for expired and uses the refresh token.
        SetLoadedValue(oauth, L"Auth_Expires", "300000000");
        try
        {
            OAuthAuthenticate();
            return true;
        }
        catch (const ErrorException& e)
        {
            TALVO_LOG_WARNING(&m_log, WBA_OAUTH_LOG_NAMESPACE, WBA_OAUTH_LOG_CLASS, function,
                              "Failed to get the access token from the refresh token: %s",
                              e.GetMessageKeyOrText().GetAsAnsiString(ENC_UTF8).c_str());
        }
    }
    if (!m_settings.m_isDialogAllowed && !oauth.GetBooleanSetting(talvo_wstring(L"OAuthIgnoreDriverNoPrompt")))
    {
        ThrowOAuthError(L"TEDriverNoPromptForOauthBrowserFlow");
    }

    const std::string verifier = GenerateRandomText(MIN_VERIFIER_LENGTH);
    const std::string challenge = ComputeCodeChallenge(verifier);
    const size_t stateLength = (verifier.size() + 1) / 2;
    const std::string state = GenerateRandomText(stateLength).substr(0, stateLength);

    const int timeout = WebServerTimeout(oauth);
    AutoPtr<WebServerOAuth2> server;
    if (m_settings.m_oauth2RedirectUrlPorts.empty())
    {
        m_settings.m_isEnableWebServerSocketBindRetry = true;
        server.Attach(new WebServerOAuth2(m_settings, m_log, timeout, m_settings.m_oauth2RedirectUrlPort, state));
    }
    else
    {
        std::vector<unsigned short> ports(m_settings.m_oauth2RedirectUrlPorts.begin(),
                                          m_settings.m_oauth2RedirectUrlPorts.end());
        server.Attach(new WebServerOAuth2(m_settings, m_log, timeout, ports, state));
    }
    server->Start();
    const std::string port = std::to_string(server->GetPort());

    CURL* const curl = curl_easy_init();
    if (nullptr == curl)
    {
        ThrowOAuthError(L"TEURLErrorInitCurl");
    }
    std::string scope;
    std::string clientId;
    std::string method;
    const bool isScopeEncoded = Escape(curl, LoadedValue(oauth, L"Auth_Scope"), scope);
    const bool isClientIdEncoded = isScopeEncoded && Escape(curl, oauth.m_browserClientId, clientId);
    const bool isMethodEncoded =
        isClientIdEncoded && Escape(curl, LoadedValue(oauth, L"OAuth2CodeChallengeMethod"), method);
    curl_easy_cleanup(curl);
    if (!isScopeEncoded)
    {
        ThrowOAuthError(L"TEURLErrorEncodeURL", { talvo_wstring(L"Auth Scope") });
    }
    if (!isClientIdEncoded)
    {
        ThrowOAuthError(L"TEURLErrorEncodeURL", { talvo_wstring(L"UserName") });
    }
    if (!isMethodEncoded)
    {
        ThrowOAuthError(L"TEURLErrorEncodeURL", { talvo_wstring(L"OAuth2CodeChallengeMethod") });
    }

    const std::string endpoint = LoadedValue(oauth, L"OAuth2AuthorizationEndPoint");
    const std::string redirectUri = HTTP_LOCALHOST_PREFIX + port;
    // An endpoint that carries a query of its own gets the parameters after it.
    std::string url = endpoint + ((std::string::npos == endpoint.find('?')) ? "?" : "&");
    url += OAUTH2_CODE_RESPONSE_TYPE_STR;
    url += std::string(OAUTH2_CLIENTID_STR) + "=" + clientId + "&";
    url += std::string(OAUTH2_CODE_CHALLENGE_STR) + "=" + challenge + "&";
    url += std::string(OAUTH2_REDIRECTURL_STR) + "=" + redirectUri + "&";
    url += std::string(OAUTH2_SCOPE_STR) + "=" + scope + "&";
    url += std::string(OAUTH2_CODE_CHALLENGE_METHOD_STR) + "=" + method + "&";
    url += std::string(OAUTH2_STATE_STR) + "=" + state;
    const bool isInternalTrace = oauth.GetBooleanSetting(talvo_wstring(L"OAuthTrace4InternalDebugging"));
    if (isInternalTrace)
    {
        TALVO_LOG_TRACE(&m_log, WBA_OAUTH_LOG_NAMESPACE, WBA_OAUTH_LOG_CLASS, function, "Auth code request: %s",
                        url.c_str());
    }

    WebBrowser::OpenBrowser(url, m_log);
    server->Join();
    if (nullptr != server->GetErrorException())
    {
        TALVO_THROW(ErrorException(*server->GetErrorException()));
    }
    if (server->HasError())
    {
        // The identity provider knows the client's secret and the tokens it issued, and may echo
        // them in its description.
        const std::vector<std::string> secrets = { LoadedValue(oauth, L"Auth_Client_Secret"),
                                                   oauth.m_clientCredentials.m_pwd,
                                                   LoadedValue(oauth, L"Auth_AccessToken"),
                                                   LoadedValue(oauth, L"Auth_RefreshToken"),
                                                   m_settings.m_accessToken,
                                                   m_settings.m_password,
                                                   verifier };
        ThrowOAuthError(L"TEOAuth2AuthorizationFailed",
                        { talvo_wstring(DriverSupport::DSSecretMask::MaskSecrets(server->GetErrorMessage(), secrets)) });
    }
    oauth.m_authorizationCode = server->GetToken();
    SetLoadedValue(oauth, L"Auth_Token_Secret", verifier);
    SetLoadedValue(oauth, L"Auth_CompletedRedirectUri", redirectUri);
    if (isInternalTrace)
    {
        TALVO_LOG_TRACE(&m_log, WBA_OAUTH_LOG_NAMESPACE, WBA_OAUTH_LOG_CLASS, function,
                        "Auth code: %s -- code_verifier: %s", "*****", "*****");
    }
    OAuthAuthenticate();
    ResetTransport();
    return true;
}

void TETCLIServiceWebBasedAuthClient::OAuthAuthenticate()
{
    const char* const function = "OAuthAuthenticate";
    TALVO_LOG_FUNCTION_ENTRANCE(&m_log, WBA_OAUTH_LOG_NAMESPACE, WBA_OAUTH_LOG_CLASS, function);
    DriverOAuthSupport::OAuthSettings& oauth = m_settings.m_oauthSettings;
    if (m_oauthProvider.IsNull())
    {
        if (nullptr == s_oauthProviderFactory)
        {
            ThrowOAuthError(L"TEOAuthProviderNotAvailable");
        }
        m_oauthProvider = s_oauthProviderFactory(oauth, m_log, m_settings.m_enableMandatoryTokenExchange);
    }
    std::map<talvo_uint16, std::string> results;
    m_oauthProvider->DoAuth(results);
    m_settings.m_accessToken = results[RESULT_ACCESS_TOKEN];
    SetLoadedValue(oauth, L"Auth_AccessToken", results[RESULT_ACCESS_TOKEN]);
    SetLoadedValue(oauth, L"Auth_RefreshToken", results[RESULT_REFRESH_TOKEN]);
    SetLoadedValue(oauth, L"Auth_Expires", results[RESULT_EXPIRY]);

    const std::string& refreshToken = results[RESULT_REFRESH_TOKEN];
    if (!refreshToken.empty())
    {
        if (m_oauth2TokenCache.IsNull())
        {
            TALVO_LOG_DEBUG(&m_log, WBA_OAUTH_LOG_NAMESPACE, WBA_OAUTH_LOG_CLASS, "BrowserAuthenticationOAuth",
                            "The Oauth2 cache is not available. Unable to cache the refresh token.");
        }
        else if (m_oauth2TokenCache->SetValue(refreshToken, 2 * static_cast<talvo_uint64>(std::time(nullptr))))
        {
            TALVO_LOG_DEBUG(&m_log, WBA_OAUTH_LOG_NAMESPACE, WBA_OAUTH_LOG_CLASS, function,
                            "Successfully cached the refresh token.");
        }
        else
        {
            TALVO_LOG_DEBUG(&m_log, WBA_OAUTH_LOG_NAMESPACE, WBA_OAUTH_LOG_CLASS, function,
                            "Unable to cache the refresh token.");
        }
    }
    if (m_oauth2AccessTokenCache.IsNull() || m_settings.m_accessToken.empty())
    {
        return;
    }
    // Only a token whose expiry can be read is cached; the sign-in itself has succeeded either way.
    talvo_int64 expiryMs = 0;
    try
    {
        expiryMs = TEUtils::GetJwtTokenExpiry(m_settings.m_accessToken);
    }
    catch (...)
    {
        expiryMs = 0;
    }
    if ((0 < expiryMs) && m_oauth2AccessTokenCache->SetValue(m_settings.m_accessToken,
                                                             static_cast<talvo_uint64>(expiryMs / 1000)))
    {
        TALVO_LOG_DEBUG(&m_log, WBA_OAUTH_LOG_NAMESPACE, WBA_OAUTH_LOG_CLASS, function,
                        "Successfully cached the access token.");
    }
    else
    {
        TALVO_LOG_DEBUG(&m_log, WBA_OAUTH_LOG_NAMESPACE, WBA_OAUTH_LOG_CLASS, function,
                        "Unable to cache the access token.");
    }
}
}
}
