#pragma once
// The top of a connection's transport stack. It passes every byte through unchanged, except
// for a reply a handler armed a fault for: that one is cut in half before the connection is
// closed, or replaced by a malformed message.

#include <thrift/transport/TVirtualTransport.h>

#include <memory>
#include <string>

namespace Talvo
{
namespace TestServer
{
    class FaultTransport : public apache::thrift::transport::TVirtualTransport<FaultTransport>
    {
    public:
        explicit FaultTransport(std::shared_ptr<apache::thrift::transport::TTransport> in_next);

        /// The next reply goes out half-way, then the connection closes.
        void ArmDrop();

        /// The next reply is replaced by a reply to in_method whose first field claims a string
        /// of 2 GiB, so the client's size bounds are tested: the status of the response in field
        /// 0, or with in_isFieldZeroString field 0 itself (a HiveServer1 result).
        void ArmMalformed(const std::string& in_method, bool in_isFieldZeroString = false);

        /// True once a dropped reply has closed the connection.
        bool IsDropped() const { return m_dropped; }

        bool isOpen() const override { return !m_dropped && m_next->isOpen(); }

        bool peek() override { return !m_dropped && m_next->peek(); }

        void close() override { m_next->close(); }

        uint32_t read(uint8_t* out_buffer, uint32_t in_length) { return m_next->read(out_buffer, in_length); }

        uint32_t readAll(uint8_t* out_buffer, uint32_t in_length) { return m_next->readAll(out_buffer, in_length); }

        uint32_t readEnd() override { return m_next->readEnd(); }

        void write(const uint8_t* in_buffer, uint32_t in_length);

        void flush() override;

    private:
        enum class Armed
        {
            NONE,
            DROP,
            MALFORMED
        };

        std::shared_ptr<apache::thrift::transport::TTransport> m_next;
        Armed m_armed = Armed::NONE;
        std::string m_method;
        bool m_isFieldZeroString = false;
        std::string m_reply;
        bool m_dropped = false;
    };
}
}
