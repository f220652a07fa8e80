#include "Tools/TalvoSocket.h"

#include "Tools/TalvoCHelpers.h"
#include "Tools/TalvoTrace.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

namespace Talvo
{
    namespace
    {
        std::atomic<int> s_sockUsers(0);

        void CheckSockInit(const char* in_function, int in_line)
        {
            if (0 == s_sockUsers.load(std::memory_order_relaxed))
            {
                tabort_helper helper(in_function, __FILE__, in_line, "sock_init()");
                helper.OutputAbortMessage("sock not initialized!");
            }
        }

        int SetIntOption(int in_socket, int in_level, int in_name, int in_value)
        {
            return (0 == ::setsockopt(in_socket, in_level, in_name, &in_value, sizeof(in_value))) ? 0 : -1;
        }

        int SetCloseOnExec(int in_socket, bool in_isOn)
        {
            const int flags = ::fcntl(in_socket, F_GETFD);
            if (flags < 0)
            {
                return -1;
            }
            return (0 == ::fcntl(in_socket, F_SETFD, in_isOn ? (flags | FD_CLOEXEC) : (flags & ~FD_CLOEXEC))) ? 0 : -1;
        }

        int SetNonBlocking(int in_socket, bool in_isOn)
        {
            const int flags = ::fcntl(in_socket, F_GETFL);
            if (flags < 0)
            {
                return -1;
            }
            return (0 == ::fcntl(in_socket, F_SETFL, in_isOn ? (flags | O_NONBLOCK) : (flags & ~O_NONBLOCK))) ? 0 : -1;
        }

        bool IsWouldBlock(int in_error)
        {
            return (EAGAIN == in_error) || (EWOULDBLOCK == in_error);
        }
    }

#define TALVO_CHECK_SOCK_INIT() CheckSockInit(__func__, __LINE__)

    void sock_init()
    {
        s_sockUsers.fetch_add(1);
    }

    int sock_bind(const char* in_host, int in_port)
    {
        TALVO_CHECK_SOCK_INIT();
        if ((nullptr == in_host) || (in_port < 0) || (65535 < in_port))
        {
            errno = EINVAL;
            return -1;
        }
        struct addrinfo hints;
        std::memset(&hints, 0, sizeof(hints));
        hints.ai_family = AF_UNSPEC;
        hints.ai_socktype = SOCK_STREAM;
        hints.ai_flags = AI_PASSIVE | AI_NUMERICSERV;
        struct addrinfo* addresses = nullptr;
        const std::string port = std::to_string(in_port);
        if (0 != ::getaddrinfo(in_host, port.c_str(), &hints, &addresses))
        {
            TALVO_TRACE(2, "getaddrinfo(%s) failed", in_host);
            return -1;
        }
        int result = -1;
        for (struct addrinfo* address = addresses; (nullptr != address) && (result < 0); address = address->ai_next)
        {
            const int descriptor = ::socket(address->ai_family, address->ai_socktype | SOCK_CLOEXEC, address->ai_protocol);
            if (descriptor < 0)
            {
                continue;
            }
            // Sends use MSG_NOSIGNAL: Linux has no per-socket no-SIGPIPE option.
            bool isReady = (0 == SetIntOption(descriptor, SOL_SOCKET, SO_REUSEADDR, 1));
            if (isReady && (AF_INET6 == address->ai_family))
            {
                isReady = (0 == SetIntOption(descriptor, IPPROTO_IPV6, IPV6_V6ONLY, 0));
            }
            isReady = isReady && (0 == ::bind(descriptor, address->ai_addr, address->ai_addrlen)) &&
                (0 == ::listen(descriptor, 128));
            if (isReady)
            {
                result = descriptor;
            }
            else
            {
                const int error = errno;
                ::close(descriptor);
                errno = error;
            }
        }
        ::freeaddrinfo(addresses);
        return result;
    }

    int sock_accept(int in_socket)
    {
        TALVO_CHECK_SOCK_INIT();
        int descriptor = -1;
        do
        {
            descriptor = ::accept4(in_socket, nullptr, nullptr, SOCK_CLOEXEC);
        } while ((descriptor < 0) && (EINTR == errno));
        if (descriptor < 0)
        {
            if (IsWouldBlock(errno))
            {
                return -2;
            }
            TALVO_TRACE(2, "accept() failed: %s", talvo_strerror(errno).c_str());
            return -1;
        }
        SetIntOption(descriptor, IPPROTO_TCP, TCP_NODELAY, 1);
        return descriptor;
    }

    int sock_setopt(int in_socket, int in_option, int in_value)
    {
        TALVO_CHECK_SOCK_INIT();
        int result = 0;
        switch (in_option)
        {
        case KEEPALIVE:
            result = SetIntOption(in_socket, SOL_SOCKET, SO_KEEPALIVE, in_value);
            break;
        case NODELAY:
            result = SetIntOption(in_socket, IPPROTO_TCP, TCP_NODELAY, in_value);
            break;
        case NOWAIT:
            result = SetNonBlocking(in_socket, 0 != in_value);
            break;
        case EXCLOSE:
            result = SetCloseOnExec(in_socket, 0 != in_value);
            break;
        case RCVSIZE:
            result = SetIntOption(in_socket, SOL_SOCKET, SO_RCVBUF, in_value);
            break;
        case SNDSIZE:
            result = SetIntOption(in_socket, SOL_SOCKET, SO_SNDBUF, in_value);
            break;
        case ERRNO:
        {
            // Reads and clears the pending error; errno receives it.
            int error = 0;
            socklen_t length = sizeof(error);
            result = (0 == ::getsockopt(in_socket, SOL_SOCKET, SO_ERROR, &error, &length)) ? 0 : -1;
            if ((0 == result) && (0 != error))
            {
                errno = error;
            }
            break;
        }
        case LINGER:
        {
            struct linger value;
            value.l_onoff = (0 <= in_value) ? 1 : 0;
            value.l_linger = (0 <= in_value) ? in_value : 0;
            result = (0 == ::setsockopt(in_socket, SOL_SOCKET, SO_LINGER, &value, sizeof(value))) ? 0 : -1;
            break;
        }
        case REUSEADDR:
            result = SetIntOption(in_socket, SOL_SOCKET, SO_REUSEADDR, in_value);
            break;
        case IPV6ONLY:
            result = SetIntOption(in_socket, IPPROTO_IPV6, IPV6_V6ONLY, in_value);
            break;
        case MUCAST_LOOP:
        case MUCAST_TTL:
        {
            if ((in_value < 0) || (255 < in_value))
            {
                errno = EINVAL;
                return -1;
            }
            const unsigned char value = static_cast<unsigned char>(in_value);
            const int name = (MUCAST_LOOP == in_option) ? IP_MULTICAST_LOOP : IP_MULTICAST_TTL;
            result = (0 == ::setsockopt(in_socket, IPPROTO_IP, name, &value, sizeof(value))) ? 0 : -1;
            break;
        }
        case CORK:
        case QUACK:
        case LOOPBACK_FAST_PATH:
            return 0;
        default:
            errno = EINVAL;
            return -1;
        }
        return ((result < 0) && IsWouldBlock(errno)) ? -2 : result;
    }

    int sock_ready(int in_socket, int in_forWrite, int in_waitSeconds)
    {
        TALVO_CHECK_SOCK_INIT();
        struct pollfd entry;
        entry.fd = in_socket;
        entry.events = (0 != in_forWrite) ? POLLOUT : POLLIN;
        entry.revents = 0;
        const int waitMs = (in_waitSeconds < 0) ? -1 : in_waitSeconds * 1000;
        int result = 0;
        do
        {
            result = ::poll(&entry, 1, waitMs);
        } while ((result < 0) && (EINTR == errno));
        if (result <= 0)
        {
            return result;
        }
        return (0 != (entry.revents & POLLNVAL)) ? -1 : 1;
    }

    int sock_ready_any(const int* in_sockets, int in_count, int in_waitSeconds)
    {
        TALVO_CHECK_SOCK_INIT();
        std::vector<struct pollfd> entries;
        std::vector<int> indices;
        for (int i = 0; i < in_count; ++i)
        {
            if (0 <= in_sockets[i])
            {
                entries.push_back({ in_sockets[i], POLLIN, 0 });
                indices.push_back(i);
            }
        }
        const int waitMs = (in_waitSeconds < 0) ? -1 : in_waitSeconds * 1000;
        int result = 0;
        do
        {
            result = ::poll(entries.data(), entries.size(), waitMs);
        } while ((result < 0) && (EINTR == errno));
        if (result <= 0)
        {
            return result;
        }
        for (size_t i = 0; i < entries.size(); ++i)
        {
            if (0 != (entries[i].revents & POLLNVAL))
            {
                return -1;
            }
            if (0 != entries[i].revents)
            {
                return indices[i] + 1;
            }
        }
        return 0;
    }

    int sock_recv(int in_socket, unsigned char* out_buffer, int in_size)
    {
        TALVO_CHECK_SOCK_INIT();
        ssize_t count = 0;
        do
        {
            count = ::recv(in_socket, out_buffer, (in_size < 0) ? 0 : static_cast<size_t>(in_size), 0);
        } while ((count < 0) && (EINTR == errno));
        if (count < 0)
        {
            return IsWouldBlock(errno) ? -2 : -1;
        }
        return static_cast<int>(count);
    }

    int sock_send(int in_socket, const unsigned char* in_data, int in_size)
    {
        TALVO_CHECK_SOCK_INIT();
        ssize_t count = 0;
        do
        {
            count = ::send(in_socket, in_data, (in_size < 0) ? 0 : static_cast<size_t>(in_size), MSG_NOSIGNAL);
        } while ((count < 0) && (EINTR == errno));
        if (count < 0)
        {
            return IsWouldBlock(errno) ? -2 : -1;
        }
        return static_cast<int>(count);
    }

    int sock_addr(int in_socket, char* out_ip, int* out_port, char* out_host, int in_hostSize)
    {
        TALVO_CHECK_SOCK_INIT();
        struct sockaddr_storage address;
        socklen_t length = sizeof(address);
        if (0 != ::getsockname(in_socket, reinterpret_cast<struct sockaddr*>(&address), &length))
        {
            return -1;
        }
        char ip[INET6_ADDRSTRLEN] = {};
        if (AF_INET == address.ss_family)
        {
            const struct sockaddr_in* v4 = reinterpret_cast<const struct sockaddr_in*>(&address);
            ::inet_ntop(AF_INET, &v4->sin_addr, ip, sizeof(ip));
            if (nullptr != out_port)
            {
                *out_port = ntohs(v4->sin_port);
            }
        }
        else if (AF_INET6 == address.ss_family)
        {
            const struct sockaddr_in6* v6 = reinterpret_cast<const struct sockaddr_in6*>(&address);
            ::inet_ntop(AF_INET6, &v6->sin6_addr, ip, sizeof(ip));
            if (nullptr != out_port)
            {
                *out_port = ntohs(v6->sin6_port);
            }
        }
        else
        {
            errno = EAFNOSUPPORT;
            return -1;
        }
        if (nullptr != out_ip)
        {
            talvo_strncpy(out_ip, INET6_ADDRSTRLEN, ip, INET6_ADDRSTRLEN - 1);
        }
        if ((nullptr != out_host) && (0 < in_hostSize))
        {
            talvo_strncpy(out_host, static_cast<talvo_size_t>(in_hostSize), ip, static_cast<talvo_size_t>(in_hostSize) - 1);
        }
        return 0;
    }

    void sock_close(int in_socket)
    {
        TALVO_CHECK_SOCK_INIT();
        if (-1 == in_socket)
        {
            return;
        }
        if (0 != ::close(in_socket))
        {
            TALVO_TRACE(2, "close(%d) failed: %s", in_socket, talvo_strerror(errno).c_str());
        }
    }
}

#undef TALVO_CHECK_SOCK_INIT
