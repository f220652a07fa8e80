/*
 * Opens a TCP connection to an HTTP proxy, asks it for a tunnel to the server, and then runs TLS
 * through that tunnel. The factory chooses this socket or an ordinary TLS one from the proxy
 * settings. m_isTunnelled governs the socket: open() sets it once CONNECT has succeeded and
 * close() clears it, and until it is set read() and write() throw. open() must therefore come
 * before any I/O.
 */
#include "ThriftExtension/thrift/transport/TEHttpProxySslSocket.h"

#include "DriverSupport/Network/Uri.h"
#include "Support/Exceptions/AssertHelpers.h"
#include "Support/Logging/LogHelpers.h"
#include "ThriftExtension/thrift/TESettings.h"
#include "ThriftExtension/thrift/transport/TETHttpClient.h"

#include <thrift/transport/TTransportException.h>
#include <thrift/transport/TVirtualTransport.h>

using apache::thrift::transport::TTransportException;

namespace Talvo
{
namespace ThriftExtension
{
namespace
{
    const char* const LOG_NAMESPACE = "Talvo::ThriftExtension";
    const char* const LOG_CLASS = "TEHttpProxySslSocket";

    /// The connection to the proxy in clear, lent to the CONNECT exchange only: the socket itself
    /// refuses plain I/O, so nothing else can reach the proxy unencrypted.
    class PlainProxyConnection : public apache::thrift::transport::TVirtualTransport<PlainProxyConnection>
    {
    public:
        explicit PlainProxyConnection(TETSocket& in_socket) : m_socket(in_socket) {}

        // The calls name their base class to bypass virtual dispatch. Through the socket's own
        // read() and write(), the CONNECT exchange would meet CheckTunnelled() and throw, as the
        // tunnel is not open yet.
        bool isOpen() const override { return m_socket.TSocket::isOpen(); }
        void close() override { m_socket.TETSocket::close(); }
        uint32_t read(uint8_t* out_buffer, uint32_t in_length) { return m_socket.TSocket::read(out_buffer, in_length); }
        void write(const uint8_t* in_buffer, uint32_t in_length) { m_socket.TSocket::write(in_buffer, in_length); }

    private:
        TETSocket& m_socket;
    };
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

// The base class receives the proxy's host and port, so its open() connects there. The target
// serves only the CONNECT request, the log and GetHostForSNI().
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
        // An exception leaving a destructor would end the process, so a failure to close is
        // dropped.
        TEHttpProxySslSocket::close();
    }
    catch (...)
    {
    }
}

void TEHttpProxySslSocket::open()
{
    // Cleared first, so that a reopened socket refuses I/O again until its new tunnel stands.
    m_isTunnelled = false;
    TETSSLSocket::open();
    PlainProxyConnection proxy(*this);
    try
    {
        apache::thrift::transport::TETHttpClient::OpenTunnelThroughProxy(proxy, m_targetHost,
                                                                         std::to_string(m_targetPort), m_teSettings);
    }
    catch (...)
    {
        // Left open, the connection would carry the request, credentials and all, to the proxy
        // in clear.
        CloseDescriptor();
        throw;
    }
    TALVO_LOG_DEBUG(m_logger, LOG_NAMESPACE, LOG_CLASS, "open", "Tunnel to %s:%d open", m_targetHost.c_str(),
                    m_targetPort);
    // Set last: if anything above throws, the socket still counts as outside the tunnel.
    m_isTunnelled = true;
}

void TEHttpProxySslSocket::close()
{
    if (m_isTunnelled)
    {
        // Only a tunnelled socket can have a TLS session to end; before that the peer is the
        // proxy, and closing the descriptor is enough.
        TETSSLSocket::close();
    }
    else
    {
        CloseDescriptor();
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
    // Answers false outside the tunnel instead of throwing, unlike read() and write().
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
    // Without a tunnel write() has accepted nothing, so there is nothing to send and the call does
    // nothing.
    if (m_isTunnelled)
    {
        TETSSLSocket::flush();
    }
}

std::string TEHttpProxySslSocket::GetHostForSNI()
{
    // The base class was given the proxy's host, and checking the server's certificate against
    // that name would fail.
    return m_targetHost;
}
}
}
