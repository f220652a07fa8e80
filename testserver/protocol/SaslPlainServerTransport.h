#pragma once
// The server side of SASL framing with the PLAIN mechanism: a negotiation that checks the
// user and password, then every message in frames of a 4-byte big-endian length and payload.

#include <thrift/transport/TVirtualTransport.h>

#include <cstdint>
#include <memory>
#include <string>

namespace Talvo
{
namespace TestServer
{
    class SaslPlainServerTransport : public apache::thrift::transport::TVirtualTransport<SaslPlainServerTransport>
    {
    public:
        /// Negotiation status bytes.
        enum Status : uint8_t
        {
            START = 1,
            OK = 2,
            BAD = 3,
            ERROR = 4,
            COMPLETE = 5
        };

        SaslPlainServerTransport(std::shared_ptr<apache::thrift::transport::TTransport> in_next, std::string in_user,
                                 std::string in_password, uint32_t in_maxFrameBytes);

        /// Runs the negotiation; a wrong mechanism or credentials are answered with BAD and a
        /// reason, then raise TTransportException.
        void Negotiate();

        /// The user the client signed in as.
        const std::string& GetUser() const { return m_signedInUser; }

        bool isOpen() const override { return m_next->isOpen(); }

        bool peek() override { return m_readPosition < m_readFrame.size() || m_next->peek(); }

        void close() override { m_next->close(); }

        uint32_t read(uint8_t* out_buffer, uint32_t in_length);

        void write(const uint8_t* in_buffer, uint32_t in_length);

        void flush() override;

    private:
        uint8_t ReadMessage(std::string& out_payload, uint32_t in_maxBytes);

        void SendMessage(uint8_t in_status, const std::string& in_payload);

        [[noreturn]] void Refuse(const std::string& in_reason);

        std::shared_ptr<apache::thrift::transport::TTransport> m_next;
        const std::string m_user;
        const std::string m_password;
        const uint32_t m_maxFrameBytes;
        std::string m_signedInUser;
        std::string m_readFrame;
        std::size_t m_readPosition = 0;
        std::string m_writeFrame;
    };
}
}
