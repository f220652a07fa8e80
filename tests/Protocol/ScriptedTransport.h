#pragma once
// A transport in memory for client tests: what the client writes is kept, and its reads are
// served from scripted reply bytes, with end of file once they run out, as a closed socket gives.

#include <thrift/transport/TTransportException.h>
#include <thrift/transport/TVirtualTransport.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

namespace Talvo
{
namespace ProtocolTest
{
    class ScriptedTransport : public apache::thrift::transport::TVirtualTransport<ScriptedTransport>
    {
    public:
        explicit ScriptedTransport(std::string in_replies = "",
                                   std::shared_ptr<apache::thrift::TConfiguration> in_config = nullptr)
            : TVirtualTransport(in_config), m_replies(std::move(in_replies))
        {
        }

        /// Makes the next write fail, as a dropped connection does.
        void FailNextWrite() { m_isNextWriteFailing = true; }

        /// Adds bytes that later reads return.
        void AddReply(const std::string& in_bytes) { m_replies += in_bytes; }

        bool isOpen() const override { return m_isOpen; }

        void open() override { m_isOpen = true; }

        void close() override { m_isOpen = false; }

        uint32_t read(uint8_t* out_buffer, uint32_t in_length)
        {
            if (!m_isOpen)
            {
                throw apache::thrift::transport::TTransportException(
                    apache::thrift::transport::TTransportException::NOT_OPEN, "closed");
            }
            const size_t count = std::min<size_t>(in_length, m_replies.size() - m_readOffset);
            if (0 == count)
            {
                throw apache::thrift::transport::TTransportException(
                    apache::thrift::transport::TTransportException::END_OF_FILE, "no more reply bytes");
            }
            std::memcpy(out_buffer, m_replies.data() + m_readOffset, count);
            m_readOffset += count;
            return static_cast<uint32_t>(count);
        }

        void write(const uint8_t* in_buffer, uint32_t in_length)
        {
            if (!m_isOpen)
            {
                throw apache::thrift::transport::TTransportException(
                    apache::thrift::transport::TTransportException::NOT_OPEN, "closed");
            }
            if (m_isNextWriteFailing)
            {
                m_isNextWriteFailing = false;
                throw apache::thrift::transport::TTransportException(
                    apache::thrift::transport::TTransportException::UNKNOWN, "write failed");
            }
            m_written.append(reinterpret_cast<const char*>(in_buffer), in_length);
        }

        /// Everything written so far.
        const std::string& Written() const { return m_written; }

        /// Reply bytes not read yet.
        size_t Unread() const { return m_replies.size() - m_readOffset; }

    private:
        std::string m_replies;
        size_t m_readOffset = 0;
        std::string m_written;
        bool m_isOpen = true;
        bool m_isNextWriteFailing = false;
    };
}
}
