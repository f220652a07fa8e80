// TLS through an HTTP proxy: tinyproxy, started per test with its own configuration, tunnels to the
// test server; a scripted proxy shows the CONNECT head and what a refused tunnel lets through.

#include "DriverSupport/Network/DSUidPwdSettings.h"
#include "DriverSupport/Network/Uri.h"
#include "ThriftExtension/thrift/TESettings.h"
#include "ThriftExtension/thrift/transport/TEHttpProxySslSocket.h"
#include "ThriftExtension/thrift/transport/TETSSLException.h"

#include "common/TinyProxy.h"
#include "common/TlsTestPeer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>

using namespace Talvo::ThriftExtension;
using apache::thrift::transport::TTransportException;

namespace
{
using TalvoTest::TlsTestCertificates;

using TalvoTest::TinyProxy;

// The proxies listen on the loopback address, so only the port varies. With no user given the
// credentials stay empty, and the client then has none to offer.
std::shared_ptr<Talvo::DriverSupport::Proxy> MakeProxy(int in_port, const std::string& in_user = std::string(),
                                                       const std::string& in_password = std::string())
{
    Talvo::DriverSupport::DSUidPwdSettings credentials;
    credentials.m_uid = in_user;
    credentials.m_pwd = in_password;
    return std::make_shared<Talvo::DriverSupport::Proxy>("127.0.0.1", static_cast<talvo_uint32>(in_port), credentials);
}

// Holds the client settings that the tests vary by proxy. A loop that goes through several proxies
// replaces m_proxy in each round before it builds the factory.
class ProxyTunnel : public testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so missing certificates show
        // up as one clear message and not as a string of handshake errors.
        ASSERT_FALSE(TlsTestCertificates::Folder().empty()) << "no certificates";
        m_settings.m_sslSettings.m_isSslEnabled = true;
        m_settings.m_sslSettings.m_trustedCerts = TlsTestCertificates::File("ca.pem");
        m_settings.m_httpUserAgent = "GravlinTest/1.0";
    }

    TESettings m_settings;
};

// Each row starts a proxy of its own and opens one session through it. The outcome is compared as
// text: "ok", or an error marked "key:" or "text:" by the form in which it was reported.
TEST_F(ProxyTunnel, ThroughTinyProxy)
{
    auto good = TalvoTest::StartTlsTestServer("good");
    auto wrongName = TalvoTest::StartTlsTestServer("wrongname");
    struct Case
    {
        const char* m_name;
        const char* m_proxyUser; // empty: the proxy asks for none
        const char* m_clientUser;
        const char* m_clientPassword;
        bool m_wrongNameServer;
        const char* m_outcome;
    };
    const Case cases[] = {
        {"no authentication", "", "", "", false, "ok"},
        {"Basic authentication", "puser", "puser", "ppass", false, "ok"},
        // tinyproxy answers wrong credentials with 401, missing ones with 407.
        {"wrong proxy password", "puser", "puser", "nope", false,
         "key:TEAuthErrorWithDetails|Bad status with no error message: Unauthorized/Forbidden: Status code : 401"},
        {"no proxy credentials", "puser", "", "", false,
         "text:Bad Status: Unrecognized response with no error message header. Status code: 407"},
        // The certificate is checked against the server's name, not the proxy's.
        {"server name checked", "", "", "", true, "key:DSServerHostAndCnSubjectMismatch"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_name);
        // The proxy is started for the same port the client asks for. A mismatch would make it
        // refuse the tunnel, and the certificate row would fail for the wrong reason.
        const int serverPort = c.m_wrongNameServer ? wrongName->GetPort() : good->GetPort();
        TinyProxy proxy(serverPort, c.m_proxyUser, "ppass");
        ASSERT_TRUE(proxy.Running());
        m_settings.m_proxy = MakeProxy(proxy.Port(), c.m_clientUser, c.m_clientPassword);
        TEHttpProxySslSocketFactory factory(m_settings, nullptr);
        auto socket = factory.createSocket("localhost", serverPort, nullptr);
        // The session would also succeed without a proxy. The cast proves that the factory chose
        // the tunnelling socket, and the CONNECT count below proves that it was used.
        ASSERT_NE(nullptr, dynamic_cast<TEHttpProxySslSocket*>(socket.get()));
        EXPECT_EQ(c.m_outcome, TalvoTest::OpenSessionOverTls(socket));
        // One CONNECT in the refused rows too: the client does not repeat it by itself after a 401
        // or a 407.
        EXPECT_EQ(1, proxy.ConnectCount());
        if (std::string("ok") != c.m_outcome)
        {
            EXPECT_FALSE(socket->isOpen());
        }
    }
    // The server with the wrong name logged nothing: the certificate check failed before any
    // request could be sent to it.
    EXPECT_EQ(0u, wrongName->GetRequestLog().Entries().size());
}

// After a close, the same socket object has to set up the tunnel again from the start. If it kept
// treating the tunnel as established, the second handshake would go to the proxy in place of the
// server.
TEST_F(ProxyTunnel, CloseAndOpenSendsANewConnect)
{
    auto server = TalvoTest::StartTlsTestServer("good");
    TinyProxy proxy(server->GetPort());
    ASSERT_TRUE(proxy.Running());
    m_settings.m_proxy = MakeProxy(proxy.Port());
    TEHttpProxySslSocketFactory factory(m_settings, nullptr);
    auto socket = factory.createSocket("localhost", server->GetPort(), nullptr);
    EXPECT_EQ("ok", TalvoTest::OpenSessionOverTls(socket));
    socket->close();
    EXPECT_EQ("ok", TalvoTest::OpenSessionOverTls(socket));
    socket->close();
    EXPECT_EQ(2, proxy.ConnectCount());
    EXPECT_EQ(2u, server->GetRequestLog().Entries("OpenSession").size());
}

// The two conditions are independent: in one there is no proxy at all, in the other a proxy is
// configured but the host is on its ignore list. Both must give a socket that is not a
// TEHttpProxySslSocket and that reaches the server directly.
TEST_F(ProxyTunnel, NoProxyOrAnIgnoredHostGivesAPlainTlsSocket)
{
    auto server = TalvoTest::StartTlsTestServer("good");
    for (const bool ignored : {false, true})
    {
        SCOPED_TRACE(ignored ? "host in the ignore list" : "no proxy");
        // A proxy that would refuse every CONNECT: it must not be asked.
        TinyProxy proxy(1, "nobody", "never");
        m_settings.m_proxy = ignored ? MakeProxy(proxy.Port()) : nullptr;
        m_settings.m_isHostInProxyIgnoreList = ignored;
        TEHttpProxySslSocketFactory factory(m_settings, nullptr);
        auto socket = factory.createSocket("localhost", server->GetPort(), nullptr);
        EXPECT_EQ(nullptr, dynamic_cast<TEHttpProxySslSocket*>(socket.get()));
        EXPECT_EQ("ok", TalvoTest::OpenSessionOverTls(socket));
        EXPECT_EQ(0, proxy.ConnectCount());
    }
}

/// A proxy on raw sockets that answers the CONNECT with the given head, then records every further
/// byte until the client hangs up or a second passes.
class ScriptedProxy
{
public:
    // Port 0 lets the system pick a free port, and getsockname reads it back. The thread starts
    // last, when the listener is ready, so a client may connect as soon as the constructor
    // returns.
    explicit ScriptedProxy(std::string in_answer) : m_answer(std::move(in_answer))
    {
        m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof(address);
        ::bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof(address));
        ::listen(m_listener, 1);
        ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length);
        m_port = ntohs(address.sin_port);
        m_thread = std::thread([this]() { Serve(); });
    }

    // Joins before closing, because Serve still uses the listener in accept. That call waits for a
    // client, so whoever creates a ScriptedProxy must connect to it once or the destructor will
    // not return.
    ~ScriptedProxy()
    {
        Join();
        ::close(m_listener);
    }

    // Call this before reading Head, After or SawHangUp: Serve fills them from its thread without
    // a lock. A second call does nothing, so the destructor may follow an explicit Join.
    void Join()
    {
        if (m_thread.joinable())
        {
            m_thread.join();
        }
    }

    int Port() const { return m_port; }

    /// The CONNECT head received, and what came after it.
    const std::string& Head() const { return m_head; }
    const std::string& After() const { return m_after; }
    bool SawHangUp() const { return m_sawHangUp; }

private:
    // Serves exactly one connection: it reads the head, sends the scripted answer whatever was
    // asked, and then listens for anything the client sends in spite of it.
    void Serve()
    {
        const int connection = ::accept(m_listener, nullptr, nullptr);
        char c = 0;
        // One byte at a time, so that reading stops exactly at the blank line and whatever follows
        // lands in m_after. compare gives 0 at the end of the head, which ends the loop; a client
        // that closes early ends it too.
        while ((m_head.size() < 4 || m_head.compare(m_head.size() - 4, 4, "\r\n\r\n")) && (1 == ::recv(connection, &c, 1, 0)))
        {
            m_head += c;
        }
        ::send(connection, m_answer.data(), m_answer.size(), MSG_NOSIGNAL);
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(1);
        while (std::chrono::steady_clock::now() < until)
        {
            pollfd readable{connection, POLLIN, 0};
            // The 50 ms wait keeps the loop coming back to its one-second deadline when the client
            // stays silent.
            if (1 != ::poll(&readable, 1, 50))
            {
                continue;
            }
            char buffer[512];
            const ssize_t n = ::recv(connection, buffer, sizeof(buffer), 0);
            // Zero is an orderly close and a negative value an error such as a reset. Both mean
            // that the client has gone.
            if (n <= 0)
            {
                m_sawHangUp = true;
                break;
            }
            m_after.append(buffer, static_cast<size_t>(n));
        }
        ::close(connection);
    }

    std::string m_answer;
    int m_listener = -1;
    int m_port = 0;
    std::thread m_thread;
    std::string m_head;
    std::string m_after;
    bool m_sawHangUp = false;
};

// A client that ignored the refusal would send its bearer token to the proxy in clear text. The
// test therefore tries to write after the failed open and then checks what reached the proxy.
TEST_F(ProxyTunnel, RefusedConnectClosesTheSocketAndSendsNothingMore)
{
    ScriptedProxy proxy("HTTP/1.1 407 Proxy Authentication Required\r\nContent-Length: 0\r\n\r\n");
    m_settings.m_proxy = MakeProxy(proxy.Port(), "puser", "ppass");
    TEHttpProxySslSocketFactory factory(m_settings, nullptr);
    // Nothing has to listen at this address: it only appears in the CONNECT head, and the proxy
    // refuses before any connection to it is made.
    auto socket = factory.createSocket("::1", 10443, nullptr);
    try
    {
        socket->open();
        ADD_FAILURE() << "a refused CONNECT opened the tunnel";
    }
    catch (const TTransportException& e)
    {
        EXPECT_STREQ("Bad Status: Unrecognized response with no error message header. Status code: 407", e.what());
    }
    EXPECT_FALSE(socket->isOpen());
    const std::string request = "POST / HTTP/1.1\r\nAuthorization: Bearer secret-token\r\n\r\n";
    EXPECT_THROW(socket->write(reinterpret_cast<const uint8_t*>(request.data()), static_cast<uint32_t>(request.size())),
                 TTransportException);
    // Waits until the proxy has seen the close or its second has passed, so that the empty After()
    // below means that nothing came and not that nothing had come yet.
    proxy.Join();
    EXPECT_TRUE(proxy.SawHangUp());
    EXPECT_EQ("", proxy.After());
    // An IPv6 literal is bracketed; the credentials go only to the proxy that asked for them.
    EXPECT_EQ("CONNECT [::1]:10443 HTTP/1.1\r\nHost: [::1]:10443\r\nProxy-Authorization: Basic cHVzZXI6cHBhc3M=\r\n"
              "User-Agent: GravlinTest/1.0\r\n\r\n",
              proxy.Head());
}

// The rows break the answer at successive points: no status code, no reason, an empty field from
// the doubled blank, a head of over 70000 bytes against the limit of 65536, and a head whose blank
// line is missing.
TEST_F(ProxyTunnel, MalformedProxyAnswers)
{
    struct Case
    {
        std::string m_answer;
        const char* m_error;
    };
    const Case cases[] = {
        {"HTTP/1.1\r\n\r\n", "Bad Status: No status code, status string is: HTTP/1.1"},
        {"HTTP/1.1 200\r\n\r\n", "Bad Status: No status message, status string is: HTTP/1.1 200"},
        {"HTTP/1.1  200 OK\r\n\r\n", "Bad Status: Unrecognized response:HTTP/1.1  200 OK"},
        {"HTTP/1.1 200 OK\r\nX: " + std::string(70000, 'x') + "\r\n\r\n",
         "HTTP response head is larger than 65536 bytes"},
        {"HTTP/1.1 200 OK\r\n", "Could not refill buffer"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_error);
        ScriptedProxy proxy(c.m_answer);
        m_settings.m_proxy = MakeProxy(proxy.Port());
        TEHttpProxySslSocketFactory factory(m_settings, nullptr);
        auto socket = factory.createSocket("localhost", 443, nullptr);
        // In the last row the client waits for more of the head until the proxy closes after about
        // a second. The limit of 5000 ms is longer than that, so the error comes from the closed
        // connection and not from a timeout.
        socket->setRecvTimeout(5000);
        try
        {
            socket->open();
            ADD_FAILURE() << "the tunnel opened";
        }
        catch (const TTransportException& e)
        {
            EXPECT_STREQ(c.m_error, e.what());
        }
        EXPECT_FALSE(socket->isOpen());
    }
}
}
