// The builders' corpus over the driver's own data engine: the test server holds the builder
// tables t and u in schema s of its catalog main, one driver connection reads them through the
// engine's metadata cache, and each case of tests/SQLEngine/AEBuilder/corpus is parsed with that
// connection's properties and built over a new FenroDataEngine, printed as over the fixture
// engine. A case's driver block, where it has one, is the result expected here. One server serves
// the whole program.

#include "SQLEngine/AEBuilder/AetCorpusEngines.h"
#include "SQLEngine/AEBuilder/BuilderFixtureEngine.h"

#include "Fenro/Core/FenroCurrentDatabaseManager.h"
#include "Fenro/DataEngine/FenroDataEngine.h"
#include "TestServerConnection.h"
#include "testserver/protocol/TestServer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace FenroAetCorpusTestServerTestScope
{
using namespace RelationalTest;
using Talvo::Fenro::FenroConnection;
using Talvo::Fenro::FenroDataEngine;
using Talvo::Fenro::FenroStatement;
using TalvoTest::CorpusCase;
using TalvoTest::ReadCorpusFolder;

namespace
{
    /// The program's one server: catalog main, the builder tables in its schema s.
    class CorpusServer : public ::testing::Environment
    {
    public:
        void SetUp() override
        {
            s_server = std::make_unique<Talvo::TestServer::TestServer>(DataEngineTest::BuilderTablesServer());
            s_server->Start();
        }

        void TearDown() override
        {
            // Kept for the check of every statement sent against Spark's grammar.
            if (const char* folder = std::getenv("TALVO_STATEMENT_LOG_DIR"))
            {
                std::filesystem::create_directories(folder);
                std::ofstream log(std::filesystem::path(folder) / "aet-corpus.log");
                s_server->GetRequestLog().WriteRecords(log);
            }
            s_server.reset();
        }

        static std::unique_ptr<Talvo::TestServer::TestServer> s_server;
    };

    std::unique_ptr<Talvo::TestServer::TestServer> CorpusServer::s_server;

    ::testing::Environment* const g_server = ::testing::AddGlobalTestEnvironment(new CorpusServer());

    std::filesystem::path CorpusFolder()
    {
        const char* root = std::getenv("TALVO_TEST_SOURCE_DIR");
        return std::filesystem::path((nullptr == root) ? "" : root) / "tests/SQLEngine/AEBuilder/corpus";
    }
}

class FenroAetCorpusTest : public DataEngineTest::TestServerConnectionTest
{
protected:
    void SetUp() override
    {
        DataEngineTest::TestServerConnectionTest::SetUp();
        ConnectTo(CorpusServer::s_server->GetPort(), DataEngineTest::BuilderTablesSignIn());
    }

    /// The case's result over a new data engine of the statement, the case's connection
    /// properties set for its parse and build and put back after; or the unknown property it names.
    std::string RunCase(const CorpusCase& in_case)
    {
        FenroDataEngine engine(*m_statement, m_connection->GetSettings(), *m_connection->GetCurrentDatabaseManager());
        std::vector<std::pair<Talvo::DSI::DSIConnPropertyKey, AutoPtr<AttributeData>>> saved;
        std::string result;
        for (const auto& property : in_case.properties)
        {
            const bool known = SetCorpusProperty(
                engine, property.first, property.second,
                [this, &saved](Talvo::DSI::DSIConnPropertyKey in_key, AutoPtr<AttributeData> in_value) {
                    saved.emplace_back(in_key, m_connection->GetProperty(in_key)->Clone());
                    m_connection->SetProperty(in_key, in_value.Detach());
                });
            if (!known)
            {
                result = "unknown property " + property.first + "\n";
            }
        }
        if (result.empty())
        {
            std::unique_ptr<PSRootParseNode> root;
            AutoPtr<AEStatement> built;
            std::string errorClass;
            std::string errorKey;
            result = BuildForCorpus(m_connection.Get(), engine, in_case.sql, in_case.ignoreLimits, root, built,
                                    errorClass, errorKey);
        }
        for (auto& property : saved)
        {
            m_connection->SetProperty(property.first, property.second.Detach());
        }
        return result;
    }

};

TEST_F(FenroAetCorpusTest, EveryCaseGivesItsTreeOrRefusalOverTheDriversEngine)
{
    const std::vector<CorpusCase> cases = ReadCorpusFolder(CorpusFolder());
    const std::vector<CorpusCase> driverCases = CasesForEngine(cases, true);
    ASSERT_FALSE(cases.empty());
    for (size_t i = 0; i < cases.size(); ++i)
    {
        const CorpusCase& c = driverCases[i];
        const std::string actual = RunCase(c);
        EXPECT_EQ(c.expected, actual) << c.file << ":" << c.line << ": " << c.title << "\n" << c.sql;
        // A driver block stays only while the driver's engine still differs.
        const EngineResults results = SplitEngineResults(cases[i].expected);
        EXPECT_TRUE(results.driver.empty() || (results.common != actual))
            << c.file << ":" << c.line << ": " << c.title << ": the driver's block is no longer needed";
    }
    // Every case read the server's catalog over the one connection's session.
    EXPECT_EQ(1u, CorpusServer::s_server->GetRequestLog().Entries("OpenSession").size());
}
}
