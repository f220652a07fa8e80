#include "ThriftExtension/thrift/transport/TEHttpProxySslSocket.h"

#include "DriverSupport/Network/Uri.h"
#include "Support/Exceptions/AssertHelpers.h"
#include "Support/Logging/LogHelpers.h"
#include "ThriftExtension/Utils/TEUtils.h"
#include "ThriftExtension/thrift/TESettings.h"

#include <thrift/transport/TTransportException.h>

using apache::thrift::transport::TTransportException;

namespace Talvo
{
namespace ThriftExtension
{
namespace
{
    const char* const LOG_NAMESPACE = "Talvo::ThriftExtension";
    const char* const LOG_CLASS = "TEHttpProxySslSocket";

    /// A proxy's answer to CONNECT is a few hundred bytes; anything longer is not a proxy.
    const size_t MAX_PROXY_HEAD_BYTES = 64 * 1024;
}

void ReadProxyConnectAnswer(const std::function<uint32_t(uint8_t*, uint32_t)>& in_read)
{
    // A byte at a time, so that no byte of the tunnel is taken with the head.
    std::string head;
    uint8_t byte = 0;
    while (!((4 <= head.size()) && (0 == head.compare(head.size() - 4, 4, "\r\n\r\n"))))
    {
        if (MAX_PROXY_HEAD_BYTES <= head.size())
        {
            TALVO_THROW(TTransportException(TTransportException::UNKNOWN, "Header too big"));
        }
        if (0 == in_read(&byte, 1))
        {
            TALVO_THROW(TTransportException(TTransportException::END_OF_FILE, "No more data to read."));
        }
        head += static_cast<char>(byte);
    }
    // Only a final 200 opens the tunnel; other answers fail with the response layer's texts.
    const std::string line = head.substr(0, head.find("\r\n"));
    const size_t first = line.find(' ');
    if (std::string::npos == first)
    {
        TALVO_THROW(
            TTransportException(TTransportException::UNKNOWN, "Bad Status: No status code, status string is: " + line));
    }
    const size_t second = line.find(' ', first + 1);
    if (std::string::npos == second)
    {
        TALVO_THROW(TTransportException(TTransportException::UNKNOWN,
                                        "Bad Status: No status message, status string is: " + line));
    }
    const std::string code = line.substr(first + 1, second - first - 1);
    if ("200" != code)
    {
        TALVO_THROW(TTransportException(
            TTransportException::UNKNOWN,
            "Bad Status: Unrecognized response with no error message header. Status code: " + code));
    }
}

std::string BuildProxyConnectRequest(const std::string& in_host, int in_port, const TESettings& in_settings)
{
    const bool isIpv6 = (std::string::npos != in_host.find(':')) && ('[' != in_host.front());
    const std::string target = (isIpv6 ? "[" + in_host + "]" : in_host) + ":" + std::to_string(in_port);
    std::string request = "CONNECT " + target + " HTTP/1.1\r\nHost: " + target + "\r\n";
    if (in_settings.m_proxy && (1 == in_settings.m_proxy->GetAuthType()))
    {
        std::string credentials = in_settings.m_proxy->GetUid() + ":" + in_settings.m_proxy->GetPwd();
        TEUtils::EncodeBase64(credentials);
        request += "Proxy-Authorization: Basic " + credentials + "\r\n";
    }
    request += "User-Agent: " + in_settings.m_httpUserAgent + "\r\n\r\n";
    return request;
}

TEHttpProxySslSocketFactory::TEHttpProxySslSocketFactory(TESettings& in_settings, Support::ILogger* in_logger) :
    TETSSLSocketFactory(in_settings, in_logger)
{
}

std::shared_ptr<TETSSLSocket> TEHttpProxySslSocketFactory::createSocket(const std::string& in_host, int in_port,
                                                                        Support::ILogger* in_logger)
{
    if (!m_settings.m_proxy || m_settings.m_isHostInProxyIgnoreList)
    {
        return TETSSLSocketFactory::createSocket(in_host, in_port, in_logger);
    }
    // The name check follows GetHostForSNI(), which is the server's for a tunnelled socket, so no
    // access manager of its own is needed.
    auto socket = std::make_shared<TEHttpProxySslSocket>(m_context, *m_settings.m_proxy, in_host, in_port, m_settings,
                                                         in_logger);
    setup(socket);
    return socket;
}

TEHttpProxySslSocket::TEHttpProxySslSocket(std::shared_ptr<TESSLContext> in_context,
                                           const DriverSupport::Proxy& in_proxy, const std::string& in_targetHost,
                                           int in_targetPort, TESettings& in_settings, Support::ILogger* in_logger) :
    TETSSLSocket(std::move(in_context), in_proxy.GetHost(), static_cast<int>(in_proxy.GetPort()), in_settings),
    m_targetHost(in_targetHost),
    m_logger(in_logger),
    m_targetPort(in_targetPort),
    m_isTunnelled(false)
{
}

TEHttpProxySslSocket::~TEHttpProxySslSocket()
{
    try
    {
        TEHttpProxySslSocket::close();
    }
    catch (...)
    {
    }
}

void TEHttpProxySslSocket::open()
{
    m_isTunnelled = false;
    TETSSLSocket::open();
    try
    {
        const std::string request = BuildProxyConnectRequest(m_targetHost, m_targetPort, m_teSettings);
        TSocket::write(reinterpret_cast<const uint8_t*>(request.data()), static_cast<uint32_t>(request.size()));
        ReadProxyConnectAnswer(
            [this](uint8_t* out_buffer, uint32_t in_length) { return TSocket::read(out_buffer, in_length); });
    }
    catch (...)
    {
        // Left open, the connection would carry the request, credentials and all, to the proxy
        // in clear.
        TSocket::close();
        throw;
    }
    TALVO_LOG_DEBUG(m_logger, LOG_NAMESPACE, LOG_CLASS, "open", "Tunnel to %s:%d open", m_targetHost.c_str(),
                    m_targetPort);
    m_isTunnelled = true;
}

void TEHttpProxySslSocket::close()
{
    if (m_isTunnelled)
    {
        TETSSLSocket::close();
    }
    else
    {
        TSocket::close();
    }
    m_isTunnelled = false;
}

void TEHttpProxySslSocket::CheckTunnelled() const
{
    if (!m_isTunnelled)
    {
        TALVO_THROW(TTransportException(TTransportException::NOT_OPEN, "The proxy tunnel is not open"));
    }
}

bool TEHttpProxySslSocket::peek()
{
    return m_isTunnelled && TETSSLSocket::peek();
}

uint32_t TEHttpProxySslSocket::read(uint8_t* out_buffer, uint32_t in_length)
{
    CheckTunnelled();
    return TETSSLSocket::read(out_buffer, in_length);
}

void TEHttpProxySslSocket::write(const uint8_t* in_buffer, uint32_t in_length)
{
    CheckTunnelled();
    TETSSLSocket::write(in_buffer, in_length);
}

void TEHttpProxySslSocket::flush()
{
    if (m_isTunnelled)
    {
        TETSSLSocket::flush();
    }
}

std::string TEHttpProxySslSocket::GetHostForSNI()
{
    return m_targetHost;
}
}
}
