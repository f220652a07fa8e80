#pragma once
// The plain TCP transport: Thrift's socket, with close-on-exec and the connection's keep-alive
// options applied right after every connect.

#include <thrift/transport/TSocket.h>

#include <mutex>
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

        /// Connects, then sets close-on-exec and applies the keep-alive options. An option the
        /// system refuses is ignored: the connection is usable without it.
        void open() override;

        void close() override;

        /// From any thread: shuts the connection down, so that a connect, read or write under way
        /// fails at once, and refuses every later open. The descriptor stays the owner's to close.
        void Abort();

    protected:
        /// TSocket::close, excluded from Abort: a descriptor closed meanwhile could already
        /// belong to another connection.
        void CloseDescriptor();

    private:
        /// Shuts the descriptor down; the caller holds m_abortLock.
        void ShutDownLocked();

        const TESettings& m_settings;
        std::mutex m_abortLock;
        bool m_isAborted;
    };
}
}
