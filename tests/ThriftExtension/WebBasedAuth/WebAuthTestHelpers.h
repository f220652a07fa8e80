#pragma once
// Raw clients for the loopback web server and its connections: a TCP client that sends bytes in
// chosen pieces, a socket pair that stands for an accepted connection, and counts of this
// process's descriptors and threads, to show that the server leaves none behind.

#include "Support/PlatformAbstraction/CriticalSection.h"
#include "ThriftExtension/WebBasedAuth/WebServer.h"
#include "Tools/TalvoSocket.h"

#include <arpa/inet.h>
#include <dirent.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>

namespace WebAuthTest
{
    /// Entries of a /proc folder of this process.
    inline size_t CountEntries(const char* in_folder)
    {
        size_t count = 0;
        DIR* folder = ::opendir(in_folder);
        if (nullptr == folder)
        {
            return 0;
        }
        while (const dirent* entry = ::readdir(folder))
        {
            if ('.' != entry->d_name[0])
            {
                ++count;
            }
        }
        ::closedir(folder);
        return count;
    }

    /// Open descriptors of this process (the count's own folder descriptor excluded).
    inline size_t OpenDescriptorCount()
    {
        return CountEntries("/proc/self/fd") - 1;
    }

    /// Threads of this process.
    inline size_t ThreadCount()
    {
        return CountEntries("/proc/self/task");
    }

    /// The thread count once it reaches in_expected, or after 2 s: a joined thread can stay
    /// listed for a moment after its join returns.
    inline size_t ThreadCountSettledAt(size_t in_expected)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        size_t count = ThreadCount();
        while ((in_expected != count) && (std::chrono::steady_clock::now() < deadline))
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            count = ThreadCount();
        }
        return count;
    }

    /// Writes all of in_bytes, in pieces of in_pieceSize (0: at once) with in_pauseMs between.
    inline void SendBytes(int in_socket, const std::string& in_bytes, size_t in_pieceSize = 0, int in_pauseMs = 2)
    {
        const size_t piece = (0 == in_pieceSize) ? in_bytes.size() : in_pieceSize;
        for (size_t offset = 0; offset < in_bytes.size(); offset += piece)
        {
            size_t done = 0;
            const size_t length = std::min(piece, in_bytes.size() - offset);
            while (done < length)
            {
                const ssize_t sent = ::send(in_socket, in_bytes.data() + offset + done, length - done, MSG_NOSIGNAL);
                if (sent <= 0)
                {
                    return;
                }
                done += static_cast<size_t>(sent);
            }
            if ((0 != in_pieceSize) && (offset + piece < in_bytes.size()))
            {
                std::this_thread::sleep_for(std::chrono::milliseconds(in_pauseMs));
            }
        }
    }

    /// What arrives until the peer closes, or until nothing came for in_idleMs.
    inline std::string ReceiveAll(int in_socket, int in_idleMs = 3000)
    {
        std::string received;
        char buffer[4096];
        while (true)
        {
            pollfd entry{ in_socket, POLLIN, 0 };
            if (::poll(&entry, 1, in_idleMs) <= 0)
            {
                return received;
            }
            const ssize_t count = ::recv(in_socket, buffer, sizeof(buffer), MSG_DONTWAIT);
            if (count <= 0)
            {
                return received;
            }
            received.append(buffer, static_cast<size_t>(count));
        }
    }

    /// Whether the peer closes the socket within in_waitMs, whatever it sends first.
    inline bool IsClosedByPeer(int in_socket, int in_waitMs = 1000)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(in_waitMs);
        char buffer[4096];
        while (std::chrono::steady_clock::now() < end)
        {
            pollfd entry{ in_socket, POLLIN, 0 };
            if (::poll(&entry, 1, 50) <= 0)
            {
                continue;
            }
            const ssize_t count = ::recv(in_socket, buffer, sizeof(buffer), MSG_DONTWAIT);
            if (count <= 0)
            {
                return (0 == count) || (ECONNRESET == errno);
            }
        }
        return false;
    }

    /// The loopback address of in_port: 127.0.0.1, or ::1 with in_isIpv6.
    struct LoopbackAddress
    {
        LoopbackAddress(int in_port, bool in_isIpv6) : m_isIpv6(in_isIpv6)
        {
            m_v4.sin_family = AF_INET;
            m_v4.sin_port = htons(static_cast<uint16_t>(in_port));
            m_v4.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            m_v6.sin6_family = AF_INET6;
            m_v6.sin6_port = htons(static_cast<uint16_t>(in_port));
            m_v6.sin6_addr = in6addr_loopback;
        }

        sockaddr* Get() { return m_isIpv6 ? reinterpret_cast<sockaddr*>(&m_v6) : reinterpret_cast<sockaddr*>(&m_v4); }

        socklen_t Length() const { return m_isIpv6 ? sizeof(m_v6) : sizeof(m_v4); }

        sockaddr_in m_v4{};
        sockaddr_in6 m_v6{};
        bool m_isIpv6;
    };

    /// A socket listening on 127.0.0.1 (::1 with in_isIpv6) at the port, or -1 when it is taken.
    inline int ListenOnLoopbackAt(int in_port, bool in_isIpv6 = false)
    {
        const int s = ::socket(in_isIpv6 ? AF_INET6 : AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        LoopbackAddress address(in_port, in_isIpv6);
        if ((0 != ::bind(s, address.Get(), address.Length())) || (0 != ::listen(s, 16)))
        {
            ::close(s);
            return -1;
        }
        return s;
    }

    /// The body of a response, after the blank line; empty without one.
    inline std::string BodyOf(const std::string& in_response)
    {
        const std::string::size_type end = in_response.find("\r\n\r\n");
        return (std::string::npos == end) ? std::string() : in_response.substr(end + 4);
    }

    /// A TCP connection to the loopback port, closed with the object.
    class RawClient
    {
    public:
        /// To 127.0.0.1, or to ::1 with in_isIpv6.
        explicit RawClient(int in_port, bool in_isIpv6 = false) :
            m_socket(::socket(in_isIpv6 ? AF_INET6 : AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0))
        {
            LoopbackAddress address(in_port, in_isIpv6);
            if (0 != ::connect(m_socket, address.Get(), address.Length()))
            {
                ::close(m_socket);
                m_socket = -1;
            }
        }

        ~RawClient() { Close(); }

        RawClient(const RawClient&) = delete;
        RawClient& operator=(const RawClient&) = delete;

        bool IsConnected() const { return 0 <= m_socket; }

        void Send(const std::string& in_bytes, size_t in_pieceSize = 0, int in_pauseMs = 2)
        {
            SendBytes(m_socket, in_bytes, in_pieceSize, in_pauseMs);
        }

        std::string Receive(int in_idleMs = 3000) { return ReceiveAll(m_socket, in_idleMs); }

        void Close()
        {
            if (0 <= m_socket)
            {
                ::close(m_socket);
                m_socket = -1;
            }
        }

        int Socket() const { return m_socket; }

    private:
        int m_socket;
    };

    /// A connected socket pair: Server() stands for the accepted socket (non-blocking, as the
    /// server makes it), Client() for the browser. Both close with the object.
    class SocketPair
    {
    public:
        SocketPair()
        {
            Talvo::sock_init();
            int sockets[2] = { -1, -1 };
            if (0 == ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sockets))
            {
                m_server = sockets[0];
                m_client = sockets[1];
                Talvo::sock_setopt(m_server, Talvo::NOWAIT, 1);
            }
        }

        ~SocketPair()
        {
            CloseClient();
            if (0 <= m_server)
            {
                ::close(m_server);
            }
        }

        SocketPair(const SocketPair&) = delete;
        SocketPair& operator=(const SocketPair&) = delete;

        int& Server() { return m_server; }
        int Client() const { return m_client; }

        void CloseClient()
        {
            if (0 <= m_client)
            {
                ::close(m_client);
                m_client = -1;
            }
        }

    private:
        int m_server = -1;
        int m_client = -1;
    };

    /// A context of the given kind tied to a lock of its own, as a server would tie it.
    template <typename Context>
    struct LockedContext
    {
        LockedContext() { m_context.m_lock = &m_lock; }

        Talvo::Support::CriticalSection m_lock;
        Context m_context;
        bool m_isInterrupted = false;
    };
}

#include "Support/Exceptions/ErrorException.h"

namespace WebAuthTest
{
    /// "<key>|<param>|..." of a recorded error, or "none".
    inline std::string KeyOf(const Talvo::Support::ErrorException* in_error)
    {
        if (nullptr == in_error)
        {
            return "none";
        }
        std::string text = in_error->GetMessageKeyOrText().GetAsAnsiString(Talvo::Support::ENC_UTF8);
        for (const Talvo::Support::LocalizableString& parameter : in_error->GetMessageParams())
        {
            text += "|" + parameter.GetText().GetAsAnsiString(Talvo::Support::ENC_UTF8);
        }
        return text;
    }
}
