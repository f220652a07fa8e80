#pragma once
// The HTTP client of the token providers: one GET or POST to a token, identity-metadata or
// token-exchange endpoint over one libcurl easy handle, with retries on configured status codes.

#include "DriverOAuthSupport/Core/OAuthRESTSettings.h"
#include "DriverSupport/Core/DSSSLSettings.h"
#include "DriverSupport/GeneralUtils/DSSecretMask.h"
#include "DriverSupport/Network/DSCURLUtils.h"
#include "Tools/TalvoTypes.h"

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Talvo
{
namespace Support
{
    class ILogger;
}

namespace DriverOAuthSupport
{
    enum OAuthRequestType : talvo_int32
    {
        OAUTH_GET = 0,
        OAUTH_POST = 1
    };

    /// A reply body passes this many bytes only as an error.
    constexpr size_t OAUTH_MAX_RESPONSE_BYTES = 1024 * 1024;

    /// The longest wait between two attempts, in seconds, whatever the peer or the doubling asks.
    constexpr talvo_int64 OAUTH_MAX_RETRY_WAIT = 3600;

    class OAuthRESTAction
    {
    public:
        /// Seconds on a steady clock, and a sleep of whole seconds; tests put in their own.
        typedef std::function<talvo_int64()> NowFunction;
        typedef std::function<void(talvo_int64)> SleepFunction;

        /// in_log is required and not owned.
        OAuthRESTAction(
            const std::string& in_baseUrl,
            const oauth_rest_settings& in_restSettings,
            const DriverSupport::DSSSLSettings& in_sslSettings,
            Support::ILogger* in_log);

        ~OAuthRESTAction();

        OAuthRESTAction(const OAuthRESTAction&) = delete;
        OAuthRESTAction& operator=(const OAuthRESTAction&) = delete;

        void SetBaseURL(const std::string& in_baseUrl) { m_baseUrl = in_baseUrl; }

        /// Resets the handle first, so set the endpoint before the parameter.
        void SetEndpoint(const std::string& in_endpoint);

        /// The query of a GET, the body of a POST.
        void SetParameter(const std::string& in_parameter) { m_parameter = in_parameter; }

        /// "Authorization: " + in_value; an empty value removes the line.
        void SetAuthorizationHeader(const std::string& in_value);

        /// The connection's secrets, masked in the debug trace in every form a peer may echo them
        /// in (DSSecretMask::MaskSecrets), with the credentials of the Authorization line.
        void SetSecrets(std::vector<std::string> in_secrets) { m_secrets = std::move(in_secrets); }

        /// Complete header lines ("Name: value"), replacing the earlier ones.
        void SetHeader(const std::vector<std::string>& in_lines) { m_headers = in_lines; }

        /// Status codes (decimal text) that repeat a request, the time limit (0: none; negative:
        /// no attempt) and the first wait, both in seconds.
        void SetRetry(std::vector<std::string> in_codes, talvo_int32 in_timeout, talvo_int32 in_delay);

        /// Replaces the clock and sleep of the retry loop.
        void SetClock(NowFunction in_now, SleepFunction in_sleep);

        void Get(std::string& out_response);
        void Post(const std::string& in_contentType, std::string& out_response);

        /// One transfer; a non-2xx status is no error here.
        void DoAction(OAuthRequestType in_type, const std::string& in_contentType, std::string& out_response);

        /// Transfers until the status is not retriable or the time limit (the lesser of the retry
        /// limit and the request limit) is spent.
        void DoActionWithRetry(OAuthRequestType in_type, const std::string& in_contentType, std::string& out_response);

        /// Prepares the handle for a new request.
        void Reset();

        /// HTTP status of the last transfer; 0 after Reset.
        long m_responseCode;

    private:
        /// Once, or with retries when retriable codes are set.
        void Send(OAuthRequestType in_type, const std::string& in_contentType, std::string& out_response);

        template <typename T>
        void SetOption(CURLoption in_option, T in_value);
        [[noreturn]] void ThrowCurlError(CURLcode in_code);
        void CheckPlainHttp(OAuthRequestType in_type, const std::string& in_url) const;

        Support::ILogger* m_log;
        oauth_rest_settings m_restSettings;
        DriverSupport::DSSSLSettings m_sslSettings;
        std::string m_baseUrl;
        std::string m_endpoint;
        std::string m_parameter;
        std::string m_authorizationHeader;
        std::vector<std::string> m_headers;
        std::vector<std::string> m_retriableCodes;
        std::string m_userAgent;
        CURL* m_curl;
        talvo_int32 m_retryDelay;
        talvo_int32 m_retryTimeout;
        bool m_verbose;

        /// Names of m_headers' lines, masked in the debug trace with the credential headers.
        DriverSupport::DSSensitiveHeaderNames m_maskedHeaderNames;
        std::vector<std::string> m_secrets;
        /// The masker of the last secrets the trace masked.
        std::unique_ptr<DriverSupport::DSSecretMask::SecretMasker> m_masker;
        DriverSupport::DSCURLDebugTraceContext m_traceContext;
        NowFunction m_now;
        SleepFunction m_sleep;
        /// When the current request began (Send, or Reset for a lone DoAction): the request
        /// limit counts from here.
        std::chrono::steady_clock::time_point m_requestStart;
    };

    /// libcurl's write callback of the action.
    size_t OAuthWriteResponseToString(char* in_data, size_t in_size, size_t in_count, void* in_target);
}
}
