#pragma once
// Passes a connection's bytes through and appends every reply, exactly as sent, to a file: the
// fetch benchmark decodes the same FetchResults replies in memory as its baseline.

#include <thrift/transport/TVirtualTransport.h>

#include <memory>
#include <string>

namespace Talvo
{
namespace TestServer
{
    class ReplyDumpTransport : public apache::thrift::transport::TVirtualTransport<ReplyDumpTransport>
    {
    public:
        /// Replies go to in_next and are appended to in_path; replies of concurrent connections
        /// never interleave in the file.
        ReplyDumpTransport(std::shared_ptr<apache::thrift::transport::TTransport> in_next, std::string in_path);

        bool isOpen() const override { return m_next->isOpen(); }

        bool peek() override { return m_next->peek(); }

        void close() override { m_next->close(); }

        uint32_t read(uint8_t* out_buffer, uint32_t in_length) { return m_next->read(out_buffer, in_length); }

        uint32_t readAll(uint8_t* out_buffer, uint32_t in_length) { return m_next->readAll(out_buffer, in_length); }

        uint32_t readEnd() override { return m_next->readEnd(); }

        void write(const uint8_t* in_buffer, uint32_t in_length);

        void flush() override;

    private:
        std::shared_ptr<apache::thrift::transport::TTransport> m_next;
        std::string m_path;
        std::string m_reply;
    };
}
}
