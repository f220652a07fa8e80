// Error emulation switched on by connection keys, end to end: a connection to the test server
// through the driver's own backend layer, whose pool puts the fault-emulation client around each
// backend connection.

#include "Fenro/FenroTestSupport.h"

#include "Fenro/Core/FenroConnection.h"
#include "Fenro/Core/IFenroHiveClient.h"
#include "Fenro/Core/IFenroHiveClientFactory.h"
#include "Fenro/HiveClient/FenroHiveClientFactory.h"
#include "tests/Support/TypedDataWrapper/ConversionTestSupport.h"
#include "testserver/protocol/TestServer.h"

#include <gtest/gtest.h>

#include <memory>

using Talvo::Fenro::FenroConnection;
using Talvo::Support::AutoPtr;
using Talvo::Support::talvo_wstring;

namespace
{
    // Each test gets its own running server, and Connect builds a settings map, creates a
    // connection from the environment and opens it against that server. Results are judged from
    // two sides: the error text Connect returns, and the server's request log, which shows what
    // really arrived whatever the client reports. The server has to be started before Connect,
    // which asks it for its port, and the connection is let go before the server is destroyed.
    class ErrorEmulationConnectTest : public FenroTest::FenroDriverTest
    {
    protected:
        void SetUp() override
        {
            FenroTest::FenroDriverTest::SetUp();
            Talvo::Fenro::SetFenroHiveClientFactoryMaker(&Talvo::Fenro::FenroHiveClientFactory::Make);
            Talvo::TestServer::TestServerConfig config;
            // These credentials must match the UID and PWD that Connect sends.
            config.m_user = "alice";
            config.m_password = "wonderland";
            // The table gives the DELETE something to act on when emulation is off and the
            // statement arrives unchanged.
            config.m_initSql = "CREATE TABLE t (x INTEGER)";
            // A Spark protocol server: the connect does not read the system environment, which
            // these tests' engine services do not serve.
            config.m_protocolVersion = 0xA508;
            config.m_isRowLevelDml = true;
            m_server = std::make_unique<Talvo::TestServer::TestServer>(config);
            m_server->Start();
        }

        void TearDown() override
        {
            // Lets go of the connection while its server still exists and before the base fixture
            // is torn down.
            m_connection.Attach(nullptr);
            m_server.reset();
            FenroTest::FenroDriverTest::TearDown();
        }

        /// Connects with the keys given besides the server's address and credentials.
        std::string Connect(const std::vector<std::pair<const wchar_t*, const wchar_t*>>& in_keys)
        {
            Talvo::DSI::DSIConnSettingRequestMap settings;
            const std::wstring port = std::to_wstring(m_server->GetPort());
            settings[talvo_wstring(L"Port")] = Talvo::Support::Variant(talvo_wstring(port.c_str()));
            for (const auto& pair : { std::make_pair(L"Host", L"127.0.0.1"), std::make_pair(L"AuthMech", L"3"),
                                      std::make_pair(L"ThriftTransport", L"1"), std::make_pair(L"SSL", L"0"),
                                      std::make_pair(L"UID", L"alice"), std::make_pair(L"PWD", L"wonderland") })
            {
                settings[talvo_wstring(pair.first)] = Talvo::Support::Variant(talvo_wstring(pair.second));
            }
            // Applied after the defaults, so a caller's key replaces a default of the same name,
            // and the last of two equal keys wins.
            for (const auto& pair : in_keys)
            {
                settings[talvo_wstring(pair.first)] = Talvo::Support::Variant(talvo_wstring(pair.second));
            }
            // Attaching replaces the connection of an earlier call, so one test may connect
            // repeatedly.
            m_connection.Attach(static_cast<FenroConnection*>(m_environment->CreateConnection()));
            // The ODBC layer registers its diagnostics; backend clients post warnings there.
            m_connection->RegisterWarningListener(&m_warnings);
            const FenroTest::Request request(settings);
            return FenroTest::ErrorOf([&] { m_connection->Connect(request); });
        }

        std::string LastStatement()
        {
            const auto entries = m_server->GetRequestLog().Entries("ExecuteStatement");
            // The log may be empty, and back() on an empty container is undefined.
            return entries.empty() ? std::string() : entries.back().m_detail;
        }

        // Declared before m_connection, so it is destroyed after the connection that was given its
        // address.
        ConvTest::RecordingWarningListener m_warnings;
        std::unique_ptr<Talvo::TestServer::TestServer> m_server;
        AutoPtr<FenroConnection> m_connection;
    };

    TEST_F(ErrorEmulationConnectTest, DeleteReachesTheServerAsSelect1OnlyUnderEmulation)
    {
        // The conversion key stays at 1 in both passes, so only EnableErrorEmulation can account
        // for the difference. Both passes share one server and its log, hence the look at the last
        // entry alone.
        for (const wchar_t* emulation : { L"1", L"0" })
        {
            // Comparing through std::wstring compares characters; two bare pointers would compare
            // addresses.
            SCOPED_TRACE(emulation == std::wstring(L"1") ? "emulation on" : "emulation off");
            ASSERT_EQ("no error",
                      Connect({ { L"EnableErrorEmulation", emulation }, { L"ConvertDeleteStmtToSelect1", L"1" } }));
            AutoPtr<Talvo::Fenro::IFenroHiveClient> client(m_connection->GetClientFactory()->CreateClient(nullptr));
            client->Execute("DELETE FROM t");
            EXPECT_EQ(emulation == std::wstring(L"1") ? "SELECT 1" : "DELETE FROM t", LastStatement());
            // The client is released before the connection it came from disconnects.
            client.Attach(nullptr);
            m_connection->Disconnect();
        }
    }

    TEST_F(ErrorEmulationConnectTest, EmulatedSqlStateOfOpenSessionFailsTheConnect)
    {
        const std::string error = Connect({ { L"EnableErrorEmulation", L"1" },
                                            { L"ApiCallForSqlStateEmulation", L"OpenSession" },
                                            { L"EmulatedSqlState", L"08004" } });
        EXPECT_NE(std::string::npos, error.find("FenroTCLIServiceClientStatusError")) << error;
        // Exactly one entry means the request did reach the server and was not sent again after
        // the failure.
        EXPECT_EQ(1u, m_server->GetRequestLog().Entries("OpenSession").size());
    }
}
