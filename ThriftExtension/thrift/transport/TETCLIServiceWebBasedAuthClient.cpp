#include "ThriftExtension/thrift/transport/TETCLIServiceWebBasedAuthClient.h"

#include "DriverSupport/Logging/DSLogger.h"
#include "DriverSupport/Product/DSProductHelper.h"
#include "DriverSupport/Core/DSODBCSemantics.h"
#include "Protocol/ReplyStartWait.h"
#include "Support/Exceptions/AssertHelpers.h"
#include "Support/Exceptions/DiagState.h"
#include "Support/Exceptions/ErrorComponents.h"
#include "Support/Exceptions/ErrorException.h"
#include "Support/Logging/LogHelpers.h"
#include "Support/PlatformAbstraction/NumberConverter.h"
#include "ThriftExtension/thrift/TESettings.h"
#include "ThriftExtension/thrift/transport/TEOAuth2TokenCache.h"
#include "ThriftExtension/thrift/transport/TEOAuthTokenExpiredException.h"
#include "ThriftExtension/thrift/transport/TESamlSsoCookieCache.h"
#include "ThriftExtension/thrift/transport/TETHttpTransport.h"

#include <thrift/transport/TTransport.h>

#include <thread>

using namespace Talvo::Support;

namespace Talvo
{
namespace ThriftExtension
{
namespace
{
    const char* const WBA_CLIENT_LOG_NAMESPACE = "Talvo::ThriftExtension";
    const char* const WBA_CLIENT_LOG_CLASS = "TETCLIServiceWebBasedAuthClient";

    std::string EnUsText(const ErrorException& in_error)
    {
        return DriverSupport::DSLoggerFactory::GetErrorMessageEnUS(in_error).GetAsAnsiString(ENC_UTF8);
    }

    /// The status code of the text, 0 when it is none; logs nothing.
    talvo_uint16 QuietStatusCode(const talvo_wstring& in_status)
    {
        try
        {
            return NumberConverter::ConvertWStringToUInt16(in_status, true);
        }
        catch (...)
        {
            return 0;
        }
    }
}

TETCLIServiceWebBasedAuthClient::OAuthProviderFactory TETCLIServiceWebBasedAuthClient::s_oauthProviderFactory =
    nullptr;

void TETCLIServiceWebBasedAuthClient::SetOAuthProviderFactory(OAuthProviderFactory in_factory)
{
    s_oauthProviderFactory = in_factory;
}

TETCLIServiceWebBasedAuthClient::TETCLIServiceWebBasedAuthClient(
    std::shared_ptr<apache::thrift::protocol::TProtocol> in_protocol,
    TESettings& in_settings,
    ILogger& in_log,
    TEHTTPSettings* in_httpSettings) :
    hs2::TCLIServiceClient(in_protocol),
    m_log(in_log),
    m_settings(in_settings),
    m_httpSettings((nullptr != in_httpSettings) ? in_httpSettings : &in_settings.m_httpSettings),
    m_lastHttpConnectionResetTime(std::chrono::steady_clock::now()),
    m_samlSsoCookieCacheExpiryBuffer(20),
    m_isSkipCachedAuthCookie(false)
{
    const char* const function = "TETCLIServiceWebBasedAuthClient";
    TALVO_LOG_FUNCTION_ENTRANCE(&m_log, WBA_CLIENT_LOG_NAMESPACE, WBA_CLIENT_LOG_CLASS, function);
    if (IsBrowserOAuth())
    {
        if (m_settings.m_oauthSettings.GetBooleanSetting(talvo_wstring(L"EnableTokenCache")))
        {
            m_oauth2TokenCache.Attach(new TEOAuth2TokenCache(m_log, m_settings, std::string()));
            m_oauth2AccessTokenCache.Attach(
                new TEOAuth2TokenCache(m_log, m_settings, TEOAuth2TokenCache::ACCESS_TOKEN_KEY_SUFFIX));
        }
        return;
    }
    if (!m_settings.m_samlSettings.m_isEnableSamlCookieCaching)
    {
        return;
    }
    if (DriverSupport::DSProductHelper::GetBuiltInSetting(L"AllowSamlSsoCookieCachingForNonWindows") !=
        talvo_wstring(L"1"))
    {
        TALVO_THROW(ErrorException(DIAG_GENERAL_ERROR, THRIFT_EXTENSION_ERROR,
                                   talvo_wstring(L"TESamlSsoCookieCachingNotSupportedForNonWindows")));
    }
    m_samlSsoCookieCache.Attach(new TESamlSsoCookieCache(m_log, m_settings));
    try
    {
        const talvo_wstring value = DriverSupport::DSProductHelper::GetDriverConfiguration(
            L"SamlSsoCookieCacheExpiryBuffer", DriverSupport::DSODBCSemantics::GetCaseInsensitiveBehaviourForDriver());
        m_samlSsoCookieCacheExpiryBuffer = NumberConverter::ConvertWStringToUInt32(value, true);
    }
    catch (const ErrorException& e)
    {
        m_samlSsoCookieCacheExpiryBuffer = 20;
        TALVO_LOG_TRACE(&m_log, WBA_CLIENT_LOG_NAMESPACE, WBA_CLIENT_LOG_CLASS, function,
                        "An error occurred while converting the value for the SamlSsoCookieCacheExpiryBuffer "
                        "configuration. Error Detail: %s",
                        EnUsText(e).c_str());
    }
    catch (...)
    {
        m_samlSsoCookieCacheExpiryBuffer = 20;
        TALVO_LOG_TRACE(&m_log, WBA_CLIENT_LOG_NAMESPACE, WBA_CLIENT_LOG_CLASS, function,
                        "An unknown error occurred while converting the value for the "
                        "SamlSsoCookieCacheExpiryBuffer configuration.");
    }
}

TETCLIServiceWebBasedAuthClient::~TETCLIServiceWebBasedAuthClient()
{
    TALVO_LOG_FUNCTION_ENTRANCE(&m_log, WBA_CLIENT_LOG_NAMESPACE, WBA_CLIENT_LOG_CLASS,
                                "~TETCLIServiceWebBasedAuthClient");
    m_oauthProvider.Attach(nullptr);
    m_oauth2AccessTokenCache.Attach(nullptr);
    m_oauth2TokenCache.Attach(nullptr);
    m_samlSsoCookieCache.Attach(nullptr);
}

bool TETCLIServiceWebBasedAuthClient::IsBrowserOAuth() const
{
    return (TE_HTTP_BEARER_TOKEN == m_settings.m_httpAuthType) && (TE_TOKEN_OAUTH2 == m_settings.m_tokenAuthType) &&
           (TE_FLOW_BROWSER == m_settings.m_bearerTokenFlow);
}

bool TETCLIServiceWebBasedAuthClient::IsSaml() const
{
    return (TE_HTTP_BEARER_TOKEN == m_settings.m_httpAuthType) && (TE_TOKEN_SAML2 == m_settings.m_tokenAuthType) &&
           (TE_FLOW_NONE == m_settings.m_bearerTokenFlow);
}

bool TETCLIServiceWebBasedAuthClient::PrepareApiCalls(const char* in_apiName)
{
    TALVO_LOG_FUNCTION_ENTRANCE(&m_log, WBA_CLIENT_LOG_NAMESPACE, WBA_CLIENT_LOG_CLASS, in_apiName);
    TALVO_LOG_FUNCTION_ENTRANCE(&m_log, WBA_CLIENT_LOG_NAMESPACE, WBA_CLIENT_LOG_CLASS, "PrepareApiCalls");
    CheckAndResetBackendConnection();
    const bool isSignedIn = BrowserAuthenticationIfNeeded();
    m_presentedCredential.clear();
    if (!m_oauth2AccessTokenCache.IsNull())
    {
        m_presentedCredential = m_settings.m_accessToken;
    }
    else if (!m_samlSsoCookieCache.IsNull())
    {
        const auto cookie = m_httpSettings->m_cookies.find(m_settings.m_samlSettings.m_authCookieName);
        if (m_httpSettings->m_cookies.end() != cookie)
        {
            m_presentedCredential = cookie->second.m_raw;
        }
    }
    return isSignedIn;
}

void TETCLIServiceWebBasedAuthClient::DropRefusedAccessToken()
{
    if (IsBrowserOAuth() && !m_oauth2AccessTokenCache.IsNull() &&
        m_oauth2AccessTokenCache->RemoveValue(m_presentedCredential))
    {
        TALVO_LOG_DEBUG(&m_log, WBA_CLIENT_LOG_NAMESPACE, WBA_CLIENT_LOG_CLASS, "DropRefusedAccessToken",
                        "The server refused the cached access token; it was removed from the cache.");
    }
}

// Every call but OpenSession: the preparation, the generated call, and for the calls of a result or
// a session (not those that end one) the post-call step.
#define TE_WEB_BASED_AUTH_CALL(NAME, RESPONSE, REQUEST, AFTER_CALL)                                                \
    void TETCLIServiceWebBasedAuthClient::NAME(hs2::RESPONSE& out_response, const hs2::REQUEST& in_request)       \
    {                                                                                                              \
        const bool isSignedIn = PrepareApiCalls(#NAME);                                                            \
        try                                                                                                        \
        {                                                                                                          \
            hs2::TCLIServiceClient::NAME(out_response, in_request);                                                \
        }                                                                                                          \
        catch (TEOAuthTokenExpiredException&)                                                                      \
        {                                                                                                          \
            DropRefusedAccessToken();                                                                              \
            throw;                                                                                                 \
        }                                                                                                          \
        if (AFTER_CALL)                                                                                            \
        {                                                                                                          \
            PerformActionsAfterApiCall(isSignedIn);                                                                \
        }                                                                                                          \
    }

TE_WEB_BASED_AUTH_CALL(CloseSession, TCloseSessionResp, TCloseSessionReq, false)
TE_WEB_BASED_AUTH_CALL(GetInfo, TGetInfoResp, TGetInfoReq, true)

void TETCLIServiceWebBasedAuthClient::ExecuteStatement(hs2::TExecuteStatementResp& out_response,
                                                       const hs2::TExecuteStatementReq& in_request)
{
    const bool isSignedIn = PrepareApiCalls("ExecuteStatement");
    try
    {
        send_ExecuteStatement(in_request);
        apache::thrift::transport::TTransport& input = *getInputProtocol()->getTransport();
        if (auto* http = dynamic_cast<apache::thrift::transport::TETHttpTransport*>(&input))
        {
            // The connection's other stacks use the HTTP state meanwhile.
            http->WaitForResponseStart();
        }
        else
        {
            Protocol::WaitForReplyStart(input);
        }
        recv_ExecuteStatement(out_response);
    }
    catch (TEOAuthTokenExpiredException&)
    {
        DropRefusedAccessToken();
        throw;
    }
    PerformActionsAfterApiCall(isSignedIn);
}

void TETCLIServiceWebBasedAuthClient::ReceiveLateExecuteStatement(hs2::TExecuteStatementResp& out_response)
{
    recv_ExecuteStatement(out_response);
}
TE_WEB_BASED_AUTH_CALL(GetTypeInfo, TGetTypeInfoResp, TGetTypeInfoReq, true)
TE_WEB_BASED_AUTH_CALL(GetCatalogs, TGetCatalogsResp, TGetCatalogsReq, true)
TE_WEB_BASED_AUTH_CALL(GetSchemas, TGetSchemasResp, TGetSchemasReq, true)
TE_WEB_BASED_AUTH_CALL(GetTables, TGetTablesResp, TGetTablesReq, true)
TE_WEB_BASED_AUTH_CALL(GetTableTypes, TGetTableTypesResp, TGetTableTypesReq, true)
TE_WEB_BASED_AUTH_CALL(GetColumns, TGetColumnsResp, TGetColumnsReq, true)
TE_WEB_BASED_AUTH_CALL(GetFunctions, TGetFunctionsResp, TGetFunctionsReq, true)
TE_WEB_BASED_AUTH_CALL(GetPrimaryKeys, TGetPrimaryKeysResp, TGetPrimaryKeysReq, true)
TE_WEB_BASED_AUTH_CALL(GetCrossReference, TGetCrossReferenceResp, TGetCrossReferenceReq, true)
TE_WEB_BASED_AUTH_CALL(GetOperationStatus, TGetOperationStatusResp, TGetOperationStatusReq, true)
TE_WEB_BASED_AUTH_CALL(CancelOperation, TCancelOperationResp, TCancelOperationReq, false)
TE_WEB_BASED_AUTH_CALL(CloseOperation, TCloseOperationResp, TCloseOperationReq, false)
TE_WEB_BASED_AUTH_CALL(CloseImpalaOperation, TCloseImpalaOperationResp, TCloseImpalaOperationReq, false)
TE_WEB_BASED_AUTH_CALL(GetResultSetMetadata, TGetResultSetMetadataResp, TGetResultSetMetadataReq, true)
TE_WEB_BASED_AUTH_CALL(FetchResults, TFetchResultsResp, TFetchResultsReq, true)
TE_WEB_BASED_AUTH_CALL(GetDelegationToken, TGetDelegationTokenResp, TGetDelegationTokenReq, true)
TE_WEB_BASED_AUTH_CALL(CancelDelegationToken, TCancelDelegationTokenResp, TCancelDelegationTokenReq, false)
TE_WEB_BASED_AUTH_CALL(RenewDelegationToken, TRenewDelegationTokenResp, TRenewDelegationTokenReq, true)
TE_WEB_BASED_AUTH_CALL(GetLog, TGetLogResp, TGetLogReq, true)

#undef TE_WEB_BASED_AUTH_CALL

void TETCLIServiceWebBasedAuthClient::OpenSession(hs2::TOpenSessionResp& out_response,
                                                  const hs2::TOpenSessionReq& in_request)
{
    const bool isSignedIn = PrepareApiCalls("OpenSession");
    try
    {
        hs2::TCLIServiceClient::OpenSession(out_response, in_request);
    }
    catch (ErrorException& e)
    {
        if (nullptr != dynamic_cast<TEOAuthTokenExpiredException*>(&e))
        {
            DropRefusedAccessToken();
        }
        // The hook repairs the credential (a subclass's) or rethrows; then the call runs again.
        HandleErrorException(e);
        OpenSession(out_response, in_request);
        return;
    }
    PerformActionsAfterApiCall(isSignedIn);
}

void TETCLIServiceWebBasedAuthClient::HandleErrorException(ErrorException& in_error)
{
    TALVO_LOG_FUNCTION_ENTRANCE(&m_log, WBA_CLIENT_LOG_NAMESPACE, WBA_CLIENT_LOG_CLASS, "HandleErrorException");
    // Passed on with its type: the caller retries a token-expired answer once.
    if (TEOAuthTokenExpiredException* expired = dynamic_cast<TEOAuthTokenExpiredException*>(&in_error))
    {
        throw *expired;
    }
    throw in_error;
}

bool TETCLIServiceWebBasedAuthClient::BrowserAuthenticationIfNeeded()
{
    TALVO_LOG_FUNCTION_ENTRANCE(&m_log, WBA_CLIENT_LOG_NAMESPACE, WBA_CLIENT_LOG_CLASS,
                                "BrowserAuthenticationIfNeeded");
    if (TE_HTTP_BEARER_TOKEN != m_settings.m_httpAuthType)
    {
        return false;
    }
    if (IsSaml() && m_settings.m_samlSettings.m_isSamlBrowserSignIn)
    {
        return BrowserAuthenticationSAML();
    }
    if ((TE_TOKEN_OAUTH2 == m_settings.m_tokenAuthType) && (TE_FLOW_BROWSER == m_settings.m_bearerTokenFlow))
    {
        return BrowserAuthenticationOAuth();
    }
    return false;
}

std::chrono::steady_clock::time_point TETCLIServiceWebBasedAuthClient::GetMonotonicTime() const
{
    return std::chrono::steady_clock::now();
}

void TETCLIServiceWebBasedAuthClient::SleepBeforeRetry(talvo_uint64 in_seconds)
{
    if (m_retryWait)
    {
        m_retryWait(in_seconds);
        return;
    }
    std::this_thread::sleep_for(std::chrono::seconds(in_seconds));
}

void TETCLIServiceWebBasedAuthClient::CheckAndResetBackendConnection()
{
    TALVO_LOG_FUNCTION_ENTRANCE(&m_log, WBA_CLIENT_LOG_NAMESPACE, WBA_CLIENT_LOG_CLASS,
                                "CheckAndResetBackendConnection");
    if (TE_TRANSPORT_HTTP != m_settings.m_transportMode)
    {
        return;
    }
    TEHTTPSettings& http = *m_httpSettings;
    const std::chrono::steady_clock::time_point now = GetMonotonicTime();
    if (http.m_enableResetHttpConnectionWithApiInterval)
    {
        const auto idle = std::chrono::duration_cast<std::chrono::seconds>(now - m_lastHttpConnectionResetTime);
        if ((0 <= idle.count()) && (static_cast<talvo_uint64>(idle.count()) >= http.m_resetHttpConnectionInterval))
        {
            http.m_isServerAskedToClose = true;
        }
    }
    if (http.m_enableHttpConnectionResetWithHttpReqCount && (0 != http.m_numHttpReqsToTriggerHttpCxnReset) &&
        (http.m_httpRequestCount > http.m_numHttpReqsToTriggerHttpCxnReset))
    {
        http.m_isServerAskedToClose = true;
    }
    if (http.m_resetCxnWhenRetryOrException)
    {
        http.m_resetCxnWhenRetryOrException = false;
        http.m_isServerAskedToClose = true;
    }
    if (http.m_isServerAskedToClose)
    {
        TALVO_LOG_TRACE(&m_log, WBA_CLIENT_LOG_NAMESPACE, WBA_CLIENT_LOG_CLASS, "CheckAndResetBackendConnection",
                        "Resetting HTTP transport");
        ResetTransport();
        http.m_httpRequestCount = 0;
        http.m_isServerAskedToClose = false;
    }
    if (http.m_enableResetHttpConnectionWithApiInterval)
    {
        m_lastHttpConnectionResetTime = now;
    }
}

bool TETCLIServiceWebBasedAuthClient::ShouldRetry(const char* in_apiName, talvo_uint64& io_remainingRetries)
{
    const char* const function = "ShouldRetry";
    TALVO_LOG_FUNCTION_ENTRANCE(&m_log, WBA_CLIENT_LOG_NAMESPACE, WBA_CLIENT_LOG_CLASS, function);
    const TEHTTPSettings& http = *m_httpSettings;
    if ((TE_TRANSPORT_HTTP != m_settings.m_transportMode) || !http.m_enableHttpApiRetry)
    {
        return false;
    }
    const std::string apiName = (nullptr != in_apiName) ? in_apiName : "";
    // A status that refuses the request before it runs (a refused credential among them) is
    // retriable for every call, also one left out of the list (TEHTTPSettings::IsRetriableHttpApiCall).
    if ((0 == http.m_retriableHttpApiNames.count(apiName)) &&
        !http.IsRetriableHttpApiCall(apiName, QuietStatusCode(http.m_lastHttpStatusCode)))
    {
        return false;
    }
    if (0 == io_remainingRetries)
    {
        TALVO_LOG_DEBUG(&m_log, WBA_CLIENT_LOG_NAMESPACE, WBA_CLIENT_LOG_CLASS, function,
                        "The number of attempts to retry the API call %s have exceeded the max retry limit %s.",
                        apiName.c_str(), std::to_string(http.m_maxNumHttpApiRtries).c_str());
        return false;
    }
    const talvo_uint16 code = ConvertStatusCode(http.m_lastHttpStatusCode);
    if (0 == code)
    {
        return false;
    }
    if (IsSaml() && m_settings.m_samlSettings.m_isEnableSamlCookieCaching && !m_samlSsoCookieCache.IsNull())
    {
        std::string cookie;
        talvo_uint64 expiry = 0;
        if ((401 == code) && m_samlSsoCookieCache->GetValue(cookie, expiry))
        {
            m_isSkipCachedAuthCookie = true;
        }
        // The refused cookie leaves the cache, or a new one of the same expiry would not replace it.
        if ((401 == code) && m_samlSsoCookieCache->RemoveValue(m_presentedCredential))
        {
            TALVO_LOG_DEBUG(&m_log, WBA_CLIENT_LOG_NAMESPACE, WBA_CLIENT_LOG_CLASS, function,
                            "The server refused the cached auth cookie; it was removed from the cache.");
        }
    }
    if (403 == code)
    {
        DropRefusedAccessToken();
    }
    if (http.IsRetriableHttpApiCall(apiName, code))
    {
        WaitAndResetTransportForHttpRetry(io_remainingRetries);
        return true;
    }
    TALVO_LOG_DEBUG(&m_log, WBA_CLIENT_LOG_NAMESPACE, WBA_CLIENT_LOG_CLASS, function,
                    "The HTTP status code (%s) received is not one of the status codes that allows the failed API "
                    "call %s to be retried.",
                    std::to_string(code).c_str(), apiName.c_str());
    return false;
}

void TETCLIServiceWebBasedAuthClient::WaitAndResetTransportForHttpRetry(talvo_uint64& io_remainingRetries)
{
    TALVO_LOG_FUNCTION_ENTRANCE(&m_log, WBA_CLIENT_LOG_NAMESPACE, WBA_CLIENT_LOG_CLASS,
                                "WaitAndResetTransportForHttpRetry");
    const TEHTTPSettings& http = *m_httpSettings;
    const talvo_uint64 delay = (0 <= http.m_httpApiRetryInterval)
                                   ? static_cast<talvo_uint64>(http.m_httpApiRetryInterval)
                                   : http.m_maxNumHttpApiRtries - io_remainingRetries + 1;
    SleepBeforeRetry(delay);
    --io_remainingRetries;
    ResetTransport();
}

talvo_uint16 TETCLIServiceWebBasedAuthClient::ConvertStatusCode(const talvo_wstring& in_status)
{
    const char* const function = "ConvertStatusCode";
    TALVO_LOG_FUNCTION_ENTRANCE(&m_log, WBA_CLIENT_LOG_NAMESPACE, WBA_CLIENT_LOG_CLASS, function);
    const std::string text = in_status.GetAsAnsiString(ENC_UTF8);
    try
    {
        return NumberConverter::ConvertWStringToUInt16(in_status, true);
    }
    catch (const ErrorException& e)
    {
        TALVO_LOG_DEBUG(&m_log, WBA_CLIENT_LOG_NAMESPACE, WBA_CLIENT_LOG_CLASS, function,
                        "Unable to convert the HTTP status code string %s into a uint16 value. Error detail: %s",
                        text.c_str(), EnUsText(e).c_str());
    }
    catch (...)
    {
        TALVO_LOG_DEBUG(&m_log, WBA_CLIENT_LOG_NAMESPACE, WBA_CLIENT_LOG_CLASS, function,
                        "Unable to convert the HTTP status code string %s into a uint16 value due to an unknown "
                        "error.",
                        text.c_str());
    }
    return 0;
}

void TETCLIServiceWebBasedAuthClient::ResetTransport()
{
    TALVO_LOG_FUNCTION_ENTRANCE(&m_log, WBA_CLIENT_LOG_NAMESPACE, WBA_CLIENT_LOG_CLASS, "ResetTransport");
    // Held for both calls: the protocol could be given another transport in between.
    const std::shared_ptr<apache::thrift::transport::TTransport> transport = getOutputProtocol()->getTransport();
    transport->close();
    transport->open();
}
}
}
