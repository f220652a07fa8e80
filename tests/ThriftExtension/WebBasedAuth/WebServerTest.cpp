// The loopback web server: binding, the wait and what it leaves behind, against raw clients.

#include "ThriftExtension/WebBasedAuth/WebServer.h"

#include "ThriftExtension/WebBasedAuth/WebAuthTestHelpers.h"
#include "ThriftExtension/WebBasedAuth/WebConnectionSAMLSSO.h"
#include "ThriftExtension/WebBasedAuth/WebServerOAuth2.h"
#include "ThriftExtension/WebBasedAuth/WebServerSAMLSSO.h"
#include "ThriftExtension/thrift/TESettings.h"
#include "common/ErrorText.h"
#include "common/LoopbackPort.h"
#include "common/RecordingLogger.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <atomic>
#include <chrono>
#include <ctime>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using namespace Talvo::ThriftExtension;
using namespace WebAuthTest;

namespace
{
    /// Two adjacent loopback ports, both free when asked; the first is held busy by a listener.
    struct BusyPort
    {
        // Takes a port the system picks, then opens a listener on the next one just to see that it
        // is free. If 40000 is picked and 40001 can be opened, 40001 is closed again and 40000
        // stays busy. Otherwise, or when 65535 has no next port, both are let go and another pair
        // is tried. After 50 failures m_port is still 0.
        BusyPort()
        {
            for (int attempt = 0; (attempt < 50) && (m_socket < 0); ++attempt)
            {
                int port = 0;
                const int first = TalvoTest::ListenOnLoopback(port);
                const int next = (port < 65535) ? ListenOnLoopbackAt(port + 1) : -1;
                if (0 <= next)
                {
                    ::close(next);
                    m_socket = first;
                    m_port = port;
                }
                else
                {
                    ::close(first);
                }
            }
        }

        ~BusyPort() { Release(); }

        // Can be called more than once, since the socket is reset to -1: tests release early and
        // the destructor then does nothing. m_port keeps its value, so the freed port can still be
        // used and compared.
        void Release()
        {
            if (0 <= m_socket)
            {
                ::close(m_socket);
                m_socket = -1;
            }
        }

        int m_socket = -1;
        int m_port = 0;
    };

    enum class PortForm
    {
        ZERO,
        BUSY,
        LIST_FIRST_BUSY,
        LIST_BOTH_BUSY,
        EMPTY_LIST
    };

    // One way to give the server its port and what its constructor must do with it: bind at an
    // expected place or throw, in both cases within m_maxMs.
    struct BindCase
    {
        const char* m_name;
        PortForm m_form;
        bool m_isRetry;
        // Chooses the server class for the BUSY form: the OAuth2 server goes on to the next port
        // when it retries, the SAML server tries the same one again. The other forms do not use
        // it.
        bool m_isIncrement;
        int m_timeout;
        /// Offset from the busy port of the port bound; -1: any port the system picked.
        int m_boundOffset;
        /// The error key; "PORT" stands for the busy port.
        std::string m_error;
        int m_maxMs;
    };

    // A timeout of 0 gives the retry no time at all, unlike the wait for a token, where 0 sets no
    // limit. With both listed ports busy, the error names the first one.
    const BindCase BIND_CASES[] = {
        { "port 0", PortForm::ZERO, false, false, 5, -1, "", 500 },
        { "busy, no retry", PortForm::BUSY, false, true, 5, 0, "TEWebServerFailedToStartPortConflicts|PORT", 500 },
        { "busy, retry, incrementing", PortForm::BUSY, true, true, 5, 1, "", 1000 },
        { "busy, retry, same port", PortForm::BUSY, true, false, 1, 0, "TEWebServerFailedToStartPortConflicts|PORT",
          2500 },
        { "busy, retry, timeout 0", PortForm::BUSY, true, true, 0, 0, "TEWebServerFailedToStartPortConflicts|PORT",
          500 },
        { "list, first busy", PortForm::LIST_FIRST_BUSY, true, false, 5, 1, "", 500 },
        { "list, both busy", PortForm::LIST_BOTH_BUSY, true, false, 5, 0, "TEWebServerFailedToStartPortConflicts|PORT",
          500 },
        { "empty list", PortForm::EMPTY_LIST, true, false, 5, 0, "TEWebServerFailedToStartNoPort", 500 },
    };

    // Replaces the first match only and respects case: with 40000,
    // "TEWebServerFailedToStartPortConflicts|PORT" becomes
    // "TEWebServerFailedToStartPortConflicts|40000", and the "Port" inside the key stays. A text
    // without the placeholder comes back unchanged.
    std::string Replace(std::string in_text, const std::string& in_from, const std::string& in_to)
    {
        const std::string::size_type at = in_text.find(in_from);
        return (std::string::npos == at) ? in_text : in_text.replace(at, in_from.size(), in_to);
    }
}

TEST(WebServerTest, Binding)
{
    for (const BindCase& row : BIND_CASES)
    {
        SCOPED_TRACE(row.m_name);
        TESettings settings;
        settings.m_isEnableWebServerSocketBindRetry = row.m_isRetry;
        TalvoTest::RecordingLogger log;
        BusyPort busy;
        // Port 0 means BusyPort found no free pair. The row would then ask for a port picked by
        // the system and test something else.
        ASSERT_LT(0, busy.m_port);
        int second = -1;
        if (PortForm::LIST_BOTH_BUSY == row.m_form)
        {
            // Takes the port that BusyPort only showed to be free, so the list has nowhere left to
            // go.
            second = ListenOnLoopbackAt(busy.m_port + 1);
            ASSERT_LE(0, second);
        }
        // Stays empty for EMPTY_LIST, which is the whole input of that row.
        std::vector<unsigned short> ports;
        if ((PortForm::LIST_FIRST_BUSY == row.m_form) || (PortForm::LIST_BOTH_BUSY == row.m_form))
        {
            ports = { static_cast<unsigned short>(busy.m_port), static_cast<unsigned short>(busy.m_port + 1) };
        }
        std::unique_ptr<WebServer> server;
        const auto start = std::chrono::steady_clock::now();
        // The port is bound in the constructor, so the error and the time spent retrying both
        // belong to this call. ErrorOf gives "no error" when nothing is thrown. The pointer lives
        // outside the lambda so that the bound server can be examined afterwards.
        const std::string error = TalvoTest::ErrorOf([&]() {
            switch (row.m_form)
            {
            case PortForm::ZERO:
                server.reset(new WebServerSAMLSSO(settings, log, row.m_timeout, 0));
                break;
            case PortForm::BUSY:
                if (row.m_isIncrement)
                {
                    server.reset(new WebServerOAuth2(settings, log, row.m_timeout, busy.m_port, "s"));
                }
                else
                {
                    server.reset(new WebServerSAMLSSO(settings, log, row.m_timeout, busy.m_port));
                }
                break;
            // Covers the three list forms, which differ only in the contents of ports and in what
            // is busy.
            default:
                server.reset(new WebServerOAuth2(settings, log, row.m_timeout, ports, "s"));
            }
        });
        const auto elapsedMs =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
        EXPECT_LT(elapsedMs, row.m_maxMs);
        if (row.m_error.empty())
        {
            // Has to stop the test on a mismatch: after a throw the pointer is still null, and the
            // checks below use it.
            ASSERT_EQ("no error", error);
            if (-1 == row.m_boundOffset)
            {
                EXPECT_LT(0, server->GetPort());
                // The server has not been started, yet a client can connect, because the socket
                // listens as soon as the constructor is done.
                RawClient client(server->GetPort());
                EXPECT_TRUE(client.IsConnected());
            }
            else
            {
                EXPECT_EQ(busy.m_port + row.m_boundOffset, server->GetPort());
            }
        }
        else
        {
            EXPECT_EQ("HY000|200|" + Replace(row.m_error, "PORT", std::to_string(busy.m_port)), error);
        }
        if ((PortForm::BUSY == row.m_form) && row.m_isRetry && !row.m_isIncrement)
        {
            // Retried unchanged: about one attempt per 100 ms interval.
            EXPECT_GE(elapsedMs, 900);
        }
        if (0 <= second)
        {
            ::close(second);
        }
    }
}

TEST(WebServerTest, RetryBindsTheSamePortOnceFree)
{
    TESettings settings;
    settings.m_isEnableWebServerSocketBindRetry = true;
    TalvoTest::RecordingLogger log;
    BusyPort busy;
    // The constructor below blocks while it retries, so the port must be freed from another
    // thread. At about one attempt per 100 ms, the first few fail before the release at 350 ms,
    // and the 5-second limit leaves ample time for the next.
    std::thread releaser([&]() {
        std::this_thread::sleep_for(std::chrono::milliseconds(350));
        busy.Release();
    });
    WebServerSAMLSSO server(settings, log, 5, busy.m_port);
    releaser.join();
    EXPECT_EQ(busy.m_port, server.GetPort());
}

// The redirect address names localhost, which a browser may reach on ::1 first: the server holds
// the port there too, and a port another process holds on ::1 is not used.
TEST(WebServerTest, BothLoopbackAddressesAreHeldAtTheOnePort)
{
    // The second argument selects ::1. Port 0 lets the system choose, so a failure here points to
    // the address and not to a port in use.
    const int probe = ListenOnLoopbackAt(0, true);
    if (probe < 0)
    {
        GTEST_SKIP() << "no IPv6 loopback here";
    }
    ::close(probe);
    TESettings settings;
    TalvoTest::RecordingLogger log;
    for (const bool isIpv6 : { false, true })
    {
        SCOPED_TRACE(isIpv6 ? "posted to ::1" : "posted to 127.0.0.1");
        WebServerSAMLSSO server(settings, log, 10, 0);
        // A negative result is the wanted one: nobody else can listen on ::1 at this port because
        // the server already does.
        EXPECT_GT(0, ListenOnLoopbackAt(server.GetPort(), true)) << "::1 is left to another process";
        server.Start();
        RawClient client(server.GetPort(), isIpv6);
        ASSERT_TRUE(client.IsConnected());
        // The Content-Length is the exact size of the body: 8 for "token=t6", 11 for
        // "status=true", two "&" and the "x" make 22.
        client.Send("POST / HTTP/1.1\r\nContent-Length: 22\r\n\r\ntoken=t6&status=true&x");
        server.Join();
        EXPECT_EQ("t6", server.GetToken());
    }

    // Another process listens on ::1 at the port: a fixed port counts as taken, a port the list
    // or the retry moves on from is passed over.
    BusyPort busy;
    busy.Release();
    const int squatter = ListenOnLoopbackAt(busy.m_port, true);
    ASSERT_LE(0, squatter);
    EXPECT_EQ("HY000|200|TEWebServerFailedToStartPortConflicts|" + std::to_string(busy.m_port),
              TalvoTest::ErrorOf([&]() { WebServerSAMLSSO server(settings, log, 1, busy.m_port); }));
    std::vector<unsigned short> ports = { static_cast<unsigned short>(busy.m_port),
                                          static_cast<unsigned short>(busy.m_port + 1) };
    WebServerOAuth2 listed(settings, log, 5, ports, "s");
    EXPECT_EQ(busy.m_port + 1, listed.GetPort());
    ::close(squatter);
}

// A page of another origin that posts a token of its own would sign the driver in as someone
// else: only the sign-in service's pages are heard, and the wait goes on for them.
TEST(WebServerTest, ASamlPostFromAnotherOriginIsIgnored)
{
    // m_headers holds complete header lines with their line ends, or nothing, and is put into the
    // request as it stands. m_isTaken says whether the post may end the wait with its token.
    struct Case
    {
        const char* m_name;
        std::string m_headers;
        bool m_isTaken;
    };
    const Case cases[] = {
        { "neither Origin nor Referer", "", true },
        { "the sign-in page's origin", "Origin: https://idp.example\r\n", true },
        { "the same origin, written otherwise", "origin: HTTPS://IDP.Example:443\r\n", true },
        { "the server's origin", "Origin: https://server.example:8443\r\n", true },
        { "a Referer of the sign-in page", "Referer: https://idp.example/sso/end?x=1\r\n", true },
        { "another origin", "Origin: https://evil.example\r\n", false },
        { "an opaque origin", "Origin: null\r\n", false },
        { "a name that only begins alike", "Origin: https://idp.example.evil.example\r\n", false },
        { "another port", "Origin: https://idp.example:444\r\n", false },
        { "another scheme", "Origin: http://idp.example\r\n", false },
        { "a Referer of another origin", "Referer: https://evil.example/idp.example\r\n", false },
        { "Origin before Referer", "Origin: https://evil.example\r\nReferer: https://idp.example/\r\n", false },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_name);
        TESettings settings;
        TalvoTest::RecordingLogger log;
        WebServerSAMLSSO server(settings, log, 10, 0);
        // Given before Start, so the addresses are in place when the first connection is handled.
        // Only their origins matter: the path and the query of the first one play no part in the
        // comparison.
        server.SetSignInAddresses({ "https://idp.example/sso?SAMLRequest=x", "https://server.example:8443" });
        server.Start();
        RawClient hostile(server.GetPort());
        // 28 is the exact body size: 14 for "token=intruder", 11 for "status=true", two "&" and
        // the "x".
        hostile.Send("POST / HTTP/1.1\r\n" + c.m_headers + "Content-Length: 28\r\n\r\ntoken=intruder&status=true&x");
        if (!c.m_isTaken)
        {
            // An ignored post sends no signal the test could wait for, so it gets 300 ms to be
            // handled before the token is checked. The second client then proves that the server
            // still listens and takes a post from an allowed origin.
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            EXPECT_EQ("", server.GetToken());
            RawClient browser(server.GetPort());
            browser.Send("POST / HTTP/1.1\r\nOrigin: https://server.example:8443\r\nContent-Length: 24\r\n\r\n"
                         "token=user&status=true&x");
            server.Join();
            EXPECT_EQ("user", server.GetToken());
            EXPECT_NE(std::string::npos, log.GetText().find("was ignored")) << log.GetText();
            continue;
        }
        server.Join();
        EXPECT_EQ("intruder", server.GetToken());
    }
}

TEST(WebServerTest, OriginsOfAddresses)
{
    // The result is scheme, host and port in lower case, with the port left out when it is the
    // scheme's default: 443 for https, 80 for http. User data, path, query and fragment are
    // dropped, and an IPv6 host keeps its brackets. An empty result means that no origin could be
    // read, as with a port of "44x".
    const std::pair<const char*, const char*> cases[] = {
        { "https://Idp.Example/path?q", "https://idp.example" },
        { " https://idp.example:8443/saml?port=1\r", "https://idp.example:8443" },
        { "https://idp.example:443", "https://idp.example" },
        { "http://idp.example:80/", "http://idp.example" },
        { "https://user:pw@idp.example:8443#f", "https://idp.example:8443" },
        { "https://[::1]:8443/x", "https://[::1]:8443" },
        { "https://[::1]/x", "https://[::1]" },
        { "null", "" },
        { "https://", "" },
        { "https://idp.example:44x", "" },
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(c.second, WebConnectionSAMLSSO::OriginOf(c.first)) << c.first;
    }
}

namespace
{
    enum class Arrival
    {
        NOTHING,
        FAILED_REQUEST,
        TOKEN,
        INTERRUPTION,
        ERROR_RESPONSE
    };

    // m_minMs shows that the wait did not end too early, m_maxMs that it did not hang. m_hasIdle
    // adds a second client that connects first and sends nothing.
    struct WaitCase
    {
        const char* m_name;
        Arrival m_arrival;
        int m_timeout;
        bool m_hasIdle;
        std::string m_error;
        int m_minMs;
        int m_maxMs;
    };

    // A failed request does not end the wait: its error is kept and reported when the second is
    // over. An error response ends the wait at once when the timeout is 0, but with a timeout of 2
    // the server waits on and then reports an error. The minimum times lie a little below the
    // nominal ones.
    const WaitCase WAIT_CASES[] = {
        { "nothing arrives", Arrival::NOTHING, 1, false, "TEWebServerNoConnection|1", 900, 2500 },
        { "one failed request", Arrival::FAILED_REQUEST, 1, false, "TESSOFailedGetToken|Error from connection #0: ",
          900, 2500 },
        { "a token", Arrival::TOKEN, 10, true, "none", 0, 2500 },
        { "an interruption", Arrival::INTERRUPTION, 0, false, "TEWebServerNoConnection|0", 250, 2500 },
        { "error response, timeout 0", Arrival::ERROR_RESPONSE, 0, true, "none", 0, 2500 },
        { "error response, timeout 2", Arrival::ERROR_RESPONSE, 2, false, "TESSOFailedGetToken|", 1900, 3500 },
    };
}

TEST(WebServerTest, Wait)
{
    for (const WaitCase& row : WAIT_CASES)
    {
        SCOPED_TRACE(row.m_name);
        TESettings settings;
        TalvoTest::RecordingLogger log;
        // Both counts are taken before the server exists, so that anything it leaves behind shows
        // as a difference at the end of the row.
        const size_t descriptors = OpenDescriptorCount();
        const size_t threads = ThreadCount();
        {
            WebServerSAMLSSO server(settings, log, row.m_timeout, 0);
            const auto start = std::chrono::steady_clock::now();
            server.Start();
            {
                // An idle connection beside the request must not hold the wait up once it is over.
                std::unique_ptr<RawClient> idle;
                std::unique_ptr<RawClient> client;
                if (row.m_hasIdle)
                {
                    // Connected before the request, so its connection is already waiting for data
                    // when the token or the status arrives.
                    idle.reset(new RawClient(server.GetPort()));
                }
                switch (row.m_arrival)
                {
                case Arrival::FAILED_REQUEST:
                    client.reset(new RawClient(server.GetPort()));
                    client->Send("GET / HTTP/1.1\r\n\r\n");
                    break;
                case Arrival::TOKEN:
                    client.reset(new RawClient(server.GetPort()));
                    client->Send("POST / HTTP/1.1\r\nContent-Length: 24\r\n\r\ntoken=abc&status=true&x=");
                    break;
                case Arrival::INTERRUPTION:
                    std::this_thread::sleep_for(std::chrono::milliseconds(300));
                    server.Interrupt();
                    break;
                case Arrival::ERROR_RESPONSE:
                    client.reset(new RawClient(server.GetPort()));
                    // The body is 12 bytes and carries a status without a token.
                    client->Send("POST / HTTP/1.1\r\nContent-Length: 12\r\n\r\nstatus=false");
                    break;
                case Arrival::NOTHING:
                    break;
                }
                server.Join();
                const auto elapsedMs = std::chrono::duration_cast<std::chrono::milliseconds>(
                                           std::chrono::steady_clock::now() - start).count();
                EXPECT_GE(elapsedMs, row.m_minMs);
                EXPECT_LT(elapsedMs, row.m_maxMs);
                EXPECT_EQ(row.m_error, KeyOf(server.GetErrorException()));
                // Read after Join, when no connection thread can change the token any more.
                EXPECT_EQ((Arrival::TOKEN == row.m_arrival) ? "abc" : "", server.GetToken());
                if (Arrival::ERROR_RESPONSE == row.m_arrival)
                {
                    EXPECT_EQ("false", server.GetStatus());
                }
                // The server closed every socket it accepted.
                for (const std::unique_ptr<RawClient>& peer : { std::cref(client), std::cref(idle) })
                {
                    // client stays null in the rows without a request, and idle where m_hasIdle is
                    // false. The list holds reference wrappers because a unique_ptr cannot be
                    // copied into it.
                    if (nullptr != peer)
                    {
                        EXPECT_TRUE(IsClosedByPeer(peer->Socket()));
                    }
                }
            }
            // Every connection thread has been joined once the server thread has.
            EXPECT_EQ(threads, ThreadCountSettledAt(threads));
        }
        // Counted outside the inner block, when the server and the clients are destroyed, so the
        // listening sockets must be closed as well.
        EXPECT_EQ(descriptors, OpenDescriptorCount());
    }
}

TEST(WebServerTest, IdleConnectionsAreCappedAndLetGo)
{
    // Local processes hold every connection thread with sockets that send nothing; the browser's
    // redirect comes after them. With no wait limit of the flow, only the connections' own read
    // time-out lets the redirect in.
    TESettings settings;
    TalvoTest::RecordingLogger log(Talvo::Support::LOG_WARNING);
    const size_t threads = ThreadCount();
    WebServerSAMLSSO server(settings, log, 0, 0);
    server.Start();
    std::vector<std::unique_ptr<RawClient>> idle;
    // Four clients more than there may be connection threads, so some have to wait for a thread to
    // become free.
    for (size_t i = 0; i < WebServer::MAX_CONNECTION_THREADS + 4; ++i)
    {
        idle.emplace_back(new RawClient(server.GetPort()));
    }
    // Gives the server time to accept as many clients as it will, so that the thread count below
    // has reached its limit.
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    // The server thread and at most 16 connection threads; the others wait, not refused.
    EXPECT_EQ(threads + 1 + WebServer::MAX_CONNECTION_THREADS, ThreadCount());
    size_t closed = 0;
    for (const std::unique_ptr<RawClient>& client : idle)
    {
        closed += IsClosedByPeer(client->Socket(), 20) ? 1 : 0;
    }
    EXPECT_EQ(0u, closed);

    const auto start = std::chrono::steady_clock::now();
    RawClient browser(server.GetPort());
    // Comes behind the waiting clients as well, so it is served only after earlier connections
    // have timed out.
    browser.Send("POST / HTTP/1.1\r\nContent-Length: 11\r\n\r\ntoken=t0k3n");
    // Ends a wait the redirect never ends, so a failure does not hang the test.
    std::atomic<bool> isJoined(false);
    // Looks every 50 ms whether Join has returned and gives up after three read time-outs.
    // Interrupt is called in both cases, after a normal end too, where the wait is already over.
    std::thread interrupter([&server, &isJoined, start]() {
        while (!isJoined.load() &&
               (std::chrono::steady_clock::now() - start < std::chrono::seconds(3 * WebConnection::IO_TIMEOUT_SECONDS)))
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        server.Interrupt();
    });
    server.Join();
    isJoined.store(true);
    // The thread uses the server and the flag by reference, so it must end before they are
    // destroyed.
    interrupter.join();
    // The cast drops fractions: a limit of IO_TIMEOUT_SECONDS + 1 lets through anything shorter
    // than IO_TIMEOUT_SECONDS + 2 seconds.
    const auto seconds =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - start).count();
    EXPECT_EQ("t0k3n", server.GetToken());
    // The first idle connections end, then the redirect is served.
    EXPECT_LE(seconds, WebConnection::IO_TIMEOUT_SECONDS + 1);
    // Counted again after Join: now all idle clients must see their socket closed, including those
    // that were waiting for a thread.
    closed = 0;
    for (const std::unique_ptr<RawClient>& client : idle)
    {
        closed += IsClosedByPeer(client->Socket(), 20) ? 1 : 0;
    }
    EXPECT_EQ(idle.size(), closed);
}

namespace
{
    // Atomic because the server makes and destroys connections on its own thread while the test
    // reads the counts.
    std::atomic<int> s_liveConnections(0);
    // Only grows. It tells a connection that has come and gone from one not yet accepted, as
    // s_liveConnections is 0 in both cases.
    std::atomic<int> s_madeConnections(0);

    /// A SAML connection that counts the connection objects alive.
    class CountedConnection : public WebConnectionSAMLSSO
    {
    public:
        CountedConnection(Talvo::Support::ILogger& in_log, int in_timeout, int& in_socket,
                          WebConnectionContext& in_context, bool& in_isInterrupted) :
            WebConnectionSAMLSSO(in_log, in_timeout, in_socket, in_context, in_isInterrupted)
        {
            ++s_liveConnections;
            ++s_madeConnections;
        }

        // Joins first, so a connection stops counting as alive only after its thread has ended.
        ~CountedConnection() override
        {
            Join();
            --s_liveConnections;
        }
    };

    /// The SAML server with counted connections and its listening socket in view.
    class CountingServer : public WebServerSAMLSSO
    {
    public:
        CountingServer(const TESettings& in_settings, Talvo::Support::ILogger& in_log, int in_timeout) :
            WebServerSAMLSSO(in_settings, in_log, in_timeout, 0)
        {
        }

        // The server thread calls CreateConnection of this class, so it must end before this part
        // of the object is destroyed. Interrupt comes first, because with a timeout of 0 Join
        // alone might never return. This also covers tests that leave early through a failed
        // ASSERT.
        ~CountingServer() override
        {
            Interrupt();
            Join();
        }

        int ListeningSocket() const { return m_socket; }

    protected:
        // The first connection creates the context, and later ones share it. The lock is set right
        // away, before any connection gets the context, since the connections and the server guard
        // it with the same critical section.
        WebConnection* CreateConnection(int& io_socket) override
        {
            if (m_context.IsNull())
            {
                m_context.Attach(new WebConnectionContextSAMLSSO());
                m_context->m_lock = &m_criticalSection;
            }
            return new CountedConnection(m_log, m_timeout, io_socket, *m_context, m_isInterrupted);
        }
    };

    // Moves on by one character after a match, so overlapping matches count too: "aa" occurs twice
    // in "aaa".
    size_t Occurrences(const std::string& in_text, const std::string& in_part)
    {
        size_t count = 0;
        for (std::string::size_type at = in_text.find(in_part); std::string::npos != at;
             at = in_text.find(in_part, at + 1))
        {
            ++count;
        }
        return count;
    }

    // Measures the CPU time of all threads together, so a busy server loop shows up even while the
    // calling thread sleeps. 2 s and 500000000 ns give 2.5.
    double ProcessCpuSeconds()
    {
        timespec now{};
        ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
        return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
    }
}

// Any local process can connect: finished connections give back their sockets and memory as the
// wait goes on, not only when it ends, and the error text keeps only the first few.
TEST(WebServerTest, ConnectAndClosePeersLeaveNothingBehind)
{
    TESettings settings;
    TalvoTest::RecordingLogger log(Talvo::Support::LOG_WARNING);
    CountingServer server(settings, log, 0);
    server.Start();
    // Taken with the server running, so its listening sockets are part of the baseline. They are
    // still open after Join, when the same number is expected.
    const size_t descriptors = OpenDescriptorCount();
    const int peers = 300;
    for (int i = 0; i < peers; ++i)
    {
        // The client is destroyed at the end of each pass, so the server sees a connection that
        // closes without having sent a byte.
        RawClient peer(server.GetPort());
        ASSERT_TRUE(peer.IsConnected());
    }
    // The loop reaps at least once a second.
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    // A margin of two allows for connections not yet cleared away at this moment. After Join the
    // counts have to match exactly.
    EXPECT_LE(OpenDescriptorCount(), descriptors + 2);
    EXPECT_LE(s_liveConnections.load(), 2);
    server.Interrupt();
    server.Join();
    EXPECT_EQ(0, s_liveConnections.load());
    EXPECT_EQ(descriptors, OpenDescriptorCount());
    const std::string error = KeyOf(server.GetErrorException());
    // Position 0 means that the text starts with this key, not merely that it contains it.
    EXPECT_EQ(0u, error.find("TESSOFailedGetToken|Error from connection #0: ")) << error;
    EXPECT_EQ(WebServer::MAX_REPORTED_CONNECTION_ERRORS, Occurrences(error, "Error from connection #"));
    // The eighth error is still reported. The colon after the number keeps a later one such as #70
    // from matching.
    EXPECT_NE(std::string::npos, error.find("Error from connection #7: ")) << error;
}

// With every descriptor taken, a waiting connection keeps the listening socket readable and each
// accept fails at once: the loop must pause rather than spin.
TEST(WebServerTest, FailedAcceptDoesNotSpin)
{
    TESettings settings;
    TalvoTest::RecordingLogger log(Talvo::Support::LOG_WARNING);
    CountingServer server(settings, log, 0);
    server.Start();
    // One connection served first: the sanitizers' first checks on the server's paths need
    // descriptors of their own.
    s_madeConnections = 0;
    {
        RawClient warmUp(server.GetPort());
    }
    const auto warmStart = std::chrono::steady_clock::now();
    // Waits until exactly one connection was made and is gone again. A live count of 0 alone would
    // also hold before the server has accepted it.
    while (((1 != s_madeConnections.load()) || (0 != s_liveConnections.load())) &&
           (std::chrono::steady_clock::now() - warmStart < std::chrono::seconds(3)))
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ASSERT_EQ(0, s_liveConnections.load());
    // The socket is created before the limit is lowered, since afterwards no new descriptor can be
    // had. connect needs none.
    const int peer = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_LE(0, peer);
    // open returns the lowest free number, so every number below it is in use at this moment.
    const int lowestFree = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    ASSERT_LE(0, lowestFree);
    ::close(lowestFree);
    rlimit saved{};
    ASSERT_EQ(0, ::getrlimit(RLIMIT_NOFILE, &saved));
    rlimit lowered = saved;
    // rlim_cur is one more than the highest number allowed. If lowestFree is 12, then 0 to 11 are
    // taken and 12 is now forbidden, so accept has nothing to return. Only the soft limit changes,
    // so the old one can be set again without special rights.
    lowered.rlim_cur = static_cast<rlim_t>(lowestFree);
    ASSERT_EQ(0, ::setrlimit(RLIMIT_NOFILE, &lowered));
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(server.GetPort()));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Succeeds although the server cannot accept: the kernel completes the handshake for a
    // listening socket and keeps the connection queued.
    const int connected = ::connect(peer, reinterpret_cast<sockaddr*>(&address), sizeof(address));
    // Lets the loop run into the failing accept before the measurement starts.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    const double before = ProcessCpuSeconds();
    std::this_thread::sleep_for(std::chrono::seconds(1));
    const double used = ProcessCpuSeconds() - before;
    ::setrlimit(RLIMIT_NOFILE, &saved);
    // Checked only after the limit has been restored, so a failure report does not run short of
    // descriptors. A spinning loop would use about a full second of CPU time, four times the limit
    // below.
    EXPECT_EQ(0, connected);
    EXPECT_LT(used, 0.25);
    // Accepted once descriptors are free again.
    const auto start = std::chrono::steady_clock::now();
    while ((0 == s_liveConnections.load()) && (std::chrono::steady_clock::now() - start < std::chrono::seconds(3)))
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // The peer is still open and sends nothing, so its connection stays alive long enough to be
    // seen. The count is exactly 1 because the warm-up connection was gone before.
    EXPECT_EQ(1, s_liveConnections.load());
    ::close(peer);
    server.Interrupt();
    server.Join();
}
// accept runs after poll said a connection waits; if that connection is gone by then, a blocking
// socket would hold the loop, and Interrupt and Join with it, until the next one comes.
TEST(WebServerTest, ListeningSocketDoesNotBlock)
{
    TESettings settings;
    TalvoTest::RecordingLogger log;
    // Not started, so no server thread competes for the socket and the test can call accept
    // itself.
    CountingServer server(settings, log, 1);
    // Asserted first: on a blocking socket the accept below would wait for ever.
    ASSERT_NE(0, ::fcntl(server.ListeningSocket(), F_GETFL) & O_NONBLOCK);
    // -2 is the result expected from sock_accept when no connection is waiting.
    EXPECT_EQ(-2, Talvo::sock_accept(server.ListeningSocket()));
}

// The context is made with the first connection and then stays, tied to the server's lock.
TEST(WebServerTest, ContextOfTheServer)
{
    TESettings settings;
    TalvoTest::RecordingLogger log;
    WebServerSAMLSSO server(settings, log, 5, 0);
    // Before the first connection there is no context, so callers have to expect null.
    EXPECT_EQ(nullptr, server.GetWebConnectionContext());
    server.Start();
    RawClient client(server.GetPort());
    client.Send("POST / HTTP/1.1\r\nContent-Length: 9\r\n\r\ntoken=abc");
    server.Join();
    WebConnectionContext* context = server.GetWebConnectionContext();
    ASSERT_NE(nullptr, context);
    // The context refers to its lock by pointer, and the token is read under it, as for any other
    // access to the shared fields.
    Talvo::Support::CriticalSectionLock lock(*context->m_lock);
    EXPECT_EQ("abc", context->m_token);
}
