#pragma once
// The server side of SASL framing with Kerberos (GSSAPI) through Cyrus's server library: the
// service's key comes from the keytab KRB5_KTNAME names, and the quality of protection asked for
// ("auth", "auth-int" or "auth-conf") decides whether frames are wrapped by a security layer.

#include <thrift/transport/TVirtualTransport.h>

#include <cstdint>
#include <memory>
#include <string>

typedef struct sasl_conn sasl_conn_t;

namespace Talvo
{
namespace TestServer
{
    class SaslGssapiServerTransport : public apache::thrift::transport::TVirtualTransport<SaslGssapiServerTransport>
    {
    public:
        /// in_service and in_host make the service principal (in_service/in_host@realm).
        SaslGssapiServerTransport(std::shared_ptr<apache::thrift::transport::TTransport> in_next,
                                  const std::string& in_service, const std::string& in_host, const std::string& in_qop,
                                  uint32_t in_maxFrameBytes);

        ~SaslGssapiServerTransport() override;

        /// Runs the negotiation; a refused client gets BAD and a TTransportException is raised.
        void Negotiate();

        /// The principal the client signed in as.
        const std::string& GetUser() const { return m_signedInUser; }

        /// Whether the client delegated its credentials to the service.
        bool IsDelegated() const { return m_isDelegated; }

        bool isOpen() const override { return m_next->isOpen(); }

        bool peek() override { return m_readPosition < m_readFrame.size() || m_next->peek(); }

        void close() override { m_next->close(); }

        uint32_t read(uint8_t* out_buffer, uint32_t in_length);

        void write(const uint8_t* in_buffer, uint32_t in_length);

        void flush() override;

        SaslGssapiServerTransport(const SaslGssapiServerTransport&) = delete;
        SaslGssapiServerTransport& operator=(const SaslGssapiServerTransport&) = delete;

    private:
        uint8_t ReadMessage(std::string& out_payload);

        [[noreturn]] void Refuse(const std::string& in_reason);

        std::shared_ptr<apache::thrift::transport::TTransport> m_next;
        sasl_conn_t* m_connection = nullptr;
        const uint32_t m_maxFrameBytes;
        bool m_isWrapped = false;
        uint32_t m_maxOutBuffer = 65536;
        std::string m_signedInUser;
        bool m_isDelegated = false;
        std::string m_readFrame;
        std::size_t m_readPosition = 0;
        std::string m_writeFrame;
    };
}
}
