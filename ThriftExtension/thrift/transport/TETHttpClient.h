#pragma once
// The driver's HTTP/1.1 client transport for Thrift over HTTP: every Thrift call is one POST whose
// body is the serialized call. Requests carry the connection's authorization, cookies and headers;
// responses are judged by status and headers (errors, expired tokens, cookies, Retry-After) before
// their body reaches the protocol. Per-connection HTTP state lives in the settings objects, so it
// outlives one client.

#include "ThriftExtension/thrift/transport/TETHttpTransport.h"

#include "ThriftExtension/thrift/TEHTTPSettings.h"
#include "Tools/TalvoTypes.h"

#include <string>

namespace Talvo
{
namespace Support
{
    class ILogger;
}

namespace ThriftExtension
{
    class ITEKerberosTokenFactory;
    class TESettings;
    struct TEHTTPCookieAttr;
}
}

namespace apache
{
namespace thrift
{
namespace transport
{
    class TETHttpClient : public TETHttpTransport
    {
    public:
        /// in_port is decimal text, or empty for no port. A null in_httpSettings means the
        /// settings' own HTTP settings. Registers the configured cookie names (with no value).
        TETHttpClient(std::shared_ptr<TTransport> in_transport, const std::string& in_host, const std::string& in_port,
                      Talvo::ThriftExtension::TESettings& in_settings,
                      Talvo::ThriftExtension::ITEKerberosTokenFactory* in_krbTokenFactory,
                      Talvo::Support::ILogger* in_logger, Talvo::ThriftExtension::TEHTTPSettings* in_httpSettings);

        /// The same over a transport the client does not own.
        TETHttpClient(TTransport* in_transport, const std::string& in_host, const std::string& in_port,
                      Talvo::ThriftExtension::TESettings& in_settings,
                      Talvo::ThriftExtension::ITEKerberosTokenFactory* in_krbTokenFactory,
                      Talvo::Support::ILogger* in_logger, Talvo::ThriftExtension::TEHTTPSettings* in_httpSettings);

        ~TETHttpClient() override;

        /// Opens a new connection; for the browser sign-in flows, hands them the login time left.
        void open() override;

        /// Sends the gathered body as one POST request.
        void flush() override;

        /// Opens a tunnel through the HTTP proxy that in_transport is connected to. On any failure
        /// the transport is closed, so nothing meant for the server can reach the proxy.
        static void OpenTunnelThroughProxy(TTransport& in_transport, const std::string& in_host,
                                           const std::string& in_port,
                                           const Talvo::ThriftExtension::TESettings& in_settings);

        /// Empties the cookie store and registers the configured cookie names again.
        static void ReinitializeCookiesCache(Talvo::ThriftExtension::TESettings& in_settings,
                                             Talvo::ThriftExtension::TEHTTPSettings* in_httpSettings);

        /// Reads the text after "name=" of a Set-Cookie header into io_attr; false when the cookie
        /// is refused (io_attr unchanged). Max-Age counts from in_now (Unix seconds).
        static bool ParseCookieValue(const char* in_text, Talvo::ThriftExtension::TEHTTPCookieAttr& io_attr,
                                     Talvo::Support::ILogger* in_logger,
                                     const Talvo::ThriftExtension::TESettings& in_settings, talvo_int64 in_now);

        /// The date line and the Authorization line of a signed request.
        void CreateSignature(const std::string& in_contentSha, const unsigned& in_contentLength,
                             std::string& out_dateLine, std::string& out_authorizationLine);

    protected:
        /// Renews an expiring OAuth access token before it is sent; nothing here.
        virtual void CheckOAuthAccessToken() {}

        virtual void HandleAccessTokenExpired(const char* in_text);
        virtual void HandleThriftServerError(const char* in_text);
        virtual void CheckAndHandleRetryAfterValues();
        virtual void ExtractRetryAfterHeaderValue(char* in_text);
        virtual void HandleDisabledRetryAfter(Talvo::ThriftExtension::TERetryAfterSettings& io_entry);
        virtual void HandleMissingRetryAfterValues(Talvo::ThriftExtension::TERetryAfterSettings& io_entry);
        virtual void HandleRetryAfterValues(Talvo::ThriftExtension::TERetryAfterSettings& io_entry);
        virtual void HandleRetryException(Talvo::ThriftExtension::TERetryAfterSettings& io_entry);
        virtual void HandleTimeout(Talvo::ThriftExtension::TERetryAfterSettings& io_entry);
        virtual bool IsHandleResponseAsRetry(const char* in_code);

        /// Asks for a connection reset and throws a transport exception with in_message.
        [[noreturn]] virtual void ThrowTransportExceptionMidBuffer(const std::string& in_message);

        void parseHeader(char* in_line) override;
        bool parseStatusLine(char* in_line) override;
        void CheckResponseHeaderIntegrity() override;

        /// The current time in Unix seconds, for cookie expiry and Retry-After dates.
        virtual talvo_int64 GetCurrentTime() const;

        /// The host as it is written in a request (an IPv6 literal in brackets) and the port suffix.
        const std::string& GetHostAndPort() const { return m_hostAndPort; }

        /// The HTTP settings this client works on.
        Talvo::ThriftExtension::TEHTTPSettings& GetHttpSettings() const { return *m_httpSettings; }

    private:
        /// The members from the constructor's arguments; registers the configured cookie names.
        void Init(const std::string& in_host, const std::string& in_port,
                  Talvo::ThriftExtension::ITEKerberosTokenFactory* in_krbTokenFactory,
                  Talvo::Support::ILogger* in_logger, Talvo::ThriftExtension::TEHTTPSettings* in_httpSettings);

        /// "Cookie: ..." with every live cookie, or empty; whether a cookie that replaces the
        /// Authorization header went with it.
        std::string BuildCookieLine(bool& out_isReplacementCookieSent);

        void AppendAuthorizationLines(std::string& io_head, const uint8_t* in_body, uint32_t in_bodyLength);

        /// Sends head and body once more on a new connection.
        void Send(const std::string& in_head, const uint8_t* in_body, uint32_t in_bodyLength);

        /// Whether the peer closed the connection since the last response.
        bool IsClosedByPeer() const;

        void HandleSetCookie(const char* in_line);

        std::string m_host;
        std::string m_hostSuffix;
        std::string m_hostAndPort;
        std::string m_httpPath;
        Talvo::ThriftExtension::TESettings& m_settings;
        Talvo::ThriftExtension::TEHTTPSettings* m_httpSettings = nullptr;
        Talvo::Support::ILogger* m_logger = nullptr;
        std::string m_userAgent;
        Talvo::ThriftExtension::ITEKerberosTokenFactory* m_krbTokenFactory = nullptr;
        /// Secret: Base64 of the proxy's user name and password.
        std::string m_proxyCredentials;
        /// Requests sent on the current connection.
        talvo_uint64 m_requestsOnConnection = 0;
        /// The last response on the current connection said "Connection: close".
        bool m_isCloseAnnounced = false;
    };
}
}
}
