// The fault-emulation clients against the test server: the wrapper the pool puts around each
// connection under EnableErrorEmulation (rewritten requests, emulated SQLSTATEs, transport and
// fetch faults, request checks) and the cancellation test client.

#include "tests/Fenro/HiveClient/HiveClientTestSupport.h"

#include "Fenro/HiveClient/FenroHiveClientFactory.h"
#include "Fenro/HiveClient/FenroTCLICancelTestServiceClient.h"
#include "Fenro/HiveClient/FenroTCLIServiceTestClient.h"
#include "Support/Exceptions/OperationCanceledException.h"
#include "ThriftExtension/thrift/transport/sasltransport/TSasl.h"

#include <thrift/transport/TTransportException.h>

using namespace Talvo::Fenro;
using namespace TalvoTest::HiveClient;
using apache::thrift::transport::TTransportException;
using Talvo::Support::AutoPtr;
using Talvo::Support::ErrorException;

namespace
{
    /// What a call threw: "" for nothing, the key and SQLSTATE of a driver error, "transport: "
    /// and the text of a transport error, "sasl" or "other".
    std::string Outcome(const std::function<void()>& in_call)
    {
        // C++ tries handlers in order, so the SASL exception is matched ahead of the general
        // transport one, and the catch-all has to stay last.
        try
        {
            in_call();
            return std::string();
        }
        catch (const ErrorException& e)
        {
            return KeyAndState(e);
        }
        catch (const sasl::SaslExceedRecBufSizeException&)
        {
            return "sasl";
        }
        catch (const TTransportException& e)
        {
            return std::string("transport: ") + e.what();
        }
        catch (...)
        {
            return "other";
        }
    }

    // SetUp() only prepares settings. Each test adjusts m_settings and m_serverConfig first and
    // then calls Start() or StartServer() itself. Some tests also change m_settings after Start()
    // to switch a check on or off on a live connection.
    class EmulationTest : public ClientBackendTest
    {
    protected:
        void SetUp() override
        {
            ClientBackendTest::SetUp();
            // The DELETE, INSERT and SELECT statements of the tests need this table on the server.
            m_serverConfig.m_initSql = "CREATE TABLE t (x INTEGER)";
            m_settings.m_isErrorEmulationEnabled = true;
            m_settings.m_useAsyncExec = true;
        }

        /// The statements the server ran, with the status it answered.
        std::vector<std::string> ServerStatements()
        {
            // An entry with detail "SELECT 1" and status 0 becomes "SELECT 1 -> 0", so one string
            // comparison covers both what arrived and how it was answered.
            std::vector<std::string> statements;
            for (const auto& entry : m_server->GetRequestLog().Entries("ExecuteStatement"))
            {
                statements.push_back(entry.m_detail + " -> " + std::to_string(entry.m_statusCode));
            }
            return statements;
        }
    };

    // One row of the table below. An empty m_outcome means that the statement succeeded, and an
    // empty m_serverSaw means that nothing was sent at all.
    struct StatementCase
    {
        const char* m_name;
        // Runs on freshly built settings after the common switches are set, so a case can also
        // turn one of those off again.
        std::function<void(FenroSettings&)> m_setUp;
        int m_runningPolls;
        const char* m_statement;
        const char* m_outcome;
        /// What the server was sent, and how it answered.
        const char* m_serverSaw;
    };

    // Each case runs against its own server start. Comparing the driver's outcome with the
    // server's log tells a fault raised before sending (nothing logged) from one raised after the
    // server had answered (logged with status 0).
    TEST_F(EmulationTest, StatementRewritesAndEmulatedSqlStates)
    {
        // The first case is written in lower case on purpose: the rewrite has to recognize
        // "delete" as well as "DELETE".
        const StatementCase cases[] = {
            { "DELETE sent as SELECT 1", [](FenroSettings& s) { s.m_isConvertDeleteStmtToSelect1 = true; }, 0,
              "delete FROM t", "", "SELECT 1 -> 0" },
            { "DELETE as it stands without the switch", [](FenroSettings&) {}, 0, "DELETE FROM t", "",
              "DELETE FROM t -> 0" },
            { "no wrapper while emulation is off",
              [](FenroSettings& s) {
                  // The rewrite switch is on here but emulation is off, so the DELETE must reach
                  // the server unchanged.
                  s.m_isErrorEmulationEnabled = false;
                  s.m_isConvertDeleteStmtToSelect1 = true;
              },
              0, "DELETE FROM t", "", "DELETE FROM t -> 0" },
            { "ExecuteStatement fails although the server ran it",
              [](FenroSettings& s) {
                  // The named call selects where the state is injected. The server still logs
                  // status 0, so the error comes from the client's side of the call.
                  s.m_apiCallForSqlStateEmulation = "ExecuteStatement";
                  s.m_emulatedSqlState = "42S02";
              },
              0, "SELECT 1", "FenroTCLIServiceClientStatusError 42S02", "SELECT 1 -> 0" },
            { "GetOperationStatus of the direct results",
              [](FenroSettings& s) {
                  // With no running polls the status comes along with the ExecuteStatement reply,
                  // and the emulation has to apply to that embedded status too.
                  s.m_apiCallForSqlStateEmulation = "GetOperationStatus";
                  s.m_emulatedSqlState = "42S22";
              },
              0, "SELECT 1", "FenroTCLIServiceClientStatusError 42S22", "SELECT 1 -> 0" },
            { "GetOperationStatus while polling",
              [](FenroSettings& s) {
                  // The same setting as in the case before, but two running polls make the driver
                  // ask for the status in calls of its own.
                  s.m_apiCallForSqlStateEmulation = "GetOperationStatus";
                  s.m_emulatedSqlState = "42S22";
              },
              2, "SELECT 1", "FenroTCLIServiceClientStatusError 42S22", "SELECT 1 -> 0" },
            { "another API name changes nothing",
              [](FenroSettings& s) {
                  // Running a statement makes no call of this name, so the emulated state must
                  // stay without effect.
                  s.m_apiCallForSqlStateEmulation = "GetTables";
                  s.m_emulatedSqlState = "42S02";
              },
              0, "SELECT 1", "", "SELECT 1 -> 0" },
            { "a row limit required and missing", [](FenroSettings& s) { s.m_isEnableTestSetMaxRowsInResult = true; },
              0, "SELECT 1", "FenroResultRowLimitNotSetError HY000", "" },
        };
        for (const StatementCase& c : cases)
        {
            SCOPED_TRACE(c.m_name);
            m_serverConfig.m_runningPolls = c.m_runningPolls;
            // New settings drop the switches of the case before. They also drop what SetUp()
            // chose, so the emulation and async switches are set again below, before the case's
            // own changes.
            m_settings = FenroSettings(&m_lock1, &m_lock2, &m_lock3);
            m_settings.m_asyncExecPollInterval = 1;
            m_settings.m_isErrorEmulationEnabled = true;
            m_settings.m_useAsyncExec = true;
            c.m_setUp(m_settings);
            Start();
            // Drops whatever Start() itself caused the server to log, so that only this case's
            // statement is compared.
            m_server->GetRequestLog().Clear();
            EXPECT_EQ(c.m_outcome, Run(c.m_statement));
            const std::vector<std::string> seen = ServerStatements();
            // The row limit case sends nothing, and back() on an empty vector is undefined, hence
            // the check. Otherwise the last statement is the one that counts.
            EXPECT_EQ(c.m_serverSaw, seen.empty() ? std::string() : seen.back());
            // Stops this case's server before the next Start(). GoogleTest calls TearDown() once
            // more after the body, so it has to cope with being called when everything is already
            // down.
            TearDown();
        }
    }

    // Here the emulation is keyed by the name of the reply structure, not of the call as in the
    // table above. Two running polls make sure that the driver asks for the status.
    TEST_F(EmulationTest, OperationStateEmulationFailsTheStatementWithTheEmulatedState)
    {
        m_serverConfig.m_runningPolls = 2;
        m_settings.m_apiCallForSqlStateEmulation = "TGetOperationStatusResp";
        m_settings.m_emulatedSqlState = "22012";
        Start();
        const std::string outcome = Run("SELECT 1");
        // Only the SQLSTATE is looked for; the error key in front of it is left open.
        EXPECT_NE(std::string::npos, outcome.find("22012")) << outcome;
    }

    // Sends hand-built requests over a pooled connection instead of using Run(), because the test
    // has to control whether the request carries a row limit.
    TEST_F(EmulationTest, RowLimitSentWhileMaxRowsInResultIsOffIsRefused)
    {
        Start();
        AutoPtr<FenroPooledHS2Cxn> cxn(m_pool->GetHS2Cxn());
        hs2::TExecuteStatementReq request;
        request.sessionHandle = m_sessionManager->GetSession(*cxn->Get());
        request.statement = "SELECT 1";
        // The generated setter also marks the optional field as present, which a plain assignment
        // would not do.
        request.__set_resultRowLimit(5);
        hs2::TExecuteStatementResp reply;
        // Changed after the connection was taken: the check reads the setting at each call, so the
        // same request is refused now and accepted once the switch is on.
        m_settings.m_enableMaxRowsInResult = false;
        EXPECT_EQ("FenroResultRowLimitSetError HY000", Outcome([&]() { cxn->Get()->ExecuteStatement(reply, request); }));
        m_settings.m_enableMaxRowsInResult = true;
        EXPECT_EQ("", Outcome([&]() { cxn->Get()->ExecuteStatement(reply, request); }));
        // The refused request never left the client; only the second one was counted.
        EXPECT_EQ(1u, ServerCount("ExecuteStatement"));
    }

    // Covers a fault that strikes after the server has done the work. The driver cannot know
    // whether the INSERT took effect, so it reports an unknown outcome and leaves a repeat to the
    // caller.
    TEST_F(EmulationTest, FirstInsertFailsOnTheTransportAtExecuteStatementOnce)
    {
        m_settings.m_isInsertStmtTTransportExceptionAtExecuteStatement = true;
        m_settings.m_isUseBlockingExecuteStatementFor1stInsert = true;
        // With re-execution on, the driver could send the INSERT again, and the unknown outcome
        // expected below would not be what the caller sees.
        m_settings.m_reexecuteInsertAfterReconnect = false;
        Start();
        // The server ran the INSERT; the driver saw the connection fail and did not send it again.
        EXPECT_EQ("FenroStatementOutcomeUnknown 08S01", Run("INSERT INTO t VALUES (1)"));
        // Both switches work once: the first INSERT clears them in the settings, which is why the
        // second INSERT runs normally and asynchronously.
        EXPECT_FALSE(m_settings.m_isInsertStmtTTransportExceptionAtExecuteStatement);
        EXPECT_FALSE(m_settings.m_isUseBlockingExecuteStatementFor1stInsert);
        EXPECT_EQ("", Run("INSERT INTO t VALUES (2)"));
        EXPECT_EQ((std::vector<std::string>{ "INSERT INTO t VALUES (1) -> 0", "INSERT INTO t VALUES (2) -> 0" }),
                  ServerStatements());
        // The first INSERT went out blocking, the second asynchronously.
        const std::vector<hs2::TExecuteStatementReq> sent = m_sent.m_executes;
        // Guards the index below: size() is unsigned, so size() - 2 would wrap around with fewer
        // than two requests. Counting from the end leaves out anything sent earlier.
        ASSERT_LE(2u, sent.size());
        EXPECT_FALSE(sent[sent.size() - 2].runAsync);
        EXPECT_TRUE(sent.back().runAsync);
    }

    // The counterpart of the test before: the operation handle is already known when the
    // connection fails, so the driver can go on with the same operation and the INSERT succeeds.
    TEST_F(EmulationTest, FirstInsertFailsOnTheTransportAtItsFirstStatusPoll)
    {
        m_serverConfig.m_runningPolls = 2;
        m_settings.m_isInsertStmtTTransportExceptionAtGetOperationStatus = true;
        m_settings.m_reexecuteInsertAfterReconnect = false;
        // Lets the driver resume polling by handle after reconnecting. Re-execution stays off, so
        // a success can only come from the operation that was already started.
        m_settings.m_execWithSameOpHdlAfterReconnect = true;
        Start();
        // The fault is invisible in the outcome, so the log has to prove that it happened. Errors
        // are recorded around the first INSERT only, and the level drops to LOG_OFF before the
        // records are counted.
        m_log.SetLogLevel(Talvo::Support::LOG_ERROR);
        const std::string first = Run("INSERT INTO t VALUES (1)");
        m_log.SetLogLevel(Talvo::Support::LOG_OFF);
        size_t transportErrors = 0;
        for (const std::string& record : m_log.GetRecords())
        {
            transportErrors += (std::string::npos != record.find("Error Emulation: Thrift Transport Exception.")) ? 1 : 0;
        }
        // Exactly one record: none would mean that the fault never struck, and more would mean
        // that the switch was not cleared after its first use.
        EXPECT_EQ(1u, transportErrors);
        EXPECT_FALSE(m_settings.m_isInsertStmtTTransportExceptionAtGetOperationStatus);
        // The poll that failed never reached the server; the driver polled the same operation again
        // on a new connection.
        EXPECT_EQ("", first);
        // A single ExecuteStatement shows that the INSERT was not repeated after the reconnect.
        EXPECT_EQ(1u, m_server->GetRequestLog().Entries("ExecuteStatement").size());
        EXPECT_EQ("", Run("INSERT INTO t VALUES (2)"));
        EXPECT_EQ(2u, m_server->GetRequestLog().Entries("ExecuteStatement").size());
    }

    // Fetches are counted per operation, and the fault plan in the settings decides what happens
    // to each. The requests go straight to the wrapper, so that its exceptions are seen unchanged.
    TEST_F(EmulationTest, FetchFaultsByFetchNumberForSelectsOnly)
    {
        ParseFetchErrEmulationInfo("0:1:0,2,3:0:2,4:1:3", m_settings.m_fetchErrEmulationInfo, m_log);
        Start();
        AutoPtr<FenroPooledHS2Cxn> cxn(m_pool->GetHS2Cxn());
        const hs2::TSessionHandle session = m_sessionManager->GetSession(*cxn->Get());
        // Runs a statement in the shared session and hands back its operation handle, which is
        // what the fetch counter is tied to.
        auto execute = [&](const std::string& in_statement) {
            hs2::TExecuteStatementReq request;
            request.sessionHandle = session;
            request.statement = in_statement;
            hs2::TExecuteStatementResp reply;
            cxn->Get()->ExecuteStatement(reply, request);
            return reply.operationHandle;
        };
        // The count comes from a static method and may include contexts of other clients, so the
        // test compares against this starting value rather than against zero.
        const size_t before = FenroTCLIServiceTestClient::GetFetchErrEmulationCtxCount();
        hs2::TFetchResultsReq fetch;
        fetch.operationHandle = execute("SELECT x FROM t");
        fetch.maxRows = 10;
        hs2::TFetchResultsResp rows;
        struct Expected
        {
            const char* m_outcome;
            // Running total of fetches the server has seen, not the number for this one step.
            size_t m_serverFetches;
        };
        // The totals show on which side of the call a fault strikes. The first fetch fails with
        // the total still 0, so it was never sent. The third raises the total from 1 to 2 and then
        // fails, so the server had already answered. The fifth fails with the total staying at 3,
        // again without being sent.
        const Expected expected[] = {
            { "FenroEmulatedFetchErrorException HY000", 0 },
            { "", 1 },
            { "transport: Error Emulation: Thrift Transport Exception.", 2 },
            { "sasl", 3 },
            { "other", 3 },
            { "", 4 },
        };
        for (size_t i = 0; i < sizeof(expected) / sizeof(expected[0]); ++i)
        {
            SCOPED_TRACE(i);
            EXPECT_EQ(expected[i].m_outcome, Outcome([&]() { cxn->Get()->FetchResults(rows, fetch); }));
            EXPECT_EQ(expected[i].m_serverFetches, ServerCount("FetchResults"));
        }
        // Six fetches on one SELECT leave a single context behind, because they all share one
        // operation handle.
        EXPECT_EQ(before + 1, FenroTCLIServiceTestClient::GetFetchErrEmulationCtxCount());

        // Closing forgets the counter; a statement that is not a SELECT never gets one.
        hs2::TCloseOperationReq close;
        close.operationHandle = fetch.operationHandle;
        hs2::TCloseOperationResp closed;
        cxn->Get()->CloseOperation(closed, close);
        EXPECT_EQ(before, FenroTCLIServiceTestClient::GetFetchErrEmulationCtxCount());
        // The first fetch of the SELECT above failed under the same plan, so success here shows
        // that the plan is not applied to this statement.
        fetch.operationHandle = execute("VALUES (1)");
        EXPECT_EQ("", Outcome([&]() { cxn->Get()->FetchResults(rows, fetch); }));
        EXPECT_EQ(before, FenroTCLIServiceTestClient::GetFetchErrEmulationCtxCount());
    }

    // Each block breaks one rule of a request and expects the matching error. Where two rules are
    // broken, the error shows which check comes first.
    TEST_F(EmulationTest, RequestChecks)
    {
        Start();
        AutoPtr<FenroPooledHS2Cxn> cxn(m_pool->GetHS2Cxn());
        // Refers to the client held by cxn, so cxn has to live as long as rpc is used.
        FenroTCLIServiceIf& rpc = *cxn->Get();
        const hs2::TSessionHandle session = m_sessionManager->GetSession(rpc);

        hs2::TGetPrimaryKeysReq keys;
        keys.sessionHandle = session;
        keys.__set_tableName("t");
        // The generated request marks a field with a default as present.
        keys.__isset.runAsync = false;
        hs2::TGetPrimaryKeysResp keysReply;
        EXPECT_EQ("FenroGetPkFkAsyncNotSetError HY000", Outcome([&]() { rpc.GetPrimaryKeys(keysReply, keys); }));
        // With the first rule met, the same request now fails on the next one, the missing request
        // for direct results.
        keys.__set_runAsync(true);
        EXPECT_EQ("FenroGetPkFkGetDirectResultsNotSetError HY000",
                  Outcome([&]() { rpc.GetPrimaryKeys(keysReply, keys); }));
        hs2::TGetCrossReferenceReq references;
        references.sessionHandle = session;
        // Cleared for the same reason as in the primary key request above.
        references.__isset.runAsync = false;
        hs2::TGetCrossReferenceResp referencesReply;
        EXPECT_EQ("FenroGetPkFkAsyncNotSetError HY000",
                  Outcome([&]() { rpc.GetCrossReference(referencesReply, references); }));
        EXPECT_EQ(0u, ServerCount("GetPrimaryKeys") + ServerCount("GetCrossReference"));

        // The request is left as constructed, so its operation handle carries no identifier.
        hs2::TCloseOperationReq close;
        hs2::TCloseOperationResp closed;
        EXPECT_EQ("FenroEmptyGuidInCloseOperationError HY000", Outcome([&]() { rpc.CloseOperation(closed, close); }));

        hs2::TGetOperationStatusReq status;
        hs2::TGetOperationStatusResp statusReply;
        // Switched on only now, so that it cannot influence the earlier calls of this test.
        m_settings.m_isEnableTestGetOperationStatusOnAsyncPkFk = true;
        EXPECT_EQ("FenroGetOperationStatusCalledOnGetPkFkRunAsync HY000",
                  Outcome([&]() { rpc.GetOperationStatus(statusReply, status); }));
        EXPECT_EQ(0u, ServerCount("GetOperationStatus"));

        hs2::TFetchResultsReq fetch;
        hs2::TFetchResultsResp rows;
        // The limit has to be present and equal to the expected value: without the field the first
        // error is raised, and with 2048 against 1024 the second. Neither request reaches the
        // server.
        m_settings.m_isExpectedMaxBytesPerFetchRequestSet = true;
        m_settings.m_expectedMaxBytesPerFetchRequest = 1024;
        EXPECT_EQ("FenroMaxBytesFieldNotSetError HY000", Outcome([&]() { rpc.FetchResults(rows, fetch); }));
        fetch.__set_maxBytes(2048);
        EXPECT_EQ("FenroUnexpectedMaxBytesError HY000", Outcome([&]() { rpc.FetchResults(rows, fetch); }));
        EXPECT_EQ(0u, ServerCount("FetchResults"));
    }

    TEST_F(EmulationTest, OpenSessionMustOfferTheClientProtocolItChecksFor)
    {
        m_settings.m_isTestOpenSessionReqMaxClientProtocolVer = true;
        Start();
        AutoPtr<FenroPooledHS2Cxn> cxn(m_pool->GetHS2Cxn());
        struct Case
        {
            // Separates a field that was never set from one that was set to 0.
            bool m_isSet;
            int64_t m_version;
            const char* m_outcome;
        };
        // 42247 lies just below the accepted 42248, so a near miss is refused as well.
        const Case cases[] = {
            { false, 0, "FenroClientProtocolI64FieldNotSetError HY000" },
            { true, 42247, "FenroUnexpectedClientProtocolI64Error HY000" },
            { true, 42248, "" },
        };
        for (const Case& c : cases)
        {
            hs2::TOpenSessionReq request;
            // The setter would mark the field as present even for 0, so the first case must not
            // call it at all.
            if (c.m_isSet)
            {
                request.__set_client_protocol_i64(c.m_version);
            }
            hs2::TOpenSessionResp reply;
            EXPECT_EQ(c.m_outcome, Outcome([&]() { cxn->Get()->OpenSession(reply, request); })) << c.m_version;
        }
        // Only the accepted request was sent; the two refused ones stopped in the client.
        EXPECT_EQ(1u, ServerCount("OpenSession"));
    }

    // Unlike the ExecuteStatement case above, this call does not throw. The request goes to the
    // server, and the reply it brings back is overwritten with an error status for the caller to
    // evaluate.
    TEST_F(EmulationTest, OpenSessionReplyCarriesTheEmulatedSqlState)
    {
        m_settings.m_apiCallForSqlStateEmulation = "OpenSession";
        m_settings.m_emulatedSqlState = "08004";
        Start();
        AutoPtr<FenroPooledHS2Cxn> cxn(m_pool->GetHS2Cxn());
        hs2::TOpenSessionResp reply;
        cxn->Get()->OpenSession(reply, hs2::TOpenSessionReq());
        EXPECT_EQ(hs2::TStatusCode::ERROR_STATUS, reply.status.statusCode);
        EXPECT_EQ("08004", reply.status.sqlState);
        EXPECT_EQ("SQLState emulation error.", reply.status.errorMessage);
        EXPECT_EQ(1u, ServerCount("OpenSession"));
    }

    /// The cancellation test client with a wall clock the test moves.
    class ClockedCancelClient : public FenroTCLICancelTestServiceClient
    {
    public:
        using FenroTCLICancelTestServiceClient::FenroTCLICancelTestServiceClient;

        talvo_int64 m_start = 100;
        // Seconds added after each reading; set by the test before Execute().
        talvo_int64 m_elapsed = 0;

    protected:
        talvo_int64 GetWallClockSeconds() override
        {
            // Returns the present value and moves the clock only afterwards. Starting at 100 with
            // a step of 4, the first reading gives 100 and the second 104, so two readings in a
            // row lie 4 seconds apart.
            const talvo_int64 now = m_start;
            m_start += m_elapsed;
            return now;
        }
    };

    TEST_F(EmulationTest, CancellationTestClientJudgesHowTheStatementEnded)
    {
        // The client under test is created directly, so the pool's connections are left without
        // the emulation wrapper.
        m_settings.m_isErrorEmulationEnabled = false;
        Start();
        struct Case
        {
            bool m_isCanceled;
            talvo_int64 m_elapsed;
            const char* m_outcome;
        };
        // A cancellation after 4 seconds passes and one after 5 is too late, which fixes the limit
        // between them. A statement that was not canceled is an error however quickly it ended.
        const Case cases[] = {
            { true, 4, "canceled" },
            { true, 5, "FenroExceededMaxQueryCancellationTime HY000" },
            { false, 0, "FenroQueryCancelNotCompleted HY000" },
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.m_elapsed);
            // A new client for each case starts the clock at 100 again.
            ClockedCancelClient client(m_log, m_settings, m_warnings, nullptr, *m_pool, *m_sessionManager);
            client.m_elapsed = c.m_elapsed;
            // Declared before the context, so the flag is destroyed after it.
            std::atomic<bool> cancel{ c.m_isCanceled };
            AutoPtr<FenroQueryExecutionContext> context(
                client.CreateQueryExecutionContext("SELECT 1", cancel, true, nullptr, nullptr));
            // Stays empty if Execute() returns normally. No case expects an empty outcome, so a
            // plain return fails the comparison.
            std::string outcome;
            try
            {
                client.Execute(*context);
            }
            catch (const Talvo::DSI::OperationCanceledException&)
            {
                outcome = "canceled";
            }
            catch (const ErrorException& e)
            {
                outcome = KeyAndState(e);
            }
            EXPECT_EQ(c.m_outcome, outcome);
        }
    }
}

namespace
{
    // The concrete type is the only thing examined: the same factory call is made with the switch
    // off and on, and nothing is executed.
    TEST_F(EmulationTest, ClientFactoryMakesTheCancellationTestClientOnlyWhenAsked)
    {
        StartServer();
        for (const bool isCancellationTest : { false, true })
        {
            m_settings.m_isEnableQueryCancellationTest = isCancellationTest;
            ConvTest::RecordingWarningListener warnings;
            FenroClientFactoryContext context = { m_settings, m_log, &warnings, nullptr, &m_currentDatabaseManager,
                                                  nullptr };
            AutoPtr<IFenroHiveClientFactory> factory(FenroHiveClientFactory::Make(context));
            AutoPtr<IFenroHiveClient> client(factory->CreateClient(nullptr));
            // The cast gives a null pointer for any other client type, so the comparison covers
            // both directions with one line.
            EXPECT_EQ(isCancellationTest, nullptr != dynamic_cast<FenroTCLICancelTestServiceClient*>(client.Get()));
        }
    }
}
