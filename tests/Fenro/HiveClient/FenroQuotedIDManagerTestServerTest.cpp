// The quoted-identifier manager against the test server: once a session turns quoted identifiers
// off, the server refuses back-quoted names in DESC, and the DESC statements the manager writes
// follow the setting; a refused setting statement changes nothing.

#include "Fenro/Core/FenroQuotedIDManager.h"
#include "Fenro/HiveClient/SSPTestContext.h"
#include "Fenro/Utils/FenroSettings.h"
#include "common/RecordingLogger.h"
#include "testserver/TestServerClient.h"

using namespace Talvo::Fenro;
using Talvo::TestServer::FaultAction;
using Talvo::TestServer::FaultRule;

namespace
{
struct NoProperty : public IFenroServerSidePropertySource
{
    std::string GetServerSideProperty(const std::string&) override { return ""; }
};

class FenroQuotedIDManagerTestServerTest : public TalvoTest::TestServerFixture
{
protected:
    // Runs in_execution through the manager and the server, as the backend client does; the request sent.
    std::string Run(FenroTest::SSPTestContext& io_execution)
    {
        FenroSSPExecutionGuard guard({ &m_manager }, io_execution, m_property);
        const TalvoTest::hs2::TExecuteStatementResp reply = m_connection->Execute(m_session, io_execution.m_request);
        io_execution.m_isSuccess = (TalvoTest::hs2::TStatusCode::SUCCESS_STATUS == reply.status.statusCode);
        return io_execution.m_request;
    }

    Talvo::Support::CriticalSection m_a, m_b, m_c;
    FenroSettings m_settings{ &m_a, &m_b, &m_c };
    TalvoTest::RecordingLogger m_log;
    NoProperty m_property;
    FenroQuotedIDManager m_manager{ m_log, m_settings, nullptr };
    std::unique_ptr<TalvoTest::Hs2Connection> m_connection;
    TalvoTest::hs2::TSessionHandle m_session;
};

TEST_F(FenroQuotedIDManagerTestServerTest, DescFollowsTheSessionSetting)
{
    FaultRule refuse;
    refuse.m_method = "ExecuteStatement";
    refuse.m_textContains = "refused";
    m_config.m_faults.push_back(refuse);
    m_config.m_initSql = "CREATE TABLE t (x INT);";
    StartServer();
    m_connection = Connect();
    m_session = m_connection->OpenSession();

    struct Step
    {
        const char* m_statement;
        bool m_isSuccess;
        const char* m_desc;
        bool m_isDescSuccess;
    };
    const Step steps[] = {
        // A refused setting statement leaves quoting on, and the server still takes back quotes.
        { "SET hive.support.quoted.identifiers=none -- refused", false, "DESC `default`.`t`", true },
        { "SET hive.support.quoted.identifiers=none", true, "DESC default.t", true },
        { "SET hive.support.quoted.identifiers=column", true, "DESC `default`.`t`", true },
    };
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.m_statement);
        FenroTest::SSPTestContext setting(step.m_statement);
        Run(setting);
        EXPECT_EQ(step.m_isSuccess, setting.m_isSuccess);
        FenroTest::SSPTestContext desc("columns of t", "default", "t");
        EXPECT_EQ(step.m_desc, Run(desc));
        EXPECT_EQ(step.m_isDescSuccess, desc.m_isSuccess);
    }
    // The server does refuse back quotes while the setting is off.
    FenroTest::SSPTestContext off("SET hive.support.quoted.identifiers=none");
    Run(off);
    EXPECT_NE(TalvoTest::hs2::TStatusCode::SUCCESS_STATUS,
              m_connection->Execute(m_session, "DESC `default`.`t`").status.statusCode);
}
}
