#include "DriverOAuthSupport/Core/OAuthProvider.h"

#include "DriverOAuthSupport/Core/OAuthForm.h"
#include "DriverOAuthSupport/Core/OAuthJWTIssuer.h"
#include "DriverOAuthSupport/Core/OAuthJson.h"
#include "DriverOAuthSupport/Core/OAuthSettings.h"
#include "DriverSupport/Core/DSDriverSupportError.h"
#include "DriverSupport/GeneralUtils/DSEncryptionUtils.h"
#include "DriverSupport/GeneralUtils/DSStringUtils.h"
#include "Support/Exceptions/AssertHelpers.h"
#include "Support/Exceptions/ErrorComponents.h"
#include "Support/Exceptions/ErrorException.h"
#include "Support/Logging/ILogger.h"
#include "Support/Logging/LogHelpers.h"
#include "Support/PlatformAbstraction/NumberConverter.h"
#include "Support/PlatformAbstraction/StringUtilities.h"
#include "ThriftExtension/Utils/TEUtils.h"

#include <algorithm>
#include <climits>
#include <ctime>

namespace Talvo
{
namespace DriverOAuthSupport
{
using Support::talvo_wstring;

namespace
{
    const char* const PROVIDER_LOG_NAMESPACE = "Talvo::DriverOAuthSupport";
    const char* const PROVIDER_LOG_CLASS = "OAuthProvider";

    const wchar_t* const AUTHORIZATION_URL_KEY = L"AuthorizationUrl";
    const char* const EXCHANGE_ENDPOINT_PATH = "/oidc/v1/token";

    /// The REST action needs a log. A provider made without one gives it the process-wide log,
    /// as the driver's other parts without a log of their own do: silent until a sink registers.
    Support::ILogger* LogOrGlobal(Support::ILogger* in_log)
    {
        return (nullptr != in_log) ? in_log : &Support::ILogger::GetGlobalLogger();
    }

    /// The action's first base URL, created empty in the loaded values when absent. Every request
    /// sets its own URL, so no request is sent to it as such.
    std::string LoadedAuthorizationUrl(OAuthSettings& io_settings)
    {
        return DriverSupport::DSToUTF8(io_settings.m_settings[talvo_wstring(AUTHORIZATION_URL_KEY)]);
    }

    talvo_uint64 ProviderClockSeconds()
    {
        return static_cast<talvo_uint64>(std::time(nullptr));
    }

    [[noreturn]] void ThrowNoRefreshToken()
    {
        TALVO_THROW(Support::ErrorException(Support::DIAG_INVALID_AUTH_SPEC, Support::OAUTH_ERROR,
                                            talvo_wstring(L"OAuthNoRefreshToken")));
    }

    /// What "(http|https)://([^/]+)" captures as its second group at the first match: the
    /// authority of the first URL in the issuer, a port included. Scanned by hand, as a
    /// backtracking regex over a long issuer from a peer would recurse once per character.
    bool FindIssuerAuthority(const std::string& in_issuer, std::string& out_authority)
    {
        for (size_t at = in_issuer.find("http"); std::string::npos != at; at = in_issuer.find("http", at + 1))
        {
            for (const char* scheme : { "http://", "https://" })
            {
                const size_t length = std::char_traits<char>::length(scheme);
                if (0 != in_issuer.compare(at, length, scheme))
                {
                    continue;
                }
                const size_t begin = at + length;
                const size_t end = std::min(in_issuer.find('/', begin), in_issuer.size());
                if (end > begin)
                {
                    out_authority = in_issuer.substr(begin, end - begin);
                    return true;
                }
            }
        }
        return false;
    }
}

OAuthProvider::OAuthProvider(OAuthSettings& in_settings, const bool& in_refreshOnExpiry, Support::ILogger* in_log) :
    m_settings(in_settings),
    m_oauthType(OAUTH_ACCESS_TOKEN),
    m_restAction(LoadedAuthorizationUrl(in_settings), in_settings.m_restSettings, in_settings.m_sslSettings,
                 LogOrGlobal(in_log)),
    m_log(in_log),
    m_expireTime(0),
    m_expireBuffer(30),
    m_refreshOnExpiry(in_refreshOnExpiry),
    m_mandatoryTokenExchange(false),
    m_useBasicClientAuth(false),
    m_now(&ProviderClockSeconds)
{
    TALVO_LOG_FUNCTION_ENTRANCE(m_log, PROVIDER_LOG_NAMESPACE, PROVIDER_LOG_CLASS, "OAuthProvider");
    std::map<talvo_wstring, talvo_wstring>& values = m_settings.m_settings;
    const auto renewLimit = values.find(talvo_wstring(CONN_AUTH_TOKEN_RENEW_LIMIT_KEY));
    if (values.end() != renewLimit)
    {
        // In minutes; a limit past what the buffer holds is the longest buffer.
        const talvo_uint64 minutes = Support::NumberConverter::ConvertWStringToUInt32(renewLimit->second, true);
        m_expireBuffer = static_cast<talvo_int32>(std::min<talvo_uint64>(minutes * 60, INT32_MAX));
    }
    const auto codes = values.find(talvo_wstring(CONN_AUTH_RETIABLE_RESPONSE_CODES_KEY));
    if (values.end() != codes)
    {
        std::vector<std::string> pieces =
            DriverSupport::DSStringUtils::SplitAndTrim(DriverSupport::DSToUTF8(codes->second), ',', false);
        talvo_wstring& timeout = values.emplace(talvo_wstring(CONN_AUTH_REQUEST_TIMEOUT_KEY), talvo_wstring(L"120"))
                                     .first->second;
        talvo_wstring& delay = values.emplace(talvo_wstring(CONN_AUTH_REQUEST_RETRY_DELAY_KEY), talvo_wstring(L"3"))
                                   .first->second;
        m_restAction.SetRetry(std::move(pieces), Support::NumberConverter::ConvertWStringToInt32(timeout, true),
                              Support::NumberConverter::ConvertWStringToInt32(delay, true));
    }
}

OAuthProvider::~OAuthProvider()
{
    TALVO_LOG_FUNCTION_ENTRANCE(m_log, PROVIDER_LOG_NAMESPACE, PROVIDER_LOG_CLASS, "~OAuthProvider");
}

const std::string& OAuthProvider::GetAccessToken()
{
    TALVO_LOG_FUNCTION_ENTRANCE(m_log, PROVIDER_LOG_NAMESPACE, PROVIDER_LOG_CLASS, "GetAccessToken");
    RefreshAccessToken(false);
    return m_accessToken;
}

void OAuthProvider::SetAccessToken(std::string)
{
    TALVO_LOG_FUNCTION_ENTRANCE(m_log, PROVIDER_LOG_NAMESPACE, PROVIDER_LOG_CLASS, "SetAccessToken");
    TALVO_THROW(Support::ErrorException(Support::DIAG_INVALID_AUTH_SPEC, Support::OAUTH_ERROR,
                                        talvo_wstring(L"OAuthErrorSetAccessTokenNotSupported")));
}

void OAuthProvider::RefreshAccessToken(bool in_force)
{
    TALVO_LOG_FUNCTION_ENTRANCE(m_log, PROVIDER_LOG_NAMESPACE, PROVIDER_LOG_CLASS, "RefreshAccessToken");
    if (!m_accessToken.empty() && !in_force && (!m_refreshOnExpiry || !IsExpired()))
    {
        return;
    }
    if (m_refreshToken.empty())
    {
        ThrowNoRefreshToken();
    }
    ObtainAccessTokenFromRefreshToken();
}

std::string OAuthProvider::GetMandatoryTokenExchangeData()
{
    TALVO_LOG_FUNCTION_ENTRANCE(m_log, PROVIDER_LOG_NAMESPACE, PROVIDER_LOG_CLASS, "GetMandatoryTokenExchangeData");
    OAuthFormBody body;
    body.AddConstant(GRANT_TYPE, JW_BEARERL_GRANT_TYPE).Add(ASSERTION, m_accessToken).AddConstant(SCOPE, "sql");
    const std::string federationClientId = GetLoadedValue(CONN_AUTH_IDENTITY_FEDERATION_CLIENT_ID_KEY);
    const std::string returnOriginal = GetLoadedValue(CONN_AUTH_RETURN_ORIGINAL_TOKEN_KEY);
    if (!federationClientId.empty())
    {
        body.Add("identity_federation_client_id", federationClientId);
    }
    else if (!Support::IsEqualCI(returnOriginal, "0") && !Support::IsEqualCI(returnOriginal, "false"))
    {
        body.AddConstant("return_original_token_if_authenticated", "true");
    }
    TALVO_LOG_DEBUG(m_log, PROVIDER_LOG_NAMESPACE, PROVIDER_LOG_CLASS, "GetMandatoryTokenExchangeData",
                    "TokenExchangeData: %s", OAuthJson::MaskForm(body.GetText(), "***").c_str());
    return body.GetText();
}

void OAuthProvider::ObtainAccessTokenFromRefreshToken()
{
    TALVO_LOG_FUNCTION_ENTRANCE(m_log, PROVIDER_LOG_NAMESPACE, PROVIDER_LOG_CLASS,
                                "ObtainAccessTokenFromRefreshToken");
    if (m_refreshToken.empty())
    {
        ThrowNoRefreshToken();
    }
    const std::string response =
        SendTokenRequest(OAUTH_POST, m_tokenEndpoint,
                         BuildRefreshTokenBody(false, REFRESH_SECRET_ALWAYS) + PARAM_PRETTY_PRINT_FALSE);
    rapidjson::Document document;
    ParseTokenResponse(response, m_restAction.m_responseCode, document);
    m_accessToken = ExtractAccessToken(document);
    if (m_accessToken.empty() || (200 != m_restAction.m_responseCode))
    {
        // A token in a reply that is not 200 is no token.
        m_accessToken.clear();
        ThrowAuthFail(MaskedPeerText(ExtractTokenString(document, RESPONSE_ERROR)));
    }
    SetExpireTime(ExtractRefreshInterval(document));
}

void OAuthProvider::SetMandatoryTokenExchangeHeader()
{
    TALVO_LOG_FUNCTION_ENTRANCE(m_log, PROVIDER_LOG_NAMESPACE, PROVIDER_LOG_CLASS, "SetMandatoryTokenExchangeHeader");
}

bool OAuthProvider::IsExpired()
{
    TALVO_LOG_FUNCTION_ENTRANCE(m_log, PROVIDER_LOG_NAMESPACE, PROVIDER_LOG_CLASS, "IsExpired");
    if (0 == m_expireTime)
    {
        return true;
    }
    const talvo_uint64 now = Now();
    const talvo_uint64 buffer = static_cast<talvo_uint64>(m_expireBuffer);
    // An expiry within the buffer of 1970 would wrap below zero and never expire.
    const talvo_uint64 limit = (m_expireTime > buffer) ? (m_expireTime - buffer) : 0;
    TALVO_LOG_DEBUG(m_log, PROVIDER_LOG_NAMESPACE, PROVIDER_LOG_CLASS, "IsExpired",
                    "Current time is: %llu. Access token expiry time with expire buffer: %llu. The expiry buffer is: %llu",
                    static_cast<unsigned long long>(now), static_cast<unsigned long long>(limit),
                    static_cast<unsigned long long>(buffer));
    return now > limit;
}

void OAuthProvider::SetExpireTime(talvo_uint64 in_secondsFromNow)
{
    TALVO_LOG_FUNCTION_ENTRANCE(m_log, PROVIDER_LOG_NAMESPACE, PROVIDER_LOG_CLASS, "SetExpireTime");
    SetExpireTimestamp(Now() + in_secondsFromNow);
}

void OAuthProvider::SetExpireTimestamp(talvo_uint64 in_secondsSince1970)
{
    TALVO_LOG_FUNCTION_ENTRANCE(m_log, PROVIDER_LOG_NAMESPACE, PROVIDER_LOG_CLASS, "SetExpireTimestamp");
    m_expireTime = in_secondsSince1970;
    TALVO_LOG_DEBUG(m_log, PROVIDER_LOG_NAMESPACE, PROVIDER_LOG_CLASS, "SetExpireTimestamp",
                    "Access token expiry time (100ns intervals in Windows): %llu",
                    static_cast<unsigned long long>(m_expireTime));
}

talvo_uint64 OAuthProvider::GetExpireTime()
{
    TALVO_LOG_FUNCTION_ENTRANCE(m_log, PROVIDER_LOG_NAMESPACE, PROVIDER_LOG_CLASS, "GetExpireTime");
    const talvo_uint64 now = Now();
    return (m_expireTime > now) ? (m_expireTime - now) : 0;
}

void OAuthProvider::EnableMandatoryTokenExchange()
{
    TALVO_LOG_FUNCTION_ENTRANCE(m_log, PROVIDER_LOG_NAMESPACE, PROVIDER_LOG_CLASS, "EnableMandatoryTokenExchange");
    m_mandatoryTokenExchange = true;
}

bool OAuthProvider::ExchangeTokenIfNeeded(const std::string& in_host)
{
    TALVO_LOG_FUNCTION_ENTRANCE(m_log, PROVIDER_LOG_NAMESPACE, PROVIDER_LOG_CLASS, "ExchangeTokenIfNeeded");
    if (!m_mandatoryTokenExchange)
    {
        TALVO_LOG_DEBUG(m_log, PROVIDER_LOG_NAMESPACE, PROVIDER_LOG_CLASS, "ExchangeTokenIfNeeded",
                        "Mandatory token exchange is not enabled");
        return false;
    }
    if (!in_host.empty() && IsJWTIssuerSameAsHost(m_accessToken, in_host, m_log))
    {
        TALVO_LOG_DEBUG(m_log, PROVIDER_LOG_NAMESPACE, PROVIDER_LOG_CLASS, "ExchangeTokenIfNeeded",
                        "Issuer and the host is same, do no need to exchange the token.");
        return false;
    }
    return ExchangeToken(in_host);
}

bool OAuthProvider::ExchangeToken(const std::string& in_host)
{
    // The host becomes the authority of the exchange URL: a "/", "@", "?", "#" or "\" in it, a
    // blank or a control character would send the token to another host or path.
    const auto isUnsafe = [](char in_byte) {
        const unsigned char byte = static_cast<unsigned char>(in_byte);
        return (byte <= 0x20) || (0x7F == byte) || (std::string::npos != std::string("/@?#\\").find(in_byte));
    };
    if (std::any_of(in_host.begin(), in_host.end(), isUnsafe))
    {
        TALVO_THROW(Support::ErrorException(Support::DIAG_GENERAL_ERROR, Support::OAUTH_ERROR, L"OAuthAPIErr",
                                            { talvo_wstring(L"The host of the token exchange is not a host name.") }));
    }
    const std::string body = GetMandatoryTokenExchangeData();
    SetMandatoryTokenExchangeHeader();
    // The flow's client credentials are for its token endpoint, not for the server's host. Every
    // flow sets its Authorization and header lines again before each request of its own, so none
    // is put back; the exchange's header lines go in any case.
    m_restAction.SetAuthorizationHeader("");
    struct HeaderReset
    {
        OAuthRESTAction& m_action;
        ~HeaderReset() { m_action.SetHeader(EMPTY_HEADER); }
    } headerReset{ m_restAction };
    const std::string response =
        SendTokenRequest(OAUTH_POST, "https://" + in_host + EXCHANGE_ENDPOINT_PATH, body);

    const std::string originalToken = m_accessToken;
    const std::string originalType = m_tokenType;
    std::string failure;
    rapidjson::Document document;
    const int parseError = (200 == m_restAction.m_responseCode) ? OAuthJson::Parse(response, document) : 0;
    if (200 != m_restAction.m_responseCode)
    {
        failure = "response code: " + std::to_string(m_restAction.m_responseCode) +
                  ". The server response is:" + MaskedPeerText(response);
    }
    else if (0 != parseError)
    {
        failure = "Could not parse the server response for token exhchange: " +
                  DriverSupport::DSToUTF8(talvo_wstring(ThriftExtension::TEUtils::GetJsonParseErrorKey(parseError)));
    }
    else
    {
        m_accessToken = ExtractAccessToken(document);
        m_tokenType = ExtractTokenType(document);
        if (m_accessToken.empty() || m_tokenType.empty())
        {
            failure = "Could not get access token or/and token type.";
        }
    }

    if (failure.empty())
    {
        TALVO_LOG_DEBUG(m_log, PROVIDER_LOG_NAMESPACE, PROVIDER_LOG_CLASS, "ExchangeTokenIfNeeded",
                        "Successfully exchanged for the new token.");
        if (m_accessToken == originalToken)
        {
            TALVO_LOG_DEBUG(m_log, PROVIDER_LOG_NAMESPACE, PROVIDER_LOG_CLASS, "ExchangeTokenIfNeeded",
                            "The exchanged token is the same as the original token.");
        }
        SetExpireTime(ExtractRefreshInterval(document));
        const std::string refreshToken = ExtractRefreshToken(document);
        if (!refreshToken.empty())
        {
            m_refreshToken = refreshToken;
        }
        return true;
    }

    // The log's error lines also go to the driver's error trace.
    TALVO_LOG_ERROR(m_log, PROVIDER_LOG_NAMESPACE, PROVIDER_LOG_CLASS, "ExchangeTokenIfNeeded",
                    "Failed to exchange the token: %s", failure.c_str());
    // Whether the failure falls back or goes to the caller, the provider keeps a whole token:
    // never a new token with the old type.
    m_accessToken = originalToken;
    m_tokenType = originalType;
    const std::string fallback = GetLoadedValue(CONN_AUTH_FALLBACK_TO_ORIGINAL_TOKEN_KEY);
    if (!fallback.empty() && !DriverSupport::DSIsTrue(DriverSupport::DSFromUTF8(fallback)))
    {
        ThrowAuthFail(failure);
    }
    TALVO_LOG_WARNING(m_log, PROVIDER_LOG_NAMESPACE, PROVIDER_LOG_CLASS, "ExchangeTokenIfNeeded",
                      "Failed to exchange the token, will use the original token.");
    return false;
}

bool OAuthProvider::IsJWTIssuerSameAsHost(const std::string& in_token, const std::string& in_host,
                                          Support::ILogger* in_log)
{
    TALVO_LOG_FUNCTION_ENTRANCE(in_log, PROVIDER_LOG_NAMESPACE, PROVIDER_LOG_CLASS, "IsJWTIssuerSameAsHost");
    std::string issuer;
    const char* warning = nullptr;
    switch (ReadJWTIssuer(in_token, issuer))
    {
        case OAuthJWTIssuerRead::ISSUER_READ:
            break;
        case OAuthJWTIssuerRead::NOT_JWT:
            warning = "The token is not a valid JWT token, the issuer cannot be checked.";
            break;
        case OAuthJWTIssuerRead::NOT_DECODABLE:
            warning = "Failed to decode the token, the issuer cannot be checked.";
            break;
        case OAuthJWTIssuerRead::NO_ISSUER:
            warning = "Could not find issuer of the token";
            break;
    }
    if (nullptr != warning)
    {
        TALVO_LOG_WARNING(in_log, PROVIDER_LOG_NAMESPACE, PROVIDER_LOG_CLASS, "IsJWTIssuerSameAsHost", "%s", warning);
        return false;
    }
    std::string authority;
    return !issuer.empty() && FindIssuerAuthority(issuer, authority) && (authority == in_host);
}

std::string OAuthProvider::ExtractAccessToken(const rapidjson::Document& in_document)
{
    return ExtractTokenString(in_document, ACCESS_TOKEN);
}

std::string OAuthProvider::ExtractRefreshToken(const rapidjson::Document& in_document)
{
    return ExtractTokenString(in_document, REFRESH_TOKEN);
}

std::string OAuthProvider::ExtractTokenType(const rapidjson::Document& in_document)
{
    return ExtractTokenString(in_document, TOKEN_TYPE);
}

std::string OAuthProvider::ExtractScope(const rapidjson::Document& in_document)
{
    return ExtractTokenString(in_document, SCOPE);
}

std::string OAuthProvider::ExtractTokenString(const rapidjson::Document& in_document, const std::string& in_name)
{
    std::string value;
    OAuthJson::ExtractString(in_document, in_name.c_str(), value);
    return value;
}

talvo_uint32 OAuthProvider::ExtractRefreshInterval(const rapidjson::Document& in_document)
{
    return OAuthJson::ExtractRefreshInterval(in_document);
}

std::string OAuthProvider::ExtractError(const rapidjson::Document& in_document) const
{
    return OAuthJson::ExtractError(in_document, ConfiguredSecrets());
}

std::string OAuthProvider::MaskedPeerText(const std::string& in_text) const
{
    return OAuthJson::MaskBody(in_text, ConfiguredSecrets());
}

std::vector<std::string> OAuthProvider::ConfiguredSecrets() const
{
    std::vector<std::string> secrets = OAuthUtils::GetSettingsSecrets(m_settings);
    secrets.insert(secrets.end(), { m_clientSecret, m_accessToken, m_refreshToken });
    if (!m_clientSecret.empty())
    {
        // The Base64 of an Authorization: Basic line's pair, which a peer may echo: form-encoded
        // as it is sent, and as written. Not the pair itself, whose start is the client's id.
        for (const std::string& pair : { OAuthFormEncode(m_clientId) + ":" + OAuthFormEncode(m_clientSecret),
                                         m_clientId + ":" + m_clientSecret })
        {
            std::string encoded;
            DriverSupport::DSEncryptionUtils::Base64Encode(reinterpret_cast<const unsigned char*>(pair.data()),
                                                           static_cast<talvo_uint32>(pair.size()), encoded);
            secrets.push_back(encoded);
        }
    }
    return secrets;
}

void OAuthProvider::SetClock(ClockFunction in_now)
{
    m_now = std::move(in_now);
}

std::string OAuthProvider::BuildRefreshTokenBody(bool in_grantFirst, RefreshTokenSecret in_secret) const
{
    OAuthFormBody body;
    const bool withSecret =
        (REFRESH_SECRET_ALWAYS == in_secret) || ((REFRESH_SECRET_WHEN_SET == in_secret) && !m_clientSecret.empty());
    if (in_grantFirst)
    {
        body.AddConstant(GRANT_TYPE, REFRESH_TOKEN).Add(REFRESH_TOKEN, m_refreshToken).Add(CLIENT_ID, m_clientId);
        if (withSecret)
        {
            body.Add(CLIENT_SECRET, m_clientSecret);
        }
        return body.GetText();
    }
    body.Add(CLIENT_ID, m_clientId);
    if (withSecret)
    {
        body.Add(CLIENT_SECRET, m_clientSecret);
    }
    body.Add(REFRESH_TOKEN, m_refreshToken).AddConstant(GRANT_TYPE, REFRESH_TOKEN);
    return body.GetText();
}

std::string OAuthProvider::SendTokenRequest(OAuthRequestType in_type, const std::string& in_url,
                                            const std::string& in_parameter)
{
    m_restAction.SetSecrets(ConfiguredSecrets());
    m_restAction.SetBaseURL(in_url);
    m_restAction.SetEndpoint("");
    m_restAction.SetParameter(in_parameter);
    std::string response;
    if (OAUTH_GET == in_type)
    {
        m_restAction.Get(response);
    }
    else
    {
        m_restAction.Post(CONTENT_TYPE_URL, response);
    }
    return response;
}

std::string OAuthProvider::GetLoadedValue(const wchar_t* in_key) const
{
    const auto found = m_settings.m_settings.find(talvo_wstring(in_key));
    return (m_settings.m_settings.end() == found) ? std::string() : DriverSupport::DSToUTF8(found->second);
}

void OAuthProvider::ParseTokenResponse(const std::string& in_body, long in_status, rapidjson::Document& out_document)
{
    const int code = OAuthJson::Parse(in_body, out_document);
    if (0 != code)
    {
        // The status tells a proxy's or a failing server's page from a token endpoint's reply.
        TALVO_THROW(Support::ErrorException(Support::DIAG_GENERAL_ERROR, DriverSupport::DRIVER_SUPPORT_ERROR,
                                            talvo_wstring(ThriftExtension::TEUtils::GetJsonParseErrorKey(code)),
                                            { talvo_wstring(std::to_string(in_status)) }));
    }
}

void OAuthProvider::TakeTokenAndType(const rapidjson::Document& in_document)
{
    std::string accessToken = ExtractAccessToken(in_document);
    std::string tokenType = ExtractTokenType(in_document);
    if (accessToken.empty() || tokenType.empty())
    {
        ThrowAuthFail("Could not get access token or/and token type.");
    }
    m_accessToken = std::move(accessToken);
    m_tokenType = std::move(tokenType);
}

void OAuthProvider::ThrowAuthFail(const std::string& in_parameter)
{
    ThrowAuthError(L"OAuthAuthFail", in_parameter);
}

void OAuthProvider::ThrowAuthError(const wchar_t* in_key, const std::string& in_parameter)
{
    TALVO_THROW(Support::ErrorException(Support::DIAG_INVALID_AUTH_SPEC, Support::OAUTH_ERROR, talvo_wstring(in_key),
                                        { DriverSupport::DSFromUTF8(in_parameter) }));
}
}
}
