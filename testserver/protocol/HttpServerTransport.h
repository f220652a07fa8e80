#pragma once
// Thrift over HTTP/1.1 on the server side, for tests: each POST body is one call for the
// processor, and each reply goes back as one response, with a Content-Length or chunked. Before a
// call reaches the processor the transport can answer with a scripted status (401, 403, 429, 503,
// with or without Retry-After and X-ThriftServer-Error-Message) or refuse a request that lacks its
// credentials: Basic, a bearer token, a Kerberos token (Negotiate, checked with the keytab of
// KRB5_KTNAME), or the sign-in cookie set on the first reply. Every request is logged with its head
// and body.

#include <thrift/transport/TVirtualTransport.h>

#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace Talvo
{
namespace TestServer
{
    /// A status answered in place of a call.
    struct HttpScriptedStatus
    {
        int m_code = 503;
        /// The Retry-After value as sent; empty sends no header.
        std::string m_retryAfter;
        /// The X-ThriftServer-Error-Message value; empty sends no header.
        std::string m_errorMessage;
        /// The status line's reason text; empty sends the status's usual one.
        std::string m_reason;
        /// Answered only to a request for this call (its Thrift method name); empty: any request.
        /// Later statuses wait until this one is sent.
        std::string m_call;
    };

    enum class HttpAuthCheck
    {
        NONE,
        BASIC,  // the server's user and password
        BEARER, // HttpServerConfig::m_bearerToken
        SIGNED, // a request signature by HttpServerConfig::m_signerPublicKeyPem, with m_signerKeyId
        NEGOTIATE, // a Kerberos token for a service whose key is in the keytab
        OAUTH_JWT, // a bearer JWT signed with HS256 by HttpServerConfig::m_bearerSigningKey and not
                   // expired; any other request is answered 403, as a service refuses a token
        SAML       // the SAML service: a request without a credential is redirected to the identity
                   // provider; a token it posts (with the client identifier handed out) gets the
                   // sign-in cookie, which signs later requests in; anything else is answered 401
    };

    /// One request as received, and the status it was answered with.
    struct HttpExchange
    {
        std::string m_head;
        std::string m_body;
        int m_status = 0;
        /// Negotiate: the client principal the token named, and whether it delegated credentials.
        std::string m_principal;
        bool m_isDelegated = false;
    };

    /// What the connections of one server share: the log, the count of TCP connections, the
    /// scripted statuses not yet sent, and whether the sign-in cookie was given out.
    class HttpServerState
    {
    public:
        std::vector<HttpExchange> Exchanges() const;

        void Add(HttpExchange in_exchange);

        /// Sets the status of the last exchange.
        void SetLastStatus(int in_status);

        /// The next scripted status, if one is left and it applies to a request for in_call.
        bool TakeScriptedStatus(const std::vector<HttpScriptedStatus>& in_script, const std::string& in_call,
                                HttpScriptedStatus& out_status);

        /// True the first time only.
        bool TakeCookieIssue();

        bool IsCookieIssued() const;

        /// A new SAML client identifier, remembered.
        std::string IssueSamlClientId();
        bool IsSamlClientId(const std::string& in_id) const;

        /// A new value of the SAML sign-in cookie, remembered.
        std::string IssueSamlCookie();
        bool IsSamlCookie(const std::string& in_value) const;

        /// Forgets every SAML cookie given out, as a service whose session ended.
        void RevokeSamlCookies();

        /// Counts one accepted TCP connection.
        void AddConnection();

        /// The TCP connections accepted so far.
        std::size_t Connections() const;

    private:
        mutable std::mutex m_mutex;
        std::vector<HttpExchange> m_exchanges;
        std::size_t m_connections = 0;
        std::size_t m_samlIssued = 0;
        std::vector<std::string> m_samlClientIds;
        std::vector<std::string> m_samlCookies;
        std::size_t m_nextStatus = 0;
        bool m_isCookieIssued = false;
    };

    struct HttpServerConfig
    {
        /// Replies in chunks (with a chunk extension and a trailer) instead of with a Content-Length.
        bool m_isChunked = false;
        HttpAuthCheck m_auth = HttpAuthCheck::NONE;
        std::string m_bearerToken;
        /// The HS256 key (bytes) of OAUTH_JWT tokens.
        std::string m_bearerSigningKey;
        /// SAML: the identity provider's sign-in page, to which "?port=" and the value of the
        /// request's X-Hive-Token-Response-Port are added.
        std::string m_samlSignInUrl;
        /// SAML: the tokens from the identity provider that the service accepts.
        std::vector<std::string> m_samlTokens;
        /// SAML: the sign-in cookie's name and its Max-Age.
        std::string m_samlCookieName = "hive.server2.auth";
        int m_samlCookieMaxAge = 3600;
        /// The PEM public key that checks signed requests, and the key identifier they must name.
        std::string m_signerPublicKeyPem;
        std::string m_signerKeyId;
        /// "name=value": sent with the first reply; afterwards a request must carry it.
        std::string m_signInCookie;
        /// The cookie's attributes in the Set-Cookie header.
        std::string m_signInCookieAttributes = "Path=/; HttpOnly";
        /// Answered in order to the first requests, before any reaches the processor.
        std::vector<HttpScriptedStatus> m_statuses;
        /// Every reply says "Connection: close" and the connection ends after it.
        bool m_isConnectionClose = false;
        /// Copies of a configuration share it.
        std::shared_ptr<HttpServerState> m_state = std::make_shared<HttpServerState>();
    };

    class HttpServerTransport : public apache::thrift::transport::TVirtualTransport<HttpServerTransport>
    {
    public:
        HttpServerTransport(std::shared_ptr<apache::thrift::transport::TTransport> in_next, HttpServerConfig in_config,
                            std::string in_user, std::string in_password, uint32_t in_maxBodyBytes);

        bool isOpen() const override { return !m_isClosed && m_next->isOpen(); }

        bool peek() override { return !m_isClosed && m_next->peek(); }

        void close() override { m_next->close(); }

        /// Bytes of the current call; the next accepted request when it is used up.
        uint32_t read(uint8_t* out_buffer, uint32_t in_length);

        void write(const uint8_t* in_buffer, uint32_t in_length);

        /// Sends the reply to the current call.
        void flush() override;

    private:
        /// Reads requests until one is accepted for the processor; answers the others.
        void NextCall();

        /// One request's head and body.
        void ReadRequest(std::string& out_head, std::string& out_body);

        std::string ReadLine();

        /// Whether the request carries what the configuration asks for; a Negotiate check notes the
        /// client's principal in io_exchange.
        bool IsSignedIn(HttpExchange& io_exchange) const;

        /// The SAML service's answer to a request: 0 to take the call (with a new cookie in
        /// m_pendingHeaders after a token), 302 with out_headers to the identity provider, or 401.
        int CheckSaml(const HttpExchange& in_exchange, std::string& out_headers);

        void SendResponse(int in_status, const std::string& in_reason, const std::string& in_extraHeaders,
                          const std::string& in_body);

        std::shared_ptr<apache::thrift::transport::TTransport> m_next;
        HttpServerConfig m_config;
        std::string m_basicCredentials;
        uint32_t m_maxBodyBytes;
        std::string m_call;
        std::size_t m_callPosition = 0;
        std::string m_reply;
        /// Headers for the reply to the current call.
        std::string m_pendingHeaders;
        bool m_isClosed = false;
    };
}
}
