// The fault-emulation client against the project's test server over HTTP: calls answered without
// a request, emulated statuses cycling, TLS errors armed on every (n+1)-th matching call, idle
// waits, the expected cookie and server-side property, and nothing armed before the connect ends.

#include "ThriftExtension/thrift/transport/TETCLIServiceIfTestClient.h"

#include "Protocol/TCLIService.tcc"
#include "ThriftExtension/Utils/TEUtils.h"
#include "ThriftExtension/thrift/TESettings.h"
#include "ThriftExtension/thrift/transport/TETHttpTestClient.h"
#include "common/ErrorText.h"
#include "common/RecordingLogger.h"
#include "common/TlsTestCertificates.h"
#include "ThriftExtension/thrift/transport/TETSSLSocketFactory.h"
#include "testserver/protocol/TestServer.h"

#include <gtest/gtest.h>

#include <thrift/protocol/TBinaryProtocol.h>
#include <thrift/transport/TSocket.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace Talvo::ThriftExtension;
namespace hs2 = apache::hive::service::cli::thrift;
namespace ts = Talvo::TestServer;

namespace
{
    const char* const EMULATION_USER = "tester";

    /// What in_call throws as error text, a transport failure's message, or "no error".
    std::string EmulationOutcome(const std::function<void()>& in_call)
    {
        try
        {
            return TalvoTest::ErrorOf(in_call);
        }
        catch (const apache::thrift::TException& e)
        {
            return e.what();
        }
    }
    const char* const EMULATION_PASSWORD = "s3cret";

    /// The sleeps of the idle emulation, recorded instead of slept.
    class RecordingTestClient : public TETCLIServiceIfTestClient
    {
    public:
        using TETCLIServiceIfTestClient::TETCLIServiceIfTestClient;

        std::vector<talvo_uint64> m_sleeps;

    protected:
        void SleepForIdleEmulation(talvo_uint64 in_seconds) override { m_sleeps.push_back(in_seconds); }
    };

    /// The test server over HTTP with Basic sign-in, and the stack the HTTP connection factory
    /// will build: socket, HTTP test transport, binary protocol, fault-emulation client.
    struct EmulationStack
    {
        /// With in_isTls, the server speaks TLS and the client's socket comes from the TLS socket
        /// factory, which makes the emulation socket while the TLS error emulation is on.
        explicit EmulationStack(bool in_isTls = false) : m_server(Config(in_isTls)), m_isTls(in_isTls)
        {
            m_server.Start();
            m_settings.m_transportMode = TE_TRANSPORT_HTTP;
            m_settings.m_httpPath = "/cliservice";
            m_settings.m_httpAuthType = TE_HTTP_BASIC;
            m_settings.m_basicAuthCredentials = std::string(EMULATION_USER) + ":" + EMULATION_PASSWORD;
            TEUtils::EncodeBase64(m_settings.m_basicAuthCredentials);
            m_settings.m_httpAuthCookies = "hive.server2.auth";
        }

        static ts::TestServerConfig Config(bool in_isTls)
        {
            ts::TestServerConfig config;
            if (in_isTls)
            {
                config.m_tlsCertificateFile = TalvoTest::TlsTestCertificates::File("good.pem");
                config.m_tlsKeyFile = TalvoTest::TlsTestCertificates::File("good.key");
            }
            config.m_transportMode = ts::TransportMode::HTTP;
            config.m_user = EMULATION_USER;
            config.m_password = EMULATION_PASSWORD;
            config.m_http.m_auth = ts::HttpAuthCheck::BASIC;
            return config;
        }

        /// Makes the client; what its constructor throws, as error text.
        std::string MakeClient()
        {
            std::shared_ptr<apache::thrift::transport::TSocket> socket;
            if (m_isTls)
            {
                m_settings.m_sslSettings.m_isSslEnabled = true;
                m_settings.m_sslSettings.m_trustedCerts = TalvoTest::TlsTestCertificates::File("ca.pem");
                TETSSLSocketFactory factory(m_settings, nullptr);
                socket = factory.createSocket("localhost", m_server.GetPort(), nullptr);
            }
            else
            {
                socket = std::make_shared<apache::thrift::transport::TSocket>("127.0.0.1", m_server.GetPort());
            }
            socket->setRecvTimeout(30000);
            m_transport = std::make_shared<apache::thrift::transport::TETHttpTestClient>(
                socket, "localhost", std::to_string(m_server.GetPort()), m_settings, nullptr, &m_log,
                m_settings.m_httpSettings);
            m_transport->open();
            auto protocol = std::make_shared<apache::thrift::protocol::TBinaryProtocol>(m_transport);
            return EmulationOutcome(
                [&] { m_client = std::make_unique<RecordingTestClient>(protocol, m_settings, m_log, nullptr); });
        }

        /// Sets the statuses that answer calls of in_api, in_count calls in a row.
        void Emulate(const char* in_api, std::set<talvo_uint16> in_statuses, size_t in_count, bool in_isSendToServer)
        {
            const std::set<std::string> names(std::begin(TE_HTTP_API_NAMES), std::end(TE_HTTP_API_NAMES));
            m_settings.m_httpSettings.m_enableHttpApiRetryEmulationTest = true;
            m_settings.m_httpSettings.m_httpApiRetryEmulationTestSettings.AddEmulationSetting(
                in_api, TEHttpApiRetryEmulationTestSetting(in_statuses, in_count, m_log, in_isSendToServer), names,
                names);
        }

        size_t Exchanges() const { return m_server.GetConfig().m_http.m_state->Exchanges().size(); }

        /// What a GetInfo call throws, or "no error".
        std::string GetInfo()
        {
            const std::string outcome = EmulationOutcome([&] {
                hs2::TGetInfoResp response;
                hs2::TGetInfoReq request;
                request.sessionHandle = m_session.sessionHandle;
                request.infoType = hs2::TGetInfoType::CLI_DBMS_NAME;
                m_client->GetInfo(response, request);
            });
            // As the HTTP wrapper does after a failed call: the answer may be partly unread.
            if ("no error" != outcome)
            {
                m_client->ResetTransport();
            }
            return outcome;
        }

        std::string OpenSession(const hs2::TOpenSessionReq& in_request = hs2::TOpenSessionReq())
        {
            return EmulationOutcome([&] { m_client->OpenSession(m_session, in_request); });
        }

        TalvoTest::RecordingLogger m_log;
        ts::TestServer m_server;
        TESettings m_settings;
        std::shared_ptr<apache::thrift::transport::TETHttpTestClient> m_transport;
        std::unique_ptr<RecordingTestClient> m_client;
        hs2::TOpenSessionResp m_session;
        bool m_isTls;
    };
}

TEST(TETCLIServiceIfTestClientTest, CallsAnsweredWithoutARequestCycleTheirStatuses)
{
    EmulationStack stack;
    stack.Emulate("GetInfo", { 401, 403 }, 2, false);
    stack.m_settings.m_isConnectionEstablished = true;
    ASSERT_EQ("no error", stack.MakeClient());
    ASSERT_EQ("no error", stack.OpenSession());
    const size_t afterOpen = stack.Exchanges();
    // Two calls answered by the emulated statuses in turn, no request sent; then one real call;
    // then the cycle again, the statuses going on where they stopped.
    const std::string refused401 = "28000|200|TEAuthErrorWithDetails|";
    const std::vector<std::pair<std::string, size_t>> calls = {
        { "401", afterOpen }, { "403", afterOpen }, { "no error", afterOpen + 1 }, { "401", afterOpen + 1 },
    };
    for (const auto& call : calls)
    {
        const std::string outcome = stack.GetInfo();
        SCOPED_TRACE(outcome);
        if ("no error" == call.first)
        {
            EXPECT_EQ("no error", outcome);
        }
        else
        {
            EXPECT_EQ(0u, outcome.find(refused401)) << outcome;
            EXPECT_NE(std::string::npos, outcome.find(call.first)) << outcome;
        }
        EXPECT_EQ(call.second, stack.Exchanges());
    }
    EXPECT_NE(std::string::npos, stack.m_log.GetText().find("Emulate http request, not sends to the server"));
    EXPECT_NE(std::string::npos,
              stack.m_log.GetText().find("TEHttpApiRetryEmulationTestSetting::ApplyEmulationSettings: Attempting to "
                                         "apply HTTP API retry emulation setting for API call: GetInfo"));
}

TEST(TETCLIServiceIfTestClientTest, SentCallsGetTheEmulatedStatusAndOthersKeepTheirs)
{
    EmulationStack stack;
    stack.Emulate("GetInfo", { 403 }, 1, true);
    stack.m_settings.m_isConnectionEstablished = true;
    ASSERT_EQ("no error", stack.MakeClient());
    ASSERT_EQ("no error", stack.OpenSession());
    const size_t afterOpen = stack.Exchanges();
    const std::string outcome = stack.GetInfo();
    EXPECT_NE(std::string::npos, outcome.find("403")) << outcome;
    // The request went out; the server's status was replaced.
    EXPECT_EQ(afterOpen + 1, stack.Exchanges());
    EXPECT_NE(std::string::npos, stack.m_log.GetText().find("Replacing the actual HTTP status"));
    // A call without a setting clears the status left behind, so its answer stays the server's.
    stack.m_settings.m_httpSettings.m_httpTestClientSettings.m_isEmulate = true;
    stack.m_settings.m_httpSettings.m_httpTestClientSettings.m_statusLine = "HTTP/1.1 500 TEST";
    hs2::TCloseSessionResp closed;
    hs2::TCloseSessionReq close;
    close.sessionHandle = stack.m_session.sessionHandle;
    EXPECT_EQ("no error", EmulationOutcome([&] { stack.m_client->CloseSession(closed, close); }));
    EXPECT_FALSE(stack.m_settings.m_httpSettings.m_httpTestClientSettings.m_isEmulate);
    EXPECT_EQ("", stack.m_settings.m_httpSettings.m_httpTestClientSettings.m_statusLine);
}

TEST(TETCLIServiceIfTestClientTest, NothingIsArmedBeforeTheConnectCompletes)
{
    EmulationStack stack;
    stack.Emulate("OpenSession", { 401 }, 5, false);
    stack.m_settings.m_httpSettings.m_httpApiRetryEmulationTestSettings.m_isStartAfterConnected = true;
    stack.m_settings.m_httpSettings.m_enableHttpApiIdleEmulationTest = true;
    stack.m_settings.m_httpSettings.m_httpEmulatedApiIdleTime = 35;
    TETCLIServiceIfTestClientSettings& ssl = stack.m_settings.m_testClientSettings;
    ssl.m_isEnableSslErrorEmulation = true;
    ssl.m_thriftApiForSslErrorEmulation = "OpenSession";
    ASSERT_EQ("no error", stack.MakeClient());
    // During connect: no status emulation, no idle wait, no TLS error armed.
    EXPECT_EQ("no error", stack.OpenSession());
    EXPECT_TRUE(stack.m_client->m_sleeps.empty());
    EXPECT_FALSE(ssl.m_isEmulateSslError);
    EXPECT_EQ(0u, ssl.m_callCounter);
    // Once connected, all three apply.
    stack.m_settings.m_isConnectionEstablished = true;
    const size_t exchanges = stack.Exchanges();
    EXPECT_NE(std::string::npos, stack.OpenSession().find("401"));
    EXPECT_EQ(exchanges, stack.Exchanges());
    EXPECT_EQ(std::vector<talvo_uint64>{ 35 }, stack.m_client->m_sleeps);
    EXPECT_TRUE(ssl.m_isEmulateSslError);
    EXPECT_NE(std::string::npos,
              stack.m_log.GetText().find("Emulate idle, wait 35 seconds before sending the api call"));
}

TEST(TETCLIServiceIfTestClientTest, TlsErrorArmedOnEveryThirdMatchingCall)
{
    EmulationStack stack;
    TETCLIServiceIfTestClientSettings& ssl = stack.m_settings.m_testClientSettings;
    ssl.m_isEnableSslErrorEmulation = true;
    ssl.m_thriftApiForSslErrorEmulation = "gEtInFo";
    ssl.m_numThriftApiCallsToSkipBeforeSslErrorEmulation = 2;
    stack.m_settings.m_isConnectionEstablished = true;
    // The idle emulation with 0 seconds waits not at all.
    stack.m_settings.m_httpSettings.m_enableHttpApiIdleEmulationTest = true;
    stack.m_settings.m_httpSettings.m_httpEmulatedApiIdleTime = 0;
    ASSERT_EQ("no error", stack.MakeClient());
    ASSERT_EQ("no error", stack.OpenSession());
    std::string armed;
    for (int call = 1; call <= 9; ++call)
    {
        EXPECT_EQ("no error", stack.GetInfo());
        // Over a plain socket nothing reads the arming: the test takes it back.
        armed += ssl.m_isEmulateSslError ? "x" : ".";
        ssl.m_isEmulateSslError = false;
    }
    EXPECT_EQ("..x..x..x", armed);
    EXPECT_TRUE(stack.m_client->m_sleeps.empty());
    // The destructor turns the emulation off when asked, once connected.
    ssl.m_isDisableSslErrorEmulationAtDestruction = true;
    stack.m_client.reset();
    EXPECT_FALSE(ssl.m_isEnableSslErrorEmulation);
}

TEST(TETCLIServiceIfTestClientTest, ExpectedCookieAndServerSideProperty)
{
    EmulationStack stack;
    // The transport registers the configured cookie name with no value: not yet a cookie.
    stack.m_settings.m_httpSettings.m_expectedAuthCookiesForTesting = { "hive.server2.auth" };
    EXPECT_EQ("HY000|200|TEMissingExpectedHttpAuthCookieErr|hive.server2.auth", stack.MakeClient());
    ASSERT_EQ(1u, stack.m_settings.m_httpSettings.m_cookies.count("hive.server2.auth"));
    stack.m_settings.m_httpAuthCookies.clear();
    stack.m_settings.m_httpSettings.m_cookies.erase("hive.server2.auth");
    stack.m_settings.m_httpSettings.m_cookies.emplace(
        "hive.server2.auth", TEHTTPCookieAttr("hive.server2.auth=c", "c", "", "/", false, TEHTTPCookieAttr::NEVER_EXPIRES));
    stack.m_settings.m_httpSettings.m_expectedAuthCookiesForTesting = { "hive.server2.auth", "JSessionID" };
    EXPECT_EQ("HY000|200|TEMissingExpectedHttpAuthCookieErr|JSessionID", stack.MakeClient());
    stack.m_settings.m_httpSettings.m_expectedAuthCookiesForTesting.clear();

    // Checked with every emulation switch off, and before anything is sent.
    stack.m_settings.m_httpSettings.m_expectedSspForTesting = "spark.sql.x";
    ASSERT_EQ("no error", stack.MakeClient());
    hs2::TOpenSessionReq request;
    request.__set_configuration({ { "spark.sql.y", "1" } });
    const size_t exchanges = stack.Exchanges();
    EXPECT_EQ("HY000|200|TEMissingExpectedSspErr|spark.sql.x", stack.OpenSession(request));
    EXPECT_EQ(exchanges, stack.Exchanges());
    request.configuration["spark.sql.x"] = "2";
    EXPECT_EQ("no error", stack.OpenSession(request));
}

TEST(TETCLIServiceIfTestClientTest, ArmedCallsFailWithTheEmulatedTlsError)
{
    // Over TLS the emulation socket reads the arming: every second GetInfo fails on its reply.
    ASSERT_FALSE(TalvoTest::TlsTestCertificates::Folder().empty()) << "no certificates";
    EmulationStack stack(true);
    TETCLIServiceIfTestClientSettings& ssl = stack.m_settings.m_testClientSettings;
    ssl.m_isEnableSslErrorEmulation = true;
    ssl.m_thriftApiForSslErrorEmulation = "GetInfo";
    ssl.m_numThriftApiCallsToSkipBeforeSslErrorEmulation = 1;
    ASSERT_EQ("no error", stack.MakeClient());
    ASSERT_EQ("no error", stack.OpenSession());
    stack.m_settings.m_isConnectionEstablished = true;
    std::string outcomes;
    for (int call = 1; call <= 4; ++call)
    {
        const std::string outcome = stack.GetInfo();
        EXPECT_TRUE(("no error" == outcome) || (std::string::npos != outcome.find("SSL_read: Emulated SSL error message.")))
            << outcome;
        outcomes += ("no error" == outcome) ? "." : "x";
    }
    EXPECT_EQ(".x.x", outcomes);
    EXPECT_FALSE(ssl.m_isEmulateSslError);
}
