#pragma once
// The HTTP transport's settings of one connection, and the per-connection HTTP state that must
// outlive one HTTP client object (cookies, Retry-After, the flags of the last response).

#include "Support/PlatformAbstraction/talvo_wstring.h"
#include "ThriftExtension/WebBasedAuth/TEHTTPCookieAttr.h"
#include "ThriftExtension/thrift/TETestClientSettings.h"

#include <map>
#include <set>
#include <string>
#include <vector>

namespace Talvo
{
namespace ThriftExtension
{
    /// The numeric HTTP status of a response.
    typedef talvo_int32 TEHTTPResponseType;

    /// Retry-After handling of one response type.
    struct TERetryAfterSettings
    {
        /// The name of the type in the Retry-After table; empty for other types.
        std::string GetRetryTypeName() const;

        TEHTTPResponseType m_responseType = 0;
        talvo_uint32 m_timeout = 0;
        talvo_int32 m_retryAfterValue = -1;
        talvo_uint32 m_waitedTime = 0;
        bool m_isEnabled = true;
        bool m_isResponseReceived = false;
        bool m_isThrowGenericException = true;
        bool m_isTimedOut = false;
    };

    /// Response types with Retry-After handling: their default time-out (s) and name.
    struct TERetryAfterRow
    {
        TEHTTPResponseType m_type;
        talvo_uint32 m_defaultTimeout;
        const char* m_name;
    };
    extern const TERetryAfterRow TE_RETRY_AFTER_TABLE[2];

    /// The TCLIService calls that may be retried over HTTP.
    extern const char* const TE_HTTP_API_NAMES[21];

    /// Calls that change the server's state: sent again only when the user names them.
    extern const char* const TE_NON_IDEMPOTENT_API_NAMES[2];

    class TEHTTPSettings
    {
    public:
        TEHTTPSettings();
        virtual ~TEHTTPSettings() {}

        void LogSettings(Support::ILogger& in_logger) const;

        /// Whether a failed call is sent again after in_status: the status must be retriable;
        /// then any call is, when the status says the server refused it before running it (401,
        /// 403, 429, 503), and otherwise only a call among the retriable names.
        bool IsRetriableHttpApiCall(const std::string& in_apiName, talvo_uint16 in_status) const;

        std::set<std::string> m_apiCallsAllowingDefaultRetryAfterVal;
        std::set<talvo_uint32> m_httpRespCodesAllowingDefaultRetryAfterVal;
        Support::talvo_wstring m_retryErrorMessage;
        std::map<TEHTTPResponseType, TERetryAfterSettings> m_retryAfterSettings;
        TETHttpTestClientSettings m_httpTestClientSettings;
        TEHttpApiRetryEmulationTestSettings m_httpApiRetryEmulationTestSettings;
        std::set<std::string> m_retriableHttpApiNames;
        std::set<talvo_uint16> m_retriableHttpStatusCodes;
        std::map<std::string, TEHTTPCookieAttr> m_cookies;
        std::vector<std::string> m_expectedAuthCookiesForTesting;
        std::string m_expectedSspForTesting;
        std::string m_apiCallForHttpRespCodeEmulation;
        std::string m_emulatedHttpRespCode;
        std::string m_authorizationHeaderReplacementCookie;
        talvo_uint64 m_maxNumHttpApiRtries;
        talvo_int64 m_httpApiRetryInterval;
        talvo_uint64 m_httpEmulatedApiIdleTime;
        talvo_uint64 m_httpRequestCount;
        talvo_uint64 m_numHttpReqsToTriggerHttpCxnReset;
        talvo_uint64 m_resetHttpConnectionInterval;
        talvo_int32 m_defaultRetryAfterVal;
        bool m_processAuthTokenErr;
        bool m_processRetryAfter;
        bool m_processThriftErrorMsg;
        Support::talvo_wstring m_lastHttpStatusCode;
        bool m_enableSessionTag;
        bool m_resetCxnWhenRetryOrException;
        bool m_enableHttpApiRetryEmulationTest;
        bool m_enableHttpApiRetry;
        bool m_enableHttpApiIdleEmulationTest;
        bool m_enableResetHttpConnectionWithApiInterval;
        bool m_isEnableRetryWithoutRetryAfterHeader;
        bool m_enableHttpConnectionResetWithHttpReqCount;
        bool m_isServerAskedToClose;
        bool m_isEnableRecreateThriftClientBeforeRetry;
        bool m_isAllowDefaultRetryAfterForCall;
        bool m_isEmulateStatusForCall;
        bool m_isEmulateNoRetryAfter;
    };
}
}
