// The re-authenticating client: which failed calls it lets the wrapper send again (and how long
// it waits), when it reopens the HTTP connection (counted as TCP connections at the test server),
// and which calls keep the SAML cookie of a sign-in.

#include "ThriftExtension/thrift/transport/TETCLIServiceWebBasedAuthClient.h"

#include "CredentialCacheEnvironment.h"
#include "DriverSupport/Product/DSProductHelper.h"
#include "Support/Exceptions/ErrorException.h"
#include "ThriftExtension/thrift/TESettings.h"
#include "ThriftExtension/thrift/transport/TESamlSsoCookieCache.h"
#include "ThriftExtension/thrift/transport/TETHttpClient.h"
#include "common/RecordingLogger.h"
#include "testserver/protocol/TestServer.h"

#include <gtest/gtest.h>

#include <thrift/protocol/TBinaryProtocol.h>
#include <thrift/transport/TBufferTransports.h>
#include <thrift/transport/TSocket.h>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

using namespace Talvo::ThriftExtension;
namespace ts = Talvo::TestServer;

namespace
{
// Runs a subclass of the re-authenticating client whose sleeps and sign-in are replaced, whose
// resets are counted and whose clock can be moved. ShouldRetry and the constructor are tested over
// an in-memory protocol; connection resets, cookie caching and errors go through HttpStack to a
// local test server. Client, transport and test share one TESettings object, so a value the test
// changes between two calls is seen by the next call. The SAML cases take a DSN of their own,
// because the cookie cache outlives a single client.
const talvo_uint64 FAR_EXPIRY = 4102444800ull;

// Registered during static initialization, so the environment is in place before the first test
// runs. googletest owns and deletes it; the pointer here must not be freed.
CredentialCacheTest::CacheEnvironment* const g_clientEnvironment = static_cast<CredentialCacheTest::CacheEnvironment*>(
    ::testing::AddGlobalTestEnvironment(new CredentialCacheTest::CacheEnvironment("")));

/// The client with its clock, sleep, resets and sign-in observed.
class ProbeClient : public TETCLIServiceWebBasedAuthClient
{
public:
    // The settings and the log are passed on by reference, so both have to outlive the client.
    ProbeClient(std::shared_ptr<apache::thrift::protocol::TProtocol> in_protocol, TESettings& in_settings,
                Talvo::Support::ILogger& in_log) :
        TETCLIServiceWebBasedAuthClient(std::move(in_protocol), in_settings, in_log, nullptr)
    {
    }

    using TETCLIServiceWebBasedAuthClient::m_isSkipCachedAuthCookie;

    // Seconds of each requested wait, in order. They are recorded instead of slept, so a row that
    // waits 10 s costs no time.
    std::vector<talvo_uint64> m_sleeps;
    int m_resets = 0;
    // Distance from the real clock, not a step: setting 25 and then 49 moves the client's time on
    // by 24 s.
    std::chrono::seconds m_clockOffset{ 0 };
    /// What the sign-in step answers, without signing in.
    bool m_isSignedIn = false;

protected:
    // Real time still runs underneath the offset. A row one second below a limit, such as 24 s of
    // 25, therefore has to make its calls within the second that is left.
    std::chrono::steady_clock::time_point GetMonotonicTime() const override
    {
        return TETCLIServiceWebBasedAuthClient::GetMonotonicTime() + m_clockOffset;
    }
    void SleepBeforeRetry(talvo_uint64 in_seconds) override { m_sleeps.push_back(in_seconds); }
    // Counts and then does the real reset, so that the test server sees the new connection as
    // well.
    void ResetTransport() override
    {
        ++m_resets;
        TETCLIServiceWebBasedAuthClient::ResetTransport();
    }
    // True makes the client treat the call as one that has just signed in; false is an ordinary
    // call.
    bool BrowserAuthenticationIfNeeded() override { return m_isSignedIn; }
};

// Searches everything recorded so far, so a log shared by several calls can't tell which of them
// wrote the text. The tests use a new log per row for that reason.
bool Logged(const TalvoTest::RecordingLogger& in_log, const std::string& in_text)
{
    return std::string::npos != in_log.GetText().find(in_text);
}

// The start of the settings in all tests of this file. It sets no authorization type;
// SignInWithSaml adds that where a case needs it.
TESettings HttpSettings()
{
    TESettings settings;
    settings.m_transportMode = TE_TRANSPORT_HTTP;
    settings.m_httpPath = "/cliservice";
    settings.m_transportHost = "localhost";
    settings.m_httpAuthCookies = "hive.server2.auth";
    // The default list of the retry keys.
    settings.m_httpSettings.m_retriableHttpApiNames = std::set<std::string>(std::begin(TE_HTTP_API_NAMES),
                                                                            std::end(TE_HTTP_API_NAMES));
    return settings;
}

// Turns the base settings into a SAML sign-in with cookie caching. User, password and DSN identify
// who the cookie belongs to, and the callers vary the DSN: with one DSN for all, a row that needs
// an empty cache could find the cookie of an earlier row.
void SignInWithSaml(TESettings& io_settings, const std::string& in_dsn)
{
    io_settings.m_httpAuthType = TE_HTTP_BEARER_TOKEN;
    io_settings.m_tokenAuthType = TE_TOKEN_SAML2;
    io_settings.m_bearerTokenFlow = TE_FLOW_NONE;
    io_settings.m_samlSettings.m_isEnableSamlCookieCaching = true;
    io_settings.m_samlSettings.m_authCookieName = "hive.server2.auth";
    io_settings.m_userName = "alice";
    io_settings.m_password = "pw";
    io_settings.m_dsn = in_dsn;
}

// There is no server behind the buffer, so this serves tests that ask ShouldRetry or run the
// constructor. A Thrift call must not go through it.
std::shared_ptr<apache::thrift::protocol::TProtocol> MemoryProtocol()
{
    return std::make_shared<apache::thrift::protocol::TBinaryProtocol>(
        std::make_shared<apache::thrift::transport::TMemoryBuffer>());
}

// One question to ShouldRetry: the settings and the last status first, then the expected answer
// and its side effects.
struct RetryCase
{
    const char* m_name;
    bool m_isRetryOn;
    const char* m_api;
    // Retries left, not retries done. It goes down by one when the answer is true and stays as it
    // was when the answer is false.
    talvo_uint64 m_counter;
    // The status is kept as text, so it can be empty, no number, or too large for the 16-bit codes
    // it is compared with, as 70000 is. None of these may lead to a retry.
    const wchar_t* m_status;
    std::set<talvo_uint16> m_retriable;
    // Seconds to wait before a retry. With -1 the wait grows: limit - counter + 1, so with limit 3
    // and counter 1 it is 3 s. Zero or more is used as it stands, whatever the counter.
    talvo_int64 m_interval;
    /// SAML with the cookie cache: 0 none, 1 caching with an empty cache, 2 a cookie cached.
    int m_saml;
    bool m_expected;
    std::vector<talvo_uint64> m_sleeps;
    talvo_uint64 m_counterAfter;
    // Whether the client will pass over the cached cookie from now on. It is set by a 401 while a
    // cookie is cached, even if that 401 is not retried; a 403, or a 401 with nothing cached,
    // leaves it false.
    bool m_isSkipFlag;
};

// Asks ShouldRetry once per row with a new client. A true answer needs retrying switched on, a
// retry left and a status in the retriable list; on top of that the call's name must be listed,
// unless the status is a refusal (401 or 403).
TEST(TETCLIServiceWebBasedAuthClientTest, ShouldRetryTable)
{
    const std::vector<RetryCase> cases = {
        { "retry off", false, "OpenSession", 3, L"403", { 403 }, -1, 0, false, {}, 3, false },
        { "first retry waits 1 s", true, "OpenSession", 3, L"403", { 403 }, -1, 0, true, { 1 }, 2, false },
        { "second retry waits 2 s", true, "ExecuteStatement", 2, L"403", { 403 }, -1, 0, true, { 2 }, 1, false },
        { "third retry waits 3 s", true, "FetchResults", 1, L"403", { 403 }, -1, 0, true, { 3 }, 0, false },
        { "no retries left", true, "FetchResults", 0, L"403", { 403 }, -1, 0, false, {}, 0, false },
        { "name not listed", true, "GetLog", 3, L"500", { 500 }, -1, 0, false, {}, 3, false },
        { "name compared with its case", true, "openSession", 3, L"500", { 500 }, -1, 0, false, {}, 3, false },
        // A refusal comes before the call runs: retried for a call the list leaves out too, such
        // as ExecuteStatement and OpenSession, which the connect's default list leaves out.
        { "refusal of a call not listed", true, "GetLog", 3, L"403", { 403 }, -1, 0, true, { 1 }, 2, false },
        { "refusal not retriable, not listed", true, "GetLog", 3, L"401", { 403 }, -1, 0, false, {}, 3, false },
        { "SAML 401 of a call not listed", true, "GetLog", 3, L"401", { 401 }, -1, 2, true, { 1 }, 2, true },
        { "status not retriable", true, "OpenSession", 3, L"401", { 403 }, -1, 0, false, {}, 3, false },
        { "500 retriable", true, "GetInfo", 3, L"500", { 500 }, -1, 0, true, { 1 }, 2, false },
        { "status abc", true, "OpenSession", 3, L"abc", { 403 }, -1, 0, false, {}, 3, false },
        { "status 70000", true, "OpenSession", 3, L"70000", { 403 }, -1, 0, false, {}, 3, false },
        { "no status", true, "OpenSession", 3, L"", { 403 }, -1, 0, false, {}, 3, false },
        { "interval 0", true, "OpenSession", 3, L"403", { 403 }, 0, 0, true, { 0 }, 2, false },
        { "interval 10", true, "OpenSession", 1, L"403", { 403 }, 10, 0, true, { 10 }, 0, false },
        { "SAML 401 on a cached cookie", true, "OpenSession", 3, L"401", { 401 }, -1, 2, true, { 1 }, 2, true },
        { "SAML 401 not retriable, cookie cached", true, "OpenSession", 3, L"401", { 403 }, -1, 2, false, {}, 3,
          true },
        { "SAML 401, nothing cached", true, "OpenSession", 3, L"401", { 401 }, -1, 1, true, { 1 }, 2, false },
        { "SAML 403 on a cached cookie", true, "OpenSession", 3, L"403", { 403 }, -1, 2, true, { 1 }, 2, false },
    };
    // Advances for the SAML rows alone, which gives them the DSNs retry-1, retry-2 and so on.
    int row = 0;
    for (const RetryCase& c : cases)
    {
        SCOPED_TRACE(c.m_name);
        TalvoTest::RecordingLogger log;
        TESettings settings = HttpSettings();
        if (0 != c.m_saml)
        {
            SignInWithSaml(settings, "retry-" + std::to_string(++row));
            if (2 == c.m_saml)
            {
                // Stored under the settings the client is about to get, so that its own lookup
                // finds the cookie. The row stops if storing fails, since it would then test the
                // case of an empty cache.
                ASSERT_TRUE(TESamlSsoCookieCache(log, settings).SetValue("cached; Path=/", FAR_EXPIRY));
            }
        }
        TEHTTPSettings& http = settings.m_httpSettings;
        http.m_enableHttpApiRetry = c.m_isRetryOn;
        // The expected waits in the table are worked out from this limit: counter 3 waits 1 s, 2
        // waits 2 s, 1 waits 3 s. Another limit would change them.
        http.m_maxNumHttpApiRtries = 3;
        http.m_httpApiRetryInterval = c.m_interval;
        http.m_retriableHttpStatusCodes = c.m_retriable;
        http.m_lastHttpStatusCode = Talvo::Support::talvo_wstring(c.m_status);
        ProbeClient client(MemoryProtocol(), settings, log);
        // ShouldRetry changes the counter it is given, and the row is const, so it works on a
        // copy.
        talvo_uint64 counter = c.m_counter;
        EXPECT_EQ(c.m_expected, client.ShouldRetry(c.m_api, counter));
        EXPECT_EQ(c.m_sleeps, client.m_sleeps);
        EXPECT_EQ(c.m_counterAfter, counter);
        // A reset goes with a retry and with nothing else, so the repeated call doesn't use the
        // connection on which the first one failed.
        EXPECT_EQ(c.m_expected ? 1 : 0, client.m_resets);
        EXPECT_EQ(c.m_isSkipFlag, client.m_isSkipCachedAuthCookie);
    }
}

TEST(TETCLIServiceWebBasedAuthClientTest, RetryLimitIsLoggedWithTheLimit)
{
    TalvoTest::RecordingLogger log;
    TESettings settings = HttpSettings();
    // The limit and the interval stay at their defaults. The waits, the count and the message
    // expected below need a default limit of 3 and the growing wait.
    settings.m_httpSettings.m_enableHttpApiRetry = true;
    settings.m_httpSettings.m_retriableHttpStatusCodes = { 403 };
    settings.m_httpSettings.m_lastHttpStatusCode = Talvo::Support::talvo_wstring(L"403");
    ProbeClient client(MemoryProtocol(), settings, log);
    // The wrapper's loop: the counter starts at the limit and the call repeats while the answer is true.
    talvo_uint64 counter = settings.m_httpSettings.m_maxNumHttpApiRtries;
    // The first call is no retry, so it is counted before the loop.
    int attempts = 1;
    // The counter goes 3, 2, 1, 0 with three true answers and waits of 1, 2 and 3 s. The fourth
    // question finds no retry left, logs the limit and ends the loop, which makes 4 attempts.
    while (client.ShouldRetry("GetTables", counter))
    {
        ++attempts;
    }
    EXPECT_EQ(4, attempts);
    EXPECT_EQ((std::vector<talvo_uint64>{ 1, 2, 3 }), client.m_sleeps);
    EXPECT_TRUE(Logged(log, "The number of attempts to retry the API call GetTables have exceeded the max retry "
                             "limit 3."));
}

// The check sits in the client's constructor, so building a client is enough to meet it.
TEST(TETCLIServiceWebBasedAuthClientTest, SamlCookieCachingNeedsTheProductValue)
{
    TalvoTest::RecordingLogger log;
    TESettings settings = HttpSettings();
    SignInWithSaml(settings, "product-value");
    using Talvo::DriverSupport::DSProductHelper;
    // The built-in value has to be 1 at the start. Otherwise the other tests that build a client
    // with cookie caching would fail as well.
    ASSERT_EQ(Talvo::Support::talvo_wstring(L"1"),
              DSProductHelper::GetBuiltInSetting(L"AllowSamlSsoCookieCachingForNonWindows"));
    // The value is compared as text: nothing but 1 allows caching, and neither "true" nor an empty
    // value counts as yes.
    for (const wchar_t* other : { L"0", L"true", L"" })
    {
        DSProductHelper::ReplaceBuiltInSetting(L"AllowSamlSsoCookieCachingForNonWindows",
                                               Talvo::Support::talvo_wstring(other));
        try
        {
            // The object is built for its constructor alone. The next line is reached if nothing
            // was thrown.
            ProbeClient client(MemoryProtocol(), settings, log);
            ADD_FAILURE() << "no error with the product value \"" << other << "\"";
        }
        catch (const Talvo::Support::ErrorException& e)
        {
            EXPECT_EQ(Talvo::Support::talvo_wstring(L"TESamlSsoCookieCachingNotSupportedForNonWindows"),
                      e.GetMessageKeyOrText());
        }
    }
    // A replaced value stays in force until it is restored, beyond the end of this test. Left in
    // place, it would make later clients with cookie caching throw.
    DSProductHelper::RestoreBuiltInSettings();
    // Without caching the value is never asked for.
    DSProductHelper::ReplaceBuiltInSetting(L"AllowSamlSsoCookieCachingForNonWindows", Talvo::Support::talvo_wstring());
    settings.m_samlSettings.m_isEnableSamlCookieCaching = false;
    EXPECT_NO_THROW(ProbeClient(MemoryProtocol(), settings, log));
    DSProductHelper::RestoreBuiltInSettings();
}

/// The client over HTTP to the test server, as the connection factory builds it.
struct HttpStack
{
    // The settings go to the transport and to the client: the transport counts requests there and
    // the client reads the count to decide on a reset. The transport is opened before the client
    // gets it, so the first connection already counts at the server.
    HttpStack(int in_port, TESettings& io_settings, Talvo::Support::ILogger& in_log)
    {
        auto socket = std::make_shared<apache::thrift::transport::TSocket>("127.0.0.1", in_port);
        // 30 s, so that a server that doesn't answer ends in a failed test and not in a hang.
        socket->setRecvTimeout(30000);
        m_http = std::make_shared<apache::thrift::transport::TETHttpClient>(socket, "localhost", std::to_string(in_port),
                                                                           io_settings, nullptr, &in_log, nullptr);
        m_http->open();
        m_client = std::make_unique<ProbeClient>(
            std::make_shared<apache::thrift::protocol::TBinaryProtocol>(m_http), io_settings, in_log);
    }

    // One full round trip with an empty request. A wrong status is reported without ending the
    // test, so the calls that follow in a row still run.
    void OpenSession()
    {
        hs2::TOpenSessionResp response;
        m_client->OpenSession(response, hs2::TOpenSessionReq());
        EXPECT_EQ(hs2::TStatusCode::SUCCESS_STATUS, response.status.statusCode) << response.status.errorMessage;
    }

    std::shared_ptr<apache::thrift::transport::TETHttpClient> m_http;
    std::unique_ptr<ProbeClient> m_client;
};

// The caller keeps the returned config after building the server from it, because the connections
// and exchanges are read through its m_http.m_state.
ts::TestServerConfig PlainHttpServer()
{
    ts::TestServerConfig config;
    config.m_transportMode = ts::TransportMode::HTTP;
    return config;
}

struct ResetCase
{
    const char* m_name;
    /// Seconds on the client's clock at each call.
    std::vector<int> m_callTimes;
    std::function<void(TEHTTPSettings&)> m_setUp;
    /// Run before the last call.
    std::function<void(TEHTTPSettings&)> m_beforeLastCall;
    // TCP connections the server has seen, the first one included: 1 means no reset, 2 means one
    // reset.
    size_t m_connections;
    /// The request count after the calls; -1: not checked.
    int m_requestCount = -1;
};

// Moves the client's clock or the shared counters between calls and reads from the server whether
// a new connection was made.
TEST(TETCLIServiceWebBasedAuthClientTest, ConnectionResetsTable)
{
    // The limit itself already resets: 25 s idle opens a new connection, 24 s does not.
    const auto idleOn = [](TEHTTPSettings& io_http) {
        io_http.m_enableResetHttpConnectionWithApiInterval = true;
        io_http.m_resetHttpConnectionInterval = 25;
    };
    // The idle reset is switched off so that the count alone can cause a reset. It has to exceed
    // the limit: at 100 the call goes on the old connection and makes it 101, at 101 the client
    // resets and the call is number 1 on the new one.
    const auto countOn = [](TEHTTPSettings& io_http) {
        io_http.m_enableResetHttpConnectionWithApiInterval = false;
        io_http.m_enableHttpConnectionResetWithHttpReqCount = true;
        io_http.m_numHttpReqsToTriggerHttpCxnReset = 100;
    };
    const auto nothing = [](TEHTTPSettings&) {};
    // Idle time runs from the latest call, not from the opening. Calls at 0, 25 and 49 s reset
    // once, since 49 - 25 is 24, and calls 20 s apart never reset although 100 s pass in total.
    const std::vector<ResetCase> cases = {
        { "idle 24 s", { 0, 24 }, idleOn, nothing, 1 },
        { "idle 25 s", { 0, 25 }, idleOn, nothing, 2 },
        { "idle 25 s, then 24 s", { 0, 25, 49 }, idleOn, nothing, 2 },
        { "calls 20 s apart", { 0, 20, 40, 60, 80, 100 }, idleOn, nothing, 1 },
        { "idle reset off", { 0, 100 }, [](TEHTTPSettings& io_http) {
              io_http.m_enableResetHttpConnectionWithApiInterval = false;
          }, nothing, 1 },
        { "100 requests counted", { 0, 0 }, countOn, [](TEHTTPSettings& io_http) { io_http.m_httpRequestCount = 100; },
          1, 101 },
        { "101 requests counted", { 0, 0 }, countOn, [](TEHTTPSettings& io_http) { io_http.m_httpRequestCount = 101; },
          2, 1 },
        { "count 0 never resets", { 0, 0 }, [](TEHTTPSettings& io_http) {
              io_http.m_enableResetHttpConnectionWithApiInterval = false;
              io_http.m_enableHttpConnectionResetWithHttpReqCount = true;
              // A limit of 0 switches the count off. Read as a plain limit, it would be exceeded
              // by the 5000 set before the last call.
              io_http.m_numHttpReqsToTriggerHttpCxnReset = 0;
          }, [](TEHTTPSettings& io_http) { io_http.m_httpRequestCount = 5000; }, 1 },
        { "one-shot reset request", { 0, 0 }, nothing,
          [](TEHTTPSettings& io_http) { io_http.m_resetCxnWhenRetryOrException = true; }, 2 },
    };
    for (const ResetCase& c : cases)
    {
        SCOPED_TRACE(c.m_name);
        ts::TestServerConfig config = PlainHttpServer();
        ts::TestServer server(config);
        server.Start();
        TalvoTest::RecordingLogger log;
        TESettings settings = HttpSettings();
        c.m_setUp(settings.m_httpSettings);
        HttpStack stack(server.GetPort(), settings, log);
        for (size_t call = 0; call < c.m_callTimes.size(); ++call)
        {
            if (call + 1 == c.m_callTimes.size())
            {
                // Runs after the earlier calls, because they count requests too and would change a
                // value planted sooner.
                c.m_beforeLastCall(settings.m_httpSettings);
            }
            stack.m_client->m_clockOffset = std::chrono::seconds(c.m_callTimes[call]);
            stack.OpenSession();
        }
        EXPECT_EQ(c.m_connections, config.m_http.m_state->Connections());
        // The request for a reset holds for one call. If it stayed set, the calls after it would
        // reconnect again.
        EXPECT_FALSE(settings.m_httpSettings.m_resetCxnWhenRetryOrException);
        EXPECT_EQ(1 < c.m_connections, Logged(log, "Resetting HTTP transport"));
        if (0 <= c.m_requestCount)
        {
            // A reset starts the count again on the new connection.
            EXPECT_EQ(static_cast<talvo_uint64>(c.m_requestCount), settings.m_httpSettings.m_httpRequestCount);
        }
    }
}

// Makes each call with and without a sign-in and then looks into the cookie cache. Calls that
// close or cancel something don't keep the cookie even after a sign-in; without a sign-in no call
// keeps it. One server serves all rows, as connections are not counted here.
TEST(TETCLIServiceWebBasedAuthClientTest, SamlCookieKeptOnlyAfterCallsOfAResultOrASession)
{
    ts::TestServerConfig config = PlainHttpServer();
    ts::TestServer server(config);
    server.Start();
    struct GroupCase
    {
        const char* m_name;
        std::function<void(ProbeClient&)> m_call;
        // Whether the cookie is kept after a sign-in.
        bool m_isCached;
    };
    // Every request is empty: the server's answer, an error status or not, is a complete reply.
    const std::vector<GroupCase> cases = {
        { "OpenSession", [](ProbeClient& c) { hs2::TOpenSessionResp r; c.OpenSession(r, {}); }, true },
        { "CloseSession", [](ProbeClient& c) { hs2::TCloseSessionResp r; c.CloseSession(r, {}); }, false },
        { "GetInfo", [](ProbeClient& c) { hs2::TGetInfoResp r; c.GetInfo(r, {}); }, true },
        { "GetTypeInfo", [](ProbeClient& c) { hs2::TGetTypeInfoResp r; c.GetTypeInfo(r, {}); }, true },
        { "GetCatalogs", [](ProbeClient& c) { hs2::TGetCatalogsResp r; c.GetCatalogs(r, {}); }, true },
        { "GetSchemas", [](ProbeClient& c) { hs2::TGetSchemasResp r; c.GetSchemas(r, {}); }, true },
        { "GetTables", [](ProbeClient& c) { hs2::TGetTablesResp r; c.GetTables(r, {}); }, true },
        { "GetTableTypes", [](ProbeClient& c) { hs2::TGetTableTypesResp r; c.GetTableTypes(r, {}); }, true },
        { "GetColumns", [](ProbeClient& c) { hs2::TGetColumnsResp r; c.GetColumns(r, {}); }, true },
        { "GetFunctions", [](ProbeClient& c) { hs2::TGetFunctionsResp r; c.GetFunctions(r, {}); }, true },
        { "GetPrimaryKeys", [](ProbeClient& c) { hs2::TGetPrimaryKeysResp r; c.GetPrimaryKeys(r, {}); }, true },
        { "GetCrossReference", [](ProbeClient& c) { hs2::TGetCrossReferenceResp r; c.GetCrossReference(r, {}); },
          true },
        { "ExecuteStatement", [](ProbeClient& c) { hs2::TExecuteStatementResp r; c.ExecuteStatement(r, {}); }, true },
        { "GetOperationStatus",
          [](ProbeClient& c) { hs2::TGetOperationStatusResp r; c.GetOperationStatus(r, {}); }, true },
        { "GetResultSetMetadata",
          [](ProbeClient& c) { hs2::TGetResultSetMetadataResp r; c.GetResultSetMetadata(r, {}); }, true },
        { "FetchResults", [](ProbeClient& c) { hs2::TFetchResultsResp r; c.FetchResults(r, {}); }, true },
        { "GetLog", [](ProbeClient& c) { hs2::TGetLogResp r; c.GetLog(r, {}); }, true },
        { "CancelOperation", [](ProbeClient& c) { hs2::TCancelOperationResp r; c.CancelOperation(r, {}); }, false },
        { "CloseOperation", [](ProbeClient& c) { hs2::TCloseOperationResp r; c.CloseOperation(r, {}); }, false },
        { "CloseImpalaOperation",
          [](ProbeClient& c) { hs2::TCloseImpalaOperationResp r; c.CloseImpalaOperation(r, {}); }, false },
        { "GetDelegationToken",
          [](ProbeClient& c) { hs2::TGetDelegationTokenResp r; c.GetDelegationToken(r, {}); }, true },
        { "RenewDelegationToken",
          [](ProbeClient& c) { hs2::TRenewDelegationTokenResp r; c.RenewDelegationToken(r, {}); }, true },
        { "CancelDelegationToken",
          [](ProbeClient& c) { hs2::TCancelDelegationTokenResp r; c.CancelDelegationToken(r, {}); }, false },
    };
    for (const GroupCase& c : cases)
    {
        for (const bool isSignedIn : { true, false })
        {
            SCOPED_TRACE(std::string(c.m_name) + (isSignedIn ? " after a sign-in" : " without a sign-in"));
            TalvoTest::RecordingLogger log;
            TESettings settings = HttpSettings();
            // A DSN per call and sign-in state, so that a cookie found below can only come from
            // the call just made.
            SignInWithSaml(settings, std::string("group-") + c.m_name + (isSignedIn ? "-in" : "-out"));
            HttpStack stack(server.GetPort(), settings, log);
            stack.m_client->m_isSignedIn = isSignedIn;
            // Emplace leaves an existing entry alone, and the client may already have registered
            // the name without a value. Without the erase the planted cookie could be dropped
            // silently.
            settings.m_httpSettings.m_cookies.erase("hive.server2.auth");
            settings.m_httpSettings.m_cookies.emplace(
                "hive.server2.auth", TEHTTPCookieAttr("signed-in; Path=/", "signed-in", "", "/", false, 2000000000));
            ASSERT_NO_THROW(c.m_call(*stack.m_client));
            std::string cached;
            talvo_uint64 expiry = 0;
            const bool isCached = TESamlSsoCookieCache(log, settings).GetValue(cached, expiry);
            EXPECT_EQ(c.m_isCached && isSignedIn, isCached);
            if (isCached)
            {
                EXPECT_EQ("signed-in; Path=/", cached);
                // The cache holds an expiry 20 s before the cookie's own, here 1999999980 for
                // 2000000000.
                EXPECT_EQ(2000000000u - 20u, expiry);
            }
        }
    }
}

// An HTTP error during OpenSession must reach the caller as the transport raised it, after a
// single request.
TEST(TETCLIServiceWebBasedAuthClientTest, OpenSessionErrorPropagatesUnchanged)
{
    TalvoTest::RecordingLogger log;
    TESettings settings = HttpSettings();
    // Answers 401: the transport raises its authentication error.
    ts::TestServerConfig config = PlainHttpServer();
    config.m_http.m_statuses = { { 401, "", "refused" } };
    ts::TestServer server(config);
    server.Start();
    HttpStack stack(server.GetPort(), settings, log);
    hs2::TOpenSessionResp response;
    try
    {
        stack.m_client->OpenSession(response, hs2::TOpenSessionReq());
        ADD_FAILURE() << "no error";
    }
    catch (const Talvo::Support::ErrorException& e)
    {
        // The test asks for some key or text, not for a particular one.
        EXPECT_LT(0, e.GetMessageKeyOrText().GetLength());
    }
    // Called once: the hook rethrew instead of running the call again.
    EXPECT_EQ(1u, config.m_http.m_state->Exchanges().size());
}
}
