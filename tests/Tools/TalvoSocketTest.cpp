// The socket functions' result codes: would-block, option codes, bound ports.

#include "Tools/TalvoSocket.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace
{
    // Returns a connected loopback socket, or -1 after closing the descriptor when connecting
    // fails. The port is given in host byte order.
    int ConnectTo(int in_port)
    {
        const int s = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<uint16_t>(in_port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        return (0 == ::connect(s, reinterpret_cast<sockaddr*>(&address), sizeof(address))) ? s : (::close(s), -1);
    }
}

TEST(TalvoSocketTest, ResultCodes)
{
    sock_init();
    // Port 0 lets the system choose a free one; sock_addr reads it back below.
    const int listener = sock_bind("127.0.0.1", 0);
    ASSERT_LE(0, listener);
    EXPECT_NE(0, ::fcntl(listener, F_GETFD) & FD_CLOEXEC);
    int port = 0;
    char ip[46] = {};
    ASSERT_EQ(0, sock_addr(listener, ip, &port, nullptr, 0));
    EXPECT_STREQ("127.0.0.1", ip);
    EXPECT_LT(0, port);
    // The port is taken while the listener holds it.
    EXPECT_EQ(-1, sock_bind("127.0.0.1", port));
    // One past the largest 16-bit port. Cut to 16 bits it would become 0 and bind to some free
    // port instead of failing.
    EXPECT_EQ(-1, sock_bind("127.0.0.1", 65536));

    ASSERT_EQ(0, sock_setopt(listener, Talvo::NOWAIT, 1));
    // With no connection waiting, a non-blocking accept gives -2, kept apart from the -1 of real
    // errors.
    EXPECT_EQ(-2, sock_accept(listener));
    EXPECT_EQ(0, sock_ready(listener, 0, 0));
    const int client = ConnectTo(port);
    ASSERT_LE(0, client);
    EXPECT_EQ(1, sock_ready(listener, 0, 1));
    const int accepted = sock_accept(listener);
    ASSERT_LE(0, accepted);
    EXPECT_NE(0, ::fcntl(accepted, F_GETFD) & FD_CLOEXEC);

    ASSERT_EQ(0, sock_setopt(accepted, Talvo::NOWAIT, 1));
    unsigned char buffer[8];
    EXPECT_EQ(-2, sock_recv(accepted, buffer, sizeof(buffer)));
    EXPECT_EQ(3, sock_send(client, reinterpret_cast<const unsigned char*>("abc"), 3));
    EXPECT_EQ(1, sock_ready(accepted, 0, 1));
    EXPECT_EQ(3, sock_recv(accepted, buffer, sizeof(buffer)));
    EXPECT_EQ(0, std::memcmp("abc", buffer, 3));
    ::close(client);
    EXPECT_EQ(1, sock_ready(accepted, 0, 1));
    // 0 means the peer closed its end, unlike the -2 above for no data yet.
    EXPECT_EQ(0, sock_recv(accepted, buffer, sizeof(buffer)));
    // A peer that is gone: no SIGPIPE, an error instead.
    int sent = 0;
    // The first send after the close can still succeed, because the peer's reset arrives only
    // later. The loop sends until an error shows, at most 100 times.
    for (int i = 0; (i < 100) && (0 <= sent); ++i)
    {
        sent = sock_send(accepted, reinterpret_cast<const unsigned char*>("x"), 1);
    }
    EXPECT_EQ(-1, sent);

    EXPECT_EQ(0, sock_setopt(accepted, Talvo::CORK, 1));
    EXPECT_EQ(0, sock_setopt(accepted, Talvo::NODELAY, 1));
    EXPECT_EQ(-1, sock_setopt(accepted, Talvo::MUCAST_TTL, 256));
    // Cleared so that EINVAL can only come from the call below.
    errno = 0;
    EXPECT_EQ(-1, sock_setopt(accepted, 15, 1));
    EXPECT_EQ(EINVAL, errno);
    sock_close(accepted);
    sock_close(listener);
    sock_close(-1);
}
