#pragma once
// Loopback ports for test fixtures that start a server of their own (a proxy, a KDC).

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <thread>

namespace TalvoTest
{
    /// A loopback port free at the time of asking.
    inline int FreePort()
    {
        const int s = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof(address);
        ::bind(s, reinterpret_cast<sockaddr*>(&address), sizeof(address));
        ::getsockname(s, reinterpret_cast<sockaddr*>(&address), &length);
        ::close(s);
        return ntohs(address.sin_port);
    }

    /// A socket listening on a free loopback port (its number in out_port); the caller closes it.
    /// Connections to it complete in the backlog whether or not anything accepts them.
    inline int ListenOnLoopback(int& out_port, int in_backlog = 16)
    {
        const int s = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof(address);
        ::bind(s, reinterpret_cast<sockaddr*>(&address), sizeof(address));
        ::listen(s, in_backlog);
        ::getsockname(s, reinterpret_cast<sockaddr*>(&address), &length);
        out_port = ntohs(address.sin_port);
        return s;
    }

    /// A loopback listener whose connections complete in the backlog and are never answered: a
    /// stalled server or proxy.
    class SilentListener
    {
    public:
        SilentListener() : m_socket(ListenOnLoopback(m_port)) {}

        ~SilentListener() { ::close(m_socket); }

        SilentListener(const SilentListener&) = delete;
        SilentListener& operator=(const SilentListener&) = delete;

        int Port() const { return m_port; }

    private:
        int m_port = 0;
        int m_socket;
    };

    /// Whether something listens on the loopback port.
    inline bool Accepts(int in_port)
    {
        const int s = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(static_cast<uint16_t>(in_port));
        const bool connected = (0 == ::connect(s, reinterpret_cast<sockaddr*>(&address), sizeof(address)));
        ::close(s);
        return connected;
    }

    /// Waits up to in_attempts x 50 ms for a listener on the port.
    inline bool WaitUntilAccepts(int in_port, int in_attempts)
    {
        for (int attempt = 0; attempt < in_attempts; ++attempt)
        {
            if (Accepts(in_port))
            {
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }
}
