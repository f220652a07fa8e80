#pragma once
// What every libcurl user of the driver shares: the build information in the log, a debug trace
// with credentials masked, header lists, the standardized TLS errors, the TLS context hook that
// applies a connection's SSL settings, and sockets that no started process inherits.

#include <curl/curl.h>

#include <functional>
#include <set>
#include <string>

typedef struct x509_store_ctx_st X509_STORE_CTX;

namespace Talvo
{
namespace Support
{
    class ILogger;
}

namespace DriverSupport
{
    class DSSSLSettings;
    class Proxy;

    /// Header names compared without regard to letter case.
    struct DSHeaderNameLess
    {
        bool operator()(const std::string& in_left, const std::string& in_right) const;
    };

    typedef std::set<std::string, DSHeaderNameLess> DSSensitiveHeaderNames;

    /// The debug callback's user data; one per easy handle, owned by its user.
    struct DSCURLDebugTraceContext
    {
        /// Destination of the trace; nothing is logged without one.
        Support::ILogger* m_logger = nullptr;

        /// Header names masked besides the credential headers every trace masks; may be null.
        const DSSensitiveHeaderNames* m_sensitiveHeaderNames = nullptr;

        /// Masks the values the connection holds as secrets in a header or text record, wherever
        /// a peer echoed them; may be empty.
        std::function<std::string(const std::string&)> m_maskSecrets;
    };

    class DSCURLInfoHelper
    {
    public:
        /// Writes libcurl's version, features and library versions at DEBUG.
        static void LogCURLVersionInfo(Support::ILogger& in_logger);

        /// Each line whose header name is in in_names (any letter case) becomes "<name>: **********".
        static void HideSensitiveHeaders(
            const std::string& in_text,
            const DSSensitiveHeaderNames& in_names,
            std::string& out_text);

        /// The URL or request line without its query: from the first '?' up to the next blank.
        static std::string StripQuery(const std::string& in_text);

        /// A URL as logs and messages show it: without its query, and with the user information
        /// of its authority (a user name and password before "@") as "*****".
        static std::string ShownUrl(const std::string& in_url);

        /// A libcurl text record with every query cut (from '?' to the next blank, quote, ']' or
        /// line end) and the value of each "[HTTP/2] [n] [name: value]" header in in_names masked.
        static std::string MaskTextRecord(const std::string& in_text, const DSSensitiveHeaderNames& in_names);

        /// The names every trace masks: Authorization, Proxy-Authorization, Cookie, Set-Cookie.
        static const DSSensitiveHeaderNames& GetCredentialHeaderNames();

        /// The CA file of a TLS connection: the configured one, else cacerts.pem beside the driver
        /// when it exists; empty means the system's CA locations.
        static std::string GetTrustedCertsFile(const DSSSLSettings& in_settings);

        DSCURLInfoHelper() = delete;
    };

    /// libcurl's debug function; in_context is a DSCURLDebugTraceContext. Bodies and TLS records
    /// are logged by size only, header blocks with credentials masked and request queries cut.
    int DSCURLDebugCallback(CURL* in_handle, curl_infotype in_type, char* in_data, size_t in_size, void* in_context);

    /// Whether a header value or line can go on the wire as one line: no control character
    /// other than a tab (a CR, LF or NUL would end it early and add headers of the sender's choosing).
    bool IsSafeHeaderValue(const std::string& in_text);

    /// Whether the URL begins with the scheme https (in any letter case) and "://".
    bool IsHttpsUrl(const std::string& in_url);

    /// Sends every later transfer on in_handle through in_proxy: host, port, credentials and the
    /// hosts that bypass it. Returns the first failing option's code.
    CURLcode SetProxyOptions(CURL* in_handle, const Proxy& in_proxy);

    /// libcurl's open-socket function (CURLOPT_OPENSOCKETFUNCTION, for every easy handle): the
    /// socket libcurl asks for, made with close-on-exec, so that a process the application starts
    /// never inherits the connection; libcurl's own sockets lack the flag.
    curl_socket_t DSCURLOpenSocketCallback(void* in_context, curlsocktype in_purpose, curl_sockaddr* in_address);

    /// Owns one libcurl string list.
    class DSAutoCurlList
    {
    public:
        DSAutoCurlList() = default;
        ~DSAutoCurlList();

        DSAutoCurlList(const DSAutoCurlList&) = delete;
        DSAutoCurlList& operator=(const DSAutoCurlList&) = delete;

        /// Appends "<name>: <value>".
        void AppendHeader(const std::string& in_name, const std::string& in_value);

        /// Appends a complete header line.
        void AppendLine(const std::string& in_line);

        curl_slist* Get() const { return m_list; }

    private:
        curl_slist* m_list = nullptr;
    };

    /// Logs a function entrance when made and its message at TRACE when it goes out of scope.
    class DSAutoTraceLogger
    {
    public:
        DSAutoTraceLogger(Support::ILogger* in_logger, std::string in_message);
        virtual ~DSAutoTraceLogger();

        DSAutoTraceLogger(const DSAutoTraceLogger&) = delete;
        DSAutoTraceLogger& operator=(const DSAutoTraceLogger&) = delete;

    private:
        std::string m_message;
        Support::ILogger* m_logger;
    };

    /// Throws the standardized TLS or connection error that a failed libcurl call stands for;
    /// returns when it stands for none. in_errorBuffer may be null.
    void CheckAndThrowStandardizedError(
        CURLcode in_code,
        const DSSSLSettings& in_settings,
        Support::ILogger& in_logger,
        const char* in_errorBuffer);

    /// libcurl's TLS context function; in_settings is the DSSSLSettings of the transfer, which
    /// must outlive it.
    CURLcode SslCtx_Callback(CURL* in_handle, void* in_sslContext, void* in_settings);

    /// Verifies the peer of every later transfer on in_handle, whatever the settings' SSL switch:
    /// with their CA file or the system's trust store, the host name unless a mismatch is
    /// allowed, and their minimum TLS version and certificate rules (SslCtx_Callback).
    /// in_settings must outlive the transfers. Returns the first failing option's code.
    CURLcode SetVerifiedTlsOptions(CURL* in_handle, DSSSLSettings& in_settings, Support::ILogger* in_log);
}
}
