// The test transports: the TLS socket that fails a read once per arming, and the HTTP client
// that answers calls with emulated status lines, sending the request or not.

#include "HttpClientFixture.h"

#include "Protocol/TCLIService.h"
#include "Protocol/TCLIService.tcc"
#include "ThriftExtension/Utils/TEUtils.h"
#include "ThriftExtension/thrift/TESettings.h"
#include "ThriftExtension/thrift/transport/TETHttpTestClient.h"
#include "ThriftExtension/thrift/transport/TETSSLErrorEmulationSocket.h"
#include "ThriftExtension/thrift/transport/TETSSLException.h"
#include "ThriftExtension/thrift/transport/TETSSLSocketFactory.h"
#include "common/RecordingLogger.h"
#include "common/TlsTestPeer.h"
#include "testserver/protocol/TestServer.h"

#include <gtest/gtest.h>

#include <thrift/protocol/TBinaryProtocol.h>
#include <thrift/transport/TSocket.h>

// Helper names repeat those of other files of this folder's batch.
namespace TETestTransportsTestScope
{

using namespace Talvo::ThriftExtension;
namespace hs2 = apache::hive::service::cli::thrift;
namespace ts = Talvo::TestServer;

namespace
{
using TalvoTest::TlsTestCertificates;

// One call: the API is counted, a byte is sent and its echo read. "E" for an emulated failure
// (after which the echo is read normally), "." for a normal call.
std::string Calls(TESettings& io_settings, TETSSLSocket& io_socket, const std::vector<std::string>& in_apis)
{
    std::string result;
    for (const std::string& api : in_apis)
    {
        io_settings.m_testClientSettings.CountApiCallForSslErrorEmulation(api);
        const uint8_t out = 'x';
        io_socket.write(&out, 1);
        io_socket.flush();
        uint8_t in = 0;
        try
        {
            io_socket.read(&in, 1);
            result += ".";
        }
        catch (const TETSSLException& e)
        {
            EXPECT_STREQ("SSL_read: Emulated SSL error message.", e.what());
            EXPECT_EQ(nullptr, e.GetStandardizedError());
            EXPECT_EQ(1u, io_socket.read(&in, 1));
            result += "E";
        }
        EXPECT_EQ('x', in);
    }
    return result;
}

TEST(TETestTransportsTest, SslErrorOncePerArming)
{
    ASSERT_FALSE(TlsTestCertificates::Folder().empty()) << "no certificates";
    struct Case
    {
        talvo_uint32 m_skip;
        std::vector<std::string> m_apis;
        const char* m_expected;
    };
    const Case cases[] = {
        { 0, { "GetInfo", "GetInfo", "getinfo" }, "EEE" },
        { 2, { "GetInfo", "GetInfo", "GetInfo", "FetchResults", "GetInfo", "GetInfo", "GETINFO" }, "..E...E" },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_expected);
        TalvoTest::TlsScriptedPeer peer("good", [](SSL* s) {
            char byte = 0;
            while (1 == SSL_read(s, &byte, 1))
            {
                SSL_write(s, &byte, 1);
            }
        });
        TESettings settings;
        settings.m_sslSettings.m_isSslEnabled = true;
        settings.m_sslSettings.m_trustedCerts = TlsTestCertificates::File("ca.pem");
        settings.m_testClientSettings.m_isEnableSslErrorEmulation = true;
        settings.m_testClientSettings.m_thriftApiForSslErrorEmulation = "GetInfo";
        settings.m_testClientSettings.m_numThriftApiCallsToSkipBeforeSslErrorEmulation = c.m_skip;
        TalvoTest::RecordingLogger log;
        TETSSLSocketFactory factory(settings, &log);
        std::shared_ptr<TETSSLSocket> socket = factory.createSocket("localhost", peer.Port(), &log);
        ASSERT_NE(nullptr, dynamic_cast<TETSSLErrorEmulationSocket*>(socket.get()));
        socket->setRecvTimeout(10000);
        socket->open();
        EXPECT_EQ(c.m_expected, Calls(settings, *socket, c.m_apis));
        // Switched off, an armed error stays unused.
        settings.m_testClientSettings.m_isEnableSslErrorEmulation = false;
        settings.m_testClientSettings.m_isEmulateSslError = true;
        EXPECT_EQ(".", Calls(settings, *socket, { "GetInfo" }));
        socket->close();
    }
    // Without the switch the factory makes the ordinary socket.
    TESettings settings;
    TETSSLSocketFactory factory(settings, nullptr);
    EXPECT_EQ(nullptr, dynamic_cast<TETSSLErrorEmulationSocket*>(factory.createSocket("localhost", 1, nullptr).get()));
}

// The test client with the response layer's Retry-After hooks recorded instead of acted on.
class RecordingTestClient : public apache::thrift::transport::TETHttpTestClient
{
public:
    RecordingTestClient(std::shared_ptr<apache::thrift::transport::TTransport> in_transport, int in_port,
                        TESettings& in_settings) :
        TETHttpTestClient(std::move(in_transport), "localhost", std::to_string(in_port),
                          HttpTest::TestClient::WithCookieNames(in_settings), nullptr, nullptr,
                          in_settings.m_httpSettings)
    {
    }

protected:
    void HandleRetryException(TERetryAfterSettings&) override {}
    void HandleMissingRetryAfterValues(TERetryAfterSettings&) override {}
    void HandleTimeout(TERetryAfterSettings&) override {}
};

TEST(TETestTransportsTest, EmulatedStatusLinesWithAndWithoutSending)
{
    for (const bool isSent : { false, true })
    {
        SCOPED_TRACE(isSent ? "sent" : "held");
        ts::TestServerConfig config;
        config.m_transportMode = ts::TransportMode::HTTP;
        config.m_user = "tester";
        config.m_password = "s3cret";
        config.m_http.m_auth = ts::HttpAuthCheck::BASIC;
        ts::TestServer server(config);
        server.Start();

        TESettings settings;
        settings.m_httpPath = "/cliservice";
        settings.m_httpAuthType = TE_HTTP_BASIC;
        settings.m_basicAuthCredentials = "tester:s3cret";
        TEUtils::EncodeBase64(settings.m_basicAuthCredentials);
        settings.m_httpSettings.m_enableHttpApiRetryEmulationTest = true;
        TalvoTest::RecordingLogger log;
        TEHttpApiRetryEmulationTestSetting emulation({ 429, 503 }, 2, log, isSent);

        auto socket = std::make_shared<apache::thrift::transport::TSocket>("127.0.0.1", server.GetPort());
        socket->setRecvTimeout(30000);
        std::string outcomes;
        for (int call = 0; call < 4; ++call)
        {
            // Each call on a new connection, as the backend layer reconnects after an error status.
            auto client = std::make_shared<RecordingTestClient>(socket, server.GetPort(), settings);
            client->open();
            hs2::TCLIServiceClient thrift(std::make_shared<apache::thrift::protocol::TBinaryProtocol>(client));
            emulation.ApplyEmulationSettings(settings.m_httpSettings.m_httpTestClientSettings);
            try
            {
                hs2::TOpenSessionResp session;
                thrift.OpenSession(session, hs2::TOpenSessionReq());
                outcomes += (hs2::TStatusCode::SUCCESS_STATUS == session.status.statusCode) ? "ok " : "status ";
            }
            catch (const std::exception& e)
            {
                const std::string text = e.what();
                outcomes += text.substr(text.size() - 3) + " ";
            }
            client->close();
            TEUtils::ResetRetryAfterValues(settings.m_httpSettings.m_retryAfterSettings);
            settings.m_httpSettings.m_processRetryAfter = false;
        }
        EXPECT_EQ("429 503 ok 429 ", outcomes);
        // Held requests never reach the server; sent ones do, and their real status is replaced.
        EXPECT_EQ(isSent ? 4u : 1u, server.GetRequestLog().Entries("OpenSession").size());
        server.Stop();
    }
}
}
}
