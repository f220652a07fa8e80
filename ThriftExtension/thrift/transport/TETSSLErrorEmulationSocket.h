#pragma once
// A TLS socket whose next read fails with an emulated SSL error once the test client has armed
// it, to exercise the recovery paths against a healthy server.

#include "ThriftExtension/thrift/transport/TETSSLSocket.h"

namespace Talvo
{
namespace ThriftExtension
{
    class TETSSLErrorEmulationSocket : public TETSSLSocket
    {
    public:
        /// in_logger (may be null) is not owned.
        TETSSLErrorEmulationSocket(std::shared_ptr<TESSLContext> in_context, const std::string& in_host, int in_port,
                                   TESettings& in_settings, Support::ILogger* in_logger);

        ~TETSSLErrorEmulationSocket() override;

        /// Fails once per arming with "SSL_read: Emulated SSL error message."; otherwise reads.
        uint32_t read(uint8_t* out_buffer, uint32_t in_length) override;

    private:
        Support::ILogger* m_logger;
    };
}
}
