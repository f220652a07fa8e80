// What tests of the driver's execution and recovery paths steer on the test server: PENDING and
// RUNNING polls, each part of the direct results, resultRowLimit, the request fields it records,
// sessions forgotten by an administrative fault, connections refused for a while, and a statement
// whose client went away.

#include "testserver/TestServerClient.h"

#include <thrift/transport/TTransportException.h>

#include <chrono>
#include <thread>

using namespace TalvoTest;

namespace
{
    class TestServerExecutionControlTest : public TestServerFixture
    {
    protected:
        hs2::TExecuteStatementResp Execute(Hs2Connection& io_connection, const hs2::TSessionHandle& in_session,
                                           const std::string& in_sql, bool in_async, bool in_direct)
        {
            hs2::TExecuteStatementReq request;
            request.sessionHandle = in_session;
            request.statement = in_sql;
            request.__set_runAsync(in_async);
            if (in_direct)
            {
                hs2::TSparkGetDirectResults direct;
                direct.maxRows = 100;
                request.__set_getDirectResults(direct);
            }
            hs2::TExecuteStatementResp reply;
            io_connection->ExecuteStatement(reply, request);
            EXPECT_EQ(hs2::TStatusCode::SUCCESS_STATUS, reply.status.statusCode) << reply.status.errorMessage;
            return reply;
        }

        hs2::TOperationState::type Poll(Hs2Connection& io_connection, const hs2::TOperationHandle& in_operation)
        {
            hs2::TGetOperationStatusReq request;
            request.operationHandle = in_operation;
            hs2::TGetOperationStatusResp reply;
            io_connection->GetOperationStatus(reply, request);
            return reply.operationState;
        }
    };

    TEST_F(TestServerExecutionControlTest, PollsAnswerPendingThenRunningThenTheFinalState)
    {
        m_config.m_pendingPolls = 2;
        m_config.m_runningPolls = 1;
        StartServer();
        auto connection = Connect();
        const hs2::TSessionHandle session = connection->OpenSession();
        const hs2::TExecuteStatementResp reply = Execute(*connection, session, "SELECT 1", true, true);
        EXPECT_EQ(hs2::TOperationState::PENDING_STATE, reply.directResults.operationStatus.operationState);
        std::vector<hs2::TOperationState::type> states;
        for (int i = 0; i < 5; ++i)
        {
            states.push_back(Poll(*connection, reply.operationHandle));
        }
        EXPECT_EQ((std::vector<hs2::TOperationState::type>{ hs2::TOperationState::PENDING_STATE,
                                                            hs2::TOperationState::PENDING_STATE,
                                                            hs2::TOperationState::RUNNING_STATE,
                                                            hs2::TOperationState::FINISHED_STATE,
                                                            hs2::TOperationState::FINISHED_STATE }),
                  states);

        // A statement run synchronously is finished at once.
        const hs2::TExecuteStatementResp sync = Execute(*connection, session, "SELECT 1", false, true);
        EXPECT_EQ(hs2::TOperationState::FINISHED_STATE, sync.directResults.operationStatus.operationState);
    }

    TEST_F(TestServerExecutionControlTest, EachDirectResultPartCanBeLeftOut)
    {
        struct Case
        {
            const char* m_name;
            Talvo::TestServer::DirectResultParts m_parts;
            /// operationStatus, resultSetMetadata, resultSet, closeOperation sent; operation kept.
            const char* m_sent;
        };
        const Case cases[] = {
            { "all", { true, true, true, true }, "1111 closed" },
            { "no status", { false, true, true, true }, "0111 closed" },
            { "no metadata", { true, false, true, true }, "1011 closed" },
            { "no rows", { true, true, false, true }, "1100 open" },
            { "no close", { true, true, true, false }, "1110 open" },
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.m_name);
            m_config.m_directResultParts = c.m_parts;
            StartServer();
            auto connection = Connect();
            const hs2::TSessionHandle session = connection->OpenSession();
            const hs2::TExecuteStatementResp reply = Execute(*connection, session, "SELECT 1", false, true);
            const hs2::TSparkDirectResults& direct = reply.directResults;
            std::string sent;
            for (bool part : { direct.__isset.operationStatus, direct.__isset.resultSetMetadata,
                               direct.__isset.resultSet, direct.__isset.closeOperation })
            {
                sent += part ? "1" : "0";
            }
            sent += 0 == m_server->GetOperationCount() ? " closed" : " open";
            EXPECT_EQ(c.m_sent, sent);
            connection.reset();
            m_server->Stop();
        }
    }

    TEST_F(TestServerExecutionControlTest, ResultRowLimitCutsResultsOnly)
    {
        m_config.m_initSql = "CREATE TABLE n (x INTEGER); INSERT INTO n VALUES (1), (2), (3), (4)";
        StartServer();
        auto connection = Connect();
        const hs2::TSessionHandle session = connection->OpenSession();
        struct Case
        {
            int64_t m_limit;  // negative: not sent
            size_t m_rows;
        };
        for (const Case& c : { Case{ -1, 4 }, Case{ 2, 2 }, Case{ 0, 0 }, Case{ 9, 4 } })
        {
            SCOPED_TRACE(c.m_limit);
            hs2::TExecuteStatementReq request;
            request.sessionHandle = session;
            request.statement = "SELECT x FROM n";
            if (c.m_limit >= 0)
            {
                request.__set_resultRowLimit(c.m_limit);
            }
            hs2::TExecuteStatementResp reply;
            (*connection)->ExecuteStatement(reply, request);
            EXPECT_EQ(c.m_rows, FetchAllRows(*connection, reply.operationHandle, 1).size());
            // Fetching from the start again keeps the limit.
            EXPECT_EQ(c.m_rows, RowCount(connection->Fetch(reply.operationHandle, 10, hs2::TFetchOrientation::FETCH_FIRST).results));
        }
        // A statement without a result runs whole under a limit.
        hs2::TExecuteStatementReq insert;
        insert.sessionHandle = session;
        insert.statement = "INSERT INTO n VALUES (5), (6)";
        insert.__set_resultRowLimit(0);
        hs2::TExecuteStatementResp inserted;
        (*connection)->ExecuteStatement(inserted, insert);
        EXPECT_EQ(6u, FetchAllRows(*connection, connection->Run(session, "SELECT x FROM n")).size());
    }

    TEST_F(TestServerExecutionControlTest, RequestLogRecordsTheFieldsTheClientSet)
    {
        StartServer();
        auto connection = Connect();
        hs2::TOpenSessionReq open;
        open.__set_client_protocol_i64(0xA508);
        open.__set_configuration({ { "spark.a", "1" }, { "set:hiveconf:b", "x" } });
        hs2::TNamespace space;
        space.__set_schemaName("default");
        open.__set_initialNamespace(space);
        open.__set_canUseMultipleCatalogs(true);
        const hs2::TSessionHandle session = connection->OpenSession(open);

        hs2::TExecuteStatementReq execute;
        execute.sessionHandle = session;
        execute.statement = "SELECT ?";
        execute.__set_confOverlay({ { "k", "v" } });
        execute.__set_runAsync(true);
        hs2::TSparkGetDirectResults direct;
        direct.maxRows = 10;
        direct.__set_maxBytes(2048);
        execute.__set_getDirectResults(direct);
        execute.__set_canReadArrowResult(false);
        execute.__set_canDecompressLZ4Result(false);
        execute.__set_resultRowLimit(7);
        hs2::TSparkParameter parameter;
        parameter.__set_ordinal(1);
        parameter.__set_type("STRING");
        hs2::TSparkParameterValue value;
        value.__set_stringValue("abc");
        parameter.__set_value(value);
        execute.__set_parameters({ parameter });
        hs2::TExecuteStatementResp executed;
        (*connection)->ExecuteStatement(executed, execute);

        const auto opened = m_server->GetRequestLog().Entries("OpenSession");
        ASSERT_EQ(1u, opened.size());
        EXPECT_EQ(std::to_string(open.client_protocol), opened[0].Field("client_protocol"));
        EXPECT_EQ(std::to_string(0xA508), opened[0].Field("client_protocol_i64"));
        EXPECT_EQ("set:hiveconf:b=x;spark.a=1", opened[0].Field("configuration"));
        EXPECT_EQ("<null>.default", opened[0].Field("initialNamespace"));
        EXPECT_EQ("true", opened[0].Field("canUseMultipleCatalogs"));

        const auto executes = m_server->GetRequestLog().Entries("ExecuteStatement");
        ASSERT_EQ(1u, executes.size());
        const Talvo::TestServer::RequestLogEntry& e = executes[0];
        EXPECT_EQ("k=v", e.Field("confOverlay"));
        EXPECT_EQ("true", e.Field("runAsync"));
        EXPECT_EQ("10,2048", e.Field("getDirectResults"));
        EXPECT_EQ("false", e.Field("canReadArrowResult"));
        EXPECT_EQ("<unset>", e.Field("canDownloadResult"));
        EXPECT_EQ("false", e.Field("canDecompressLZ4Result"));
        EXPECT_EQ("7", e.Field("resultRowLimit"));
        EXPECT_EQ("1:STRING:abc", e.Field("parameters"));
    }

    TEST_F(TestServerExecutionControlTest, ForgottenSessionsAnswerAsConfigured)
    {
        StartServer();
        auto connection = Connect();
        for (const bool asErrorStatus : { false, true })
        {
            SCOPED_TRACE(asErrorStatus);
            const hs2::TSessionHandle session = connection->OpenSession();
            const hs2::TOperationHandle operation = connection->Run(session, "SELECT 1");
            m_server->ForgetSessions(asErrorStatus);
            EXPECT_EQ(0u, m_server->GetSessionCount());
            EXPECT_EQ(0u, m_server->GetOperationCount());
            const hs2::TExecuteStatementResp reply = connection->Execute(session, "SELECT 1");
            EXPECT_EQ(asErrorStatus ? hs2::TStatusCode::ERROR_STATUS : hs2::TStatusCode::INVALID_HANDLE_STATUS,
                      reply.status.statusCode);
            EXPECT_NE(std::string::npos, reply.status.errorMessage.find("Invalid SessionHandle"));
            // The forgotten operation is unknown too.
            EXPECT_EQ(hs2::TStatusCode::INVALID_HANDLE_STATUS, connection->Fetch(operation, 1).status.statusCode);
        }
        // New sessions work as before.
        connection->Run(connection->OpenSession(), "SELECT 1");
    }

    TEST_F(TestServerExecutionControlTest, RefusesNewConnectionsForAWhile)
    {
        m_config.m_transportMode = Talvo::TestServer::TransportMode::NO_SASL;
        m_config.m_user.clear();
        StartServer();
        auto kept = Connect();
        const hs2::TSessionHandle session = kept->OpenSession();
        m_server->RefuseConnections(60000);
        EXPECT_THROW(
            {
                auto refused = Connect();
                refused->OpenSession();
            },
            apache::thrift::transport::TTransportException);
        EXPECT_EQ(1, m_server->GetRefusedConnectionCount());
        // A connection made before keeps working.
        kept->Run(session, "SELECT 1");
        m_server->RefuseConnections(0);
        Connect()->OpenSession();
    }

    // A cancel shuts the socket of the call it stops: the statement stops, as Spark stops a
    // cancelled one, and the session's next statement on another connection does not wait for
    // its end (it waited for the whole run, tens of seconds).
    TEST_F(TestServerExecutionControlTest, StatementOfAClientThatWentAwayStops)
    {
        StartServer();
        auto first = Connect();
        const hs2::TSessionHandle session = first->OpenSession();
        const auto started = std::chrono::steady_clock::now();
        std::thread running([&first, &session]() {
            try
            {
                first->Execute(session, "SELECT count(*) FROM generate_rows(30000) a, generate_rows(30000) b "
                                        "WHERE a.id + b.id > 0");
            }
            catch (const apache::thrift::transport::TTransportException&)
            {
            }
        });
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        first->ShutDown();
        running.join();
        auto second = Connect();
        EXPECT_EQ(std::vector<std::string>{"1"}, FetchAllRows(*second, second->Run(session, "SELECT 1")));
        // The whole run takes minutes here.
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(20));
    }
}
