#pragma once
// A driver fixture whose connections reach a test server through the real backend client, for
// tests of the data engine over the server's catalog and statements.

#include "DSI/Core/DSIEnvPropertyKey.h"
#include "DataEngineTestSupport.h"
#include "Fenro/Core/FenroConnection.h"
#include "Fenro/Core/FenroCurrentDatabaseManager.h"
#include "Fenro/Core/FenroStatement.h"
#include "Fenro/DataEngine/FenroDataEngine.h"
#include "Fenro/FenroTestSupport.h"
#include "ManagerEngineServices.h"
#include "Fenro/HiveClient/FenroHiveClientFactory.h"
#include "Support/PlatformAbstraction/Platform.h"
#include "Support/TypedDataWrapper/AttributeData.h"
#include "testserver/protocol/TestServer.h"
#include "tests/Support/TypedDataWrapper/ConversionTestSupport.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace DataEngineTest
{
    constexpr const char* TEST_SERVER_USER = "alice";
    constexpr const char* TEST_SERVER_PASSWORD = "wonderland";

    /// A server of catalog main holding the builder tables t and u in in_schema, which signs in
    /// TEST_SERVER_USER.
    inline Talvo::TestServer::TestServerConfig BuilderTablesServer(const std::string& in_schema = "s")
    {
        Talvo::TestServer::TestServerConfig config;
        config.m_user = TEST_SERVER_USER;
        config.m_password = TEST_SERVER_PASSWORD;
        // A server of catalogs, its current one main, as the engine's catalog road meets it.
        config.m_catalogName = "main";
        config.m_isMultipleCatalogs = true;
        config.m_extraSchemas = {in_schema};
        config.m_builderTablesSchema = in_schema;
        // The engine's native statements bind their parameters on the server, and its UPDATE and
        // DELETE run there.
        config.m_protocolVersion = 0xA508;
        config.m_isRowLevelDml = true;
        return config;
    }

    /// The sign-in to such a server, in_schema the connection's schema.
    inline FenroTest::Pairs BuilderTablesSignIn(const std::string& in_schema = "s")
    {
        return {{"UID", TEST_SERVER_USER}, {"PWD", TEST_SERVER_PASSWORD}, {"Schema", in_schema}};
    }

    /// The statements in_server was asked to run after the first io_seen of them; io_seen becomes
    /// the count of them all.
    inline std::vector<std::string> ExecutedSince(Talvo::TestServer::TestServer& in_server, size_t& io_seen)
    {
        std::vector<std::string> texts;
        for (const auto& entry : in_server.GetRequestLog().Entries("ExecuteStatement"))
        {
            texts.push_back(entry.m_detail);
        }
        std::vector<std::string> fresh(texts.begin() + static_cast<std::ptrdiff_t>(std::min(io_seen, texts.size())),
                                       texts.end());
        io_seen = texts.size();
        return fresh;
    }

    class TestServerConnectionTest : public FenroTest::FenroDriverTest
    {
    protected:
        static void SetUpTestSuite()
        {
            TypeFactories::Install();
            Talvo::Support::Platform::InitializePlatform(false, Talvo::Support::Platform::ODBC_DRIVER);
        }

        static void TearDownTestSuite()
        {
            Talvo::Support::Platform::UninitializePlatform();
            TypeFactories::Remove();
        }

        void SetUp() override
        {
            FenroTest::FenroDriverTest::SetUp();
            Talvo::Fenro::SetFenroEngineServices(&m_managerServices);
            Talvo::Fenro::SetFenroHiveClientFactoryMaker(&Talvo::Fenro::FenroHiveClientFactory::Make);
            // What the ODBC layer stores when it allocates the environment (0: ODBC).
            m_environment->SetProperty(Talvo::DSI::DSI_ENV_DATA_ACCESS_API,
                                       Talvo::Support::AttributeData::MakeNewInt32AttributeData(0).Detach());
        }

        void TearDown() override
        {
            m_statement.Attach(nullptr);
            m_connection.Attach(nullptr);
            FenroTest::FenroDriverTest::TearDown();
        }

        /// A new connection to the server at in_port (user name and password authentication,
        /// plain socket) with in_pairs, and a statement of it.
        void ConnectTo(int in_port, const FenroTest::Pairs& in_pairs)
        {
            FenroTest::Pairs pairs = {{"Host", "127.0.0.1"}, {"Port", std::to_string(in_port)}, {"AuthMech", "3"},
                                      {"ThriftTransport", "1"}, {"SSL", "0"}};
            pairs.insert(pairs.end(), in_pairs.begin(), in_pairs.end());
            m_statement.Attach(nullptr);
            m_connection.Attach(static_cast<Talvo::Fenro::FenroConnection*>(m_environment->CreateConnection()));
            // The ODBC layer registers its diagnostics; backend clients post warnings there.
            m_connection->RegisterWarningListener(&m_warnings);
            const FenroTest::Request request(FenroTest::SettingsOf(pairs));
            ASSERT_EQ("no error", FenroTest::ErrorOf([&] { m_connection->Connect(request); }));
            m_statement.Attach(static_cast<Talvo::Fenro::FenroStatement*>(m_connection->CreateStatement()));
            m_statement->RegisterWarningListener(&m_warnings);
        }

        ManagerEngineServices m_managerServices;
        ConvTest::RecordingWarningListener m_warnings;
        Talvo::Support::AutoPtr<Talvo::Fenro::FenroConnection> m_connection;
        Talvo::Support::AutoPtr<Talvo::Fenro::FenroStatement> m_statement;
    };

    /// Such a fixture with a test server of its own (the test starts it) and the data engine and
    /// executor of one statement text at a time; error texts come from the source tree.
    class TestServerEngineTest : public TestServerConnectionTest
    {
    protected:
        void SetUp() override
        {
            TestServerConnectionTest::SetUp();
            const char* root = std::getenv("TALVO_TEST_SOURCE_DIR");
            SetEnv("ERRORMESSAGESPATH", std::string((nullptr == root) ? "" : root) + "/Support/Messages/xml");
        }

        void TearDown() override
        {
            m_executor.Attach(nullptr);
            m_engine.Attach(nullptr);
            TestServerConnectionTest::TearDown();
            m_server.reset();
        }

        void NewEngine()
        {
            m_executor.Attach(nullptr);
            m_engine.Attach(new Talvo::Fenro::FenroDataEngine(*m_statement, m_connection->GetSettings(),
                                                              *m_connection->GetCurrentDatabaseManager()));
        }

        void Prepare(const std::string& in_text)
        {
            NewEngine();
            m_executor = m_engine->Prepare(Talvo::Support::talvo_wstring(in_text.data(),
                                                                         static_cast<talvo_int32>(in_text.size()),
                                                                         Talvo::Support::ENC_UTF8),
                                           false);
        }

        std::unique_ptr<Talvo::TestServer::TestServer> m_server;
        Talvo::Support::AutoPtr<Talvo::DSI::IDataEngine> m_engine;
        Talvo::Support::AutoPtr<Talvo::DSI::IQueryExecutor> m_executor;
    };
}
