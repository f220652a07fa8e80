/*
 * Passes writes on to the next transport until a fault is armed, then holds the reply back in
 * m_reply. The flush that ends the reply decides what the client gets: half of the held bytes and
 * a close, or a forged message in their place. Arming must come before the reply's first write,
 * because bytes written earlier have already gone on.
 */
#include "testserver/faults/FaultTransport.h"

#include <thrift/protocol/TBinaryProtocol.h>
#include <thrift/transport/TBufferTransports.h>

using apache::thrift::transport::TTransport;

namespace Talvo
{
namespace TestServer
{
    FaultTransport::FaultTransport(std::shared_ptr<TTransport> in_next) : m_next(std::move(in_next)) {}

    void FaultTransport::ArmDrop()
    {
        m_armed = Armed::DROP;
        m_reply.clear();
    }

    void FaultTransport::ArmMalformed(const std::string& in_method, bool in_isFieldZeroString)
    {
        m_armed = Armed::MALFORMED;
        m_method = in_method;
        m_isFieldZeroString = in_isFieldZeroString;
        m_reply.clear();
    }

    void FaultTransport::write(const uint8_t* in_buffer, uint32_t in_length)
    {
        if (Armed::NONE == m_armed)
        {
            m_next->write(in_buffer, in_length);
        }
        else
        {
            m_reply.append(reinterpret_cast<const char*>(in_buffer), in_length);
        }
    }

    void FaultTransport::flush()
    {
        const Armed armed = m_armed;
        // Disarmed before anything is sent, so a fault touches one reply and the next passes
        // through unchanged.
        m_armed = Armed::NONE;
        if (Armed::DROP == armed)
        {
            // Half is rounded down: of a 101-byte reply, 50 bytes go out. They are flushed before
            // the close so that they do not stay in a buffer below.
            m_next->write(reinterpret_cast<const uint8_t*>(m_reply.data()), static_cast<uint32_t>(m_reply.size() / 2));
            m_next->flush();
            m_dropped = true;
            m_next->close();
            m_reply.clear();
            return;
        }
        if (Armed::MALFORMED == armed)
        {
            // A reply envelope whose result struct holds field 0 (the response), whose first
            // field, the status, is a string field claiming 0x7FFFFFF0 bytes; or whose field 0
            // is that string.
            auto buffer = std::make_shared<apache::thrift::transport::TMemoryBuffer>();
            // The forged message is built in memory, apart from m_next, and then sent in a single
            // write.
            apache::thrift::protocol::TBinaryProtocol protocol(buffer);
            protocol.writeMessageBegin(m_method, apache::thrift::protocol::T_REPLY, 0);
            protocol.writeStructBegin("result");
            if (m_isFieldZeroString)
            {
                protocol.writeFieldBegin("success", apache::thrift::protocol::T_STRING, 0);
            }
            else
            {
                protocol.writeFieldBegin("success", apache::thrift::protocol::T_STRUCT, 0);
                protocol.writeStructBegin("response");
                protocol.writeFieldBegin("status", apache::thrift::protocol::T_STRING, 1);
            }
            // The binary protocol writes a string as a 32-bit length and then its bytes, so this
            // bare integer reads as a length. It is still positive as a signed number, so it looks
            // huge, not negative; just the nine bytes of "truncated" follow it.
            protocol.writeI32(0x7FFFFFF0);
            const std::string bytes = buffer->getBufferAsString() + "truncated";
            m_next->write(reinterpret_cast<const uint8_t*>(bytes.data()), static_cast<uint32_t>(bytes.size()));
            m_reply.clear();
        }
        // Reached for ordinary and malformed replies; a dropped one has returned above.
        m_next->flush();
    }
}
}
