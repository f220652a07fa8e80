#pragma once
// TLS on the server's side of one accepted connection, below whatever framing the server speaks.

#include <thrift/transport/TVirtualTransport.h>

#include <memory>
#include <string>

typedef struct ssl_st SSL;

namespace Talvo
{
namespace TestServer
{
    struct TestServerConfig;

    class TlsServerTransport : public apache::thrift::transport::TVirtualTransport<TlsServerTransport>
    {
    public:
        /// Runs the handshake over the accepted socket with the configured certificate and key, and
        /// demands a client certificate signed by the configured CA when one is set; throws
        /// TTransportException when the handshake fails.
        TlsServerTransport(const TestServerConfig& in_config,
                           std::shared_ptr<apache::thrift::transport::TTransport> in_socket);

        ~TlsServerTransport() override;

        bool isOpen() const override;
        void close() override;
        uint32_t read(uint8_t* out_buffer, uint32_t in_length);
        void write(const uint8_t* in_buffer, uint32_t in_length);

    private:
        std::shared_ptr<apache::thrift::transport::TTransport> m_socket;
        SSL* m_ssl = nullptr;
    };
}
}
