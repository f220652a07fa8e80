// Statements through the HiveServer2 client: execution with polling and direct results, the
// final states, fallback, reconnect, lost sessions, time-outs, cancel, heartbeats and server
// information.

#include "tests/Fenro/HiveClient/HiveClientTestSupport.h"

#include "Fenro/Core/FenroQuotedIDManager.h"
#include "Fenro/HiveClient/FenroHiveClientFactory.h"
#include "Fenro/HiveClient/FenroQueryExecutionContext.h"
#include "Fenro/HiveClient/FenroSessionManager.h"
#include "Fenro/HiveClient/FenroTCLIServiceClient.h"
#include "Fenro/HiveClient/SSPTestContext.h"
#include "Fenro/Utils/FenroUtils.h"
#include "Support/Exceptions/ErrorException.h"
#include "tests/Support/TypedDataWrapper/ConversionTestSupport.h"

#include <atomic>
#include <future>
#include <thread>

// The file's own names, apart from the other test files of its unity batch.
namespace FenroClientTestServerTestScope
{

using namespace Talvo::Fenro;
using namespace TalvoTest::HiveClient;
using Talvo::Support::AutoPtr;
using Talvo::Support::DiagState;
using Talvo::Support::ErrorException;
using Talvo::TestServer::FaultAction;
using Talvo::TestServer::FaultRule;

namespace
{
    // Yields the message key as UTF-8 text, so tests compare errors by a fixed name such as
    // FenroQueryCancelled; an error that has no key gives its text instead.
    std::string KeyOf(const ErrorException& in_error)
    {
        return in_error.GetMessageKeyOrText().GetAsAnsiString(Talvo::Support::ENC_UTF8);
    }

    // A custom state, when the error has one, wins over the state key. The state key branch takes
    // its characters from a temporary SQLState, which is sound only because the std::string result
    // is built before that temporary dies; don't store the pointer in a variable first.
    std::string SqlStateOf(const ErrorException& in_error)
    {
        return in_error.HasCustomState() ? in_error.GetCustomState().c_str()
                                         : Talvo::Support::SQLState(in_error.GetStateKey()).c_str();
    }

    /// A client whose clock moves only when it sleeps (one second per pause) unless real time is
    /// asked for.
    class ClockedClient : public FenroTCLIServiceClient
    {
    public:
        using FenroTCLIServiceClient::FenroTCLIServiceClient;

        // The simulated time in whole seconds. Tests also move it by hand, as the idle time-out
        // test does with += 60.
        std::atomic<talvo_int64> m_now{ 1000 };
        // Switches the clock and the sleep together. Tests in which two threads really have to
        // wait for each other need it, because a simulated clock runs ahead as fast as the loop
        // can spin.
        bool m_isRealTime = false;
        // Runs on the sleeping thread inside a pause, before the clock moves, which lets a test
        // change something at an exact pause without a second thread. Empty means nothing is run.
        std::function<void()> m_onSleep;
        /// Every pause asked for, in order.
        std::vector<talvo_uint32> m_pauses;

    protected:
        talvo_int64 GetCurrentTimeSeconds() override
        {
            return m_isRealTime ? FenroTCLIServiceClient::GetCurrentTimeSeconds() : m_now.load();
        }

        void SleepMilliseconds(talvo_uint32 in_milliseconds) override
        {
            // Recorded before the hook runs, so a pause counts even if the hook throws. The vector
            // has no lock, so only one thread at a time may pause on a given client.
            m_pauses.push_back(in_milliseconds);
            if (m_onSleep)
            {
                m_onSleep();
            }
            if (m_isRealTime)
            {
                FenroTCLIServiceClient::SleepMilliseconds(in_milliseconds);
                return;
            }
            // A simulated pause counts as one second whatever length was asked for. With a limit
            // of 5 seconds, six pauses of 1 ms bring the clock to 6 seconds and the time-out is
            // reached with no real waiting.
            ++m_now;
        }
    };

    // Fixture that wires a test server, a connection pool, a session manager and a clocked client
    // around one shared m_settings. Tests change m_settings even after Start and expect the next
    // statement to follow, so the client has to go on reading that same object and not a copy.
    class ClientTest : public BackendTest
    {
    protected:
        void SetUp() override
        {
            BackendTest::SetUp();
            // The INSERT cases need a table t to write to.
            m_serverConfig.m_initSql = "CREATE TABLE t (x INTEGER)";
            m_settings.m_asyncExecPollInterval = 1;
        }

        // Builds from the bottom up: the session manager is given the pool, and the client is
        // given both. Settings that shape the server or the session must be in place before this
        // call. Table-driven tests call TearDown and then Start to get a fresh set for a case.
        void Start()
        {
            StartServer();
            m_pool = MakePool();
            m_sessionManager = std::make_unique<FenroSessionManager>(m_log, m_settings, *m_pool,
                                                                     m_currentDatabaseManager, nullptr,
                                                                     &m_propertyManagers);
            m_client = MakeClient();
        }

        // Another client made here shares the pool and the session manager but has its own clock,
        // pause list and hook, so m_isRealTime must be set on each client separately.
        std::unique_ptr<ClockedClient> MakeClient()
        {
            return std::make_unique<ClockedClient>(m_log, m_settings, m_warnings, nullptr, *m_pool, *m_sessionManager,
                                                   &m_propertyManagers);
        }

        // Destroys in the reverse order of Start, because the client was handed references to the
        // session manager and the pool. Tests also call it in mid-test, before anything has been
        // started as well; resetting an empty pointer does nothing, so repeated calls are fine.
        void TearDown() override
        {
            m_client.reset();
            m_sessionManager.reset();
            m_pool.reset();
        }

        /// Runs a statement; "" when it succeeded, else the error key and its SQLSTATE.
        std::string Run(const std::string& in_statement, const std::atomic<bool>& in_cancel = WILL_NOT_CANCEL,
                        const FenroStatementLimits* in_limits = nullptr, const std::string* in_fallback = nullptr)
        {
            // The context lives only until this method returns. A test that looks at the reply,
            // the operation handle or m_isExecuted afterwards has to create a context of its own.
            AutoPtr<FenroQueryExecutionContext> context(
                m_client->CreateQueryExecutionContext(in_statement, in_cancel, true, in_limits, in_fallback));
            try
            {
                m_client->Execute(*context);
                return std::string();
            }
            catch (const ErrorException& e)
            {
                // Gives for example "FenroQueryCancelled HY008". Only ErrorException is turned
                // into text; an exception of another type leaves the method and fails the test.
                return KeyOf(e) + " " + SqlStateOf(e);
            }
        }

        // The tests count on a rule being used up by one matching call: the reconnect cases drop
        // the first ExecuteStatement and expect the second to get through, and a test that wants
        // the fault again adds the rule again.
        void AddFault(const char* in_method, FaultAction in_action, int in_delayMs = 0)
        {
            FaultRule rule;
            rule.m_method = in_method;
            rule.m_action = in_action;
            rule.m_delayMs = in_delayMs;
            m_server->GetFaults().Add(rule);
        }

        ConvTest::RecordingWarningListener m_warnings;
        std::unique_ptr<FenroHiveCxnPool> m_pool;
        std::unique_ptr<FenroSessionManager> m_sessionManager;
        std::unique_ptr<ClockedClient> m_client;
        // The session manager and the clients get the address of this vector, so a test fills it
        // before Start. The pointers are not owned, they point to managers local to a test, and an
        // entry may be null.
        std::vector<FenroSSPropertyManager*> m_propertyManagers;
    };

    TEST_F(ClientTest, ExecutionWithDirectResultsAndPolling)
    {
        struct Case
        {
            const char* m_name;
            bool m_direct;
            bool m_async;
            int m_runningPolls;
            // Expected number of GetOperationStatus calls: the running answers plus the one that
            // reports the end, so 2 running polls make 3. It is 0 where the statement is already
            // finished when ExecuteStatement returns.
            size_t m_statusPolls;
            // Expected number of CloseOperation calls once the next call goes out. It is 0 only in
            // the rows where the direct results already held the finished operation; with direct
            // results asked for but the statement still running, the driver must close it itself.
            size_t m_closeOperations;
        };
        const Case cases[] = {
            // FINISHED inside the direct results: ExecuteStatement is the only call, and the
            // server closed the operation.
            { "direct, async", true, true, 0, 0, 0 },
            { "direct, sync", true, false, 0, 0, 0 },
            { "async", false, true, 0, 1, 1 },
            { "async, running twice", false, true, 2, 3, 1 },
            { "direct, async, running twice", true, true, 2, 3, 1 },
            { "sync", false, false, 0, 0, 1 },
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.m_name);
            // A row changes server and session settings, so it gets a new server, pool and session
            // instead of those of the row before.
            TearDown();
            m_sent.m_methods.clear();
            m_serverConfig.m_runningPolls = c.m_runningPolls;
            m_settings.m_isUseDirectResults = c.m_direct;
            m_settings.m_enableDirectResults = c.m_direct;
            m_settings.m_useAsyncExec = c.m_async;
            Start();
            // The flag is set again after Start and again after GetSession, so that whatever
            // session set-up leaves in the shared settings, the statement below runs with the
            // value of this row.
            m_settings.m_isUseDirectResults = c.m_direct;
            m_sessionManager->GetSession(*m_client->GetBackendCxn());
            m_settings.m_isUseDirectResults = c.m_direct;
            // The session was opened above on purpose: after this clearing, the recorded calls
            // belong to the statement alone.
            m_sent.m_methods.clear();
            // A baseline is needed because the checks below are about the difference that this one
            // statement makes.
            const size_t closed = ServerCount("CloseOperation");
            EXPECT_EQ("", Run("SELECT 1"));
            EXPECT_EQ(1u, m_sent.Count("ExecuteStatement"));
            EXPECT_EQ(c.m_statusPolls, m_sent.Count("GetOperationStatus"));
            EXPECT_EQ(c.m_async, m_sent.m_executes.back().runAsync);
            EXPECT_EQ(c.m_direct, m_sent.m_executes.back().__isset.getDirectResults);
            EXPECT_TRUE(m_sent.m_executes.back().__isset.parameters);
            // The application's result is closed with the connection's next call.
            EXPECT_EQ(closed, ServerCount("CloseOperation"));
            // Closing is put off until the connection is used again, so without this further call
            // the expected CloseOperation would not be seen.
            SendNextCall(*m_client->GetBackendCxn());
            EXPECT_EQ(closed + c.m_closeOperations, ServerCount("CloseOperation"));
        }
    }

    // A statement's first status poll goes at once (the server holds it until the statement
    // ends); a running one is polled again after short pauses first, then longer ones, never
    // longer than AsyncExecPollInterval.
    TEST_F(ClientTest, StatusPollsBackOffUpToTheInterval)
    {
        struct Case
        {
            int m_interval;
            int m_runningPolls;
            std::vector<talvo_uint32> m_pauses;
        };
        // The pauses follow the steps 1, 2, 5, 10, 20, 50 and so on, cut at the interval: with 30
        // the pause after 20 is 30 and not 50. A running answer is followed by one pause, so 8
        // running polls give 8 pauses. An interval of 0 gives no pause at all, though the polls
        // still take place.
        const Case cases[] = {
            { 100, 0, {} },
            { 100, 8, { 1, 2, 5, 10, 20, 50, 100, 100 } },
            { 30, 6, { 1, 2, 5, 10, 20, 30 } },
            { 1000, 10, { 1, 2, 5, 10, 20, 50, 100, 200, 500, 1000 } },
            { 1, 2, { 1, 1 } },
            { 0, 2, {} },
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.m_interval);
            TearDown();
            m_serverConfig.m_runningPolls = c.m_runningPolls;
            m_settings.m_enableDirectResults = false;
            m_settings.m_useAsyncExec = true;
            m_settings.m_asyncExecPollInterval = c.m_interval;
            Start();
            m_client->m_pauses.clear();
            m_sent.m_methods.clear();
            EXPECT_EQ("", Run("SELECT 1"));
            // The extra one is the poll that finds the statement finished: 8 running polls make 9
            // calls, while a statement that is finished at once still needs 1.
            EXPECT_EQ(static_cast<size_t>(c.m_runningPolls) + 1, m_sent.Count("GetOperationStatus"));
            EXPECT_EQ(c.m_pauses, m_client->m_pauses);
        }
    }

    TEST_F(ClientTest, ArrowAndLZ4OfferedAsTheSettingsSay)
    {
        struct Case
        {
            bool m_arrow;
            bool m_lz4;
            bool m_download;
        };
        // Columns are Arrow, LZ4 and download. The last row shows that Arrow governs the other
        // two: with Arrow off, LZ4 and download are not mentioned in the request even though their
        // own settings are on.
        const Case cases[] = {
            { true, true, true },
            { true, false, true },
            { true, true, false },
            { false, true, true },
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(std::to_string(c.m_arrow) + std::to_string(c.m_lz4) + std::to_string(c.m_download));
            TearDown();
            m_settings.m_enableArrow = c.m_arrow;
            m_settings.m_isEnableQueryResultLZ4Compression = c.m_lz4;
            m_settings.m_isEnableQueryResultDownload = c.m_download;
            Start();
            EXPECT_EQ("", Run("SELECT 1"));
            const hs2::TExecuteStatementReq& sent = m_sent.m_executes.back();
            EXPECT_EQ(c.m_arrow, sent.__isset.canReadArrowResult);
            EXPECT_EQ(c.m_arrow, sent.canReadArrowResult);
            // Presence and value are checked apart. With Arrow on and LZ4 off the field is sent
            // with the value false, which is not the same as leaving it out; it is left out only
            // when Arrow is off.
            EXPECT_EQ(c.m_arrow, sent.__isset.canDecompressLZ4Result);
            EXPECT_EQ(c.m_arrow && c.m_lz4, sent.canDecompressLZ4Result);
            EXPECT_EQ(c.m_arrow, sent.__isset.canDownloadResult);
            EXPECT_EQ(c.m_arrow && c.m_download, sent.canDownloadResult);
            // The driver's own statements are read as column sets.
            m_client->Execute(std::string("SELECT 2"));
            EXPECT_FALSE(m_sent.m_executes.back().__isset.canReadArrowResult);
        }
    }

    TEST_F(ClientTest, FinalStatesBecomeErrors)
    {
        struct Case
        {
            const char* m_name;
            // Held as a plain integer, not as the enum, so that a row can send 42, a state that
            // has no name.
            talvo_int32 m_state;
            const char* m_message;   // null: absent
            const char* m_sqlState;  // null: absent
            bool m_asyncCancellation;
            const char* m_expected;
        };
        // A well-formed state from the server wins, as HY117 does over HY008 for a cancelled
        // statement. Without one, a cancelled statement gives HY008 if asynchronous cancellation
        // is on, and the rest fall to HY000. The malformed 4'S0x is treated as absent. State 42000
        // also changes the error key, while 42S02 keeps the general one.
        const Case cases[] = {
            { "error with message and state", hs2::TOperationState::ERROR_STATE, "boom", "42S02", true,
              "FenroTCLIServiceClientStatusError 42S02" },
            { "error without anything", hs2::TOperationState::ERROR_STATE, nullptr, nullptr, true,
              "FenroTCLIServiceClientStatusError HY000" },
            { "cancelled", hs2::TOperationState::CANCELED_STATE, nullptr, nullptr, true,
              "FenroTCLIServiceClientStatusError HY008" },
            { "cancelled, no asynchronous cancellation", hs2::TOperationState::CANCELED_STATE, nullptr, nullptr, false,
              "FenroTCLIServiceClientStatusError HY000" },
            { "cancelled with the server's state", hs2::TOperationState::CANCELED_STATE, nullptr, "HY117", true,
              "FenroTCLIServiceClientStatusError HY117" },
            { "closed", hs2::TOperationState::CLOSED_STATE, "gone", nullptr, true,
              "FenroTCLIServiceClientStatusError HY000" },
            { "timed out", hs2::TOperationState::TIMEDOUT_STATE, nullptr, nullptr, true,
              "FenroTCLIServiceClientStatusError HY000" },
            { "a state without a name", 42, nullptr, nullptr, true, "FenroTCLIServiceClientStatusError HY000" },
            { "a malformed server state", hs2::TOperationState::ERROR_STATE, "bad", "4'S0x", true,
              "FenroTCLIServiceClientStatusError HY000" },
            { "a syntax error", hs2::TOperationState::ERROR_STATE, "PARSE_SYNTAX_ERROR near x", "42000", true,
              "FenroHQLSyntaxOrSemanticError 42000" },
        };
        m_settings.m_useAsyncExec = true;
        m_settings.m_enableDirectResults = false;
        Start();
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.m_name);
            m_settings.m_isEnableAsyncQueryCancellation = c.m_asyncCancellation;
            std::string message;
            // Answers the status polls in place of the server; returning true says that the reply
            // is complete. It captures the row by reference, so it must not be called once the
            // loop has ended.
            m_script.m_status = [&](hs2::TGetOperationStatusResp& out_reply, const hs2::TGetOperationStatusReq&) {
                out_reply.__set_operationState(static_cast<hs2::TOperationState::type>(c.m_state));
                // A null leaves the optional field unset, which the client must tell apart from a
                // message that was sent.
                if (c.m_message)
                {
                    out_reply.__set_errorMessage(c.m_message);
                }
                if (c.m_sqlState)
                {
                    out_reply.__set_sqlState(c.m_sqlState);
                }
                return true;
            };
            AutoPtr<FenroQueryExecutionContext> context(
                m_client->CreateQueryExecutionContext("SELECT 1", WILL_NOT_CANCEL, true, nullptr, nullptr));
            try
            {
                m_client->Execute(*context);
                ADD_FAILURE() << "succeeded";
            }
            catch (const ErrorException& e)
            {
                EXPECT_EQ(c.m_expected, KeyOf(e) + " " + SqlStateOf(e));
                // The client writes the failure back into the reply kept by the context, so the
                // status can be read there after the exception has been caught.
                const auto& status = static_cast<FenroHS2AutoQueryExecutionContext&>(*context).m_executeResp.status;
                if (!c.m_message)
                {
                    // With no message from the server the client makes up one that names the
                    // state, for example one ending in CANCELED_STATE, or in 42 for the state
                    // without a name.
                    EXPECT_EQ("ExecuteStatement finished with operation state: " +
                                  FenroTCLIServiceClient::GetOperationStateName(c.m_state),
                              status.errorMessage);
                }
                // A statement that ended in one of these states must not leave its context looking
                // executed.
                EXPECT_FALSE(context->m_isExecuted);
            }
        }
        EXPECT_EQ("TIMEDOUT_STATE", FenroTCLIServiceClient::GetOperationStateName(8));
        EXPECT_EQ("42", FenroTCLIServiceClient::GetOperationStateName(42));
        // Drops the handler, whose captured row no longer exists.
        m_script = Script();
    }

    TEST_F(ClientTest, EmptyStatementFailsBeforeAnyCall)
    {
        Start();
        EXPECT_EQ("FenroExecuteNullQueryError HY000", Run(""));
        // Not even OpenSession may have been sent, so the text has to be checked before a session
        // is asked for. It also shows that Start by itself sends no call.
        EXPECT_TRUE(m_sent.Methods().empty());
    }

    // A scripted server that refuses "SELECT translated" as a text it cannot parse.
    bool RefuseTranslated(hs2::TExecuteStatementResp& out_reply, const hs2::TExecuteStatementReq& in_request)
    {
        if ("SELECT translated" != in_request.statement)
        {
            // Returning false hands the request to the server's normal handling, which is how the
            // fallback text gets a real answer.
            return false;
        }
        out_reply.status.__set_statusCode(hs2::TStatusCode::ERROR_STATUS);
        // With this state the client reports FenroHQLSyntaxOrSemanticError when the fallback is
        // switched off, as the last part of TranslatedStatementFallsBackOnce shows.
        out_reply.status.__set_sqlState("42000");
        out_reply.status.__set_errorMessage("cannot parse");
        return true;
    }

    TEST_F(ClientTest, TheFallbacksReplyKeepsNothingOfTheRefusal)
    {
        // The refusal of the translated text carries parts that the fallback's reply has not:
        // none of them may stay in the context's reply once the fallback has run.
        Start();
        const std::string fallback = "SELECT 2";
        m_script.m_execute = [](hs2::TExecuteStatementResp& out_reply, const hs2::TExecuteStatementReq& in_request) {
            if (!RefuseTranslated(out_reply, in_request))
            {
                return false;
            }
            // These two fields are added on top of the plain refusal because a successful reply
            // doesn't send them, so a leftover from the first reply would show.
            out_reply.status.__set_infoMessages({"refused"});
            out_reply.status.__set_errorCode(40000);
            return true;
        };
        AutoPtr<FenroQueryExecutionContext> context(
            m_client->CreateQueryExecutionContext("SELECT translated", WILL_NOT_CANCEL, true, nullptr, &fallback));
        // Executed directly and not through Run, because the context must outlive the call; an
        // exception here fails the test.
        m_client->Execute(*context);
        EXPECT_EQ((std::vector<std::string>{ "SELECT translated", "SELECT 2" }), m_sent.Statements());
        const hs2::TStatus& status = static_cast<FenroHS2AutoQueryExecutionContext&>(*context).m_executeResp.status;
        EXPECT_EQ(hs2::TStatusCode::SUCCESS_STATUS, status.statusCode);
        // The set flags are what matters. Thrift's generated reader fills in the fields that
        // arrive and doesn't clear the others, so reading the second reply into a used structure
        // would keep the state and messages of the refusal.
        EXPECT_FALSE(status.__isset.sqlState);
        EXPECT_FALSE(status.__isset.errorMessage);
        EXPECT_FALSE(status.__isset.infoMessages);
        EXPECT_FALSE(status.__isset.errorCode);
        m_script = Script();
    }

    TEST_F(ClientTest, TranslatedStatementFallsBackOnce)
    {
        Start();
        const std::string fallback = "SELECT 2";
        m_script.m_execute = RefuseTranslated;
        EXPECT_EQ("", Run("SELECT translated", WILL_NOT_CANCEL, nullptr, &fallback));
        EXPECT_EQ((std::vector<std::string>{ "SELECT translated", "SELECT 2" }), m_sent.Statements());

        // The fallback's own failure is the one reported.
        const std::string broken = "SELECT * FROM no_such_table";
        m_sent.m_executes.clear();
        const std::string result = Run("SELECT translated", WILL_NOT_CANCEL, nullptr, &broken);
        EXPECT_NE("", result);
        // The translated text and then the fallback: when the fallback fails as well there is no
        // third attempt.
        EXPECT_EQ(2u, m_sent.m_executes.size());

        // With the fallback disabled, the refusal of the translated text itself reaches the
        // application, and only one statement is sent.
        m_settings.m_disableTranslatedToOriginalQueryFallback = true;
        m_sent.m_executes.clear();
        EXPECT_EQ("FenroHQLSyntaxOrSemanticError 42000", Run("SELECT translated", WILL_NOT_CANCEL, nullptr, &fallback));
        EXPECT_EQ(1u, m_sent.m_executes.size());
        m_script = Script();
    }

    TEST_F(ClientTest, RecoveryFromADroppedConnection)
    {
        // In each row one call loses its connection. The row says which call, which recovery
        // settings are in force, how many ExecuteStatement calls the server must then have seen
        // and what the application is told.
        struct Case
        {
            const char* m_dropAt;
            bool m_autoReconnect;
            bool m_sameOperation;
            const char* m_statement;
            bool m_reexecuteInsert;
            size_t m_executes;
            const char* m_result;
        };
        // A query can be sent twice without harm. An INSERT whose reply was lost may already have
        // run, so it is not repeated unless the setting allows it, and the application learns that
        // the outcome is unknown. Lower case and leading blanks must not hide an INSERT. Polling
        // the same operation again sends nothing twice.
        const Case cases[] = {
            { "ExecuteStatement", true, true, "SELECT 1", false, 2, "" },
            { "ExecuteStatement", false, true, "SELECT 1", false, 1, "FenroAutoReconnectNotAllowedError 08S01" },
            { "ExecuteStatement", true, true, "insert into t values (1)", false, 1,
              "FenroStatementOutcomeUnknown 08S01" },
            { "ExecuteStatement", true, true, "  INSERT INTO t VALUES (1)", true, 2, "" },
            // Lost while polling: the same operation is polled again, or the statement is sent again.
            { "GetOperationStatus", true, true, "SELECT 1", false, 1, "" },
            { "GetOperationStatus", true, false, "SELECT 1", false, 2, "" },
            { "GetOperationStatus", true, false, "INSERT INTO t VALUES (2)", false, 1,
              "FenroStatementOutcomeUnknown 08S01" },
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(std::string(c.m_dropAt) + " " + c.m_statement);
            TearDown();
            m_serverConfig.m_runningPolls = 1;
            m_settings.m_useAsyncExec = true;
            m_settings.m_enableDirectResults = false;
            m_settings.m_autoReconnect = c.m_autoReconnect;
            m_settings.m_execWithSameOpHdlAfterReconnect = c.m_sameOperation;
            m_settings.m_reexecuteInsertAfterReconnect = c.m_reexecuteInsert;
            Start();
            // The session is opened before the fault is added, so the dropped connection hits the
            // statement under test and not the set-up.
            m_sessionManager->GetSession(*m_client->GetBackendCxn());
            AddFault(c.m_dropAt, FaultAction::DROP_CONNECTION);
            EXPECT_EQ(c.m_result, Run(c.m_statement));
            // Counted at the server, where the dropped call is included: without reconnect the
            // count is 1 although no reply came back.
            EXPECT_EQ(c.m_executes, ServerCount("ExecuteStatement"));
            // The broken connection is gone; the session lives on.
            EXPECT_EQ(1u, ServerCount("OpenSession"));
        }
    }

    TEST_F(ClientTest, LostSessionIsOpenedAgainOnce)
    {
        for (const bool recover : { true, false })
        {
            SCOPED_TRACE(recover);
            TearDown();
            m_settings.m_invalidSessionAutoRecover = recover;
            Start();
            const hs2::TSessionHandle session = m_sessionManager->GetSession(*m_client->GetBackendCxn());
            // Another client closes the session behind the driver's back.
            FenroHiveCxnFactory factory(m_settings, m_log, nullptr, &m_currentDatabaseManager);
            // This connection comes straight from a factory and not from the pool, so the pool and
            // the session manager don't notice that their session is being closed.
            std::unique_ptr<FenroTCLIServiceIf> other(factory.CreateHS2Cxn(false));
            hs2::TCloseSessionReq close;
            close.sessionHandle = session;
            hs2::TCloseSessionResp closed;
            other->CloseSession(closed, close);

            // With recovery on, the statement meets the unknown session, a second one is opened
            // and the statement succeeds. With recovery off, the server's refusal is reported and
            // no second session is opened.
            EXPECT_EQ(recover ? "" : "FenroTCLIServiceClientStatusError HY000", Run("SELECT 1"));
            EXPECT_EQ(recover ? 2u : 1u, ServerCount("OpenSession"));
        }
    }

    // A server restarted under the connection: the next statement finds its connection cut and
    // its session unknown. The new session gets the application's SET statements again (one it
    // refuses is named), the statement that found it is told what went with the old session, and
    // only that statement.
    TEST_F(ClientTest, NewSessionAfterALostOneGetsTheSettingsAgainAndTellsWhatIsGone)
    {
        Start();
        // The restart comes at the first statement after a DROP VIEW.
        FaultRule restart;
        restart.m_method = "ExecuteStatement";
        restart.m_afterText = "DROP VIEW";
        restart.m_action = FaultAction::DROP_CONNECTION;
        restart.m_isSessionLost = true;
        m_server->GetFaults().Add(restart);
        // Each statement has a part in the later checks. The partitions key is set twice, so only
        // its last value, 4, may be sent again. One view is dropped, so only lost_v may be
        // reported as lost. The closing DROP VIEW arms the restart for the statement that follows.
        for (const char* statement :
             { "SET spark.sql.ansi.enabled=true", "SET gravlin.test.refused = 1", "SET spark.sql.shuffle.partitions=3",
               "SET spark.sql.shuffle.partitions=4", "CREATE TEMPORARY VIEW lost_v AS SELECT 1 AS a",
               "CREATE TEMPORARY VIEW dropped_v AS SELECT 1 AS a", "DROP VIEW dropped_v" })
        {
            ASSERT_EQ("", Run(statement)) << statement;
        }
        // Added only now, because the first SET of this key must be accepted by the old session.
        // The refusal then meets the driver's own repetition of it in the new session.
        FaultRule refused;
        refused.m_method = "ExecuteStatement";
        refused.m_textContains = "gravlin.test.refused";
        m_server->GetFaults().Add(refused);
        // Leaves only the warnings that come from the statement that finds the restarted server.
        m_warnings.m_records.clear();

        EXPECT_EQ("", Run("SELECT 1"));
        EXPECT_EQ(2u, ServerCount("OpenSession"));
        // The order counts too: first that the session is new, then the settings that were set
        // again, then the one that was refused, and last the objects that are gone.
        const std::vector<std::string> told = {
            "W 01000 FenroSessionReopened r-1 c-1",
            "W 01000 FenroSessionSettingsSetAgain (spark.sql.ansi.enabled, spark.sql.shuffle.partitions) r-1 c-1",
            "W 01000 FenroSessionSettingsRefused (gravlin.test.refused) r-1 c-1",
            "W 01000 FenroSessionObjectsLost (temporary view lost_v) r-1 c-1",
        };
        EXPECT_EQ(told, m_warnings.m_records);
        // In the new session, in the order last set, the last value of each key.
        std::vector<std::string> sent;
        // The log is read in order of arrival, so an entry that follows the second OpenSession
        // belongs to the new session.
        size_t opened = 0;
        for (const auto& entry : m_server->GetRequestLog().Entries())
        {
            opened += ("OpenSession" == entry.m_method) ? 1 : 0;
            // The text must begin with SET and a blank, which keeps out the SELECT and the view
            // statements.
            if (("ExecuteStatement" == entry.m_method) && (0 == entry.m_detail.find("SET ")))
            {
                sent.push_back(((1 < opened) ? "new: " : "old: ") + entry.m_detail);
            }
        }
        const std::vector<std::string> expected = {
            "old: SET spark.sql.ansi.enabled=true", "old: SET gravlin.test.refused = 1",
            "old: SET spark.sql.shuffle.partitions=3", "old: SET spark.sql.shuffle.partitions=4",
            "new: SET spark.sql.ansi.enabled=true", "new: SET gravlin.test.refused = 1",
            "new: SET spark.sql.shuffle.partitions=4",
        };
        EXPECT_EQ(expected, sent);

        m_warnings.m_records.clear();
        EXPECT_EQ("", Run("SELECT 2"));
        EXPECT_TRUE(m_warnings.m_records.empty());
        // What the new session refused and what it never held are not told of again.
        m_server->GetFaults().Add(restart);
        // Arms the second restart, since its text contains DROP VIEW. IF EXISTS is needed because
        // the view went with the old session.
        ASSERT_EQ("", Run("DROP VIEW IF EXISTS lost_v"));
        EXPECT_EQ("", Run("SELECT 3"));
        EXPECT_EQ(3u, ServerCount("OpenSession"));
        // Only the two settings that the second session accepted are repeated. The refused key and
        // the lost view are not in the list, so what is remembered must be brought into line with
        // each new session.
        const std::vector<std::string> toldAgain = {
            "W 01000 FenroSessionReopened r-1 c-1",
            "W 01000 FenroSessionSettingsSetAgain (spark.sql.ansi.enabled, spark.sql.shuffle.partitions) r-1 c-1",
        };
        EXPECT_EQ(toldAgain, m_warnings.m_records);
    }

    TEST_F(ClientTest, QueryTimeOutFailsOnlyAfterMoreThanItsWholeSeconds)
    {
        // Far more running answers than the test can use up, so only the time-out can end the
        // statement.
        m_serverConfig.m_runningPolls = 1000;
        m_settings.m_useAsyncExec = true;
        m_settings.m_enableDirectResults = false;
        Start();
        FenroStatementLimits limits;
        // The flag marks the limit as the statement's own; without it the connection's default
        // applies, as in the second half of this test.
        limits.m_isQueryTimeoutSet = true;
        limits.m_queryTimeout = 5;
        m_sessionManager->GetSession(*m_client->GetBackendCxn());
        m_sent.m_methods.clear();
        EXPECT_EQ("FenroQueryExecTimeoutError HYT00", Run("SELECT 1", WILL_NOT_CANCEL, &limits));
        // Polls at once and at 1 to 6 seconds; the check at 6 seconds gives up.
        EXPECT_EQ(7u, m_sent.Count("GetOperationStatus"));
        EXPECT_EQ(1u, m_sent.Count("CancelOperation"));

        // The connection's default applies when the statement sets none; 0 waits for ever.
        m_settings.m_defaultQueryTimeout = 2;
        m_sent.m_methods.clear();
        EXPECT_EQ("FenroQueryExecTimeoutError HYT00", Run("SELECT 1"));
        // With a default of 2 the polls are at 0, 1, 2 and 3 seconds. At 2 the limit isn't
        // exceeded yet, at 3 it is, which makes four.
        EXPECT_EQ(4u, m_sent.Count("GetOperationStatus"));
    }

    TEST_F(ClientTest, CancelFlagBeforeAndDuringExecution)
    {
        m_serverConfig.m_runningPolls = 1000;
        m_settings.m_useAsyncExec = true;
        m_settings.m_enableDirectResults = false;
        Start();
        m_sessionManager->GetSession(*m_client->GetBackendCxn());

        // A flag that is set beforehand must stop the statement before it is sent, and then there
        // is no operation to cancel either.
        std::atomic<bool> cancel{ true };
        m_sent.m_methods.clear();
        EXPECT_EQ("FenroQueryCancelled HY008", Run("SELECT 1", cancel));
        EXPECT_EQ(0u, m_sent.Count("ExecuteStatement"));
        EXPECT_EQ(0u, m_sent.Count("CancelOperation"));

        for (const bool asyncCancellation : { true, false })
        {
            SCOPED_TRACE(asyncCancellation);
            m_settings.m_isEnableAsyncQueryCancellation = asyncCancellation;
            cancel = false;
            int polls = 0;
            // Raises the flag in the third pause on the executing thread itself, so the cancel
            // falls at the same point on each run.
            m_client->m_onSleep = [&]() {
                if (3 == ++polls)
                {
                    cancel = true;
                }
            };
            m_sent.m_methods.clear();
            EXPECT_EQ("FenroQueryCancelled HY008", Run("SELECT 1", cancel));
            // With asynchronous cancellation in force the cancelling thread tells the server itself.
            EXPECT_EQ(FenroUtils::IsCancelQueryAsynchronously(m_settings) ? 0u : 1u, m_sent.Count("CancelOperation"));
            // The hook refers to the local poll counter, so it is removed before that counter goes
            // out of scope.
            m_client->m_onSleep = nullptr;
        }
    }

    TEST_F(ClientTest, AsyncCancelQueryFromAnotherThread)
    {
        struct Case
        {
            const char* m_name;
            // How long the canceller may wait for an operation to cancel to become known. With 0
            // it returns at once, with no error and with nothing sent.
            talvo_int32 m_cancelTimeout;
            bool m_refuse;
            bool m_swallow;
            size_t m_cancels;
            bool m_throws;
        };
        const Case cases[] = {
            { "waits for the operation id", 15, false, true, 1, false },
            { "gives up at once", 0, false, true, 0, false },
            { "refused, swallowed", 15, true, true, 1, false },
            { "refused, reported", 15, true, false, 1, true },
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.m_name);
            TearDown();
            m_serverConfig.m_runningPolls = 3;
            m_settings.m_useAsyncExec = true;
            m_settings.m_enableDirectResults = false;
            m_settings.m_cancelTimeout = c.m_cancelTimeout;
            m_settings.m_swallowSQLCancelErrors = c.m_swallow;
            Start();
            // Under the simulated clock the 15 seconds would be used up in 15 quick pauses, before
            // the delayed reply could arrive.
            m_client->m_isRealTime = true;
            m_sessionManager->GetSession(*m_client->GetBackendCxn());
            // The statement's reply is held back for 400 ms and the cancel starts after about 50
            // ms, so the canceller comes before there is an operation id and has to wait for it.
            AddFault("ExecuteStatement", FaultAction::DELAY, 400);
            if (c.m_refuse)
            {
                AddFault("CancelOperation", FaultAction::ERROR_STATUS);
            }
            AutoPtr<FenroQueryExecutionContext> context(
                m_client->CreateQueryExecutionContext("SELECT 1", WILL_NOT_CANCEL, true, nullptr, nullptr));
            std::thread executing([&]() {
                try
                {
                    m_client->Execute(*context);
                }
                catch (...)
                {
                }
            });
            // The canceller uses a client of its own, as the query executor's contexts do.
            std::unique_ptr<ClockedClient> canceller = MakeClient();
            canceller->m_isRealTime = true;
            bool threw = false;
            try
            {
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
                canceller->AsyncCancelQuery(*context);
            }
            catch (const ErrorException&)
            {
                threw = true;
            }
            // The join comes before the checks because the thread still uses the context, and the
            // destructor of a thread that was not joined ends the process.
            executing.join();
            EXPECT_EQ(c.m_throws, threw);
            EXPECT_EQ(c.m_cancels, ServerCount("CancelOperation"));
        }
    }

    TEST_F(ClientTest, FetchHeartbeats)
    {
        m_settings.m_useAsyncExec = true;
        m_settings.m_enableDirectResults = false;
        Start();
        AutoPtr<FenroQueryExecutionContext> context(
            m_client->CreateQueryExecutionContext("SELECT 1", WILL_NOT_CANCEL, true, nullptr, nullptr));
        m_client->Execute(*context);
        // A copy of the handle, so the heartbeats go to the operation that the execution above
        // opened.
        hs2::TOperationHandle handle = static_cast<FenroHS2AutoQueryExecutionContext&>(*context).m_executeResp.operationHandle;

        m_sent.m_methods.clear();
        EXPECT_TRUE(m_client->SendFetchHeartbeat(handle));
        EXPECT_EQ(1u, m_sent.Count("GetOperationStatus"));

        // One transport error: reconnect, the second attempt succeeds, later ones are normal.
        m_settings.m_testHeartbeatTransportError = true;
        m_sent.m_methods.clear();
        EXPECT_TRUE(m_client->SendFetchHeartbeat(handle));
        // The attempt that failed is counted as well. The client clears the test setting itself,
        // which is why the heartbeat after it needs no further care.
        EXPECT_EQ(2u, m_sent.Count("GetOperationStatus"));
        EXPECT_FALSE(m_settings.m_testHeartbeatTransportError);
        EXPECT_TRUE(m_client->SendFetchHeartbeat(handle));

        // An operation still running: two polls, then the heartbeats stop.
        m_script.m_status = [](hs2::TGetOperationStatusResp& out_reply, const hs2::TGetOperationStatusReq&) {
            out_reply.__set_operationState(hs2::TOperationState::RUNNING_STATE);
            return true;
        };
        m_sent.m_methods.clear();
        EXPECT_FALSE(m_client->SendFetchHeartbeat(handle));
        EXPECT_EQ(2u, m_sent.Count("GetOperationStatus"));
        m_script = Script();

        // Does nothing visible while the test setting is off. With the setting on, the same call
        // throws, and that error is how a test can tell that the stop was reached.
        m_client->StopHeartbeat(nullptr);
        m_settings.m_enableTestStopHeartbeat = true;
        try
        {
            m_client->StopHeartbeat(nullptr);
            ADD_FAILURE() << "no error";
        }
        catch (const ErrorException& e)
        {
            EXPECT_EQ("FenroHeartbeatSuccessfullyStopped", KeyOf(e));
        }
    }

    TEST_F(ClientTest, FetchHeartbeatAfterTheIdleTimeOutClosesTheOperation)
    {
        m_settings.m_useAsyncExec = true;
        m_settings.m_enableDirectResults = false;
        m_settings.m_fetchResultIdleTimeout = 60;
        Start();
        AutoPtr<FenroQueryExecutionContext> context(
            m_client->CreateQueryExecutionContext("SELECT 1", WILL_NOT_CANCEL, true, nullptr, nullptr));
        m_client->Execute(*context);
        hs2::TOperationHandle handle = static_cast<FenroHS2AutoQueryExecutionContext&>(*context).m_executeResp.operationHandle;
        // Exactly 60 seconds is still within the limit; like the query time-out, this one needs
        // more than its full value.
        m_client->m_now += 60;
        EXPECT_TRUE(m_client->SendFetchHeartbeat(handle));
        // The heartbeat at 60 seconds has not restarted the idle count: one second more makes 61,
        // and the operation is closed without being polled.
        m_client->m_now += 1;
        m_sent.m_methods.clear();
        EXPECT_FALSE(m_client->SendFetchHeartbeat(handle));
        EXPECT_EQ(1u, m_sent.Count("CloseOperation"));
        EXPECT_EQ(0u, m_sent.Count("GetOperationStatus"));
    }

    TEST_F(ClientTest, ServerInformationAndConnectionTest)
    {
        m_serverConfig.m_serverName = "Named Server";
        m_serverConfig.m_dbmsVersion = "3.3.2";
        Start();
        m_client->TestConnection();
        EXPECT_EQ("Named Server", m_client->GetServerName());
        EXPECT_EQ("3.3.2", m_client->GetServerVersion());

        AddFault("GetInfo", FaultAction::ERROR_STATUS);
        // The version was read successfully just before, so the empty answer shows that an earlier
        // reply is not reused and that a refused GetInfo does not throw.
        EXPECT_EQ("", m_client->GetServerVersion());
        // A transport failure gives an empty answer too, and the broken connection goes.
        AddFault("GetInfo", FaultAction::DROP_CONNECTION);
        EXPECT_EQ("", m_client->GetServerName());
        EXPECT_TRUE(m_client->GetBackendCxn()->IsBroken());
    }

    TEST_F(ClientTest, ConnectionTestOpensASecondSessionAfterAnEmptyCatalog)
    {
        m_serverConfig.m_catalogName = "hive_metastore";
        m_serverConfig.m_isMultipleCatalogs = true;
        m_settings.m_isEnableMultipleCatalogsSupport = true;
        m_settings.m_isEnableTestServerReturnsEmptyCatalog = true;
        Start();
        m_client->TestConnection();
        // The first session reports an empty catalog. It is closed, and a second one is opened
        // that names the catalog in its request, so in the end one session is left on the server.
        EXPECT_EQ(2u, ServerCount("OpenSession"));
        EXPECT_EQ(1u, ServerCount("CloseSession"));
        EXPECT_EQ(1u, m_server->GetSessionCount());
        EXPECT_EQ("hive_metastore", m_sent.m_openSessions.back().initialNamespace.catalogName);

        TearDown();
        m_settings.m_isEnableTestServerReturnsEmptyCatalog = true;
        // With the default not allowed for an empty catalog name, the connection test must fail
        // instead of opening a second session with a catalog of the driver's choice.
        m_settings.m_useDefaultForEmptyInitCatalogName = false;
        Start();
        EXPECT_THROW(m_client->TestConnection(), ErrorException);
    }

    TEST_F(ClientTest, ClientsShareOnePoolAndSession)
    {
        // Starts only the server: the factory brings its own pool and session manager, so those of
        // the fixture stay unset here.
        StartServer();
        FenroClientFactoryContext context = { m_settings, m_log, &m_warnings, nullptr, &m_currentDatabaseManager,
                                              nullptr };
        FenroHiveClientFactory factory(context);
        std::vector<std::unique_ptr<IFenroHiveClient>> clients;
        for (int i = 0; i < 4; ++i)
        {
            clients.emplace_back(factory.CreateClient(nullptr));
        }
        EXPECT_NE(clients[0].get(), clients[1].get());
        std::vector<std::thread> threads;
        std::atomic<int> failures{ 0 };
        for (auto& client : clients)
        {
            // The captured reference is to the element in the clients vector, not to a loop copy,
            // so the vector must not change before the threads are joined.
            threads.emplace_back([&failures, &client]() {
                try
                {
                    for (int i = 0; i < 5; ++i)
                    {
                        client->Execute("SELECT 1");
                    }
                }
                catch (...)
                {
                    // Exceptions can't pass from one thread to another, so failures are only
                    // counted here and checked after the join.
                    ++failures;
                }
            });
        }
        for (std::thread& thread : threads)
        {
            thread.join();
        }
        EXPECT_EQ(0, failures.load());
        // Four clients run 20 statements at the same time, and the first uses must agree on a
        // single session.
        EXPECT_EQ(1u, ServerCount("OpenSession"));

        // Every connection in use: the reset closes nothing and the session stays.
        factory.ResetBackendConnections();
        // Created before the others are released, so the factory is never without a client in
        // between.
        std::unique_ptr<IFenroHiveClient> holder(factory.CreateClient(nullptr));
        clients.clear();
        EXPECT_EQ(1u, m_server->GetSessionCount());
        // With the four clients gone, this reset does end the session and leaves no idle
        // connection in the pool, even though holder still exists.
        factory.ResetBackendConnections();
        EXPECT_EQ(0u, m_server->GetSessionCount());
        EXPECT_EQ(0u, factory.GetBackendCxnPool()->GetIdleHS2CxnCount());
    }

    /// Reads nothing from the server; counts the reads.
    struct CountingPropertySource : public IFenroServerSidePropertySource
    {
        std::string GetServerSideProperty(const std::string& in_key) override
        {
            ++m_reads;
            // The answer has the form key=value and is true for any key, so a test can tell a
            // value read here from one that a statement has set to false.
            return in_key + "=true";
        }
        int m_reads = 0;
    };

    /// Whether a generated DESC gets through the quoted-identifier manager within five seconds on
    /// another thread, as it cannot while a property lock is left held.
    bool DescIsNotBlocked(FenroQuotedIDManager& io_manager)
    {
        auto desc = std::async(std::launch::async, [&io_manager]() {
            CountingPropertySource source;
            FenroTest::SSPTestContext context("columns of t", "default", "t");
            // The guard is built and destroyed at once, and getting through that is the whole
            // check. It is declared last so that it goes before the context and the source it was
            // given.
            FenroSSPExecutionGuard guard({ &io_manager }, context, source);
        });
        return std::future_status::ready == desc.wait_for(std::chrono::seconds(5));
    }

    TEST_F(ClientTest, QuotingSettingFollowsOnlyStatementsThatSucceed)
    {
        // The operation has to be running for a few polls, or there would be no pause in which the
        // cancel and the time-out rows could take effect.
        m_serverConfig.m_runningPolls = 3;
        m_settings.m_useAsyncExec = true;
        m_settings.m_enableDirectResults = false;
        FenroQuotedIDManager manager(m_log, m_settings, nullptr);
        // The null entry shows that the list may have gaps that must be skipped. The list is
        // filled before Start, which hands its address on.
        m_propertyManagers = { nullptr, &manager };
        bool refuse = false;
        m_script.m_execute = [&refuse](hs2::TExecuteStatementResp& out_reply, const hs2::TExecuteStatementReq&) {
            if (!refuse)
            {
                return false;
            }
            out_reply.status.statusCode = hs2::TStatusCode::ERROR_STATUS;
            out_reply.status.__set_errorMessage("refused");
            return true;
        };
        Start();

        enum class Outcome { SUCCESS, REFUSED, CANCELLED, TIMED_OUT };
        struct Case
        {
            const char* m_statement;
            Outcome m_outcome;
            const char* m_error;
            // The state expected after this row. The rows build on one another and must keep their
            // order: a successful none turns quoting off, three failed tries with column leave it
            // off, a successful one turns it on, and a refused none leaves it on.
            bool m_isQuotingOff;
        };
        const Case cases[] = {
            { "SET hive.support.quoted.identifiers=none", Outcome::SUCCESS, "", true },
            { "SET hive.support.quoted.identifiers=column", Outcome::REFUSED, "HY000", true },
            { "SET hive.support.quoted.identifiers=column", Outcome::CANCELLED, "FenroQueryCancelled HY008", true },
            { "SET hive.support.quoted.identifiers=column", Outcome::TIMED_OUT, "FenroQueryExecTimeoutError HYT00",
              true },
            { "set hive.support.quoted.identifiers = column", Outcome::SUCCESS, "", false },
            { "SET hive.support.quoted.identifiers=none", Outcome::REFUSED, "HY000", false },
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.m_statement);
            SCOPED_TRACE(static_cast<int>(c.m_outcome));
            refuse = (Outcome::REFUSED == c.m_outcome);
            std::atomic<bool> cancel{ false };
            // Sets the flag in the first pause for the cancelled row only; in the other rows it
            // writes false again.
            m_client->m_onSleep = [&cancel, &c]() { cancel = (Outcome::CANCELLED == c.m_outcome); };
            FenroStatementLimits limits;
            limits.m_isQueryTimeoutSet = (Outcome::TIMED_OUT == c.m_outcome);
            // Used only where the flag above is set. With 1 second and a second for each pause,
            // the clock stands at 2 after two pauses, while the operation still has a running
            // answer left.
            limits.m_queryTimeout = 1;
            const std::string error = Run(c.m_statement, cancel, &limits);
            if (Outcome::REFUSED == c.m_outcome)
            {
                // Only the state is looked for, because the row doesn't give the error key.
                EXPECT_NE(std::string::npos, error.find(c.m_error)) << error;
            }
            else
            {
                EXPECT_EQ(c.m_error, error);
            }
            EXPECT_EQ(c.m_isQuotingOff, manager.IsQuotingOff());
            // Checked after each outcome, since a refused, cancelled or timed-out statement has to
            // let go of the property lock just as a successful one does.
            EXPECT_TRUE(DescIsNotBlocked(manager));
        }
        m_client->m_onSleep = nullptr;
    }

    TEST_F(ClientTest, NewSessionMakesThePropertyManagersReadAgain)
    {
        ServerReadManager manager(m_log, m_settings, nullptr);
        m_propertyManagers = { &manager };
        Start();
        CountingPropertySource source;

        // The statement's own value stands until the session changes.
        EXPECT_EQ("", Run("SET spark.sql.ansi.enabled=false"));
        EXPECT_EQ("false", manager.m_value);
        manager.RefreshSSProperty(source);
        // The manager knows the value from the statement itself, so a refresh has no reason to ask
        // the server.
        EXPECT_EQ(0, source.m_reads);

        // A reference to the connection that the client holds, so it is good only as long as the
        // client keeps that connection.
        FenroTCLIServiceIf& cxn = *m_client->GetBackendCxn();
        hs2::TSessionHandle session = m_sessionManager->GetSession(cxn);
        m_sessionManager->OpenNewSession(session, cxn);
        manager.RefreshSSProperty(source);
        EXPECT_EQ(1, source.m_reads);
        // The value changes from false to the true that the counting source gives, so it was
        // really read anew and not kept from the old session.
        EXPECT_EQ("true", manager.m_value);

        // Setting the same session up again is no new session.
        m_sessionManager->ReinitializeSession();
        m_sessionManager->GetSession(cxn);
        manager.RefreshSSProperty(source);
        // The count stays at 1: the managers' values are given up because of a new session, not
        // because a session was set up.
        EXPECT_EQ(1, source.m_reads);
    }
}

namespace
{
    TEST_F(ClientTest, ParameterValuesReachTheServerByteForByte)
    {
        Start();
        struct Case
        {
            const char* m_type;
            std::string m_value;
        };
        const Case cases[] = {
            { "BINARY", std::string("\xff\x00\x80'", 4) },
            { "STRING", "it's \xc3\xa9" },
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.m_type);
            AutoPtr<FenroQueryExecutionContext> context(
                m_client->CreateQueryExecutionContext("SELECT ?", WILL_NOT_CANCEL, true, nullptr, nullptr));
            hs2::TSparkParameter parameter;
            parameter.__set_ordinal(1);
            parameter.__set_type(c.m_type);
            hs2::TSparkParameterValue value;
            value.__set_stringValue(c.m_value);
            parameter.__set_value(value);
            // Set on the context before Execute, which sends the context's parameters along with
            // the statement.
            context->m_parameters = { parameter };
            m_client->Execute(*context);

            const auto executes = m_server->GetRequestLog().Entries("ExecuteStatement");
            ASSERT_FALSE(executes.empty());
            // The question mark arrives unchanged, so the value travels beside the text and is not
            // written into it; the quote in both values needs no escaping.
            EXPECT_EQ("SELECT ?", executes.back().m_detail);
            // The log writes a parameter as ordinal, type and value, such as 1:STRING: followed by
            // the text. The expected value is joined as a std::string, which keeps the zero byte.
            EXPECT_EQ("1:" + std::string(c.m_type) + ":" + c.m_value, executes.back().Field("parameters"));
        }
    }
}
}  // namespace FenroClientTestServerTestScope
