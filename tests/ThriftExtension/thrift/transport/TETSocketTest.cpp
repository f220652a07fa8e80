// The TCP socket against a listener on loopback: the keep-alive options read back from the
// connected socket, and writes to a peer that has gone.

#include "ThriftExtension/thrift/transport/TETSocket.h"
#include "ThriftExtension/thrift/TESettings.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace Talvo::ThriftExtension;
using apache::thrift::transport::TTransportException;

namespace
{
/// A listening socket on a free loopback port.
class Listener
{
public:
    Listener()
    {
        m_socket = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof(address);
        if ((0 != ::bind(m_socket, reinterpret_cast<sockaddr*>(&address), sizeof(address))) ||
            (0 != ::listen(m_socket, 4)) ||
            (0 != ::getsockname(m_socket, reinterpret_cast<sockaddr*>(&address), &length)))
        {
            ADD_FAILURE() << "cannot listen on loopback";
        }
        m_port = ntohs(address.sin_port);
    }

    ~Listener() { ::close(m_socket); }

    int Port() const { return m_port; }

    /// The server's end of the next connection.
    int Accept() { return ::accept(m_socket, nullptr, nullptr); }

private:
    int m_socket = -1;
    int m_port = 0;
};

int ReadOption(int in_socket, int in_level, int in_option)
{
    int value = -1;
    socklen_t length = sizeof(value);
    EXPECT_EQ(0, ::getsockopt(in_socket, in_level, in_option, &value, &length));
    return value;
}

/// What a fresh socket gets from the system, to tell "left alone" from "set".
void SystemDefaults(int& out_idle, int& out_interval)
{
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    out_idle = ReadOption(s, IPPROTO_TCP, TCP_KEEPIDLE);
    out_interval = ReadOption(s, IPPROTO_TCP, TCP_KEEPINTVL);
    ::close(s);
}

TEST(TETSocketTest, KeepAliveOptionsReadBack)
{
    int defaultIdle = 0;
    int defaultInterval = 0;
    SystemDefaults(defaultIdle, defaultInterval);

    // Time and interval are whole seconds here: the settings reader has converted them.
    // -1 stands for the system default.
    struct Case
    {
        bool m_enable;
        talvo_uint64 m_time;
        talvo_uint64 m_interval;
        int m_keepAlive;
        int m_idle;
        int m_probeInterval;
    };
    const Case cases[] = {
        { false, 10, 3, 0, -1, -1 },     // off: nothing but the connection
        { true, 10, 3, 1, 10, 3 },       // time is the idle time, interval the probe interval
        { true, 0, 0, 1, -1, -1 },       // 0 leaves the system's values
        { true, 7, 0, 1, 7, -1 },
        { true, 0, 5, 1, -1, 5 },
        { true, 40000, 2, 1, -1, 2 },    // the system refuses an idle time this long; still connected
        { true, 2147483647, 1, 1, -1, 1 },
    };
    Listener listener;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "enable " << c.m_enable << " time " << c.m_time << " interval "
                                        << c.m_interval);
        TESettings settings;
        settings.m_isEnableTcpKeepAlive = c.m_enable;
        settings.m_tcpKeepaliveTime = c.m_time;
        settings.m_tcpKeepaliveInterval = c.m_interval;
        TETSocket socket("127.0.0.1", listener.Port(), settings);
        ASSERT_NO_THROW(socket.open());
        const int server = listener.Accept();
        ASSERT_TRUE(socket.isOpen());

        const int fd = socket.getSocketFD();
        EXPECT_EQ(c.m_keepAlive, ReadOption(fd, SOL_SOCKET, SO_KEEPALIVE));
        EXPECT_EQ((-1 == c.m_idle) ? defaultIdle : c.m_idle, ReadOption(fd, IPPROTO_TCP, TCP_KEEPIDLE));
        EXPECT_EQ((-1 == c.m_probeInterval) ? defaultInterval : c.m_probeInterval,
                  ReadOption(fd, IPPROTO_TCP, TCP_KEEPINTVL));

        // The connection carries bytes whatever the options did.
        const uint8_t byte = 'x';
        socket.write(&byte, 1);
        char received = 0;
        EXPECT_EQ(1, ::recv(server, &received, 1, 0));
        EXPECT_EQ('x', received);
        socket.close();
        ::close(server);
    }
}

TEST(TETSocketTest, OptionsAreAppliedAgainOnReopen)
{
    Listener listener;
    TESettings settings;
    settings.m_isEnableTcpKeepAlive = true;
    settings.m_tcpKeepaliveTime = 11;
    settings.m_tcpKeepaliveInterval = 4;
    TETSocket socket("127.0.0.1", listener.Port(), settings);
    for (int round = 0; round < 2; ++round)
    {
        socket.open();
        const int server = listener.Accept();
        EXPECT_EQ(11 + round, ReadOption(socket.getSocketFD(), IPPROTO_TCP, TCP_KEEPIDLE));
        EXPECT_EQ(4, ReadOption(socket.getSocketFD(), IPPROTO_TCP, TCP_KEEPINTVL));
        socket.close();
        ::close(server);
        settings.m_tcpKeepaliveTime = 12;
    }
}

TEST(TETSocketTest, WritesToAGonePeerFailWithoutSignal)
{
    // The default disposition would end the process on SIGPIPE; the test checks that it stays.
    struct sigaction previous {};
    struct sigaction defaultAction {};
    defaultAction.sa_handler = SIG_DFL;
    ASSERT_EQ(0, ::sigaction(SIGPIPE, &defaultAction, &previous));

    Listener listener;
    TESettings settings;
    TETSocket socket("127.0.0.1", listener.Port(), settings);
    socket.open();
    ::close(listener.Accept());

    // The first write may still be accepted by the local stack; the peer's reset makes a later
    // one fail with EPIPE, which must come back as an exception, not a signal.
    std::vector<uint8_t> block(64 * 1024, 'y');
    int failures = 0;
    for (int attempt = 0; (attempt < 50) && (failures < 2); ++attempt)
    {
        try
        {
            socket.write(block.data(), static_cast<uint32_t>(block.size()));
        }
        catch (const TTransportException&)
        {
            ++failures;
        }
        ::usleep(1000);
    }
    EXPECT_EQ(2, failures);
    struct sigaction now {};
    ::sigaction(SIGPIPE, nullptr, &now);
    EXPECT_EQ(SIG_DFL, now.sa_handler);
    ::sigaction(SIGPIPE, &previous, nullptr);
}

TEST(TETSocketTest, RefusedConnectionLeavesSocketClosed)
{
    int port = 0;
    {
        Listener gone;
        port = gone.Port();
    }
    TESettings settings;
    settings.m_isEnableTcpKeepAlive = true;
    TETSocket socket("127.0.0.1", port, settings);
    EXPECT_THROW(socket.open(), TTransportException);
    EXPECT_FALSE(socket.isOpen());
}
}
