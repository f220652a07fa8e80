// The TLS socket's own behaviour against scripted TLS peers and the test server: when the
// handshake runs, what a failed handshake leaves, clean and unclean ends, large writes, the bounded
// close, SIGPIPE, and what the debug socket logs.

#include "ThriftExtension/thrift/TESettings.h"
#include "ThriftExtension/thrift/transport/TETSSLException.h"
#include "ThriftExtension/thrift/transport/TETSSLSocket.h"
#include "ThriftExtension/thrift/transport/TETSSLSocketFactory.h"

#include "common/RecordingLogger.h"
#include "common/TlsTestPeer.h"

#include <gtest/gtest.h>

#include <openssl/err.h>

#include <chrono>
#include <csignal>
#include <poll.h>

using namespace Talvo::ThriftExtension;
using apache::thrift::transport::TTransportException;

namespace
{
using TalvoTest::TlsTestCertificates;

class TlsSocket : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_FALSE(TlsTestCertificates::Folder().empty()) << "no certificates";
        m_settings.m_sslSettings.m_isSslEnabled = true;
        m_settings.m_sslSettings.m_trustedCerts = TlsTestCertificates::File("ca.pem");
        m_factory = std::make_unique<TETSSLSocketFactory>(m_settings, nullptr);
    }

    std::shared_ptr<TETSSLSocket> Socket(int in_port)
    {
        auto socket = m_factory->createSocket("localhost", in_port, nullptr);
        socket->setRecvTimeout(10000);
        return socket;
    }

    TESettings m_settings;
    std::unique_ptr<TETSSLSocketFactory> m_factory;
};

TEST_F(TlsSocket, HandshakeWaitsForTheFirstWrite)
{
    int clientHelloSeenEarly = -1;
    std::string received;
    TalvoTest::TlsScriptedPeer peer("good", [&received](SSL* s) {
        char buffer[16] = {};
        const int n = SSL_read(s, buffer, sizeof(buffer));
        received.assign(buffer, n > 0 ? n : 0);
    });
    auto socket = Socket(peer.Port());
    EXPECT_THROW(socket->write(reinterpret_cast<const uint8_t*>("x"), 1), TTransportException); // not open
    socket->open();
    socket->flush(); // nothing to flush before the handshake
    EXPECT_FALSE(socket->IsTlsOpen());
    EXPECT_FALSE(socket->peek());
    // The peer's handshake is still waiting for a ClientHello.
    {
        pollfd waiting{socket->getSocketFD(), POLLIN, 0};
        clientHelloSeenEarly = ::poll(&waiting, 1, 200);
    }
    EXPECT_EQ(0, clientHelloSeenEarly); // no server hello: nothing was sent yet
    socket->write(reinterpret_cast<const uint8_t*>("hello"), 5);
    EXPECT_TRUE(socket->IsTlsOpen());
    socket->flush();
    peer.Join();
    EXPECT_EQ("hello", received);
    EXPECT_TRUE(peer.HandshakeDone());
}

TEST_F(TlsSocket, FailedNameCheckSendsNothingAndClosesTheSocket)
{
    for (const char* kind : {"wrongname", "selfsigned"})
    {
        SCOPED_TRACE(kind);
        auto server = TalvoTest::StartTlsTestServer(kind);
        auto socket = Socket(server->GetPort());
        socket->open();
        const std::string request(200, 'r');
        EXPECT_THROW(socket->write(reinterpret_cast<const uint8_t*>(request.data()), request.size()), TETSSLException);
        EXPECT_FALSE(socket->isOpen());
        // A second attempt does not reach the unverified peer either.
        try
        {
            socket->write(reinterpret_cast<const uint8_t*>(request.data()), request.size());
            ADD_FAILURE() << "wrote after a failed handshake";
        }
        catch (const TTransportException& e)
        {
            EXPECT_EQ(TTransportException::NOT_OPEN, e.getType());
        }
        server->Stop();
        EXPECT_TRUE(server->GetRequestLog().Entries().empty());
    }
}

TEST_F(TlsSocket, CleanCloseByThePeerReadsZero)
{
    TalvoTest::TlsScriptedPeer peer("good", [](SSL* s) {
        uint8_t byte = 0;
        SSL_read(s, &byte, 1);
        SSL_write(s, "ab", 2);
        SSL_shutdown(s);
    });
    auto socket = Socket(peer.Port());
    socket->open();
    socket->write(reinterpret_cast<const uint8_t*>("x"), 1);
    uint8_t buffer[8] = {};
    EXPECT_EQ(2u, socket->readAll(buffer, 2));
    EXPECT_EQ(0u, socket->read(buffer, sizeof(buffer)));
    socket->close();
    EXPECT_FALSE(socket->isOpen());
}

TEST_F(TlsSocket, WriteLargerThanARecordArrivesWhole)
{
    const size_t size = 200000; // more than twelve 16 KiB records
    size_t received = 0;
    bool intact = true;
    TalvoTest::TlsScriptedPeer peer("good", [&](SSL* s) {
        uint8_t buffer[8192];
        while (received < size)
        {
            const int n = SSL_read(s, buffer, sizeof(buffer));
            if (n <= 0)
            {
                break;
            }
            for (int i = 0; i < n; ++i)
            {
                intact = intact && (buffer[i] == static_cast<uint8_t>((received + i) % 251));
            }
            received += static_cast<size_t>(n);
        }
    });
    std::vector<uint8_t> data(size);
    for (size_t i = 0; i < size; ++i)
    {
        data[i] = static_cast<uint8_t>(i % 251);
    }
    auto socket = Socket(peer.Port());
    socket->open();
    socket->write(data.data(), static_cast<uint32_t>(data.size()));
    peer.Join();
    EXPECT_EQ(size, received);
    EXPECT_TRUE(intact);
}

TEST_F(TlsSocket, CloseDoesNotWaitLongForAPeerThatNeverAnswers)
{
    std::atomic<bool> release{false};
    TalvoTest::TlsScriptedPeer peer("good", [&release](SSL* s) {
        uint8_t byte = 0;
        SSL_read(s, &byte, 1);
        // Holds the connection without reading or sending close_notify.
        for (int i = 0; (i < 100) && !release; ++i)
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    });
    auto socket = m_factory->createSocket("localhost", peer.Port(), nullptr);
    socket->setRecvTimeout(0); // the default after connect: no limit
    socket->open();
    socket->write(reinterpret_cast<const uint8_t*>("x"), 1);
    const auto start = std::chrono::steady_clock::now();
    socket->close();
    const auto waited = std::chrono::steady_clock::now() - start;
    release = true;
    EXPECT_LT(waited, std::chrono::milliseconds(2500));
    EXPECT_FALSE(socket->isOpen());
}

TEST_F(TlsSocket, WritingToAPeerThatHasGoneRaisesNoSignal)
{
    struct sigaction current{};
    ASSERT_EQ(0, ::sigaction(SIGPIPE, nullptr, &current));
    ASSERT_EQ(SIG_DFL, current.sa_handler); // a SIGPIPE would end this process

    TalvoTest::TlsScriptedPeer peer("good", [](SSL* s) {
        uint8_t byte = 0;
        SSL_read(s, &byte, 1);
        // Gone without a close notification.
    });
    auto socket = Socket(peer.Port());
    socket->open();
    socket->write(reinterpret_cast<const uint8_t*>("x"), 1);
    peer.Join();
    int failures = 0;
    const std::string data(64 * 1024, 'd');
    for (int i = 0; (i < 20) && (failures < 2); ++i)
    {
        try
        {
            socket->write(reinterpret_cast<const uint8_t*>(data.data()), static_cast<uint32_t>(data.size()));
        }
        catch (const TETSSLException& e)
        {
            ++failures;
            EXPECT_EQ(0u, std::string(e.what()).find("SSL_write: ")) << e.what();
        }
    }
    EXPECT_EQ(2, failures);
    ASSERT_EQ(0, ::sigaction(SIGPIPE, nullptr, &current));
    EXPECT_EQ(SIG_DFL, current.sa_handler);
}

TEST_F(TlsSocket, ReadRetryLimitOfZeroReadsNothing)
{
    TalvoTest::TlsScriptedPeer peer("good", [](SSL* s) {
        uint8_t byte = 0;
        SSL_read(s, &byte, 1);
        SSL_write(s, "z", 1);
    });
    auto socket = Socket(peer.Port());
    socket->setMaxRecvRetries(0);
    socket->open();
    socket->write(reinterpret_cast<const uint8_t*>("x"), 1);
    uint8_t byte = 0;
    EXPECT_EQ(0u, socket->read(&byte, 1));
    socket->setMaxRecvRetries(5);
    EXPECT_EQ(1u, socket->read(&byte, 1));
    EXPECT_EQ('z', byte);
}

TEST_F(TlsSocket, DebugSocketLogsCountsAndHeaderNamesOnly)
{
    const std::string request =
        "POST /cliservice HTTP/1.1\r\nHost: localhost\r\nAuthorization: Basic c2VjcmV0LXVzZXI6cGFzcw==\r\n"
        "Proxy-Authorization: Basic cHJveHktc2VjcmV0\r\nCookie: session=cookie-secret\r\n"
        "X-Custom: custom-secret\r\nContent-Length: 11\r\n\r\nbody-secret";
    const std::string response = "HTTP/1.1 200 OK\r\nSet-Cookie: session=set-cookie-secret\r\n\r\nreply-secret";
    TalvoTest::TlsScriptedPeer peer("good", [&](SSL* s) {
        std::vector<char> buffer(request.size());
        size_t got = 0;
        while (got < buffer.size())
        {
            const int n = SSL_read(s, buffer.data() + got, static_cast<int>(buffer.size() - got));
            if (n <= 0)
            {
                return;
            }
            got += static_cast<size_t>(n);
        }
        SSL_write(s, response.data(), static_cast<int>(response.size()));
        // A SASL negotiation frame: status byte, length, payload.
        SSL_write(s, "\x02\x00\x00\x00\x11\x00user\x00sasl-secret", 22);
    });
    m_settings.m_isEnableDebugLogging = true;
    TalvoTest::RecordingLogger logger;
    auto socket = m_factory->createSocket("localhost", peer.Port(), &logger);
    ASSERT_NE(nullptr, dynamic_cast<TETSSLDebugSocket*>(socket.get()));
    socket->setRecvTimeout(10000);
    socket->open();
    socket->write(reinterpret_cast<const uint8_t*>(request.data()), static_cast<uint32_t>(request.size()));
    std::vector<uint8_t> buffer(response.size());
    socket->readAll(buffer.data(), static_cast<uint32_t>(buffer.size()));
    uint8_t frame[22];
    socket->readAll(frame, sizeof(frame));
    socket->close();

    std::string log;
    for (const std::string& record : logger.GetRecords())
    {
        log += record + "\n";
    }
    for (const char* secret : {"c2VjcmV0", "cHJveHkt", "cookie-secret", "custom-secret", "body-secret",
                               "set-cookie-secret", "reply-secret", "sasl-secret"})
    {
        EXPECT_EQ(std::string::npos, log.find(secret)) << secret << " in\n" << log;
    }
    for (const char* shown : {"POST /cliservice HTTP/1.1", "Authorization: *****", "Proxy-Authorization: *****",
                              "Cookie: *****", "X-Custom: *****", "HTTP/1.1 200 OK", "Set-Cookie: *****",
                              "Read 22 bytes of data.", "Entering SSL_read"})
    {
        EXPECT_NE(std::string::npos, log.find(shown)) << shown << " not in\n" << log;
    }
    EXPECT_NE(std::string::npos, log.find("Written " + std::to_string(request.size()) + " bytes of data.")) << log;
}
}

namespace
{
void Interrupt(int)
{
}

TEST_F(TlsSocket, InterruptedReadIsRetriedUpToTheLimit)
{
    // A handler without SA_RESTART makes a blocked recv() fail with EINTR; restored at the end.
    struct sigaction interrupt{};
    interrupt.sa_handler = &Interrupt;
    struct sigaction previous{};
    ASSERT_EQ(0, ::sigaction(SIGUSR2, &interrupt, &previous));

    struct Case
    {
        int m_retries;
        int m_interruptions;
        bool m_reads;
    };
    for (const Case& c : {Case{5, 2, true}, Case{2, 6, false}})
    {
        SCOPED_TRACE(c.m_interruptions);
        std::atomic<bool> interrupted{false};
        TalvoTest::TlsScriptedPeer peer("good", [&interrupted](SSL* s) {
            uint8_t byte = 0;
            SSL_read(s, &byte, 1);
            for (int i = 0; (i < 200) && !interrupted; ++i)
            {
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
            SSL_write(s, "z", 1);
        });
        auto socket = Socket(peer.Port());
        socket->setMaxRecvRetries(c.m_retries);
        socket->open();
        socket->write(reinterpret_cast<const uint8_t*>("x"), 1);
        const pthread_t reader = ::pthread_self();
        std::thread interrupter([&]() {
            for (int i = 0; i < c.m_interruptions; ++i)
            {
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
                ::pthread_kill(reader, SIGUSR2);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            interrupted = true;
        });
        uint8_t byte = 0;
        try
        {
            EXPECT_EQ(1u, socket->read(&byte, 1));
            EXPECT_TRUE(c.m_reads);
        }
        catch (const TETSSLException& e)
        {
            EXPECT_FALSE(c.m_reads) << e.what();
            EXPECT_EQ("SSL_read: Interrupted system call", std::string(e.what()));
        }
        interrupter.join();
    }
    ::sigaction(SIGUSR2, &previous, nullptr);
}
}
