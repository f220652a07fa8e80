#pragma once
// The plain TCP transport: Thrift's socket, with the connection's keep-alive options applied right
// after every connect.

#include <thrift/transport/TSocket.h>

#include <string>

namespace Talvo
{
namespace ThriftExtension
{
    class TESettings;

    class TETSocket : public apache::thrift::transport::TSocket
    {
    public:
        /// The settings are read on every open() and must outlive the socket.
        TETSocket(const std::string& in_host, int in_port, const TESettings& in_settings);

        ~TETSocket() override;

        /// Connects, then applies the keep-alive options. An option the system refuses is ignored:
        /// the connection is usable without it.
        void open() override;

    private:
        const TESettings& m_settings;
    };
}
}
