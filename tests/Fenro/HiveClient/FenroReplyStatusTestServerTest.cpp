// Reply statuses scripted on the test server, read back over the wire and judged: the server's
// bytes (any code, SQLSTATEs of odd length, case or content, empty messages) arrive as sent and
// never reach the application as an SQLSTATE unless they are one.

#include "DSI/Core/DSICoreTestSupport.h"
#include "Fenro/Core/FenroTCLIServiceUtils.h"
#include "Fenro/Utils/FenroSettings.h"
#include "Support/Exceptions/ErrorException.h"
#include "common/RecordingLogger.h"
#include "testserver/TestServerClient.h"

using Talvo::Fenro::FenroTCLIServiceUtils;
using Talvo::TestServer::FaultAction;
using Talvo::TestServer::FaultRule;

namespace
{
class FenroReplyStatusTestServerTest : public TalvoTest::TestServerFixture
{
};

TEST_F(FenroReplyStatusTestServerTest, ScriptedStatusesJudged)
{
    struct Case
    {
        // The tag appears in the statement text and in the SCOPED_TRACE, so each row gets its own
        // fault rule and a failure names its row.
        const char* m_tag;
        int m_code;
        // A std::string and not a char pointer, because row t9 holds a NUL in the middle. It is
        // built with an explicit length of 5; taken as a C string it would end after "08".
        std::string m_sqlState;
        int m_errorCode;
        std::string m_message;
        const char* m_expected;
    };
    const Case cases[] = {
        { "t1", 1, "01000", 0, "note", "returned" },
        { "t2", 2, "", 0, "still", "HY000|FenroTCLIServiceClientStatusError|0|still" },
        { "t3", 4, "HY000", 0, "gone", "HY000|FenroTCLIServiceClientStatusError|0|gone" },
        { "t4", 9, "08S01", 5, "odd", "08S01|FenroTCLIServiceClientStatusError|5|odd" },
        { "t5", 3, "42S02", 0, "[TABLE_OR_VIEW_NOT_FOUND] AnalysisException",
          "42S02|FenroHQLSyntaxOrSemanticError|[TABLE_OR_VIEW_NOT_FOUND] AnalysisException" },
        { "t6", 3, "4200", 10000, "m", "42000|FenroHQLSyntaxOrSemanticError|m" },
        { "t7", 3, "08S011", 0, "m", "HY000|FenroTCLIServiceClientStatusError|0|m" },
        { "t8", 3, "08s01", 0, "m", "HY000|FenroTCLIServiceClientStatusError|0|m" },
        { "t9", 3, std::string("08\0S1", 5), 0, "m", "HY000|FenroTCLIServiceClientStatusError|0|m" },
        { "t10", 3, "08S01", 0, "", "08S01|ErrorFromHiveWithEmptyErrorMsg|ExecuteStatement \n    TStatus.statusCode=ERROR_STATUS" },
    };
    for (const Case& c : cases)
    {
        FaultRule rule;
        rule.m_method = "ExecuteStatement";
        // The quotes are part of the match. Without them the rule for t1 would also match "SELECT
        // 't10'", and the last row would get the first row's status.
        rule.m_textContains = std::string("'") + c.m_tag + "'";
        rule.m_statusCode = c.m_code;
        rule.m_sqlState = c.m_sqlState;
        rule.m_errorCode = c.m_errorCode;
        rule.m_message = c.m_message;
        m_config.m_faults.push_back(rule);
    }
    StartServer();
    std::unique_ptr<TalvoTest::Hs2Connection> connection = Connect();
    const TalvoTest::hs2::TSessionHandle session = connection->OpenSession();
    // The settings get the addresses of these three objects, so they are declared first and
    // outlive the settings.
    Talvo::Support::CriticalSection a, b, d;
    Talvo::Fenro::FenroSettings settings(&a, &b, &d);
    settings.m_useSqlStateFromServer = true;
    TalvoTest::RecordingLogger log;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_tag);
        const TalvoTest::hs2::TExecuteStatementResp reply =
            connection->Execute(session, std::string("SELECT '") + c.m_tag + "'");
        // Compares whole strings, embedded NUL included, before anything is judged. A later
        // mismatch in the outcome then lies in the judging and not in the transport.
        EXPECT_EQ(c.m_sqlState, reply.status.sqlState);
        // Stays as it is when ThrowOnNotSuccess returns, which only t1 with code 1 expects.
        std::string outcome = "returned";
        try
        {
            FenroTCLIServiceUtils::ThrowOnNotSuccess(reply.status, "ExecuteStatement", log, settings);
        }
        catch (const Talvo::Support::ErrorException& e)
        {
            // A state set on the exception as custom text wins over the text of its state key.
            // Thus t6, sent as "4200", shows "42000", while t7, with six characters, shows
            // "HY000".
            const std::string state = e.HasCustomState() ? e.GetCustomState().c_str()
                                                         : Talvo::Support::GetSQLStateText(e.GetStateKey());
            outcome = state + "|" + TalvoTest::Describe(e);
        }
        // Only as many characters as expected are compared, so text after them is ignored in each
        // row. A shorter outcome still fails, because substr then gives a shorter string.
        const std::string expected = c.m_expected;
        // The empty-message row carries the status text after the operation name.
        EXPECT_EQ(expected, outcome.substr(0, expected.size()));
    }
}
}
