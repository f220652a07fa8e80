// The request side of the HTTP client: the head of every POST, its authorization, the cookie
// store, the proxy tunnel and opening a connection.

#include "ThriftExtension/thrift/transport/TETHttpClient.h"

#include "DriverSupport/GeneralUtils/DSStringUtils.h"
#include "DriverSupport/Network/Uri.h"
#include "Support/Exceptions/AssertHelpers.h"
#include "Support/Exceptions/ErrorComponents.h"
#include "Support/Exceptions/ErrorException.h"
#include "Support/Logging/LogHelpers.h"
#include "Support/PlatformAbstraction/StringUtilities.h"
#include "ThriftExtension/Utils/TEUtils.h"
#include "ThriftExtension/thrift/TESettings.h"
#include "ThriftExtension/thrift/transport/TETSSLException.h"

#include <thrift/transport/TSocket.h>

#include <poll.h>

#include <ctime>
#include <limits>

using namespace Talvo::Support;
using namespace Talvo::ThriftExtension;
namespace DriverSupport = Talvo::DriverSupport;

namespace apache
{
namespace thrift
{
namespace transport
{
    namespace
    {
        const char* const LOG_NAMESPACE = "Talvo::ThriftExtension";
        const char* const LOG_CLASS = "TETHttpClient";
        const char* const CRLF = "\r\n";

        /// An IPv6 literal is written in brackets wherever a host meets a port.
        std::string HostForRequest(const std::string& in_host)
        {
            if ((std::string::npos != in_host.find(':')) && !in_host.empty() && ('[' != in_host[0]))
            {
                return "[" + in_host + "]";
            }
            return in_host;
        }

        std::string ProxyCredentials(const TESettings& in_settings)
        {
            std::string credentials;
            if (in_settings.m_proxy && (1 == in_settings.m_proxy->GetAuthType()))
            {
                const std::string login = in_settings.m_proxy->GetUid() + ":" + in_settings.m_proxy->GetPwd();
                TEUtils::EncodeBase64(login.data(), login.size(), credentials);
            }
            return credentials;
        }

        /// The configured cookie names, each with no value and no expiry.
        void ExtractHttpCookies(TESettings& in_settings, TEHTTPSettings& io_httpSettings)
        {
            std::vector<std::string> names;
            DriverSupport::DSStringUtils::Split(in_settings.m_httpAuthCookies.c_str(), ',', names, false);
            for (const std::string& name : names)
            {
                io_httpSettings.m_cookies.erase(name);
                io_httpSettings.m_cookies.emplace(
                    name, TEHTTPCookieAttr("", "", "", "", false, TEHTTPCookieAttr::NEVER_EXPIRES));
            }
        }

        void CheckHeadSize(const std::string& in_head)
        {
            if (in_head.size() > std::numeric_limits<uint32_t>::max())
            {
                throw TTransportException(TTransportException::UNKNOWN, "Header too big");
            }
        }
    }

    TETHttpClient::TETHttpClient(std::shared_ptr<TTransport> in_transport, const std::string& in_host,
                                 const std::string& in_port, TESettings& in_settings,
                                 ITEKerberosTokenFactory* in_krbTokenFactory, ILogger* in_logger,
                                 TEHTTPSettings* in_httpSettings) :
        TETHttpTransport(std::move(in_transport)),
        m_settings(in_settings)
    {
        Init(in_host, in_port, in_krbTokenFactory, in_logger, in_httpSettings);
    }

    TETHttpClient::TETHttpClient(TTransport* in_transport, const std::string& in_host, const std::string& in_port,
                                 TESettings& in_settings, ITEKerberosTokenFactory* in_krbTokenFactory,
                                 ILogger* in_logger, TEHTTPSettings* in_httpSettings) :
        TETHttpTransport(in_transport),
        m_settings(in_settings)
    {
        Init(in_host, in_port, in_krbTokenFactory, in_logger, in_httpSettings);
    }

    TETHttpClient::~TETHttpClient() = default;

    void TETHttpClient::Init(const std::string& in_host, const std::string& in_port,
                             ITEKerberosTokenFactory* in_krbTokenFactory, ILogger* in_logger,
                             TEHTTPSettings* in_httpSettings)
    {
        m_host = in_host;
        m_httpPath = m_settings.m_httpPath;
        m_httpSettings = (nullptr != in_httpSettings) ? in_httpSettings : &m_settings.m_httpSettings;
        m_logger = in_logger;
        m_userAgent = m_settings.m_httpUserAgent;
        m_krbTokenFactory = in_krbTokenFactory;
        m_requestsOnConnection = 0;
        if (!in_port.empty())
        {
            m_hostSuffix = ":" + in_port;
        }
        m_hostAndPort = HostForRequest(m_host) + m_hostSuffix;
        m_proxyCredentials = ProxyCredentials(m_settings);
        ExtractHttpCookies(m_settings, *m_httpSettings);
    }

    talvo_int64 TETHttpClient::GetCurrentTime() const
    {
        return static_cast<talvo_int64>(std::time(nullptr));
    }

    void TETHttpClient::ReinitializeCookiesCache(TESettings& in_settings, TEHTTPSettings* in_httpSettings)
    {
        TEHTTPSettings& http = (nullptr != in_httpSettings) ? *in_httpSettings : in_settings.m_httpSettings;
        http.m_cookies.clear();
        ExtractHttpCookies(in_settings, http);
    }

    void TETHttpClient::open()
    {
        const talvo_int64 start = GetCurrentTime();
        m_requestsOnConnection = 0;
        m_isCloseAnnounced = false;
        TETHttpTransport::open();
        if (TE_HTTP_BEARER_TOKEN != m_settings.m_httpAuthType)
        {
            return;
        }
        // Only a login time-out the application set replaces the server's own wait: without one
        // the remaining time would be 0, which the server reads as no limit.
        const bool isOAuthBrowser = m_settings.m_isLoginTimeoutSet && (TE_TOKEN_OAUTH2 == m_settings.m_tokenAuthType) &&
            (TE_FLOW_BROWSER == m_settings.m_bearerTokenFlow) &&
            !m_settings.m_oauthSettings.GetBooleanSetting(talvo_wstring(L"OAuthWebServerTimeoutTakesPrecedence"));
        const bool isSamlBrowser = m_settings.m_isLoginTimeoutSet && (TE_TOKEN_SAML2 == m_settings.m_tokenAuthType) &&
            (TE_FLOW_NONE == m_settings.m_bearerTokenFlow) &&
            !m_settings.m_samlSettings.m_isSsoWebServerTimeoutTakesPrecedence;
        if (!isOAuthBrowser && !isSamlBrowser)
        {
            return;
        }
        talvo_int64 remaining = 0;
        if (0 != m_settings.m_loginTimeout)
        {
            remaining = static_cast<talvo_int64>(m_settings.m_loginTimeout) - (GetCurrentTime() - start);
            if (remaining < 1)
            {
                TALVO_THROW(ErrorException(DIAG_GENERAL_ERROR, THRIFT_EXTENSION_ERROR, talvo_wstring(L"TESSOLoginTimeout"),
                                           std::vector<talvo_wstring>(1, talvo_wstring(std::to_string(
                                                                                m_settings.m_loginTimeout).c_str()))));
            }
        }
        if (isSamlBrowser)
        {
            m_settings.m_samlSettings.m_ssoWebServerTimeout = static_cast<talvo_int32>(remaining);
        }
        else
        {
            m_settings.m_oauthSettings.m_settings[talvo_wstring(L"OAuthWebserverTimeout")] =
                talvo_wstring(std::to_string(remaining).c_str());
        }
    }

    std::string TETHttpClient::BuildCookieLine(bool& out_isReplacementCookieSent)
    {
        out_isReplacementCookieSent = false;
        const std::string& replacement = m_httpSettings->m_authorizationHeaderReplacementCookie;
        const talvo_int64 now = GetCurrentTime();
        std::string line;
        for (auto& cookie : m_httpSettings->m_cookies)
        {
            TEHTTPCookieAttr& attr = cookie.second;
            if (attr.m_value.empty())
            {
                continue;
            }
            if (attr.m_expiry <= now)
            {
                attr.m_value.clear();
                continue;
            }
            line += (line.empty() ? "Cookie: " : ";") + cookie.first + "=" + attr.m_value;
            if (replacement.empty() || (replacement == cookie.first))
            {
                out_isReplacementCookieSent = true;
            }
        }
        if (!line.empty())
        {
            line += CRLF;
        }
        return line;
    }

    void TETHttpClient::AppendAuthorizationLines(std::string& io_head, const uint8_t* in_body, uint32_t in_bodyLength)
    {
        switch (m_settings.m_httpAuthType)
        {
            case TE_HTTP_BASIC:
                io_head += "Authorization: Basic " + m_settings.m_basicAuthCredentials + CRLF;
                break;
            case TE_HTTP_NEGOTIATE:
            {
                if (nullptr == m_krbTokenFactory)
                {
                    TALVO_THROW(ErrorException(DIAG_GENERAL_ERROR, THRIFT_EXTENSION_ERROR,
                                               talvo_wstring(L"TEKrbTokenFactoryNotInitialized")));
                }
                std::string token;
                TEUtils::GetBase64KrbToken(*m_krbTokenFactory, token);
                io_head += "Authorization: Negotiate " + token + CRLF;
                break;
            }
            case TE_HTTP_BEARER_TOKEN:
            {
                const TETokenAuthType mechanism = m_settings.m_tokenAuthType;
                const TEBearerTokenFlow flow = m_settings.m_bearerTokenFlow;
                if ((TE_TOKEN_SAML2 != mechanism) || (TE_FLOW_TOKEN_PASS_THROUGH == flow))
                {
                    CheckOAuthAccessToken();
                    io_head += "Authorization: Bearer " + m_settings.m_accessToken + CRLF;
                    if ((TE_TOKEN_OAUTH2 == mechanism) && (TE_FLOW_AZURE_MANAGED_IDENTITY == flow))
                    {
                        const auto& keys = m_settings.m_oauthSettings.m_settings;
                        const auto token = keys.find(talvo_wstring(L"AzureSPManagementToken"));
                        const auto resource = keys.find(talvo_wstring(L"azure_workspace_resource_id"));
                        if ((keys.end() != token) && (keys.end() != resource) && (0 != token->second.GetLength()) &&
                            (0 != resource->second.GetLength()))
                        {
                            io_head += "X-Velmora-Azure-SP-Management-Token: " +
                                token->second.GetAsAnsiString(ENC_UTF8) + CRLF;
                            io_head += "X-Velmora-Azure-Workspace-Resource-Id: " +
                                resource->second.GetAsAnsiString(ENC_UTF8) + CRLF;
                        }
                    }
                }
                else if (TE_FLOW_NONE == flow)
                {
                    const TESAMLSettings& saml = m_settings.m_samlSettings;
                    if (!saml.m_ssoTokenResponsePort.empty())
                    {
                        io_head += saml.m_ssoTokenResponsePortHeader + ": " + saml.m_ssoTokenResponsePort + CRLF;
                    }
                    if (!m_settings.m_accessToken.empty())
                    {
                        io_head += "Authorization: Bearer " + m_settings.m_accessToken + CRLF;
                    }
                }
                break;
            }
            case TE_HTTP_OCI_SIGNATURE:
            {
                std::string sha;
                TEUtils::GenerateContentShaHeader(std::string(reinterpret_cast<const char*>(in_body), in_bodyLength), sha);
                std::string dateLine;
                std::string authorizationLine;
                CreateSignature(sha, in_bodyLength, dateLine, authorizationLine);
                io_head += authorizationLine + CRLF + dateLine + CRLF + "x-content-sha256: " + sha + CRLF;
                break;
            }
            default:
                break;
        }
    }

    bool TETHttpClient::IsClosedByPeer() const
    {
        TSocket* const socket = dynamic_cast<TSocket*>(m_transport);
        if ((nullptr == socket) || (THRIFT_INVALID_SOCKET == socket->getSocketFD()))
        {
            return false;
        }
        // No byte is due before a request: a hang-up seen now came before the request was sent.
        pollfd descriptor = { static_cast<int>(socket->getSocketFD()), POLLRDHUP, 0 };
        return (1 == ::poll(&descriptor, 1, 0)) && (0 != (descriptor.revents & (POLLRDHUP | POLLHUP | POLLERR)));
    }

    void TETHttpClient::Send(const std::string& in_head, const uint8_t* in_body, uint32_t in_bodyLength)
    {
        const NetworkWait wait(*this);
        m_transport->write(reinterpret_cast<const uint8_t*>(in_head.data()), static_cast<uint32_t>(in_head.size()));
        if (0 != in_bodyLength)
        {
            m_transport->write(in_body, in_bodyLength);
        }
        m_transport->flush();
    }

    void TETHttpClient::flush()
    {
        uint8_t* body = nullptr;
        uint32_t bodyLength = 0;
        m_writeBuffer.getBuffer(&body, &bodyLength);

        const bool isThroughProxy =
            m_settings.m_proxy && !m_settings.m_isHostInProxyIgnoreList && !m_settings.m_sslSettings.m_isSslEnabled;
        std::string head = "POST " + (isThroughProxy ? "http://" + m_hostAndPort + m_httpPath : m_httpPath) +
            " HTTP/1.1" + CRLF;
        head += "Host: " + m_hostAndPort + CRLF;
        if (isThroughProxy && (1 == m_settings.m_proxy->GetAuthType()))
        {
            head += "Proxy-Authorization: Basic " + m_proxyCredentials + CRLF;
        }
        TESAMLSettings& saml = m_settings.m_samlSettings;
        if (!saml.m_ssoClientIdentifier.empty())
        {
            head += saml.m_ssoClientIdentifierHeader + ":" + saml.m_ssoClientIdentifier + CRLF;
        }
        bool isReplacementCookieSent = false;
        head += BuildCookieLine(isReplacementCookieSent);
        head += "Content-Type: application/x-thrift" + std::string(CRLF);
        head += "Content-Length: " + std::to_string(bodyLength) + CRLF;
        head += "Accept: application/x-thrift" + std::string(CRLF);
        head += "User-Agent: " + m_userAgent + CRLF;
        head += "Cache-Control: no-cache" + std::string(CRLF);
        if (isReplacementCookieSent && m_settings.m_removeAuthHeader)
        {
            if ((TE_HTTP_BEARER_TOKEN == m_settings.m_httpAuthType) && (TE_TOKEN_SAML2 == m_settings.m_tokenAuthType))
            {
                m_settings.m_accessToken.clear();
                saml.m_ssoClientIdentifier.clear();
            }
        }
        else
        {
            AppendAuthorizationLines(head, body, bodyLength);
        }
        for (const auto& header : m_settings.m_customHttpHeaders)
        {
            head += header.first + ": " + header.second + CRLF;
        }
        head += CRLF;
        CheckHeadSize(head);

        if ((0 != m_requestsOnConnection) && (m_isCloseAnnounced || IsClosedByPeer()))
        {
            // A connection the server closes or has closed: the request goes on a new one.
            TALVO_LOG_DEBUG(m_logger, LOG_NAMESPACE, LOG_CLASS, "flush",
                            "The server closed the connection; reconnecting before sending");
            m_transport->close();
            open();
        }
        bool isHeadWritten = false;
        try
        {
            const NetworkWait wait(*this);
            m_transport->write(reinterpret_cast<const uint8_t*>(head.data()), static_cast<uint32_t>(head.size()));
            isHeadWritten = true;
            if (0 != bodyLength)
            {
                m_transport->write(body, bodyLength);
            }
            m_transport->flush();
        }
        catch (const TETSSLException& e)
        {
            // Sent again only when the TLS layer failed before the head was complete (the handshake
            // of a fresh connection, or a connection the server had closed): without its body no
            // server has run the call. Later failures may follow a call that ran, and are reported;
            // so is a server that did not answer within the time allowed, which a new connection
            // would wait for as long again.
            if (isHeadWritten || TEUtils::IsTimedOut(e))
            {
                throw;
            }
            TALVO_LOG_DEBUG(m_logger, LOG_NAMESPACE, LOG_CLASS, "flush",
                            "TLS failure before the request was sent; reconnecting and sending it once more");
            m_transport->close();
            open();
            Send(head, body, bodyLength);
        }
        m_writeBuffer.resetBuffer();
        m_readBuffer.resetBuffer();
        m_readHeaders = true;
        ++m_requestsOnConnection;
        ++m_httpSettings->m_httpRequestCount;
    }

    void TETHttpClient::OpenTunnelThroughProxy(TTransport& in_transport, const std::string& in_host,
                                               const std::string& in_port, const TESettings& in_settings)
    {
        try
        {
            TESettings copy(in_settings);
            TETHttpClient client(&in_transport, in_host, in_port, copy, nullptr, nullptr, nullptr);
            const std::string target = HostForRequest(in_host) + ":" + in_port;
            std::string request = "CONNECT " + target + " HTTP/1.1" + CRLF + "Host: " + target + CRLF;
            if (copy.m_proxy && (1 == copy.m_proxy->GetAuthType()))
            {
                request += "Proxy-Authorization: Basic " + client.m_proxyCredentials + CRLF;
            }
            request += "User-Agent: " + copy.m_httpUserAgent + CRLF + CRLF;
            CheckHeadSize(request);
            in_transport.write(reinterpret_cast<const uint8_t*>(request.data()), static_cast<uint32_t>(request.size()));
            in_transport.flush();
            uint8_t none = 0;
            client.read(&none, 0);
        }
        catch (...)
        {
            // The socket is still a plain connection to the proxy: nothing more may travel on it.
            in_transport.close();
            throw;
        }
    }
}
}
}
