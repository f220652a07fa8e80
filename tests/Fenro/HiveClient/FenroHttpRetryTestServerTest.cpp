// HTTP mode against the test server: the stack the connection factory builds, the Retry-After
// waits and errors of the HTTP client (with the waits recorded instead of slept), and the retry
// after an expired token.

#include "tests/Fenro/HiveClient/HiveClientTestSupport.h"

#include "Fenro/HiveClient/FenroRetryException.h"
#include "Fenro/HiveClient/FenroTCLIServiceHTTPClient.h"
#include "ThriftExtension/Utils/TEUtils.h"
#include "ThriftExtension/thrift/transport/TEOAuthTokenExpiredException.h"

#include "common/OAuthProviderFixture.h"

#include <atomic>
#include <mutex>
#include <thread>

// The file's own names, apart from the other test files of its unity batch.
namespace FenroHttpRetryTestServerTestScope
{
using namespace Talvo::Fenro;
using namespace TalvoTest::HiveClient;
using Talvo::Support::ErrorException;
using Talvo::ThriftExtension::TERetryAfterSettings;
namespace ts = Talvo::TestServer;

namespace
{
    // The server's check and the driver's credentials are both made from this pair, in ServeHttp
    // and ConnectOverHttp, so a change here keeps the two sides in agreement.
    const char* const HTTP_USER = "tester";
    const char* const HTTP_PASSWORD = "s3cret";

    /// The HTTP client with its waits recorded, not slept.
    class RecordedWaitClient : public FenroTCLIServiceHTTPClient
    {
    public:
        // FenroTCLIServiceIf is a virtual base, so the most derived class has to construct it
        // itself; the initializer that FenroTCLIServiceHTTPClient has for it is not run for this
        // object.
        RecordedWaitClient(FenroSettings& in_settings, FenroHiveCxnFactory& in_factory, Talvo::Support::ILogger& in_log) :
            FenroTCLIServiceIf(in_log),
            FenroTCLIServiceHTTPClient(in_settings, in_factory, in_log)
        {
        }

        // Returns a copy made under the lock, so the list can be read while a call on another
        // thread is still recording a wait.
        std::vector<talvo_uint64> Sleeps()
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            return m_sleeps;
        }

    protected:
        // Returns at once, so a Retry-After of 500 costs the test no time. The client still adds
        // the full value to the accumulated wait in its settings, which is why the limits can be
        // tested with large numbers.
        void SleepSeconds(talvo_uint64 in_seconds) override
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_sleeps.push_back(in_seconds);
        }

    private:
        // Guards m_sleeps, which is written by the thread that runs the call and read by the test.
        std::mutex m_mutex;
        std::vector<talvo_uint64> m_sleeps;
    };

    // Turns waits into text that a table can hold: 60 and 60 give "60,60", and no waits give "". A
    // number never converts to an empty string, so an empty text means that no separator is due
    // yet.
    std::string Join(const std::vector<talvo_uint64>& in_values)
    {
        std::string text;
        for (talvo_uint64 value : in_values)
        {
            text += (text.empty() ? "" : ",") + std::to_string(value);
        }
        return text;
    }

    /// What a call threw: the message key, SQLSTATE and parameters of an error; "" for nothing.
    std::string Outcome(const std::function<void()>& in_call)
    {
        // An exception of a type not caught below passes through. Where Outcome runs on a
        // std::thread, that would end the whole process and not just fail the test.
        try
        {
            in_call();
            return std::string();
        }
        catch (const ErrorException& e)
        {
            // An error with the parameters 503 and Unknown becomes "FenroMissingRetryAfterError
            // 08S01|503|Unknown". The bar goes before each parameter, so an error without
            // parameters is the key and state alone.
            std::string text = KeyAndState(e);
            for (const Talvo::Support::LocalizableString& parameter : e.GetMessageParams())
            {
                text += "|" + parameter.GetText().GetAsAnsiString(Talvo::Support::ENC_UTF8);
            }
            return text;
        }
        catch (const FenroRetryOccuredException&)
        {
            return "retry occurred";
        }
        catch (const apache::thrift::TException& e)
        {
            // The fixed prefix lets a test check the kind of failure without depending on the
            // transport's wording.
            return std::string("thrift: ") + e.what();
        }
    }

    /// A server over HTTP that asks for Basic credentials.
    void ServeHttp(ts::TestServerConfig& io_config)
    {
        io_config.m_transportMode = ts::TransportMode::HTTP;
        io_config.m_user = HTTP_USER;
        io_config.m_password = HTTP_PASSWORD;
        io_config.m_http.m_auth = ts::HttpAuthCheck::BASIC;
    }

    /// The driver's side of ServeHttp.
    void ConnectOverHttp(FenroSettings& io_settings)
    {
        io_settings.m_transportMode = Talvo::ThriftExtension::TE_TRANSPORT_HTTP;
        io_settings.m_httpPath = "/cliservice";
        io_settings.m_httpAuthType = Talvo::ThriftExtension::TE_HTTP_BASIC;
        // Basic authentication sends user and password joined by a colon and then Base64-encoded;
        // the encoding is done in place on the setting.
        io_settings.m_basicAuthCredentials = std::string(HTTP_USER) + ":" + HTTP_PASSWORD;
        Talvo::ThriftExtension::TEUtils::EncodeBase64(io_settings.m_basicAuthCredentials);
    }

    class HttpRetryTest : public BackendTest
    {
    protected:
        void SetUp() override
        {
            // Only the configuration is filled in here. The server starts in Start(), which leaves
            // each test room to script statuses, cookies or a fresh server state between the two.
            BackendTest::SetUp();
            ServeHttp(m_serverConfig);
        }

        // Settings that ConnectOverHttp also writes must be changed after this call, or they are
        // overwritten. The client works on the fixture's m_settings and not on a copy, so later
        // changes to them take effect on its calls, and the test can read back the waits the
        // client accumulates there.
        void Start()
        {
            StartServer();
            ConnectOverHttp(m_settings);
            m_factory = std::make_unique<FenroHiveCxnFactory>(m_settings, m_log, nullptr, &m_currentDatabaseManager);
            // The client keeps to the factory it is given here, so the factory is built first and
            // must outlive it.
            m_client = std::make_unique<RecordedWaitClient>(m_settings, *m_factory, m_log);
        }

        // Counts answered requests of every kind, the scripted 503 and 429 answers included: a
        // call that is refused twice and then succeeds counts as three.
        size_t Requests() const { return m_serverConfig.m_http.m_state->Exchanges().size(); }

        // Gives a reference into the live settings: what a test writes is what the next call
        // starts from, and what it reads is what the last call left.
        TERetryAfterSettings& State(int in_status) { return m_settings.m_httpSettings.m_retryAfterSettings[in_status]; }

        std::string GetInfo()
        {
            hs2::TGetInfoResp reply;
            return Outcome([&]() { m_client->GetInfo(reply, hs2::TGetInfoReq()); });
        }

        // Members are destroyed in reverse order, so m_client goes before the factory it refers
        // to, and both go before the server held by the base class.
        std::unique_ptr<FenroHiveCxnFactory> m_factory;
        std::unique_ptr<RecordedWaitClient> m_client;
    };

    TEST_F(HttpRetryTest, TheFactoryBuildsAnHttpStackThatOpensASession)
    {
        Start();
        std::unique_ptr<FenroTCLIServiceIf> cxn(m_factory->CreateHS2Cxn(false));
        hs2::TOpenSessionResp opened;
        cxn->OpenSession(opened, hs2::TOpenSessionReq());
        ASSERT_EQ(hs2::TStatusCode::SUCCESS_STATUS, opened.status.statusCode) << opened.status.errorMessage;
        hs2::TCloseSessionReq close;
        close.sessionHandle = opened.sessionHandle;
        hs2::TCloseSessionResp closed;
        cxn->CloseSession(closed, close);
        EXPECT_EQ(hs2::TStatusCode::SUCCESS_STATUS, closed.status.statusCode);
        // One of each makes 2, so a repeated request for either call would show here.
        EXPECT_EQ(2u, ServerCount("OpenSession") + ServerCount("CloseSession"));
        EXPECT_FALSE(cxn->IsBroken());
    }

    TEST_F(HttpRetryTest, RpcBoundsAndAnAbortReachTheSocketOfTheHttpStack)
    {
        Start();
        ts::FaultRule slow;
        slow.m_method = "GetInfo";
        slow.m_action = ts::FaultAction::DELAY;
        slow.m_delayMs = 3000;
        // The rule is added once, before the loop, and has to hold for both cases.
        slow.m_times = -1;
        m_server->GetFaults().Add(slow);
        struct Case
        {
            const char* m_name;
            bool m_isAbort;
        };
        for (const Case c : { Case{ "the RPC bound, set before the stack is built", false },
                              Case{ "an abort from another thread", true } })
        {
            SCOPED_TRACE(c.m_name);
            std::unique_ptr<FenroTCLIServiceIf> cxn(m_factory->CreateHS2Cxn(false));
            if (!c.m_isAbort)
            {
                // Set before the first call on this connection, so the bound has to be carried
                // into the socket when the stack is put together.
                cxn->SetRpcTimeout(200);
            }
            std::thread aborter;
            if (c.m_isAbort)
            {
                // The pause lets GetInfo get under way first, so the abort has to break into a
                // call that is blocked on its reply.
                aborter = std::thread([&]() {
                    std::this_thread::sleep_for(std::chrono::milliseconds(300));
                    cxn->AbortTransport();
                });
            }
            const auto start = std::chrono::steady_clock::now();
            hs2::TGetInfoResp reply;
            // Only the eight characters of the "thrift: " prefix are compared, because the text
            // after it differs between a time-out and an abort.
            EXPECT_EQ("thrift: ", Outcome([&]() { cxn->GetInfo(reply, hs2::TGetInfoReq()); }).substr(0, 8));
            if (aborter.joinable())
            {
                // The thread uses cxn and must end before the loop body destroys it; destroying a
                // std::thread that is still joinable would also terminate the process.
                aborter.join();
            }
            // The server holds its reply for 3000 ms. Ending within 2500 ms shows that the bound
            // of 200 ms or the abort at 300 ms ended the call, not the reply.
            EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(2500));
            EXPECT_TRUE(cxn->IsBroken());
        }
    }

    // One row of the table: the scripted answers and the retry settings before a single GetInfo,
    // then the waits, requests, error and accumulated wait expected after it.
    struct RetryAfterCase
    {
        const char* m_name;
        int m_status;
        /// The Retry-After values of the scripted answers, in order ("" sends no header); a
        /// success follows them.
        std::vector<std::string> m_retryAfter;
        // Puts GetInfo on the list of calls that may use the default wait when the header is
        // missing. The status code must be on its own list as well.
        bool m_isDefaultAllowed;
        bool m_isRetryOn;
        // Limit for the accumulated wait of this status in seconds; 0 means no limit.
        talvo_uint32 m_timeLimit;
        // Wait already accumulated before the call. It counts against the limit, so a call can
        // fail without having waited itself.
        talvo_uint32 m_waitedBefore;
        // The expected waits in the form that Join gives.
        const char* m_sleeps;
        size_t m_requests;
        // The start of the text expected from Outcome.
        const char* m_outcome;
        /// The accumulated wait afterwards.
        talvo_uint32 m_waitedAfter;
    };

    // A wait is taken only if the accumulated total stays within the limit. With 120, two waits of
    // 60 reach exactly 120 and are allowed; a third would make 180, so the third answer ends in
    // the error and 120 remains. With 900, one wait of 500 fits and a second would make 1000.
    // Starting from 110, a wait of 20 would make 130, so nothing is waited. A success sets the
    // total back to 0, as the row that starts from 1000 shows.
    const RetryAfterCase RETRY_AFTER_CASES[] = {
        { "503 waited out once", 503, { "2" }, false, true, 900, 0, "2", 2, "", 0 },
        { "429 past its limit", 429, { "60", "60", "60" }, false, true, 120, 0, "60,60", 3,
          "FenroRateLimitRetryAfterTimeoutError 08S01|120|", 120 },
        { "503 past its limit", 503, { "500", "500" }, false, true, 900, 0, "500", 2,
          "FenroTemporarilyUnavailableRetryAfterTimeoutError 08S01|900|", 500 },
        { "a wait beyond the budget left ends at once", 429, { "20" }, false, true, 120, 110, "", 1,
          "FenroRateLimitRetryAfterTimeoutError 08S01|120|", 110 },
        { "no limit", 429, { "3" }, false, true, 0, 1000, "3", 2, "", 0 },
        { "no header, no default", 503, { "" }, false, true, 900, 0, "", 1,
          "FenroMissingRetryAfterError 08S01|503|Unknown", 0 },
        { "no header, the default allowed", 503, { "" }, true, true, 900, 0, "4", 2, "", 0 },
        { "429 without a header never takes the 503 default", 429, { "" }, true, true, 120, 0, "", 1,
          "FenroMissingRetryAfterError 08S01|429|Unknown", 0 },
        { "retry switched off", 503, { "1" }, false, false, 900, 0, "", 1,
          "FenroDisabledRetryAfterError 08S01|TemporarilyUnavailableRetry|503|Unknown", 0 },
        { "retry switched off for 429", 429, { "1" }, false, false, 120, 0, "", 1,
          "FenroDisabledRetryAfterError 08S01|RateLimitRetry|429|Unknown", 0 },
    };

    TEST_F(HttpRetryTest, RetryAfterAnswersGiveWaitsRequestsAndErrors)
    {
        for (const RetryAfterCase& c : RETRY_AFTER_CASES)
        {
            SCOPED_TRACE(c.m_name);
            m_serverConfig.m_http.m_statuses.clear();
            for (const std::string& value : c.m_retryAfter)
            {
                ts::HttpScriptedStatus status;
                status.m_code = c.m_status;
                status.m_retryAfter = value;
                // Ties the answer to GetInfo, the one call this test makes.
                status.m_call = "GetInfo";
                m_serverConfig.m_http.m_statuses.push_back(status);
            }
            // A fresh state makes Requests() count this row alone. It is replaced before Start()
            // so that the new server and the test look at the same object.
            m_serverConfig.m_http.m_state = std::make_shared<ts::HttpServerState>();
            Start();
            Talvo::ThriftExtension::TEHTTPSettings& http = m_settings.m_httpSettings;
            // m_settings lives through all rows, so what an earlier row allowed has to be removed
            // before this one is set up.
            http.m_apiCallsAllowingDefaultRetryAfterVal.clear();
            if (c.m_isDefaultAllowed)
            {
                http.m_apiCallsAllowingDefaultRetryAfterVal.insert("GetInfo");
            }
            // This is the wait of 4 in the row where the default is allowed. As only 503 is listed
            // below, a 429 without a header fails even though GetInfo itself is allowed.
            http.m_defaultRetryAfterVal = 4;
            http.m_httpRespCodesAllowingDefaultRetryAfterVal = { 503 };
            TERetryAfterSettings& state = State(c.m_status);
            state.m_isEnabled = c.m_isRetryOn;
            state.m_timeout = c.m_timeLimit;
            state.m_waitedTime = c.m_waitedBefore;

            const std::string outcome = GetInfo();
            // The transport's text follows the parameters above; only its presence is compared.
            EXPECT_EQ(std::string(c.m_outcome), outcome.substr(0, std::strlen(c.m_outcome)));
            EXPECT_EQ(c.m_sleeps, Join(m_client->Sleeps()));
            EXPECT_EQ(c.m_requests, Requests());
            EXPECT_EQ(c.m_waitedAfter, state.m_waitedTime);
            // Both flags belong to a single call and must be down again however it ended; one left
            // set would change how the next call is treated.
            EXPECT_FALSE(http.m_isAllowDefaultRetryAfterForCall);
            EXPECT_FALSE(http.m_isEmulateStatusForCall);
            // The client goes first because it refers to the factory. Start() assigns the new
            // factory before the new client, so an old client left in place would for a moment
            // refer to a destroyed factory.
            m_client.reset();
            m_factory.reset();
            m_server.reset();
        }
    }

    TEST_F(HttpRetryTest, TheServerTextOfARetryAfterAnswerReachesTheError)
    {
        ts::HttpScriptedStatus status;
        status.m_code = 503;
        // With no Retry-After header the call fails, and this text becomes part of the error's
        // second parameter. Without a server text that parameter is "Unknown".
        status.m_errorMessage = "warehouse starting";
        m_serverConfig.m_http.m_statuses = { status };
        Start();
        EXPECT_EQ("FenroMissingRetryAfterError 08S01|503|HTTP Response code: 503 ,  warehouse starting", GetInfo());
    }

    TEST_F(HttpRetryTest, AFetchAfterAWaitIsMarkedWithItsReplyFilledIn)
    {
        ts::HttpScriptedStatus status;
        status.m_code = 429;
        status.m_retryAfter = "5";
        // OpenSession and ExecuteStatement below pass untouched, as the 429 is kept for the first
        // fetch.
        status.m_call = "FetchResults";
        m_serverConfig.m_http.m_statuses = { status };
        Start();
        hs2::TOpenSessionResp opened;
        m_client->OpenSession(opened, hs2::TOpenSessionReq());
        hs2::TExecuteStatementReq execute;
        execute.sessionHandle = opened.sessionHandle;
        execute.statement = "SELECT 1";
        hs2::TExecuteStatementResp executed;
        m_client->ExecuteStatement(executed, execute);
        ASSERT_EQ(hs2::TStatusCode::SUCCESS_STATUS, executed.status.statusCode) << executed.status.errorMessage;
        hs2::TFetchResultsReq fetch;
        fetch.operationHandle = executed.operationHandle;
        fetch.maxRows = 10;
        hs2::TFetchResultsResp fetched;
        // The exception here does not mean that the fetch failed. It tells the caller that a wait
        // came before the reply, and the reply is already complete when it is thrown, as the
        // status check after it shows. Code that discards the reply on this exception would lose
        // the rows.
        EXPECT_EQ("retry occurred", Outcome([&]() { m_client->FetchResults(fetched, fetch); }));
        EXPECT_EQ(hs2::TStatusCode::SUCCESS_STATUS, fetched.status.statusCode);
        EXPECT_EQ("5", Join(m_client->Sleeps()));
        // The 5 seconds were added during the wait and cleared by the success, so the next call
        // starts with its full budget.
        EXPECT_EQ(0u, State(429).m_waitedTime);
        // A later call that needs no wait is not marked.
        EXPECT_EQ("", Outcome([&]() { m_client->FetchResults(fetched, fetch); }));
    }

    TEST_F(HttpRetryTest, AnErrorThatIsNotRetriedDropsTheStackAndATransportErrorKeepsIt)
    {
        ts::HttpScriptedStatus missing;
        missing.m_code = 503;
        m_serverConfig.m_http.m_statuses = { missing };
        Start();
        EXPECT_EQ("FenroMissingRetryAfterError 08S01|503|Unknown", GetInfo());
        // The error that ended the call also dropped the transport stack, so there is no socket
        // until the next call builds one.
        EXPECT_EQ(nullptr, m_client->GetTSocketPtrRef());
        EXPECT_EQ("", GetInfo());
        EXPECT_NE(nullptr, m_client->GetTSocketPtrRef());
        const size_t connections = m_serverConfig.m_http.m_state->Connections();
        // One connection for the stack that was dropped and one for the stack that the second
        // GetInfo built.
        EXPECT_EQ(2u, connections);
    }

    TEST_F(HttpRetryTest, SessionTagIsAddedAtOpenAndRemovedAtCloseEvenWhenCloseFails)
    {
        m_settings.m_httpSettings.m_enableSessionTag = true;
        ts::HttpScriptedStatus missing;
        missing.m_code = 503;
        // The failure is kept for the close, so the session opens normally and the tag is in place
        // when the close goes wrong.
        missing.m_call = "CloseSession";
        m_serverConfig.m_http.m_statuses = { missing };
        Start();
        hs2::TOpenSessionResp opened;
        m_client->OpenSession(opened, hs2::TOpenSessionReq());
        const auto exchanges = m_serverConfig.m_http.m_state->Exchanges();
        // OpenSession is the only call so far, so the last exchange is its request, which must
        // already carry the tag.
        EXPECT_NE(std::string::npos, exchanges.back().m_head.find("X-Thriftserver-Session-Tag"));
        hs2::TCloseSessionReq close;
        close.sessionHandle = opened.sessionHandle;
        hs2::TCloseSessionResp closed;
        EXPECT_NE("", Outcome([&]() { m_client->CloseSession(closed, close); }));
        // The tag sits in the shared custom headers. If a failed close left it there, later
        // requests would go out under the tag of a session that has ended.
        EXPECT_EQ(0u, m_settings.m_customHttpHeaders.count("X-Thriftserver-Session-Tag"));
    }

    TEST_F(HttpRetryTest, ConnectionsOfOneConnectionRunWhileAnotherWaits)
    {
        // One connection waits out a 503 while a second sends its calls: the shared state's lock
        // is let go during the wait.
        ts::HttpScriptedStatus busy;
        busy.m_code = 503;
        busy.m_retryAfter = "1";
        busy.m_call = "GetInfo";
        m_serverConfig.m_http.m_statuses = { busy };
        Start();
        std::atomic<bool> isWaiting{ false };
        std::atomic<bool> isOtherDone{ false };
        // Announces its wait and then holds it until the other connection has finished, which
        // makes the overlap certain instead of a matter of timing.
        class BlockingWaitClient : public FenroTCLIServiceHTTPClient
        {
        public:
            BlockingWaitClient(FenroSettings& in_settings, FenroHiveCxnFactory& in_factory,
                               Talvo::Support::ILogger& in_log, std::atomic<bool>& io_waiting,
                               std::atomic<bool>& io_otherDone) :
                FenroTCLIServiceIf(in_log),
                FenroTCLIServiceHTTPClient(in_settings, in_factory, in_log),
                m_waiting(io_waiting),
                m_otherDone(io_otherDone)
            {
            }

        protected:
            void SleepSeconds(talvo_uint64) override
            {
                m_waiting = true;
                // At most 2000 pauses of 5 ms, about 10 seconds, so a second connection that is
                // held up cannot make this wait endless.
                for (int i = 0; (i < 2000) && !m_otherDone; ++i)
                {
                    std::this_thread::sleep_for(std::chrono::milliseconds(5));
                }
            }

        private:
            std::atomic<bool>& m_waiting;
            std::atomic<bool>& m_otherDone;
        };
        BlockingWaitClient waiting(m_settings, *m_factory, m_log, isWaiting, isOtherDone);
        // Differs from the "" of a successful call, so a thread that never stored its result
        // cannot pass for a success.
        std::string waitingOutcome = "not run";
        std::thread first([&]() {
            hs2::TGetInfoResp reply;
            waitingOutcome = Outcome([&]() { waiting.GetInfo(reply, hs2::TGetInfoReq()); });
        });
        // Going on only once the first client is inside its wait guarantees that OpenSession below
        // runs during that wait.
        while (!isWaiting)
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        hs2::TOpenSessionResp opened;
        const std::string otherOutcome = Outcome([&]() { m_client->OpenSession(opened, hs2::TOpenSessionReq()); });
        // Must come before the join: the first thread leaves its wait when it sees this flag.
        isOtherDone = true;
        first.join();
        EXPECT_EQ("", otherOutcome);
        EXPECT_EQ("", waitingOutcome);
        EXPECT_EQ(0u, State(503).m_waitedTime);
    }

    TEST_F(HttpRetryTest, AStalledExchangeHoldsUpNoCallOfAnotherConnection)
    {
        // One connection's GetInfo stalls at the server; a second connection of the same ODBC
        // connection sends its calls and has their replies meanwhile.
        const int stallMs = 3000;
        Start();
        // Shares the settings and the factory with m_client but talks over its own transport
        // stack, like a second statement of the same ODBC connection.
        RecordedWaitClient second(m_settings, *m_factory, m_log);
        hs2::TOpenSessionResp opened;
        // The session is opened before anything stalls. This gives the ExecuteStatement case its
        // handle and keeps the opening out of the measured time.
        ASSERT_EQ("", Outcome([&]() { second.OpenSession(opened, hs2::TOpenSessionReq()); }));
        ASSERT_EQ(hs2::TStatusCode::SUCCESS_STATUS, opened.status.statusCode) << opened.status.errorMessage;
        struct Case
        {
            const char* m_name;
            std::function<void()> m_call;
        };
        const Case cases[] = {
            { "CancelOperation",
              [&]() {
                  hs2::TCancelOperationReq cancel;
                  // The handle matches no running operation. Only the arrival of a reply matters
                  // here, so its status is not checked.
                  cancel.operationHandle.operationId.guid = "unknown-operation";
                  hs2::TCancelOperationResp cancelled;
                  second.CancelOperation(cancelled, cancel);
              } },
            { "another statement's ExecuteStatement",
              [&]() {
                  hs2::TExecuteStatementReq execute;
                  execute.sessionHandle = opened.sessionHandle;
                  execute.statement = "SELECT 1";
                  hs2::TExecuteStatementResp executed;
                  second.ExecuteStatement(executed, execute);
                  EXPECT_EQ(hs2::TStatusCode::SUCCESS_STATUS, executed.status.statusCode)
                      << executed.status.errorMessage;
              } },
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.m_name);
            ts::FaultRule slow;
            slow.m_method = "GetInfo";
            slow.m_action = ts::FaultAction::DELAY;
            slow.m_delayMs = stallMs;
            // The stalled GetInfo uses up the rule, so each case adds its own.
            slow.m_times = 1;
            m_server->GetFaults().Add(slow);
            std::string stalledOutcome = "not run";
            const auto start = std::chrono::steady_clock::now();
            std::thread stalled([&]() {
                hs2::TGetInfoResp reply;
                stalledOutcome = Outcome([&]() { m_client->GetInfo(reply, hs2::TGetInfoReq()); });
            });
            // Time enough for the GetInfo to reach the server and start stalling there.
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            const auto sent = std::chrono::steady_clock::now();
            EXPECT_EQ("", Outcome(c.m_call));
            const auto answered = std::chrono::steady_clock::now() - sent;
            stalled.join();
            EXPECT_EQ("", stalledOutcome);
            // Shows that the GetInfo really was held at the server for the whole stall; without
            // this the other call might have had nothing to wait for.
            EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(stallMs));
            // The call is sent about 300 ms into a stall of 3000 ms. If it had to wait for the
            // stalled one it would take some 2700 ms, well over this bound.
            EXPECT_LT(answered, std::chrono::milliseconds(1500))
                << std::chrono::duration_cast<std::chrono::milliseconds>(answered).count() << " ms";
        }
    }

    TEST_F(HttpRetryTest, ASignInCookieOneConnectionReceivedSignsInTheOthers)
    {
        m_serverConfig.m_http.m_signInCookie = "hive.server2.auth=cookie-1";
        Start();
        // Names the cookie to keep from the server's answer. The kept cookie lives in the shared
        // HTTP settings, which is how the second client comes to have it.
        m_settings.m_httpAuthCookies = "hive.server2.auth";
        // Leaves out the Authorization header once a sign-in cookie can be sent. The first request
        // has no cookie yet and still carries the credentials.
        m_settings.m_removeAuthHeader = true;
        RecordedWaitClient second(m_settings, *m_factory, m_log);
        EXPECT_EQ("", GetInfo());
        hs2::TGetInfoResp reply;
        EXPECT_EQ("", Outcome([&]() { second.GetInfo(reply, hs2::TGetInfoReq()); }));
        const auto exchanges = m_serverConfig.m_http.m_state->Exchanges();
        ASSERT_EQ(2u, exchanges.size());
        EXPECT_NE(std::string::npos, exchanges[0].m_head.find("Authorization: Basic "));
        // The line end is part of the match, so the cookie must be the last thing in the header,
        // with nothing added after its value.
        EXPECT_NE(std::string::npos, exchanges[1].m_head.find("Cookie: hive.server2.auth=cookie-1\r\n"));
        EXPECT_EQ(std::string::npos, exchanges[1].m_head.find("Authorization:"));
        EXPECT_EQ("cookie-1", m_settings.m_httpSettings.m_cookies.at("hive.server2.auth").m_value);
    }

    TEST_F(HttpRetryTest, ANewSessionStartsWithTheConfiguredCookiesOnly)
    {
        // A cookie kept from an earlier session is not sent with OpenSession, nor after it, by the
        // stack that opens the session: neither a configured one nor a SAML authentication cookie
        // whose name is not configured (put back from the cookie cache).
        Start();
        m_settings.m_httpAuthCookies = "hive.server2.auth";
        for (const char* name : { "hive.server2.auth", "saml-only" })
        {
            SCOPED_TRACE(name);
            // Starts each round without the unconfigured cookie, whatever the round before left in
            // the store.
            m_settings.m_httpSettings.m_cookies.erase("saml-only");
            m_settings.m_httpSettings.m_cookies.insert_or_assign(
                name, Talvo::ThriftExtension::TEHTTPCookieAttr(
                          "old-session", "old-session", "", "", false,
                          Talvo::ThriftExtension::TEHTTPCookieAttr::NEVER_EXPIRES));
            std::unique_ptr<FenroTCLIServiceIf> cxn(m_factory->CreateHS2Cxn(false));
            // The server state is kept across rounds, so this round's three exchanges are found
            // from here: GetInfo at first, OpenSession at first + 1 and the second GetInfo at
            // first + 2.
            const size_t first = Requests();
            hs2::TGetInfoResp info;
            ASSERT_EQ("", Outcome([&]() { cxn->GetInfo(info, hs2::TGetInfoReq()); }));
            hs2::TOpenSessionResp opened;
            ASSERT_EQ("", Outcome([&]() { cxn->OpenSession(opened, hs2::TOpenSessionReq()); }));
            ASSERT_EQ("", Outcome([&]() { cxn->GetInfo(info, hs2::TGetInfoReq()); }));
            const auto exchanges = m_serverConfig.m_http.m_state->Exchanges();
            ASSERT_EQ(first + 3, exchanges.size());
            // Shows that the old cookie was in use before OpenSession, so its absence from the
            // next two requests is the work of the reset.
            EXPECT_NE(std::string::npos, exchanges[first].m_head.find(std::string("Cookie: ") + name + "=old-session"));
            EXPECT_EQ(std::string::npos, exchanges[first + 1].m_head.find("Cookie:"));
            EXPECT_EQ(std::string::npos, exchanges[first + 2].m_head.find("Cookie:"));
            const auto& cookies = m_settings.m_httpSettings.m_cookies;
            // The reset leaves the configured name with an empty value and removes all else, so
            // "saml-only" is gone after the second round.
            ASSERT_EQ(1u, cookies.size());
            EXPECT_EQ("", cookies.at("hive.server2.auth").m_value);
        }
    }

    TEST_F(HttpRetryTest, OneConnectionOpensSessionsWhileAnotherRunsCalls)
    {
        // The cookie store's reset at OpenSession and the other connection's use of it take the
        // HTTP state lock both: a ThreadSanitizer build sees no race here. Many cookie names make
        // the reset and the other's copying long enough to meet.
        Start();
        std::string names = "hive.server2.auth";
        for (int i = 0; i < 500; ++i)
        {
            names += ",cookie" + std::to_string(i);
        }
        m_settings.m_httpAuthCookies = names;
        std::unique_ptr<FenroTCLIServiceIf> opening(m_factory->CreateHS2Cxn(false));
        const int calls = 40;
        // The opening thread writes the first 40 entries and the other thread the last 40. The
        // vector has its full size before the thread starts, so no entry moves and no two threads
        // touch the same one; the results need no lock.
        std::vector<std::string> outcomes(2 * calls);
        std::thread other([&]() {
            for (int i = 0; i < calls; ++i)
            {
                hs2::TGetInfoResp reply;
                outcomes[calls + i] = Outcome([&]() { m_client->GetInfo(reply, hs2::TGetInfoReq()); });
            }
        });
        for (int i = 0; i < calls; ++i)
        {
            hs2::TOpenSessionResp opened;
            outcomes[i] = Outcome([&]() { opening->OpenSession(opened, hs2::TOpenSessionReq()); });
        }
        other.join();
        // A vector of 80 empty strings: no call on either connection may have thrown.
        EXPECT_EQ(std::vector<std::string>(2 * calls), outcomes);
    }

    TEST_F(HttpRetryTest, CallsOfTwoConnectionsAtOnceKeepTheSharedStateWhole)
    {
        // Six 503 answers with Retry-After 0 fall to whichever calls come first.
        ts::HttpScriptedStatus busy;
        busy.m_code = 503;
        busy.m_retryAfter = "0";
        // No call is named, so either client can receive any of the six, and only the totals of
        // both can be checked.
        m_serverConfig.m_http.m_statuses.assign(6, busy);
        Start();
        RecordedWaitClient second(m_settings, *m_factory, m_log);
        const int calls = 10;
        std::vector<std::string> outcomes(2 * calls);
        const auto run = [&](FenroTCLIServiceHTTPClient& in_client, size_t in_first) {
            for (int i = 0; i < calls; ++i)
            {
                hs2::TGetInfoResp reply;
                outcomes[in_first + i] = Outcome([&]() { in_client.GetInfo(reply, hs2::TGetInfoReq()); });
            }
        };
        // The second client fills entries 10 to 19 while this thread fills 0 to 9.
        std::thread other([&]() { run(second, calls); });
        run(*m_client, 0);
        other.join();
        EXPECT_EQ(std::vector<std::string>(2 * calls), outcomes);
        // A Retry-After of 0 still goes through SleepSeconds, so each 503 leaves one recorded wait
        // with one of the two clients.
        EXPECT_EQ(6u, m_client->Sleeps().size() + second.Sleeps().size());
        // Twenty calls and one repeat for each of the six refusals make 26 requests.
        EXPECT_EQ(2u * calls + 6u, Requests());
        EXPECT_EQ(0u, State(503).m_waitedTime);
    }

    TEST_F(HttpRetryTest, TheEmulationClientOfTheStackAnswersInTheServersPlace)
    {
        struct Case
        {
            const char* m_table;
            const char* m_outcome;
            const char* m_sleeps;
            size_t m_requests;
        };
        const Case cases[] = {
            // The first RPC gets a 429 with Retry-After 1: waited out, then sent.
            { "0", "", "1", 1 },
            // A status without Retry-After state fails on the transport; nothing is sent.
            { "0:500:1:1:1", "thrift: Emulating server 500 with TEST_ERR_MSG", "", 0 },
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.m_table);
            m_serverConfig.m_http.m_state = std::make_shared<ts::HttpServerState>();
            Start();
            m_settings.m_isErrorEmulationEnabled = true;
            // The settings carry over between the cases. The counter has to start again at 0 for
            // the table to apply to this case's first request.
            m_settings.m_httpRequestCounter = 0;
            m_settings.m_httpRespEmulationInfo.clear();
            ASSERT_TRUE(ParseHTTPRespEmulationInfo(c.m_table, m_settings.m_httpRespEmulationInfo, m_log));
            EXPECT_EQ(c.m_outcome, GetInfo());
            EXPECT_EQ(c.m_sleeps, Join(m_client->Sleeps()));
            // Emulated answers never reach the server. In the first case it sees only the request
            // sent after the wait, in the second none at all.
            EXPECT_EQ(c.m_requests, Requests());
            m_client.reset();
            m_factory.reset();
            m_server.reset();
        }
    }

    /// The token-expired answer to the first GetInfo, over a server that checks no credential.
    /// The statement client over HTTP connections of the pool, whose waits are slept.
    class HttpStatementTest : public ClientBackendTest
    {
    protected:
        void SetUp() override
        {
            ClientBackendTest::SetUp();
            ServeHttp(m_serverConfig);
        }

        void StartHttp()
        {
            StartServer();
            ConnectOverHttp(m_settings);
            m_pool = MakePool();
            // The session manager refers to the pool, and the client to both, so they are built in
            // this order and taken down in reverse at the end of each case.
            m_sessionManager = std::make_unique<FenroSessionManager>(m_log, m_settings, *m_pool,
                                                                     m_currentDatabaseManager, nullptr, nullptr);
            m_client = std::make_unique<FenroTCLIServiceClient>(m_log, m_settings, m_warnings, nullptr, *m_pool,
                                                                *m_sessionManager);
        }
    };

    TEST_F(HttpStatementTest, ARetryAfterWaitEndsAtTheQueryTimeoutOrTheCancel)
    {
        // The server asks for a wait far beyond both; the next statement works at once.
        struct Case
        {
            const char* m_name;
            bool m_isCancel;
            const char* m_outcome;
            int m_endsByMs;
        };
        const Case cases[] = {
            { "a query time-out of 1 s", false, "FenroQueryExecTimeoutError HYT00", 1000 },
            { "a cancel after 300 ms", true, "FenroQueryCancelled HY008", 300 },
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.m_name);
            ts::HttpScriptedStatus busy;
            busy.m_code = 503;
            // Thirty seconds fits the limit of 900 set below, so the client does begin the wait,
            // and only the time-out or the cancel can end it early.
            busy.m_retryAfter = "30";
            busy.m_call = "ExecuteStatement";
            m_serverConfig.m_http.m_statuses = { busy };
            m_serverConfig.m_http.m_state = std::make_shared<ts::HttpServerState>();
            StartHttp();
            TERetryAfterSettings& state = m_settings.m_httpSettings.m_retryAfterSettings[503];
            state.m_isEnabled = true;
            state.m_timeout = 900;
            FenroStatementLimits limits;
            // Only the time-out case switches the limit on; in the cancel case the value of 1
            // second below has no effect.
            limits.m_isQueryTimeoutSet = !c.m_isCancel;
            limits.m_queryTimeout = 1;
            std::thread canceller;
            if (c.m_isCancel)
            {
                canceller = std::thread([&]() {
                    // The same number is the moment of the cancel and the base of the bound below:
                    // a cancel at 300 ms must end the statement before 1300 ms, and the time-out
                    // of 1000 ms before 2000 ms.
                    std::this_thread::sleep_for(std::chrono::milliseconds(c.m_endsByMs));
                    m_client->AbortCall();
                });
            }
            const auto start = std::chrono::steady_clock::now();
            EXPECT_EQ(c.m_outcome, Run("SELECT 2", &limits));
            const auto took = std::chrono::steady_clock::now() - start;
            if (canceller.joinable())
            {
                canceller.join();
            }
            EXPECT_LT(took, std::chrono::milliseconds(c.m_endsByMs + 1000));
            // The abort would otherwise carry over to the next statement. It is cleared after the
            // join, so a late AbortCall cannot set it again.
            m_client->ClearCallAbort();
            EXPECT_EQ("", Run("SELECT 3"));
            m_client.reset();
            m_sessionManager.reset();
            m_pool.reset();
            m_server.reset();
        }
    }

    class TokenExpiryTest : public HttpRetryTest
    {
    protected:
        void SetUp() override
        {
            HttpRetryTest::SetUp();
            // These tests switch to a bearer token, which the Basic check of the base class would
            // refuse.
            m_serverConfig.m_http.m_auth = ts::HttpAuthCheck::NONE;
            ts::HttpScriptedStatus expired;
            expired.m_code = 400;
            expired.m_reason = "Bad Request: the access token expired";
            expired.m_call = "GetInfo";
            // There is a single expired answer, so a second GetInfo gets a normal reply, and the
            // request count tells whether the client tried again.
            m_serverConfig.m_http.m_statuses = { expired };
        }
    };

    struct TokenExpiryCase
    {
        const char* m_name;
        Talvo::ThriftExtension::TEBearerTokenFlow m_flow;
        FenroAuthMechanism m_authMech;
        // 2 when the call was repeated with the renewed token, 1 when the first answer was final.
        size_t m_requests;
        const char* m_outcome;
    };

    TEST_F(TokenExpiryTest, ARenewedTokenIsTriedOnceElseTheErrorReachesTheCaller)
    {
        // The expiry claim lies far in the future, so the token looks valid on its own, and the
        // server's answer is the only sign that it has expired.
        const std::string token = TalvoTest::UnsignedJwt(R"({"exp":4102444800,"iss":"test"})");
        const TokenExpiryCase cases[] = {
            { "browser sign-in, renewed", Talvo::ThriftExtension::TE_FLOW_BROWSER, 11, 2, "" },
            { "browser sign-in without OAuth", Talvo::ThriftExtension::TE_FLOW_BROWSER, 3, 1,
              "TEAuthTokenExpired HY000|HTTP/1.1 400 Bad Request: the access token expired" },
            { "token passed in, not renewable", Talvo::ThriftExtension::TE_FLOW_TOKEN_PASS_THROUGH, 11, 1,
              "TEAuthTokenExpired HY000|HTTP/1.1 400 Bad Request: the access token expired" },
        };
        for (const TokenExpiryCase& c : cases)
        {
            SCOPED_TRACE(c.m_name);
            m_serverConfig.m_http.m_state = std::make_shared<ts::HttpServerState>();
            Start();
            // These follow Start() because ConnectOverHttp sets the authentication type to Basic
            // there and would undo an earlier choice.
            m_settings.m_httpAuthType = Talvo::ThriftExtension::TE_HTTP_BEARER_TOKEN;
            m_settings.m_tokenAuthType = Talvo::ThriftExtension::TE_TOKEN_OAUTH2;
            m_settings.m_bearerTokenFlow = c.m_flow;
            m_settings.m_authMech = c.m_authMech;
            m_settings.m_accessToken = token;
            m_settings.m_oauthSettings.m_accessTokenCredentials.m_pwd = token;
            // This is the SQLSTATE that appears in the expected TEAuthTokenExpired text.
            m_settings.m_oauthSettings.m_tokenRefreshSqlState = Talvo::Support::SQLState("HY000");
            EXPECT_EQ(c.m_outcome, GetInfo());
            EXPECT_EQ(c.m_requests, Requests());
            m_client.reset();
            m_factory.reset();
            m_server.reset();
        }
    }

    // OpenSession's own token-expired answer gets the same one retry with the renewed token: the
    // sign-in client passes the exception on with its type.
    TEST_F(TokenExpiryTest, AnOpenSessionAnsweredTokenExpiredIsTriedOnceMore)
    {
        // Moves the answer prepared in SetUp from GetInfo to OpenSession, before the server
        // starts.
        m_serverConfig.m_http.m_statuses.front().m_call = "OpenSession";
        Start();
        const std::string token = TalvoTest::UnsignedJwt(R"({"exp":4102444800,"iss":"test"})");
        m_settings.m_httpAuthType = Talvo::ThriftExtension::TE_HTTP_BEARER_TOKEN;
        m_settings.m_tokenAuthType = Talvo::ThriftExtension::TE_TOKEN_OAUTH2;
        m_settings.m_bearerTokenFlow = Talvo::ThriftExtension::TE_FLOW_BROWSER;
        m_settings.m_authMech = 11;
        m_settings.m_accessToken = token;
        m_settings.m_oauthSettings.m_accessTokenCredentials.m_pwd = token;
        hs2::TOpenSessionResp opened;
        EXPECT_EQ("", Outcome([&]() { m_client->OpenSession(opened, hs2::TOpenSessionReq()); }));
        // The expired answer and one repeat; a higher count would mean that the renewed token was
        // tried more than once.
        EXPECT_EQ(2u, Requests());
    }
}
}  // namespace FenroHttpRetryTestServerTestScope
