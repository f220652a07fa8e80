/*
 * Copies what is written into m_reply while forwarding it, then on flush appends the gathered
 * reply to the file before the wrapped transport is flushed.
 */
#include "testserver/faults/ReplyDumpTransport.h"

#include <thrift/transport/TTransportException.h>

#include <cstdio>
#include <mutex>

using apache::thrift::transport::TTransport;
using apache::thrift::transport::TTransportException;

namespace Talvo
{
namespace TestServer
{
    namespace
    {
        // Shared by the instances in this process, because several connections can append to one
        // path.
        std::mutex g_dumpMutex;
    }

    ReplyDumpTransport::ReplyDumpTransport(std::shared_ptr<TTransport> in_next, std::string in_path)
        : m_next(std::move(in_next)), m_path(std::move(in_path))
    {
    }

    void ReplyDumpTransport::write(const uint8_t* in_buffer, uint32_t in_length)
    {
        m_reply.append(reinterpret_cast<const char*>(in_buffer), in_length);
        m_next->write(in_buffer, in_length);
    }

    void ReplyDumpTransport::flush()
    {
        {
            std::lock_guard<std::mutex> lock(g_dumpMutex);
            std::FILE* file = std::fopen(m_path.c_str(), "ab");
            const bool written = file && m_reply.size() == std::fwrite(m_reply.data(), 1, m_reply.size(), file);
            if (file)
            {
                std::fclose(file);
            }
            if (!written)
            {
                throw TTransportException(TTransportException::UNKNOWN, "cannot append the reply to " + m_path);
            }
        }
        // Reached after a complete append; a failed one throws first, leaving m_reply as it was
        // and m_next unflushed.
        m_reply.clear();
        m_next->flush();
    }
}
}
