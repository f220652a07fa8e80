// How often the server runs a statement when a reply is lost or its columns are refused, and
// the query time-out at each RPC of an execution and of the catalog listings, against the test
// server's faults and request log.

#include "tests/Fenro/HiveClient/HiveClientTestSupport.h"

#include "DSI/Client/DSIResultSetColumns.h"
#include "Fenro/Core/FenroTableDescription.h"
#include "common/LoopbackPort.h"

#include <algorithm>
#include <chrono>

using namespace Talvo::Fenro;
using namespace TalvoTest::HiveClient;
using Talvo::Support::talvo_wstring;
using Talvo::TestServer::FaultAction;
using Talvo::TestServer::FaultRule;

namespace
{
    class StatementRetryTest : public ClientBackendTest
    {
    protected:
        // Catalog listings make their columns through the type factories.
        static void SetUpTestSuite()
        {
            TypeFactories::Install();
        }

        static void TearDownTestSuite()
        {
            TypeFactories::Remove();
        }

        void AddFault(const char* in_method, FaultAction in_action, const std::string& in_text = std::string(),
                      int in_delayMs = 0)
        {
            FaultRule rule;
            rule.m_method = in_method;
            rule.m_action = in_action;
            rule.m_textContains = in_text;
            rule.m_delayMs = in_delayMs;
            m_server->GetFaults().Add(rule);
        }

        /// Runs a statement as the query executor does (execute, then the result's columns): ""
        /// or the error's key and SQLSTATE.
        std::string RunAndDescribe(const std::string& in_statement)
        {
            static const std::atomic<bool> NOT_CANCELED{ false };
            Talvo::Support::AutoPtr<FenroQueryExecutionContext> context(
                m_client->CreateQueryExecutionContext(in_statement, NOT_CANCELED, true, nullptr, nullptr));
            try
            {
                m_client->Execute(*context);
                m_client->GetResultSetSchema(*context);
                return std::string();
            }
            catch (const Talvo::Support::ErrorException& e)
            {
                return KeyAndState(e);
            }
        }
    };

    /// The ODBC return code of an outcome.
    std::string ReturnCode(const std::string& in_outcome)
    {
        return in_outcome.empty() ? "SQL_SUCCESS" : "SQL_ERROR";
    }

    /// The SQLSTATE of an outcome; "00000" for success.
    std::string SqlState(const std::string& in_outcome)
    {
        return in_outcome.empty() ? "00000" : in_outcome.substr(in_outcome.size() - 5);
    }

    TEST_F(StatementRetryTest, TimesRunByStatementKindAndFault)
    {
        enum Fault
        {
            REPLY_DROPPED, // the server runs the statement, then its reply is cut and the link closes
            METADATA_REFUSED,
            NONE
        };
        const char* const FAULT_NAMES[] = { "reply dropped", "metadata refused", "none" };
        const char* const LOST = "FenroStatementOutcomeUnknown 08S01";
        const char* const REFUSED = "FenroTCLIServiceClientStatusError HY000";
        const char* const NO_MERGE = "FenroHQLSyntaxOrSemanticError 42601";
        struct Case
        {
            const char* m_statement;
            Fault m_fault;
            size_t m_runs;
            const char* m_outcome;
        };
        const Case cases[] = {
            // The half reply names the operation, which is polled again after the reconnect;
            // refused columns are an error, not a rerun.
            { "SELECT v FROM t", REPLY_DROPPED, 1, "" },
            { "SELECT v FROM t", METADATA_REFUSED, 1, REFUSED },
            { "SELECT v FROM t", NONE, 1, "" },
            // Whatever may change data runs once: a lost reply is an unknown outcome, and a
            // statement the server says has no result is never asked for columns.
            { "INSERT INTO t VALUES (2)", REPLY_DROPPED, 1, LOST },
            { "INSERT INTO t VALUES (2)", METADATA_REFUSED, 1, "" },
            { "INSERT INTO t VALUES (2)", NONE, 1, "" },
            { "/*c*/ INSERT INTO t VALUES (3)", REPLY_DROPPED, 1, LOST },
            { "/*c*/ INSERT INTO t VALUES (3)", METADATA_REFUSED, 1, "" },
            { "/*c*/ INSERT INTO t VALUES (3)", NONE, 1, "" },
            { "WITH s AS (SELECT 4 AS a) INSERT INTO t SELECT a FROM s", REPLY_DROPPED, 1, LOST },
            { "WITH s AS (SELECT 4 AS a) INSERT INTO t SELECT a FROM s", METADATA_REFUSED, 1, "" },
            { "WITH s AS (SELECT 4 AS a) INSERT INTO t SELECT a FROM s", NONE, 1, "" },
            { "UPDATE t SET v = v + 1", REPLY_DROPPED, 1, LOST },
            { "UPDATE t SET v = v + 1", METADATA_REFUSED, 1, "" },
            { "UPDATE t SET v = v + 1", NONE, 1, "" },
            { "DELETE FROM t WHERE v = 100", REPLY_DROPPED, 1, LOST },
            { "DELETE FROM t WHERE v = 100", METADATA_REFUSED, 1, "" },
            { "DELETE FROM t WHERE v = 100", NONE, 1, "" },
            // The test server has no MERGE: it refuses the statement, and the refusal is lost or
            // reported.
            { "MERGE INTO t USING u ON t.v = u.v WHEN MATCHED THEN UPDATE SET v = u.v", REPLY_DROPPED, 1, LOST },
            { "MERGE INTO t USING u ON t.v = u.v WHEN MATCHED THEN UPDATE SET v = u.v", METADATA_REFUSED, 1,
              NO_MERGE },
            { "MERGE INTO t USING u ON t.v = u.v WHEN MATCHED THEN UPDATE SET v = u.v", NONE, 1, NO_MERGE },
        };
        // The columns come by GetResultSetMetadata, so the refusal is met; the server keeps a
        // query's operation open for it.
        m_serverConfig.m_directResultParts.m_resultSetMetadata = false;
        m_serverConfig.m_directResultParts.m_closeOperation = false;
        m_settings.m_useAsyncExec = true;
        Start();
        ASSERT_EQ("", Run("CREATE TABLE t (v INT)"));
        ASSERT_EQ("", Run("CREATE TABLE u (v INT)"));
        for (const Case& c : cases)
        {
            SCOPED_TRACE(std::string(c.m_statement) + " / " + FAULT_NAMES[c.m_fault]);
            m_server->GetFaults().Clear();
            m_server->GetRequestLog().Clear();
            if (REPLY_DROPPED == c.m_fault)
            {
                AddFault("ExecuteStatement", FaultAction::DROP_CONNECTION, c.m_statement);
            }
            else if (METADATA_REFUSED == c.m_fault)
            {
                AddFault("GetResultSetMetadata", FaultAction::ERROR_STATUS);
            }
            const std::string outcome = RunAndDescribe(c.m_statement);
            EXPECT_EQ(c.m_runs, m_server->GetRequestLog().Count("ExecuteStatement", c.m_statement));
            EXPECT_EQ(c.m_outcome, outcome);
            EXPECT_EQ(ReturnCode(c.m_outcome), ReturnCode(outcome));
            EXPECT_EQ(SqlState(c.m_outcome), SqlState(outcome));
            // The connection works on for the next statement.
            m_server->GetFaults().Clear();
            EXPECT_EQ("", Run("SELECT 1"));
        }
    }

    TEST_F(StatementRetryTest, ReadOnlyStatements)
    {
        struct Case
        {
            const char* m_text;
            bool m_isReadOnly;
        };
        const Case cases[] = {
            { "SELECT 1", true },
            { "  select * from t", true },
            { "-- note\n/* a /* nested */ one */ SELECT 1", true },
            { "SHOW TABLES", true },
            { "DESC t", true },
            { "describe extended t", true },
            { "EXPLAIN SELECT 1", true },
            { "VALUES (1), (2)", true },
            { "SELECT ';' AS a; ", true },
            { "SELECT 1 -- ; DROP TABLE t", true },
            { "SELECT `a;``b` FROM t;;", true },
            { "SELECT 'it\\'s; here'", true },
            { "SELECT 1; DROP TABLE t", false },
            { "SELECT 1; -- c\n INSERT INTO t VALUES (1)", false },
            { "SELECT 'open", false },
            { "/* open SELECT 1", false },
            { "INSERT INTO t VALUES (1)", false },
            { "/*c*/ INSERT INTO t VALUES (1)", false },
            { "WITH s AS (SELECT 1) INSERT INTO t SELECT * FROM s", false },
            { "WITH s AS (SELECT 1) SELECT * FROM s", false },
            { "UPDATE t SET v = 1", false },
            { "DELETE FROM t", false },
            { "MERGE INTO t USING u ON t.v = u.v WHEN MATCHED THEN DELETE", false },
            { "SELECTED", false },
            { "SELECT_1", false },
            { "(SELECT 1)", false },
            { "", false },
            { "  -- only a comment", false },
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.m_text);
            EXPECT_EQ(c.m_isReadOnly, IsReadOnlyStatement(c.m_text));
        }
    }

    // A statement that must first make a new connection to a server that stopped answering (a
    // reply lost, then the SASL handshake unanswered) ends at the query time-out too, whether
    // it reconnects after the lost reply or finds no connection at all; the socket time-out
    // alone would hold it far longer.
    TEST_F(StatementRetryTest, QueryTimeoutHoldsWhileANewConnectionIsMade)
    {
        const int TIMEOUT_S = 1;
        m_serverConfig.m_transportMode = Talvo::TestServer::TransportMode::SASL_PLAIN;
        m_serverConfig.m_user = "alice";
        m_serverConfig.m_password = "wonderland";
        m_serverConfig.m_initSql = "CREATE TABLE t (v INTEGER);";
        m_settings.m_useAsyncExec = true;
        Start();
        m_settings.m_transportMode = Talvo::ThriftExtension::TE_TRANSPORT_SASL;
        m_settings.m_saslAuthMech = Talvo::ThriftExtension::TE_SASL_PLAIN;
        m_settings.m_userName = "alice";
        m_settings.m_password = "wonderland";
        m_settings.m_socketTimeout = 6;
        FenroStatementLimits limits;
        limits.m_isQueryTimeoutSet = true;
        limits.m_queryTimeout = TIMEOUT_S;
        ASSERT_EQ("", Run("SELECT 1", &limits));

        const talvo_uint16 serverPort = m_settings.m_port;
        TalvoTest::SilentListener silent;
        AddFault("ExecuteStatement", FaultAction::DROP_CONNECTION, "SELECT v FROM t");
        // Connections made from here on reach the listener that never answers.
        m_settings.m_port = static_cast<talvo_uint16>(silent.Port());
        for (const char* statement : { "SELECT v FROM t", "SELECT 2" })
        {
            SCOPED_TRACE(statement);
            const auto start = std::chrono::steady_clock::now();
            EXPECT_EQ("FenroQueryExecTimeoutError HYT00", Run(statement, &limits));
            const auto elapsedMs =
                std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start)
                    .count();
            EXPECT_LE(TIMEOUT_S * 1000 - 50, elapsedMs);
            EXPECT_GT(TIMEOUT_S * 1000 + m_settings.m_asyncExecPollInterval + 700, elapsedMs);
        }
        // Once the server answers again, so does the next statement.
        m_settings.m_port = serverPort;
        EXPECT_EQ("", Run("SELECT 3", &limits));
    }

    TEST_F(StatementRetryTest, QueryTimeoutAtEachRpc)
    {
        // Longer than the time-out, short enough for the server's stop to wait out.
        const int STALL_MS = 4000;
        const int TIMEOUT_S = 1;
        struct Case
        {
            const char* m_stalledRpc;
            /// CancelOperation is sent for an operation the server has begun.
            size_t m_cancels;
            /// The operation's handle comes with the stalled reply: the next statement waits until
            /// it came and the operation was cancelled.
            bool m_isNextAfterStall;
        };
        const Case cases[] = {
            { "ExecuteStatement", 0, true },
            { "GetOperationStatus", 1, false },
            { "GetTables", 0, false },
            { "GetColumns", 0, false },
        };
        m_serverConfig.m_runningPolls = 1;
        m_serverConfig.m_initSql = "CREATE TABLE t (v INTEGER);";
        m_settings.m_useAsyncExec = true;
        m_settings.m_useAsyncMetadata = false;
        Start();
        m_settings.m_isServerSupportsCatalogs = true;
        FenroStatementLimits limits;
        limits.m_isQueryTimeoutSet = true;
        limits.m_queryTimeout = TIMEOUT_S;
        m_client->SetStatementLimits(limits);
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.m_stalledRpc);
            m_server->GetFaults().Clear();
            m_server->GetRequestLog().Clear();
            AddFault(c.m_stalledRpc, FaultAction::DELAY, std::string(), STALL_MS);
            const auto start = std::chrono::steady_clock::now();
            std::string outcome;
            const std::string rpc = c.m_stalledRpc;
            if (("ExecuteStatement" == rpc) || ("GetOperationStatus" == rpc))
            {
                outcome = Run("SELECT v FROM t", &limits);
            }
            else if ("GetTables" == rpc)
            {
                std::vector<FenroTableDescription> tables;
                std::vector<FenroTableDescription> local;
                std::vector<FenroTableDescription> global;
                try
                {
                    m_client->GetTables(tables, local, global, "spark_catalog", "spark_catalog", "default");
                }
                catch (const Talvo::Support::ErrorException& e)
                {
                    outcome = KeyAndState(e);
                }
            }
            else
            {
                Talvo::DSI::DSIResultSetColumns columns;
                try
                {
                    m_client->GetColumns(columns, talvo_wstring(), talvo_wstring("default"), talvo_wstring("t"),
                                         talvo_wstring(), nullptr);
                }
                catch (const Talvo::Support::ErrorException& e)
                {
                    outcome = KeyAndState(e);
                }
            }
            const auto elapsedMs =
                std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start)
                    .count();
            EXPECT_EQ("FenroQueryExecTimeoutError HYT00", outcome);
            // At the deadline plus a poll interval, with room for a loaded machine; never after
            // the stalled reply.
            EXPECT_LE(TIMEOUT_S * 1000 - 50, elapsedMs);
            EXPECT_GT(TIMEOUT_S * 1000 + m_settings.m_asyncExecPollInterval + 700, elapsedMs);
            EXPECT_EQ(c.m_cancels, m_server->GetRequestLog().Entries("CancelOperation").size());
            // The next statement on the same client works, at once or once the stalled reply's
            // operation was cancelled and closed (its time-out counts that wait, so it has none).
            m_server->GetFaults().Clear();
            const auto next = std::chrono::steady_clock::now();
            FenroStatementLimits unbounded;
            EXPECT_EQ("", Run("SELECT 2", c.m_isNextAfterStall ? &unbounded : &limits));
            const auto nextMs =
                std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - next)
                    .count();
            EXPECT_GT(c.m_isNextAfterStall ? STALL_MS + 1000 : 1000, nextMs);
            if (c.m_isNextAfterStall)
            {
                EXPECT_LE(STALL_MS - elapsedMs - 100, nextMs);
                std::vector<std::string> order;
                for (const auto& entry : m_server->GetRequestLog().Entries())
                {
                    if ((entry.m_method != "ExecuteStatement") || (entry.m_detail == "SELECT 2"))
                    {
                        order.push_back(entry.m_method + (entry.m_statusCode ? " failed" : ""));
                    }
                }
                const std::vector<std::string> ended = { "CancelOperation", "CloseOperation", "ExecuteStatement" };
                EXPECT_TRUE(std::search(order.begin(), order.end(), ended.begin(), ended.end()) != order.end())
                    << ::testing::PrintToString(order);
            }
        }
    }

    // A query time-out that is not reached costs the statement nothing beside it: ExecuteStatement
    // is sent and read on the statement's own thread, over every binary stack.
    TEST_F(StatementRetryTest, ATimedStatementRunsOnItsOwnThread)
    {
        for (const bool isSasl : { false, true })
        {
            SCOPED_TRACE(isSasl ? "SASL" : "binary");
            m_serverConfig.m_transportMode = isSasl ? Talvo::TestServer::TransportMode::SASL_PLAIN
                                                    : Talvo::TestServer::TransportMode::NO_SASL;
            m_serverConfig.m_user = isSasl ? "alice" : "";
            m_serverConfig.m_password = isSasl ? "wonderland" : "";
            Start();
            if (isSasl)
            {
                m_settings.m_transportMode = Talvo::ThriftExtension::TE_TRANSPORT_SASL;
                m_settings.m_saslAuthMech = Talvo::ThriftExtension::TE_SASL_PLAIN;
                m_settings.m_userName = "alice";
                m_settings.m_password = "wonderland";
            }
            FenroStatementLimits limits;
            limits.m_isQueryTimeoutSet = true;
            limits.m_queryTimeout = 30;
            for (const char* statement : { "SELECT 1", "SELECT 2" })
            {
                EXPECT_EQ("", Run(statement, &limits));
            }
            {
                std::lock_guard<std::mutex> lock(m_sent.m_lock);
                ASSERT_EQ(2u, m_sent.m_executeThreads.size());
                for (const std::thread::id& thread : m_sent.m_executeThreads)
                {
                    EXPECT_EQ(std::this_thread::get_id(), thread);
                }
                m_sent.m_executeThreads.clear();
            }
            TearDown();
        }
    }

    // A statement given up at its time-out while the server stalls its ExecuteStatement: the
    // connection's end waits for no handle (its session's close ends the operation), and the
    // statement writes nothing after HYT00.
    TEST_F(StatementRetryTest, TheEndOfAConnectionWaitsForNoLateHandle)
    {
        const int STALL_MS = 4000;
        m_serverConfig.m_initSql = "CREATE TABLE t (v INTEGER);";
        m_settings.m_useAsyncExec = true;
        Start();
        AddFault("ExecuteStatement", FaultAction::DELAY, "INSERT", STALL_MS);
        FenroStatementLimits limits;
        limits.m_isQueryTimeoutSet = true;
        limits.m_queryTimeout = 1;
        EXPECT_EQ("FenroQueryExecTimeoutError HYT00", Run("INSERT INTO t VALUES (1)", &limits));
        // As the connection's client factory ends: the late executions, the session, the pool.
        const auto start = std::chrono::steady_clock::now();
        m_client.reset();
        m_pool->AbortLateExecutions();
        m_sessionManager.reset();
        m_pool.reset();
        const auto endMs =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
        EXPECT_GT(1000, endMs);
        // The server's stop waits for the stalled call, which finds its session gone.
        m_server->Stop();
        size_t inserts = 0;
        for (const auto& entry : m_server->GetRequestLog().Entries("ExecuteStatement"))
        {
            if (std::string::npos != entry.m_detail.find("INSERT"))
            {
                ++inserts;
                EXPECT_NE(0, entry.m_statusCode) << "written after HYT00";
            }
        }
        EXPECT_EQ(1u, inserts);
    }

    // The deadline passes in the pause between two status polls, not in an RPC: the operation the
    // server still runs is cancelled and closed all the same, before HYT00 comes.
    TEST_F(StatementRetryTest, QueryTimeoutInThePauseBetweenPolls)
    {
        const int TIMEOUT_S = 1;
        m_serverConfig.m_initSql = "CREATE TABLE t (v INTEGER);";
        m_serverConfig.m_heldRuns = { { "v = 42", 10000 } };
        m_settings.m_useAsyncExec = true;
        // The pauses grow to a second: one of them holds the deadline.
        m_settings.m_asyncExecPollInterval = 5000;
        Start();
        FenroStatementLimits limits;
        limits.m_isQueryTimeoutSet = true;
        limits.m_queryTimeout = TIMEOUT_S;
        EXPECT_EQ("FenroQueryExecTimeoutError HYT00", Run("SELECT v FROM t WHERE v = 42", &limits));
        std::vector<std::string> endings;
        for (const auto& entry : m_server->GetRequestLog().Entries())
        {
            if ((entry.m_method == "CancelOperation") || (entry.m_method == "CloseOperation"))
            {
                endings.push_back(entry.m_method + (entry.m_statusCode ? " failed" : ""));
            }
        }
        EXPECT_EQ((std::vector<std::string>{ "CancelOperation", "CloseOperation" }), endings);
    }
}

namespace
{
    TEST_F(StatementRetryTest, AStatementTooLargeForTheServerIsReportedWithItsSize)
    {
        // The server reads no request over 1 MiB: it closes the connection while the driver is
        // still writing a longer one, and again on a new connection.
        m_serverConfig.m_maxFrameBytes = 1024 * 1024;
        Start();
        ASSERT_EQ("", Run("CREATE TABLE t (v INT)"));
        const std::string literal(20 * 1024 * 1024, 'y');
        struct Case
        {
            const char* m_what;
            std::string m_statement;
            bool m_isAutoReconnect;
            const char* m_outcome;
            // Held by the error's parameters, joined by "|".
            std::string m_detail;
            // A native parameter's value sent beside the statement, when not empty.
            std::string m_parameter;
        };
        const std::string query = "SELECT LENGTH('" + literal + "')";
        const std::string insert = "INSERT INTO t SELECT LENGTH('" + literal + "')";
        const Case cases[] = {
            // First, while the connection is whole: the transport's failure names the size.
            { "an INSERT without reconnecting", insert, false, "FenroAutoReconnectNotAllowedError 08S01",
              "(while a statement of " + std::to_string(insert.size()) + " bytes was sent)", "" },
            // Cut off while it was written, it never ran: even an INSERT goes again, and the
            // second refusal is the server's limit, not a lost connection.
            { "a query", query, true, "FenroStatementTooLargeForServer 08S01", std::to_string(query.size()), "" },
            { "an INSERT", insert, true, "FenroStatementTooLargeForServer 08S01", std::to_string(insert.size()), "" },
            // A native parameter makes the request large, not the statement's 21 bytes: named
            // with its size, with no advice about MaxBytesPerInsert.
            { "a native parameter", "SELECT LENGTH(?) AS n", true, "FenroParametersTooLargeForServer 08S01",
              "21|" + std::to_string(literal.size() + 6) + "|1|" + std::to_string(literal.size() + 6), literal },
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.m_what);
            m_settings.m_autoReconnect = c.m_isAutoReconnect;
            static const std::atomic<bool> NOT_CANCELED{ false };
            Talvo::Support::AutoPtr<FenroQueryExecutionContext> context(
                m_client->CreateQueryExecutionContext(c.m_statement, NOT_CANCELED, true, nullptr, nullptr));
            if (!c.m_parameter.empty())
            {
                apache::hive::service::cli::thrift::TSparkParameter parameter;
                parameter.__set_ordinal(1);
                parameter.__set_type("STRING");
                parameter.value.__set_stringValue(c.m_parameter);
                parameter.__isset.value = true;
                context->m_parameters.push_back(parameter);
            }
            std::string outcome;
            std::string parameter;
            try
            {
                m_client->Execute(*context);
            }
            catch (const Talvo::Support::ErrorException& e)
            {
                outcome = KeyAndState(e);
                for (const auto& given : e.GetMessageParams())
                {
                    parameter += (parameter.empty() ? "" : "|") + given.GetText().GetAsAnsiString(Talvo::Support::ENC_UTF8);
                }
            }
            EXPECT_EQ(c.m_outcome, outcome);
            EXPECT_NE(std::string::npos, parameter.find(c.m_detail)) << parameter;
        }
        m_settings.m_autoReconnect = true;
        // The server never read them, and the client goes on.
        for (const auto& entry : m_server->GetRequestLog().Entries("ExecuteStatement"))
        {
            EXPECT_EQ(std::string::npos, entry.m_detail.find("yyyy"));
        }
        EXPECT_EQ("", Run("INSERT INTO t VALUES (1)"));
    }
}
