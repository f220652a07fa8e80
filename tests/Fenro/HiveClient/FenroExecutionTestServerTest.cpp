// Execution through the backend client against what the test server can be told to do: each
// part of the direct results left out, PENDING and RUNNING polls, final states, sessions the
// server forgot, and a reconnect the server refuses.

#include "tests/Fenro/HiveClient/HiveClientTestSupport.h"

using namespace Talvo::Fenro;
using namespace TalvoTest::HiveClient;
using Talvo::TestServer::DirectResultParts;

namespace
{
    class ExecutionTest : public ClientBackendTest
    {
    };

    TEST_F(ExecutionTest, DirectResultPartsPollsAndFinalStates)
    {
        const DirectResultParts ALL;
        DirectResultParts noStatus;
        noStatus.m_operationStatus = false;
        DirectResultParts noMetadata;
        noMetadata.m_resultSetMetadata = false;
        DirectResultParts noRows;
        noRows.m_resultSet = false;
        DirectResultParts noClose;
        noClose.m_closeOperation = false;
        DirectResultParts noStatusNoClose = noStatus;
        noStatusNoClose.m_closeOperation = false;
        const char* const FAILS = "SELECT x FROM no_such_table";

        struct Case
        {
            const char* m_name;
            bool m_direct;
            DirectResultParts m_parts;
            bool m_async;
            int m_pendingPolls;
            int m_runningPolls;
            const char* m_statement;
            /// The driver's calls: ExecuteStatement, GetOperationStatus and CloseOperation counts
            /// (the close of the application's result goes with the connection's next call).
            const char* m_calls;
            /// The error's key and SQLSTATE; "" for success.
            const char* m_outcome;
            /// Operations the server still holds: the driver closes every operation the server
            /// answered with, one that failed too.
            size_t m_operationsLeft;
        };
        const Case cases[] = {
            // FINISHED inside the direct results: ExecuteStatement is the only call.
            { "all parts", true, ALL, true, 0, 0, "SELECT 1", "1 0 0", "", 0 },
            { "all parts, sync", true, ALL, false, 0, 0, "SELECT 1", "1 0 0", "", 0 },
            { "no metadata", true, noMetadata, true, 0, 0, "SELECT 1", "1 0 0", "", 0 },
            // Without the status the driver must ask; without the rows or the close the server
            // keeps the operation, and the driver closes it.
            { "no status", true, noStatusNoClose, true, 0, 0, "SELECT 1", "1 1 1", "", 0 },
            { "no rows", true, noRows, true, 0, 0, "SELECT 1", "1 0 1", "", 0 },
            { "no close", true, noClose, true, 0, 0, "SELECT 1", "1 0 1", "", 0 },
            { "no status, pending then running", true, noStatus, true, 2, 1, "SELECT 1", "1 4 1", "", 0 },
            { "pending, running", true, ALL, true, 1, 2, "SELECT 1", "1 4 1", "", 0 },
            { "without direct results", false, ALL, true, 1, 0, "SELECT 1", "1 2 1", "", 0 },
            { "without direct results, sync", false, ALL, false, 0, 0, "SELECT 1", "1 0 1", "", 0 },
            // ERROR as the final state, in the direct results, after polls, or in the reply.
            { "error in the direct results", true, ALL, true, 0, 0, FAILS, "1 0 1",
              "FenroHQLSyntaxOrSemanticError 42P01", 0 },
            { "error after polls", true, ALL, true, 1, 1, FAILS, "1 3 1", "FenroHQLSyntaxOrSemanticError 42P01", 0 },
            { "error, sync", true, ALL, false, 0, 0, FAILS, "1 0 0", "FenroHQLSyntaxOrSemanticError 42P01", 0 },
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.m_name);
            m_serverConfig.m_directResultParts = c.m_parts;
            m_serverConfig.m_pendingPolls = c.m_pendingPolls;
            m_serverConfig.m_runningPolls = c.m_runningPolls;
            m_settings.m_enableDirectResults = c.m_direct;
            m_settings.m_useAsyncExec = c.m_async;
            Start();
            m_sessionManager->GetSession(*m_client->GetBackendCxn());
            m_settings.m_isUseDirectResults = c.m_direct;
            m_sent.m_methods.clear();
            const size_t closed = ServerCount("CloseOperation");
            EXPECT_EQ(c.m_outcome, Run(c.m_statement));
            SendNextCall(*m_client->GetBackendCxn());
            EXPECT_EQ(c.m_calls, std::to_string(m_sent.Count("ExecuteStatement")) + " " +
                                     std::to_string(m_sent.Count("GetOperationStatus")) + " " +
                                     std::to_string(ServerCount("CloseOperation") - closed));
            EXPECT_EQ(c.m_operationsLeft, m_server->GetOperationCount());
            TearDown();
        }
    }

    TEST_F(ExecutionTest, SessionForgottenByTheServer)
    {
        struct Case
        {
            bool m_asErrorStatus;
            bool m_recover;
            const char* m_outcome;
            size_t m_openSessions;
        };
        const Case cases[] = {
            { false, true, "", 2 },
            { true, true, "", 2 },
            { false, false, "FenroTCLIServiceClientStatusError HY000", 1 },
            { true, false, "FenroTCLIServiceClientStatusError HY000", 1 },
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(std::to_string(c.m_asErrorStatus) + " " + std::to_string(c.m_recover));
            m_settings.m_invalidSessionAutoRecover = c.m_recover;
            Start();
            EXPECT_EQ("", Run("SELECT 1"));
            m_server->ForgetSessions(c.m_asErrorStatus);
            EXPECT_EQ(c.m_outcome, Run("SELECT 1"));
            EXPECT_EQ(c.m_openSessions, ServerCount("OpenSession"));
            TearDown();
        }
    }

    TEST_F(ExecutionTest, ReconnectToAServerRefusingConnectionsFails)
    {
        m_settings.m_useAsyncExec = true;
        Start();
        EXPECT_EQ("", Run("SELECT 1"));
        Talvo::TestServer::FaultRule drop;
        drop.m_method = "ExecuteStatement";
        drop.m_action = Talvo::TestServer::FaultAction::DROP_CONNECTION;
        m_server->GetFaults().Add(drop);
        m_server->RefuseConnections(60000);
        const std::string outcome = Run("SELECT 2");
        EXPECT_EQ("08S01", outcome.substr(outcome.size() - 5)) << outcome;
        EXPECT_LE(1, m_server->GetRefusedConnectionCount());
        // Once the server takes connections again, the next statement reconnects.
        m_server->RefuseConnections(0);
        EXPECT_EQ("", Run("SELECT 3"));
    }
}
