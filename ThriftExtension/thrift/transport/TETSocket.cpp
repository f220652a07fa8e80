#include "ThriftExtension/thrift/transport/TETSocket.h"

#include "Support/Exceptions/AssertHelpers.h"
#include "ThriftExtension/thrift/TESettings.h"

#include <thrift/transport/TTransportException.h>

#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

#include <limits>

namespace Talvo
{
namespace ThriftExtension
{
    namespace
    {
        /// Seconds as the socket options take them; a value beyond int is left to the system, as
        /// the system would refuse it anyway.
        void SetSeconds(int in_socket, int in_option, talvo_uint64 in_seconds)
        {
            if ((0 == in_seconds) || (static_cast<talvo_uint64>(std::numeric_limits<int>::max()) < in_seconds))
            {
                return;
            }
            const int value = static_cast<int>(in_seconds);
            (void) setsockopt(in_socket, IPPROTO_TCP, in_option, &value, sizeof(value));
        }

        /// Thrift makes its sockets without close-on-exec, and offers no hook between making the
        /// socket and connecting it: a fork on another thread before this call still inherits it.
        /// Every transport (plain, TLS, HTTP, proxied) opens through TETSocket::open.
        void SetCloseOnExec(int in_socket)
        {
            const int flags = ::fcntl(in_socket, F_GETFD);
            if (0 <= flags)
            {
                (void) ::fcntl(in_socket, F_SETFD, flags | FD_CLOEXEC);
            }
        }
    }

    TETSocket::TETSocket(const std::string& in_host, int in_port, const TESettings& in_settings) :
        TSocket(in_host, in_port),
        m_settings(in_settings),
        m_isAborted(false)
    {
    }

    TETSocket::~TETSocket() = default;

    void TETSocket::open()
    {
        {
            std::lock_guard<std::mutex> lock(m_abortLock);
            if (m_isAborted)
            {
                TALVO_THROW(apache::thrift::transport::TTransportException(
                    apache::thrift::transport::TTransportException::INTERRUPTED, "The connection attempt was abandoned"));
            }
        }
        TSocket::open();
        SetCloseOnExec(getSocketFD());
        {
            // An abort that came while the connection was made did not see its descriptor yet.
            std::lock_guard<std::mutex> lock(m_abortLock);
            if (m_isAborted)
            {
                ShutDownLocked();
            }
        }

        // Linux has no per-socket SIGPIPE switch: Thrift's TSocket sends with MSG_NOSIGNAL, so a
        // write to a closed peer fails with EPIPE and the process's signal disposition is left alone.
        if (!m_settings.m_isEnableTcpKeepAlive)
        {
            return;
        }
        const int socket = getSocketFD();
        const int on = 1;
        (void) setsockopt(socket, SOL_SOCKET, SO_KEEPALIVE, &on, sizeof(on));

        // Both values are whole seconds already (the settings reader rounds milliseconds up); 0 keeps
        // the system's default.
        SetSeconds(socket, TCP_KEEPIDLE, m_settings.m_tcpKeepaliveTime);
        SetSeconds(socket, TCP_KEEPINTVL, m_settings.m_tcpKeepaliveInterval);
    }

    void TETSocket::close()
    {
        CloseDescriptor();
    }

    void TETSocket::CloseDescriptor()
    {
        std::lock_guard<std::mutex> lock(m_abortLock);
        TSocket::close();
    }

    void TETSocket::Abort()
    {
        std::lock_guard<std::mutex> lock(m_abortLock);
        m_isAborted = true;
        ShutDownLocked();
    }

    void TETSocket::ShutDownLocked()
    {
        if (THRIFT_INVALID_SOCKET != socket_)
        {
            (void) ::shutdown(socket_, SHUT_RDWR);
        }
    }
}
}
