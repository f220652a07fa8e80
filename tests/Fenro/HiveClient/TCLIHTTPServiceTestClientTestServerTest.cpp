// The HTTP fault-emulation client over the driver's HTTP transport to the test server: the RPC
// numbers HTTPRetryRespEmulationInfo names are answered in the server's place as the HTTP layer
// would answer a Retry-After, time-out, unknown-status or server-error response; the others reach
// the server.

#include "Fenro/HiveClient/FenroRetryException.h"
#include "Fenro/HiveClient/TCLIHTTPServiceTestClient.h"
#include "Fenro/Utils/FenroSettings.h"
#include "Support/Exceptions/DiagState.h"
#include "Support/Exceptions/ErrorException.h"
#include "Support/PlatformAbstraction/CriticalSection.h"
#include "ThriftExtension/Utils/TEUtils.h"
#include "ThriftExtension/thrift/transport/TETHttpClient.h"
#include "testserver/protocol/TestServer.h"

#include "common/RecordingLogger.h"

#include <gtest/gtest.h>

#include <thrift/protocol/TBinaryProtocol.h>
#include <thrift/transport/TSocket.h>

#include <functional>
#include <memory>

// The file's own names, apart from the other test files of its unity batch.
namespace TCLIHTTPServiceTestClientTestServerTestScope
{

using namespace Talvo::Fenro;
using apache::thrift::TApplicationException;
using apache::thrift::transport::TTransportException;
namespace hs2 = apache::hive::service::cli::thrift;
namespace ts = Talvo::TestServer;

namespace
{
    const char* const HTTP_USER = "tester";
    const char* const HTTP_PASSWORD = "s3cret";

    /// What a call threw, by kind and text; "" for nothing.
    std::string HttpOutcome(const std::function<void()>& in_call)
    {
        try
        {
            in_call();
            return std::string();
        }
        catch (const Talvo::Support::ErrorException& e)
        {
            std::string text = std::string("error ") + Talvo::Support::GetSQLStateText(e.GetStateKey()) + "|" +
                               std::to_string(e.GetComponentId()) + "|" +
                               e.GetMessageKeyOrText().GetAsAnsiString(Talvo::Support::ENC_UTF8);
            for (const Talvo::Support::LocalizableString& parameter : e.GetMessageParams())
            {
                text += "|" + parameter.GetText().GetAsAnsiString(Talvo::Support::ENC_UTF8);
            }
            return text;
        }
        catch (const FenroRetryException& e)
        {
            return std::string("retry: ") + e.what();
        }
        catch (const FenroRetryTimeoutException& e)
        {
            return std::string("retry timeout: ") + e.what();
        }
        catch (const TApplicationException& e)
        {
            return std::string("application: ") + e.what();
        }
        catch (const TTransportException& e)
        {
            return std::string("transport: ") + e.what();
        }
    }

    class HttpEmulationTest : public ::testing::Test
    {
    protected:
        HttpEmulationTest() : m_settings(&m_lock1, &m_lock2, &m_lock3) {}

        void SetUp() override
        {
            ts::TestServerConfig config;
            config.m_transportMode = ts::TransportMode::HTTP;
            config.m_user = HTTP_USER;
            config.m_password = HTTP_PASSWORD;
            m_server = std::make_unique<ts::TestServer>(config);
            m_server->Start();

            m_settings.m_httpPath = "/cliservice";
            m_settings.m_httpAuthType = Talvo::ThriftExtension::TE_HTTP_BASIC;
            m_settings.m_basicAuthCredentials = std::string(HTTP_USER) + ":" + HTTP_PASSWORD;
            Talvo::ThriftExtension::TEUtils::EncodeBase64(m_settings.m_basicAuthCredentials);
            m_settings.m_isErrorEmulationEnabled = true;
        }

        /// A connection with its emulation table, over a new HTTP transport.
        void Connect(const std::string& in_table)
        {
            ASSERT_TRUE(ParseHTTPRespEmulationInfo(in_table, m_settings.m_httpRespEmulationInfo, m_log));
            auto socket = std::make_shared<apache::thrift::transport::TSocket>("127.0.0.1", m_server->GetPort());
            socket->setRecvTimeout(20000);
            auto http = std::make_shared<apache::thrift::transport::TETHttpClient>(socket, "localhost", std::to_string(m_server->GetPort()),
                                                        m_settings, nullptr, nullptr, nullptr);
            http->open();
            m_client = std::make_unique<TCLIHTTPServiceTestClient>(
                std::make_shared<apache::thrift::protocol::TBinaryProtocol>(http), &m_log, m_settings, m_settings);
        }

        Talvo::ThriftExtension::TERetryAfterSettings& State(int in_status)
        {
            return m_settings.m_httpSettings.m_retryAfterSettings[in_status];
        }

        std::string OpenSession()
        {
            hs2::TOpenSessionResp reply;
            return HttpOutcome([&]() { m_client->OpenSession(reply, hs2::TOpenSessionReq()); });
        }

        size_t ServerOpenSessions() { return m_server->GetRequestLog().Entries("OpenSession").size(); }

        Talvo::Support::CriticalSection m_lock1;
        Talvo::Support::CriticalSection m_lock2;
        Talvo::Support::CriticalSection m_lock3;
        TalvoTest::RecordingLogger m_log{ Talvo::Support::LOG_OFF };
        FenroSettings m_settings;
        std::unique_ptr<ts::TestServer> m_server;
        std::unique_ptr<TCLIHTTPServiceTestClient> m_client;
    };

    struct HttpCase
    {
        const char* m_name;
        const char* m_table;
        std::function<void(Talvo::ThriftExtension::TERetryAfterSettings&)> m_state;
        const char* m_outcome;
        /// The Retry-After state of 429 afterwards: value, received, timed out.
        int m_retryAfterValue;
        bool m_isReceived;
        bool m_isTimedOut;
    };

    TEST_F(HttpEmulationTest, FirstCallAnsweredInTheServersPlace)
    {
        const auto keep = [](Talvo::ThriftExtension::TERetryAfterSettings&) {};
        const HttpCase cases[] = {
            { "Retry-After of 1 by default", "0", keep,
              "retry: Emulating a RateLimit HTTP response with a retry-after value of 1", 1, false, false },
            { "Retry-After without the signal switch", "0:429:7",
              [](Talvo::ThriftExtension::TERetryAfterSettings& s) { s.m_isThrowGenericException = false; },
              "application: Emulating a server returned thrift exception.", 7, false, false },
            { "no Retry-After header", "0:429:1:0", keep,
              "error 08S01|100|FenroMissingRetryAfterError|429|Emulating missing retry-after header", -1, false, false },
            { "no Retry-After header without the signal switch", "0:429:1:0",
              [](Talvo::ThriftExtension::TERetryAfterSettings& s) { s.m_isThrowGenericException = false; },
              "application: Emulating a server returned thrift exception.", -1, true, false },
            { "retries past their time limit", "0:429:3",
              [](Talvo::ThriftExtension::TERetryAfterSettings& s) {
                  s.m_timeout = 10;
                  s.m_waitedTime = 10;
              },
              "retry timeout: Emulating a RateLimit HTTP response", 30, true, true },
            { "retry for the status switched off", "0:429",
              [](Talvo::ThriftExtension::TERetryAfterSettings& s) { s.m_isEnabled = false; },
              "transport: Emulating unknown status code for RateLimit", -1, false, false },
            { "a server error without Retry-After state", "0:500:1:1:1", keep,
              "transport: Emulating server 500 with TEST_ERR_MSG", -1, false, false },
            { "an answer that is neither", "0:500", keep, "", -1, false, false },
        };
        for (const HttpCase& c : cases)
        {
            SCOPED_TRACE(c.m_name);
            m_settings.m_httpRequestCounter = 0;
            m_settings.m_httpSettings = Talvo::ThriftExtension::TEHTTPSettings();
            c.m_state(State(429));
            m_server->GetRequestLog().Clear();
            Connect(c.m_table);
            EXPECT_EQ(c.m_outcome, OpenSession());
            EXPECT_EQ(0u, ServerOpenSessions());
            EXPECT_EQ(c.m_retryAfterValue, State(429).m_retryAfterValue);
            EXPECT_EQ(c.m_isReceived, State(429).m_isResponseReceived);
            EXPECT_EQ(c.m_isTimedOut, State(429).m_isTimedOut);
            // The next number has no row: the call reaches the server.
            EXPECT_EQ("", OpenSession());
            EXPECT_EQ(1u, ServerOpenSessions());
        }
    }

    TEST_F(HttpEmulationTest, RowsFireAtTheirNumberCountedAcrossConnections)
    {
        Connect("1:503:4,3:503:6");
        EXPECT_EQ("", OpenSession());
        EXPECT_EQ("retry: Emulating a TemporarilyUnavailable HTTP response with a retry-after value of 4", OpenSession());
        // A new connection of the same connection keeps counting.
        Connect("1:503:4,3:503:6");
        EXPECT_EQ("", OpenSession());
        EXPECT_EQ("retry: Emulating a TemporarilyUnavailable HTTP response with a retry-after value of 6", OpenSession());
        EXPECT_EQ(6, State(503).m_retryAfterValue);
        EXPECT_EQ(2u, ServerOpenSessions());
        EXPECT_EQ(4u, m_settings.m_httpRequestCounter);
    }

    TEST_F(HttpEmulationTest, NothingIsCountedWhileEmulationIsSuspended)
    {
        Connect("0");
        m_settings.m_isErrorEmulationSuspended = true;
        EXPECT_EQ("", OpenSession());
        m_settings.m_isErrorEmulationSuspended = false;
        EXPECT_NE("", OpenSession());
        EXPECT_EQ(1u, ServerOpenSessions());
    }
}
}  // namespace TCLIHTTPServiceTestClientTestServerTestScope
