#pragma once
// The driver's HTTP client for REST calls outside the Thrift channel (staging volumes, status
// endpoints, WebHDFS): one request at a time over one libcurl easy handle, repeated on listed
// status codes after the server's Retry-After value or a doubling delay.

#include "DriverSupport/Core/DSSSLSettings.h"
#include "DriverSupport/Network/DSCURLUtils.h"
#include "Tools/TalvoTypes.h"

#include <functional>
#include <string>
#include <vector>

namespace Talvo
{
namespace DriverSupport
{
    class Proxy;
    struct DSUidPwdSettings;
}

namespace Support
{
    class BinaryFile;
    class IFile;
    class ILogger;
}

namespace Fenro
{
    struct RESTActionRetrySettings;

    /// No retriable codes: every request is sent once.
    extern const RESTActionRetrySettings FENRO_NO_REST_ACTION_RETRY;

    /// No extra header lines.
    extern const std::vector<std::string> FENRO_NO_HTTP_HEADERS;

    class RESTAction
    {
    public:
        /// Accept or content type.
        static const char* const ALL;
        static const char* const PROTOBUF;
        static const char* const TEXT_PLAIN;

        enum RequestType : talvo_int32
        {
            DELETE = 0,
            GET = 1,
            POST = 2,
            PUT = 3,
            PUT_FILE = 4
        };

        /// Milliseconds on a steady clock, and a sleep of whole seconds; tests put in their own.
        typedef std::function<talvo_int64()> NowFunction;
        typedef std::function<void(talvo_int64)> SleepFunction;

        /// in_retry and in_headers must outlive the action. Peers are verified with the system's
        /// trust store until ApplySslSettings names other rules. in_timeoutMs 0: no limit.
        RESTAction(const std::string& in_baseUrl, std::string in_serviceName, Support::ILogger& in_logger,
                   int in_timeoutMs, bool in_followRedirects, const RESTActionRetrySettings& in_retry,
                   const std::vector<std::string>& in_headers);

        ~RESTAction();

        RESTAction(const RESTAction&) = delete;
        RESTAction& operator=(const RESTAction&) = delete;

        /// Sends every later request through the proxy; null: no proxy.
        void ApplyProxySettings(const DriverSupport::Proxy* in_proxy);

        /// The trust store, minimum TLS version and relaxations of every later request; a copy
        /// is kept. The settings' SSL switch is not consulted: peers are always verified.
        void ApplySslSettings(const DriverSupport::DSSSLSettings& in_settings);

        /// Basic authentication with the user name and password of every later request.
        void ApplyUidPwdSettings(const DriverSupport::DSUidPwdSettings& in_settings);

        /// The connect time-out, and the abort of a transfer that moves no byte, for every later
        /// request: in_seconds each (the SocketTimeout setting); 0 or less: neither.
        void ApplyStallTimeout(talvo_int32 in_seconds);

        /// The largest response body that Get(std::string&) accepts; a longer one fails the request
        /// with "FenroRESTErr". 0: no limit.
        void ApplyResponseLimit(size_t in_bytes) { m_responseLimit = in_bytes; }

        /// Percent-encodes in_text: all but letters, digits and "-._~". Needs no handle.
        static void Encode(const std::string& in_text, std::string& out_text);

        /// Clears the parameter, the location and the last status; the proxy, TLS, credential and
        /// stall options stay.
        void SetEndpoint(const std::string& in_endpoint);

        /// The query of a GET, the body of a POST or PUT.
        void SetParameter(const std::string& in_parameter) { m_parameter = in_parameter; }

        /// The response body into out_response.
        void Get(std::string& out_response);

        /// The response body into io_file, which is cleared before each attempt.
        void Get(Support::IFile& io_file);

        void Post(const std::string& in_contentType, const std::string& in_accept);
        void Put(const std::string& in_contentType, const std::string& in_accept);
        /// A file reached through a symbolic link (the last component or above) is refused.
        void PutFile(const std::string& in_contentType, const std::string& in_accept, const std::string& in_localFile);
        void Delete();

        /// One request; a status other than 2xx, 307 (or 404 when in_notFoundIsError is false)
        /// throws "FenroRESTErr".
        void DoAction(RequestType in_type, const std::string& in_contentType, const std::string& in_accept,
                      bool in_notFoundIsError);

        /// DoAction, repeated while the last status is a retriable code and the time limit lasts.
        void DoActionWithRetry(RequestType in_type, const std::string& in_contentType,
                               const std::string& in_accept, bool in_notFoundIsError);

        /// Replaces the clock and the sleep of the retry loop.
        void SetClock(NowFunction in_now, SleepFunction in_sleep);

        /// The absolute target of the last response's Location header; empty when it had none.
        const std::string& GetLocation() const { return m_location; }

        /// The HTTP status of the last response; 0 before the first.
        talvo_int32 GetLastStatus() const { return m_lastStatus; }

    private:
        /// Where the body collector writes.
        struct BodySink
        {
            std::string* m_text = nullptr;
            Support::IFile* m_file = nullptr;
        };

        /// DoActionWithRetry with the body going to in_sink (nowhere when it names nothing).
        void Send(RequestType in_type, const std::string& in_contentType, const std::string& in_accept,
                  const BodySink& in_sink);

        /// The local file of a PUT and its size, opened only when the path leads to it without a link.
        Support::BinaryFile* OpenUploadFile(talvo_int64& out_size);

        /// The constructor's options, then the applied proxy, TLS and credential options.
        void ConfigureHandle();
        void SetTlsOptions();

        template <typename T>
        void SetOption(CURLoption in_option, T in_value);
        [[noreturn]] void ThrowCurlError(CURLcode in_code);
        [[noreturn]] void ThrowError(const std::string& in_detail) const;

        const RESTActionRetrySettings& m_retry;
        const std::vector<std::string>& m_headers;
        std::string m_baseUrl;
        std::string m_endpoint;
        std::string m_location;
        std::string m_parameter;
        std::string m_localFile;
        std::string m_serviceName;
        CURL* m_handle;
        DriverSupport::DSCURLDebugTraceContext m_debugData;
        /// Names of the extra header lines, masked in the trace.
        DriverSupport::DSSensitiveHeaderNames m_sensitiveHeaderNames;
        Support::ILogger& m_logger;
        talvo_int32 m_lastStatus;
        int m_timeoutMs;
        talvo_int32 m_stallTimeoutSec;
        size_t m_responseLimit;
        bool m_followRedirects;

        /// The applied settings, set again after each reset of the handle.
        DriverSupport::DSSSLSettings m_sslSettings;
        std::string m_proxy;
        std::string m_proxyUser;
        std::string m_proxyPassword;
        std::string m_noProxy;
        bool m_hasProxy;
        std::string m_user;
        std::string m_password;
        bool m_hasUidPwd;

        BodySink m_sink;
        char m_errorBuffer[CURL_ERROR_SIZE];
        NowFunction m_now;
        SleepFunction m_sleep;
    };
}
}
