/*
 * Keeps the bearer token of an HTTP connection current and turns token and retry events into
 * exceptions. CheckOAuthAccessToken picks the configured flow, creates the OAuth provider on first
 * use and fetches again once the provider reports expiry; the result is handed on through
 * m_teSettings.m_accessToken. HandleAccessTokenExpired renews without asking about expiry and
 * always ends in a throw that says whether a retry has a new token to hope for. In the retry
 * handlers, m_isThrowGenericException of the entry decides between throwing and returning to the
 * caller.
 */
#include "Fenro/HiveClient/FenroTETHttpClient.h"

#include "DriverOAuthSupport/Core/OAuthProvider.h"
#include "DriverOAuthSupport/Core/OAuthSettings.h"
#include "Fenro/HiveClient/FenroRetryException.h"
#include "Fenro/Utils/FenroText.h"
#include "Support/Exceptions/AssertHelpers.h"
#include "Support/Exceptions/ErrorComponents.h"
#include "Support/Exceptions/ErrorException.h"
#include "Support/Logging/LogHelpers.h"
#include "ThriftExtension/Utils/TEUtils.h"
#include "ThriftExtension/thrift/TESettings.h"
#include "ThriftExtension/thrift/transport/TEOAuthTokenExpiredException.h"

using namespace Talvo::Support;
using Talvo::DriverOAuthSupport::OAuthProvider;
using Talvo::DriverOAuthSupport::OAuthType;

namespace Talvo
{
namespace Fenro
{
namespace
{
    const char* const LOG_NAMESPACE = "Talvo::Gravlin";
    const char* const LOG_CLASS = "FenroTETHttpClient";

    // Both settings must agree: a token kind counts only while HTTP authentication is set to
    // bearer tokens.
    bool IsHttpBearerKind(const ThriftExtension::TESettings& in_settings, ThriftExtension::TETokenAuthType in_kind)
    {
        return (ThriftExtension::TE_HTTP_BEARER_TOKEN == in_settings.m_httpAuthType) && (in_kind == in_settings.m_tokenAuthType);
    }

    bool IsHttpOAuthFlow(const ThriftExtension::TESettings& in_settings, ThriftExtension::TEBearerTokenFlow in_flow)
    {
        return IsHttpBearerKind(in_settings, ThriftExtension::TE_TOKEN_OAUTH2) && (in_flow == in_settings.m_bearerTokenFlow);
    }

    // A key that is not there gives an empty string, and the lookup adds no entry to the map.
    std::string OAuthSettingText(const DriverOAuthSupport::OAuthSettings& in_settings, const wchar_t* in_key)
    {
        const auto found = in_settings.m_settings.find(talvo_wstring(in_key));
        return (in_settings.m_settings.end() == found) ? std::string() : found->second.GetAsAnsiString(ENC_UTF8);
    }
}

FenroTETHttpClient::FenroTETHttpClient(std::shared_ptr<apache::thrift::transport::TTransport> in_transport,
                                       const std::string& in_host, const std::string& in_port,
                                       ThriftExtension::TESettings& in_settings, DriverOAuthSupport::OAuthSettings& in_oauthSettings,
                                       ThriftExtension::ITEKerberosTokenFactory* in_krbTokenFactory, ILogger* in_logger,
                                       ThriftExtension::TEHTTPSettings* in_httpSettings) :
    TETHttpClient(std::move(in_transport), in_host, in_port, in_settings, in_krbTokenFactory, in_logger, in_httpSettings),
    m_teSettings(in_settings),
    m_oauthSettings(in_oauthSettings),
    m_log(in_logger)
{
}

FenroTETHttpClient::~FenroTETHttpClient()
{
    // Done in the body because members and the base class are destroyed only after it, so the
    // settings and logger members the provider was created from still exist at this point.
    m_provider.Attach(nullptr);
}

AutoPtr<OAuthProvider> FenroTETHttpClient::CreateProvider(OAuthType in_type)
{
    return OAuthProvider::CreateOAuthProvider(in_type, m_oauthSettings, m_log);
}

// One provider serves the object's whole life: once it exists, in_type is ignored. Mandatory token
// exchange is switched on right after creation, before the first DoAuth can run.
void FenroTETHttpClient::EnsureProvider(OAuthType in_type)
{
    if (!m_provider.IsNull())
    {
        return;
    }
    m_provider = CreateProvider(in_type);
    if (m_teSettings.m_enableMandatoryTokenExchange)
    {
        m_provider->EnableMandatoryTokenExchange();
    }
}

// Needs a provider, as m_provider is used without a null test; callers go through EnsureProvider
// first. The token is stored only after DoAuth has returned, so a throw leaves the former one in
// m_accessToken.
void FenroTETHttpClient::FetchToken()
{
    std::map<talvo_uint16, std::string> results;
    m_provider->DoAuth(results);
    m_teSettings.m_accessToken = m_provider->GetAccessToken();
}

void FenroTETHttpClient::CheckProviderToken(OAuthType in_type)
{
    if (m_provider.IsNull())
    {
        EnsureProvider(in_type);
        FetchToken();
    }
    // Also asked straight after the first fetch, so a token that arrives already expired is
    // fetched once more; there is no loop beyond that.
    if (m_provider->IsExpired())
    {
        FetchToken();
    }
}

// Has to run before the provider is created, since CheckProviderToken creates it and fetches in
// one go. The client id serves as both issuer and subject, and the token endpoint is the audience.
void FenroTETHttpClient::FillJwtAssertion()
{
    const std::string& clientId = m_oauthSettings.m_clientCredentials.m_uid;
    std::map<std::string, std::string>& claims = m_oauthSettings.m_jwtClaims;
    claims["aud"] = OAuthSettingText(m_oauthSettings, L"OAuth2TokenEndPoint");
    claims["iss"] = clientId;
    claims["sub"] = clientId;
    claims["exp"] = std::string();
    claims["jti"] = std::string();
    m_oauthSettings.m_jwtHeader["kid"] = OAuthSettingText(m_oauthSettings, L"Auth_KID");
}

void FenroTETHttpClient::CheckPassedInToken()
{
    const char* const function = "CheckOAuthAccessToken";
    if (m_provider.IsNull())
    {
        const std::string& passedIn = m_oauthSettings.m_accessTokenCredentials.m_pwd;
        // Stored before the provider exists, so the passed-in token is in place even if creating
        // the provider throws. It is then read back from the provider, whose view of the token
        // counts from there on.
        m_teSettings.m_accessToken = passedIn;
        EnsureProvider(DriverOAuthSupport::OAUTH_TOKEN_EXCHANGE);
        m_provider->SetAccessToken(passedIn);
        m_teSettings.m_accessToken = m_provider->GetAccessToken();
        try
        {
            // The expiry is divided by 1000 for the provider, so 1700000000999 is set as
            // 1700000000.
            m_provider->SetExpireTimestamp(static_cast<talvo_uint64>(ThriftExtension::TEUtils::GetJwtTokenExpiry(passedIn) / 1000));
        }
        catch (...)
        {
            // A token whose expiry cannot be read does not end the call; the provider's own
            // IsExpired answer decides what happens next.
            TALVO_LOG_ERROR(m_log, LOG_NAMESPACE, LOG_CLASS, function,
                            "Failed to set token expiry, please check if your token is valid.");
        }
    }
    if (!m_provider->IsExpired())
    {
        return;
    }
    try
    {
        FetchToken();
    }
    catch (const ErrorException& e)
    {
        // The token in hand still goes out: the server may accept it.
        TALVO_LOG_ERROR(m_log, LOG_NAMESPACE, LOG_CLASS, function, "Failed to exchange the token: %s", e.what());
    }
}

// At most one branch applies: three require TE_TOKEN_OAUTH2, each with a different flow, and the
// JWT assertion is a token kind of its own, for which the flow is not looked at.
void FenroTETHttpClient::CheckOAuthAccessToken()
{
    TALVO_LOG_FUNCTION_ENTRANCE(m_log, LOG_NAMESPACE, LOG_CLASS, "CheckOAuthAccessToken");
    if (IsHttpOAuthFlow(m_teSettings, ThriftExtension::TE_FLOW_CLIENT_CREDENTIALS))
    {
        CheckProviderToken(DriverOAuthSupport::OAUTH_CLIENT_CREDENTIALS);
    }
    if (IsHttpOAuthFlow(m_teSettings, ThriftExtension::TE_FLOW_AZURE_MANAGED_IDENTITY))
    {
        CheckProviderToken(DriverOAuthSupport::OAUTH_MANAGED_IDENTITY);
    }
    if (IsHttpBearerKind(m_teSettings, ThriftExtension::TE_TOKEN_OAUTH2_JWT_ASSERTION))
    {
        // The claims are filled in once, ahead of the first fetch; later calls find a provider and
        // reuse it.
        if (m_provider.IsNull())
        {
            FillJwtAssertion();
        }
        CheckProviderToken(DriverOAuthSupport::OAUTH_SERVICE_JWT);
    }
    if (IsHttpOAuthFlow(m_teSettings, ThriftExtension::TE_FLOW_TOKEN_PASS_THROUGH))
    {
        CheckPassedInToken();
    }
}

void FenroTETHttpClient::HandleAccessTokenExpired(const char* in_text)
{
    TALVO_LOG_FUNCTION_ENTRANCE(m_log, LOG_NAMESPACE, LOG_CLASS, "HandleAccessTokenExpired");
    const std::string message = (nullptr != in_text) ? in_text : "No error message from the server available";
    // Built before any renewal, so it carries the server's message and the configured SQLSTATE.
    // Should FetchToken throw below, that exception leaves instead and the HTTP settings stay
    // untouched.
    const ErrorException error(m_oauthSettings.m_tokenRefreshSqlState, THRIFT_EXTENSION_ERROR,
                               talvo_wstring(L"TEAuthTokenExpired"), std::vector<talvo_wstring>{ Wide(message) });
    // Stays false for a passed-through token, a JWT assertion and any other flow the switch does
    // not name.
    bool isRenewed = false;
    if (IsHttpBearerKind(m_teSettings, ThriftExtension::TE_TOKEN_OAUTH2))
    {
        switch (m_teSettings.m_bearerTokenFlow)
        {
            case ThriftExtension::TE_FLOW_CLIENT_CREDENTIALS:
                EnsureProvider(DriverOAuthSupport::OAUTH_CLIENT_CREDENTIALS);
                FetchToken();
                isRenewed = true;
                break;
            case ThriftExtension::TE_FLOW_AZURE_MANAGED_IDENTITY:
                EnsureProvider(DriverOAuthSupport::OAUTH_MANAGED_IDENTITY);
                FetchToken();
                isRenewed = true;
                break;
            case ThriftExtension::TE_FLOW_BROWSER:
                // The sign-in client signs in again on the next call.
                isRenewed = true;
                break;
            default:
                break;
        }
    }
    ThriftExtension::TEHTTPSettings& http = GetHttpSettings();
    http.m_processAuthTokenErr = false;
    http.m_resetCxnWhenRetryOrException = true;
    throw ThriftExtension::TEOAuthTokenExpiredException(error, isRenewed);
}

// The server's text is used only while m_processThriftErrorMsg is set and the text is not empty;
// otherwise the caller's fallback is returned.
std::string FenroTETHttpClient::ServerErrorText(const char* in_fallback) const
{
    const ThriftExtension::TEHTTPSettings& http = GetHttpSettings();
    if (http.m_processThriftErrorMsg && (0 != http.m_retryErrorMessage.GetLength()))
    {
        return http.m_retryErrorMessage.GetAsAnsiString(ENC_UTF8);
    }
    return in_fallback;
}

void FenroTETHttpClient::HandleDisabledRetryAfter(ThriftExtension::TERetryAfterSettings& io_entry)
{
    const char* const function = "HandleDisabledRetryAfter";
    TALVO_LOG_FUNCTION_ENTRANCE(m_log, LOG_NAMESPACE, LOG_CLASS, function);
    const std::string typeName = io_entry.GetRetryTypeName();
    TALVO_LOG_ERROR(m_log, LOG_NAMESPACE, LOG_CLASS, function,
                    "Retry after is disabled for %s, generic exception %sthrown", typeName.c_str(),
                    io_entry.m_isThrowGenericException ? "" : "not ");
    if (!io_entry.m_isThrowGenericException)
    {
        return;
    }
    const std::string text = ServerErrorText("Unknown");
    // Cleared on the throwing path only; when the method returns early, the entry keeps its state.
    io_entry.m_isResponseReceived = false;
    TALVO_THROW(ErrorException(DIAG_COMM_LINK_FAILURE, FENRO_ERROR, talvo_wstring(L"FenroDisabledRetryAfterError"),
                               std::vector<talvo_wstring>{ Wide(typeName + "Retry"),
                                                           Wide(std::to_string(io_entry.m_responseType)),
                                                           Wide(text) }));
}

void FenroTETHttpClient::HandleMissingRetryAfterValues(ThriftExtension::TERetryAfterSettings& io_entry)
{
    TALVO_LOG_ERROR(m_log, LOG_NAMESPACE, LOG_CLASS, "HandleMissingRetryAfterValues",
                    "Missing retry-after timeout occured for %s, generic exception %s thrown",
                    io_entry.GetRetryTypeName().c_str(), io_entry.m_isThrowGenericException ? "" : "not");
    if (!io_entry.m_isThrowGenericException)
    {
        return;
    }
    const std::string text = ServerErrorText("Unknown");
    io_entry.m_isResponseReceived = false;
    TALVO_THROW(ErrorException(DIAG_COMM_LINK_FAILURE, FENRO_ERROR, talvo_wstring(L"FenroMissingRetryAfterError"),
                               std::vector<talvo_wstring>{ Wide(std::to_string(io_entry.m_responseType)), Wide(text) }));
}

void FenroTETHttpClient::HandleTimeout(ThriftExtension::TERetryAfterSettings& io_entry)
{
    TALVO_LOG_DEBUG(m_log, LOG_NAMESPACE, LOG_CLASS, "HandleTimeout", "Retry-after timeout occured for %s",
                    io_entry.GetRetryTypeName().c_str());
    if (io_entry.m_isThrowGenericException)
    {
        // For a response type of 503 the fallback reads "Received 503 response".
        const std::string fallback = "Received " + std::to_string(io_entry.m_responseType) + " response";
        throw FenroRetryTimeoutException(ServerErrorText(fallback.c_str()));
    }
}

void FenroTETHttpClient::HandleRetryException(ThriftExtension::TERetryAfterSettings& io_entry)
{
    TALVO_LOG_TRACE(m_log, LOG_NAMESPACE, LOG_CLASS, "HandleRetryException",
                    "RetryAfter exception needed for %s to signal retry", io_entry.GetRetryTypeName().c_str());
    // Both flags are cleared before the throw is decided, so they are reset on a plain return too.
    // With m_processThriftErrorMsg off, ServerErrorText gives its fallback until the flag is set
    // again.
    io_entry.m_isResponseReceived = false;
    GetHttpSettings().m_processThriftErrorMsg = false;
    if (io_entry.m_isThrowGenericException)
    {
        // The text is empty because the exception type alone carries the signal to retry.
        throw FenroRetryException(std::string());
    }
}
}
}
