#pragma once
// TLS to the server through an HTTP proxy: a TCP connection to the proxy, a CONNECT exchange in
// clear text, then TLS end to end with the server inside the tunnel.

#include "ThriftExtension/thrift/transport/TETSSLSocket.h"
#include "ThriftExtension/thrift/transport/TETSSLSocketFactory.h"

#include <memory>
#include <string>

namespace Talvo
{
namespace DriverSupport
{
    class Proxy;
}

namespace ThriftExtension
{
    /// Makes tunnelled sockets when a proxy is configured and the host is not in its ignore list,
    /// ordinary TLS sockets otherwise.
    class TEHttpProxySslSocketFactory : public TETSSLSocketFactory
    {
    public:
        TEHttpProxySslSocketFactory(TESettings& in_settings, Support::ILogger* in_logger);

        std::shared_ptr<TETSSLSocket> createSocket(const std::string& in_host, int in_port,
                                                   Support::ILogger* in_logger) override;
    };

    class TEHttpProxySslSocket : public TETSSLSocket
    {
    public:
        /// Connects to the proxy of in_settings; the server is in_targetHost:in_targetPort.
        TEHttpProxySslSocket(std::shared_ptr<TESSLContext> in_context, const DriverSupport::Proxy& in_proxy,
                             const std::string& in_targetHost, int in_targetPort, TESettings& in_settings,
                             Support::ILogger* in_logger);

        ~TEHttpProxySslSocket() override;

        /// TCP to the proxy, then CONNECT; a refused CONNECT closes the connection to the proxy. The
        /// handshake runs on the first I/O, inside the tunnel.
        void open() override;

        void close() override;
        bool peek() override;
        uint32_t read(uint8_t* out_buffer, uint32_t in_length) override;
        void write(const uint8_t* in_buffer, uint32_t in_length) override;
        void flush() override;

        /// The server's name, for SNI and the certificate check, never the proxy's.
        std::string GetHostForSNI() override;

    private:
        /// Refuses I/O outside the tunnel: nothing but the CONNECT exchange goes to the proxy in clear.
        void CheckTunnelled() const;

        std::string m_targetHost;
        Support::ILogger* m_logger;
        int m_targetPort;
        bool m_isTunnelled;
    };
}
}
