// The token providers' HTTP client against the loopback token endpoint: the request it sends, its
// retries, TLS verification, limits, proxies and what its debug trace shows.

#include "DriverOAuthSupport/Core/OAuthRESTAction.h"

#include "DriverSupport/Network/DSUidPwdSettings.h"
#include "DriverSupport/Network/Uri.h"
#include "common/ErrorText.h"
#include "common/LoopbackPort.h"
#include "common/OAuthEndpoint.h"
#include "common/RecordingLogger.h"
#include "common/TinyProxy.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>

using namespace Talvo::DriverOAuthSupport;
using Talvo::DriverSupport::DSSSLSettings;
using TalvoTest::ErrorOf;
using TalvoTest::OAuthEndpoint;
using TalvoTest::OAuthRequest;

namespace
{
class OAuthRESTActionTest : public ::testing::Test
{
protected:
    DSSSLSettings Ssl() const
    {
        // Only the CA of the test endpoint is trusted, so the certificates installed on the
        // machine cannot change a result.
        DSSSLSettings ssl;
        ssl.m_isSslEnabled = true;
        ssl.m_useSystemTrustStore = false;
        ssl.m_trustedCerts = m_endpoint.CaFile();
        // The method is const, but m_log itself is not, so writing through this pointer is well
        // defined. The settings hold a bare pointer and must not outlive the fixture.
        ssl.m_logger = const_cast<TalvoTest::RecordingLogger*>(&m_log);
        return ssl;
    }

    /// A POST of in_body to /token of the listener; "ok <status>" or the error.
    std::string PostTo(const std::string& in_baseUrl, const DSSSLSettings& in_ssl, const std::string& in_body = "a=b")
    {
        // A new action for each call takes m_rest as it is at that moment, so tests change the
        // time-outs or the proxy first and then call PostTo.
        OAuthRESTAction action(in_baseUrl, m_rest, in_ssl, &m_log);
        action.SetEndpoint("/token");
        action.SetParameter(in_body);
        std::string response;
        const std::string error = ErrorOf([&] { action.Post("application/x-www-form-urlencoded", response); });
        // An HTTP status is not an error here: a 302 comes back as "ok 302". Only a request that
        // fails to complete gives error text.
        return ("no error" == error) ? ("ok " + std::to_string(action.m_responseCode)) : error;
    }

    OAuthEndpoint m_endpoint;
    // INFO is enough for most tests. The two that look for leaked credentials raise the level to
    // TRACE, where the HTTP exchange itself is logged.
    TalvoTest::RecordingLogger m_log{ Talvo::Support::LOG_INFO };
    oauth_rest_settings m_rest;
};

struct ShapeCase
{
    const char* m_name;
    OAuthRequestType m_type;
    const char* m_endpoint;
    const char* m_parameter;
    const char* m_authorization;
    std::vector<std::string> m_headers;
    const char* m_contentType;     // for POST
    // From here on the fields are what the endpoint has to receive; those above are what the
    // action is given.
    const char* m_path;
    const char* m_query;
    const char* m_sentContentType;
    const char* m_body;
};

TEST_F(OAuthRESTActionTest, RequestShape)
{
    m_endpoint.Script(R"("repeat": {"status": 200, "json": {}})");
    // 3010 bytes, meant to be long enough for libcurl to consider an Expect: 100-continue header,
    // after which it would hold the body back for up to a second. The string has to outlive the
    // table, which keeps only its c_str().
    const std::string longBody = "assertion=" + std::string(3000, 'x');
    const ShapeCase cases[] = {
        { "get with query", OAUTH_GET, "/metadata/identity/oauth2/token", "api-version=2018-02-01&resource=r", "", {},
          "", "/metadata/identity/oauth2/token", "api-version=2018-02-01&resource=r", "*/*", "" },
        { "get without query", OAUTH_GET, "/x", "", "", {}, "", "/x", "", "*/*", "" },
        { "post with body", OAUTH_POST, "/token", "grant_type=client_credentials&scope=s", "", {},
          "application/x-www-form-urlencoded", "/token", "", "application/x-www-form-urlencoded",
          "grant_type=client_credentials&scope=s" },
        { "post without body", OAUTH_POST, "/token", "", "", {}, "application/x-www-form-urlencoded", "/token", "",
          "application/x-www-form-urlencoded", "" },
        { "post with authorization and headers", OAUTH_POST, "/token", "a=b", "Basic Y2lkOnNlY3JldA==",
          { "Metadata: true", "X-Extra: two words", "X-Empty: " }, "application/x-www-form-urlencoded", "/token", "",
          "application/x-www-form-urlencoded", "a=b" },
        // libcurl's own default.
        { "post without content type", OAUTH_POST, "/token", "a=b", "", {}, "", "/token", "",
          "application/x-www-form-urlencoded", "a=b" },
        { "long body waits for nothing", OAUTH_POST, "/token", longBody.c_str(), "", {},
          "application/x-www-form-urlencoded", "/token", "", "application/x-www-form-urlencoded", longBody.c_str() },
    };
    // One action serves all rows, so each setter has to replace what the row before left. The row
    // after the Basic authorization sets an empty one and expects no such header.
    OAuthRESTAction action(m_endpoint.Url("https"), m_rest, Ssl(), &m_log);
    // The endpoint keeps the requests of all rows, so this counts those already checked and is the
    // index of the next.
    size_t seen = 0;
    for (const ShapeCase& c : cases)
    {
        SCOPED_TRACE(c.m_name);
        action.SetEndpoint(c.m_endpoint);
        action.SetParameter(c.m_parameter);
        action.SetAuthorizationHeader(c.m_authorization);
        std::vector<std::string> headers = c.m_headers;
        action.SetHeader(headers);
        std::string response;
        const auto started = std::chrono::steady_clock::now();
        if (OAUTH_GET == c.m_type)
        {
            action.Get(response);
        }
        else
        {
            action.Post(c.m_contentType, response);
        }
        // The usual wait for a 100-continue answer is one second, so a limit of 900 ms catches it
        // even if the request succeeds in the end.
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(900));
        EXPECT_EQ(200, action.m_responseCode);
        EXPECT_EQ("{}", response);
        const std::vector<OAuthRequest> requests = m_endpoint.Requests();
        // Exactly one new request for each row. The ASSERT also guards the index below, which
        // would otherwise run past the end.
        ASSERT_EQ(seen + 1, requests.size());
        const OAuthRequest& request = requests[seen++];
        EXPECT_EQ((OAUTH_GET == c.m_type) ? "GET" : "POST", request.m_method);
        EXPECT_EQ(c.m_path, request.m_path);
        EXPECT_EQ(c.m_query, request.m_query);
        EXPECT_EQ(c.m_sentContentType, request.Header("Content-Type"));
        EXPECT_EQ(c.m_body, request.m_body);
        EXPECT_EQ(std::string(c.m_authorization).empty() ? "" : std::string(c.m_authorization),
                  request.Header("Authorization"));
        // Header() gives an empty string for an absent header as well, so this check is needed to
        // tell a missing Authorization from an empty one.
        EXPECT_EQ(!std::string(c.m_authorization).empty(), request.HasHeader("Authorization"));
        for (const std::string& line : c.m_headers)
        {
            const size_t colon = line.find(':');
            // Skips the colon and the one space after it, so each header in the table needs both.
            // For "X-Empty: " the colon is at 7 and the length is 9, so substr(9) is still valid
            // and gives an empty value.
            EXPECT_EQ(line.substr(colon + 2), request.Header(line.substr(0, colon)));
            // Also a header without a value goes out.
            EXPECT_TRUE(request.HasHeader(line.substr(0, colon))) << line;
        }
        // Checked for each row, but it matters most for the long body, where libcurl could have
        // added the header by itself.
        EXPECT_FALSE(request.HasHeader("Expect"));
        EXPECT_NE(std::string::npos, request.Header("User-Agent").find("GPN:Talvo"));
    }
}

TEST_F(OAuthRESTActionTest, UnknownRequestType)
{
    OAuthRESTAction action(m_endpoint.Url("https"), m_rest, Ssl(), &m_log);
    action.SetEndpoint("/token");
    std::string response;
    // The type is rejected before a connection is used, and the error carries its number. The
    // check below confirms that the endpoint saw nothing.
    EXPECT_EQ("HY000|870|OAuthAPIUnknownRequestType|7",
              ErrorOf([&] { action.DoAction(static_cast<OAuthRequestType>(7), "", response); }));
    EXPECT_TRUE(m_endpoint.Requests().empty());
}

struct RetryCase
{
    const char* m_name;
    const char* m_replies;   // the scripted replies, then "repeat"
    std::vector<std::string> m_codes;
    // Seconds before the first retry; the wait doubles from there.
    talvo_int32 m_delay;
    // Seconds for all attempts together. Zero means no limit, and a negative value means that not
    // even the first request is sent.
    talvo_int32 m_limit;
    std::vector<talvo_int64> m_sleeps;
    // Requests that reach the endpoint. A wait cut short by the limit is not followed by another
    // one, so this can equal the number of sleeps instead of being one more.
    size_t m_attempts;
    long m_finalStatus;
};

TEST_F(OAuthRESTActionTest, RetryTable)
{
    const std::vector<std::string> defaults = { "408", "429", "502", "503", "504" };
    const char* const always503 = R"("repeat": {"status": 503, "json": {"error": "busy"}})";
    // In the first row 3 + 6 + 12 + 24 + 48 = 93, so the sixth wait is 120 - 93 = 27 and not 96.
    // In the second row a Retry-After of 5 replaces one wait without touching the delay, and the
    // next wait is 3. Without a limit a single wait stops at 3600: after 3072 the doubled 6144 is
    // cut.
    const RetryCase cases[] = {
        // The last wait is cut to the limit: the call returns at 120 s, not at 189.
        { "always 503", always503, defaults, 3, 120, { 3, 6, 12, 24, 48, 27 }, 6, 503 },
        { "retry-after does not double", R"("replies": [{"status": 429, "headers": {"Retry-After": "5"}},
            {"status": 503}], "repeat": {"status": 200, "json": {}})", defaults, 3, 120, { 5, 3 }, 3, 200 },
        { "huge retry-after is cut to the limit", R"("repeat": {"status": 503, "headers": {"Retry-After": "1000000000"}})",
          defaults, 3, 120, { 120 }, 1, 503 },
        { "huge retry-after without limit waits an hour", R"("replies": [{"status": 503,
            "headers": {"Retry-After": "1000000000"}}], "repeat": {"status": 200})", defaults, 3, 0, { 3600 }, 2, 200 },
        { "no limit retries while retriable", R"("replies": [{"status": 503}, {"status": 502}, {"status": 504},
            {"status": 408}], "repeat": {"status": 200})", defaults, 3, 0, { 3, 6, 12, 24 }, 5, 200 },
        { "doubling saturates at an hour", R"("replies": [{"status": 503}, {"status": 503}, {"status": 503},
            {"status": 503}, {"status": 503}, {"status": 503}, {"status": 503}, {"status": 503}, {"status": 503},
            {"status": 503}, {"status": 503}, {"status": 503}], "repeat": {"status": 200})",
          defaults, 3, 0, { 3, 6, 12, 24, 48, 96, 192, 384, 768, 1536, 3072, 3600 }, 13, 200 },
        { "negative limit sends nothing", always503, defaults, 3, -1, {}, 0, 0 },
        { "unlisted status returns at once", R"("repeat": {"status": 500})", defaults, 3, 120, {}, 1, 500 },
        { "own codes", R"("replies": [{"status": 500}], "repeat": {"status": 503})", { "500" }, 2, 120, { 2 }, 2, 503 },
        { "codes are compared exactly", R"("repeat": {"status": 503})", { " 503" }, 3, 120, {}, 1, 503 },
    };
    for (const RetryCase& c : cases)
    {
        SCOPED_TRACE(c.m_name);
        m_endpoint.Script(c.m_replies);
        // The endpoint's list of requests grows across the rows, so the attempts of this row are a
        // difference.
        const size_t before = m_endpoint.Requests().size();
        OAuthRESTAction action(m_endpoint.Url("https"), m_rest, Ssl(), &m_log);
        talvo_int64 now = 1000;
        std::vector<talvo_int64> sleeps;
        // The sleep only records its length and moves the clock on. The limit is therefore reached
        // as it would be in real time, but the hours of waiting in the table cost nothing.
        action.SetClock([&] { return now; }, [&](talvo_int64 in_seconds) {
            sleeps.push_back(in_seconds);
            now += in_seconds;
        });
        // The limit comes before the delay here, the reverse of their order in the table. Both are
        // plain numbers, so a swap would still compile.
        action.SetRetry(c.m_codes, c.m_limit, c.m_delay);
        action.SetEndpoint("/token");
        action.SetParameter("grant_type=client_credentials");
        std::string response = "stale";
        action.Post("application/x-www-form-urlencoded", response);
        EXPECT_EQ(c.m_sleeps, sleeps);
        // Running out of time or retries is not an error: the last status stays as the answer, and
        // the caller has to look at it.
        EXPECT_EQ(c.m_finalStatus, action.m_responseCode);
        const size_t attempts = m_endpoint.Requests().size() - before;
        EXPECT_EQ(c.m_attempts, attempts);
        if (c.m_limit < 0)
        {
            // With a negative limit Post returns normally, without writing to the response, and
            // the status stays 0. A caller that reads only the response would find its old
            // content.
            EXPECT_EQ("stale", response);
        }
    }
}

struct TlsCase
{
    const char* m_name;
    const char* m_listener;
    const char* m_host;
    const char* m_caFile;  // "ca", "missing", or "" for the system store
    Talvo::DriverSupport::DSMinTLSVersion m_minTls;
    bool m_allowSelfSigned;
    bool m_allowNameMismatch;
    // Compared as a prefix, so the variable part of a message, such as the TLS library's own text,
    // does not matter.
    const char* m_result;  // "ok 200" or the error's first fields
};

TEST_F(OAuthRESTActionTest, TlsTable)
{
    m_endpoint.Script(R"("repeat": {"status": 200, "json": {}})");
    using namespace Talvo::DriverSupport;
    // Each allowance is switched on alone, so a row shows that it lifts just its own kind of
    // failure. The two kinds also differ in their error keys, DSSslErrorMessage for an untrusted
    // issuer and DSSLError for a wrong name.
    const TlsCase cases[] = {
        { "CA-signed", "https", "localhost", "ca", DS_MIN_TLS_1_2, false, false, "ok 200" },
        { "CA-signed by address", "https", "127.0.0.1", "ca", DS_MIN_TLS_1_2, false, false, "ok 200" },
        { "self-signed", "selfsigned", "localhost", "ca", DS_MIN_TLS_1_2, false, false, "HY000|110|DSSslErrorMessage" },
        { "self-signed allowed", "selfsigned", "localhost", "ca", DS_MIN_TLS_1_2, true, false, "ok 200" },
        { "wrong name", "wrongname", "localhost", "ca", DS_MIN_TLS_1_2, false, false, "HY000|110|DSSLError" },
        { "wrong name allowed", "wrongname", "localhost", "ca", DS_MIN_TLS_1_2, false, true, "ok 200" },
        { "missing CA file", "https", "localhost", "missing", DS_MIN_TLS_1_2, false, false,
          "HY000|110|DSCaCertsFileLoadError" },
        { "system store lacks the test CA", "https", "localhost", "", DS_MIN_TLS_1_2, false, false,
          "HY000|110|DSSslErrorMessage" },
        { "TLS 1.2 listener, minimum 1.2", "tls12", "localhost", "ca", DS_MIN_TLS_1_2, false, false, "ok 200" },
        { "TLS 1.2 listener, minimum 1.3", "tls12", "localhost", "ca", DS_MIN_TLS_1_3, false, false,
          "HY000|110|DSSslConnectErrorLowerThanMinTls|TLS 1.3" },
        { "minimum 1.3 is met", "https", "localhost", "ca", DS_MIN_TLS_1_3, false, false, "ok 200" },
    };
    for (const TlsCase& c : cases)
    {
        SCOPED_TRACE(c.m_name);
        DSSSLSettings ssl = Ssl();
        // "missing" is a path next to the real CA file where no file is expected, so the load
        // itself has to fail and not the check of the server's certificate.
        ssl.m_trustedCerts = (std::string("ca") == c.m_caFile)        ? m_endpoint.CaFile()
                             : (std::string("missing") == c.m_caFile) ? (m_endpoint.CaFile() + ".missing")
                                                                      : std::string();
        // An empty path switches to the system store, which is how the row without a CA file gets
        // there.
        ssl.m_useSystemTrustStore = ssl.m_trustedCerts.empty();
        ssl.m_minTlsVersion = c.m_minTls;
        ssl.m_allowSelfSignedServerCert = c.m_allowSelfSigned;
        ssl.m_allowHostNameCnMismatch = c.m_allowNameMismatch;
        const std::string result = PostTo(m_endpoint.Url(c.m_listener, c.m_host), ssl);
        EXPECT_EQ(c.m_result, result.substr(0, std::string(c.m_result).size())) << result;
    }
}

TEST_F(OAuthRESTActionTest, SystemStoreHonoursSslCertFile)
{
    m_endpoint.Script(R"("repeat": {"status": 200, "json": {}})");
    ::setenv("SSL_CERT_FILE", m_endpoint.CaFile().c_str(), 1);
    DSSSLSettings ssl = Ssl();
    ssl.m_useSystemTrustStore = true;
    // EXPECT does not leave the test when it fails, so the variable is still removed afterwards.
    // An ASSERT here could leave it set for all later tests in the process.
    EXPECT_EQ("ok 200", PostTo(m_endpoint.Url("https"), ssl));
    ::unsetenv("SSL_CERT_FILE");
}

TEST_F(OAuthRESTActionTest, StalledReplyEndsWithinTheSocketTimeout)
{
    m_endpoint.Script(R"("repeat": {"status": 200, "body": "{\"access_token\": \"x\"}", "stall": 20})");
    // The stall is 20 seconds, so an end within 5 can come only from this time-out of one second.
    m_rest.m_socketTimeout = 1;
    const auto started = std::chrono::steady_clock::now();
    const std::string result = PostTo(m_endpoint.Url("https"), Ssl());
    // The socket time-out surfaces as a general HY000 error with libcurl's own text. The request
    // limit has its own HYT00 error, as the next test shows.
    EXPECT_EQ("HY000|870|OAuthAPIErr|Timeout was reached", result);
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5));
}

TEST_F(OAuthRESTActionTest, TheRequestLimitBoundsEveryWait)
{
    // The login time-out of a connect, 2 s, against the default socket time-out (60 s) and retry
    // limit (120 s): each request ends within it plus a second, as a time-out (HYT00) like the
    // connect's own deadline, never with the last 503 (whose empty body then failed as "not
    // JSON" when it came before that deadline).
    struct Case
    {
        const char* m_name;
        const char* m_script;
        bool m_isRetried;
        std::string m_result;
        // Seconds; the stall after a 503 leaves room for the retry's second of waiting on a busy
        // machine, or the limit ends the retry before the stall and the 503 is the answer.
        int m_requestLimit = 2;
    };
    const std::string limitPassed = "HYT00|870|OAuthRequestLimitPassed|2";
    const Case cases[] = {
        { "no answer at all", R"("repeat": {"status": 200, "json": {}, "delay": 20})", false,
          limitPassed },
        { "stalled mid-body",
          R"("repeat": {"status": 200, "body": "{\"access_token\": \"x\"}", "stall": 20})", false,
          limitPassed },
        { "503 with a huge Retry-After",
          R"("repeat": {"status": 503, "headers": {"Retry-After": "1000000000"}})", true, limitPassed },
        { "503s and the doubled delay", R"("repeat": {"status": 503, "json": {"error": "busy"}})", true,
          limitPassed },
        { "a stall after a 503", R"("replies": [{"status": 503, "headers": {"Retry-After": "1"}}],
            "repeat": {"status": 200, "json": {}, "delay": 20})", true,
          "HYT00|870|OAuthRequestLimitPassed|5", 5 },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_name);
        // Has to be set before the action is constructed, which takes m_rest as an argument.
        m_rest.m_requestLimit = c.m_requestLimit;
        m_endpoint.Script(c.m_script);
        OAuthRESTAction action(m_endpoint.Url("https"), m_rest, Ssl(), &m_log);
        if (c.m_isRetried)
        {
            // A retry limit of 120 seconds is far above the request limit, so only the latter can
            // end the call. With a first delay of 1 the waits would be 1 and 2, and their sum of 3
            // is already past the limit of 2.
            action.SetRetry({ "408", "429", "502", "503", "504" }, 120, 1);
        }
        action.SetEndpoint("/token");
        action.SetParameter("grant_type=client_credentials");
        std::string response;
        const auto started = std::chrono::steady_clock::now();
        const std::string error = ErrorOf([&] { action.Post("application/x-www-form-urlencoded", response); });
        const auto elapsed = std::chrono::steady_clock::now() - started;
        EXPECT_EQ(c.m_result, ("no error" == error) ? ("ok " + std::to_string(action.m_responseCode)) : error);
        // No clock is injected in this test, so the waits are real. The extra second is slack for
        // the machine: 3 seconds for most rows, 6 for the last.
        EXPECT_LT(elapsed, std::chrono::seconds(m_rest.m_requestLimit + 1));
    }
}

TEST_F(OAuthRESTActionTest, SlowReplyWithinTheTimeoutArrives)
{
    m_endpoint.Script(R"("repeat": {"status": 200, "body": "{\"a\": 1}", "slow": 0.1})");
    // The counterpart of the stalled reply: a body that trickles in but keeps within the time-out
    // has to arrive whole.
    m_rest.m_socketTimeout = 2;
    EXPECT_EQ("ok 200", PostTo(m_endpoint.Url("https"), Ssl()));
}

TEST_F(OAuthRESTActionTest, ReplyLargerThanTheLimitFails)
{
    // The limit is 1024 * 1024 bytes. The large replies are twice that, 2097152, and the last one
    // stays 576 bytes below it.
    const std::string limit = "HY000|870|OAuthAPIErr|The reply is larger than the limit of 1048576 bytes.";
    // With a length announced, and streamed without one.
    m_endpoint.Script(R"("repeat": {"status": 200, "body_bytes": 2097152})");
    EXPECT_EQ(limit, PostTo(m_endpoint.Url("https"), Ssl()));
    m_endpoint.Script(R"("repeat": {"status": 200, "body_bytes": 2097152, "slow": 0})");
    // Bounds the streamed reply. If the time-out struck first, the error text would be that of a
    // time-out and the comparison would fail.
    m_rest.m_socketTimeout = 5;
    EXPECT_EQ(limit, PostTo(m_endpoint.Url("https"), Ssl()));
    // Just under the limit passes.
    m_endpoint.Script(R"("repeat": {"status": 200, "body_bytes": 1048000})");
    EXPECT_EQ("ok 200", PostTo(m_endpoint.Url("https"), Ssl()));
}

TEST_F(OAuthRESTActionTest, CredentialsGoOnlyOverHttps)
{
    m_endpoint.Script(R"("repeat": {"status": 200, "json": {}})");
    const std::string http = m_endpoint.Url("http");
    // The secret travels in the body, so a POST over plain HTTP is refused for it alone. The
    // message names the URL but not what would have been sent.
    EXPECT_EQ("HY000|870|OAuthAPIErr|A request that carries a credential is sent only to an https:// URL, not to " +
                  http + "/token.",
              PostTo(http, Ssl(), "client_secret=s3cret"));

    OAuthRESTAction action(http, m_rest, Ssl(), &m_log);
    std::string response;
    action.SetEndpoint("/metadata/identity/oauth2/token");
    action.SetParameter("api-version=2018-02-01");
    // A GET counts as carrying a credential once it has an Authorization header. The error below
    // gives the URL without its query.
    action.SetAuthorizationHeader("Bearer t0ken");
    EXPECT_EQ("HY000|870|OAuthAPIErr|A request that carries a credential is sent only to an https:// URL, not to " +
                  http + "/metadata/identity/oauth2/token.",
              ErrorOf([&] { action.Get(response); }));
    // Both refusals come before anything is sent. A check made after the connection was in use
    // would already have exposed the credential.
    EXPECT_TRUE(m_endpoint.Requests().empty());

    // The instance-metadata GET carries no credential.
    action.SetEndpoint("/metadata/identity/oauth2/token");
    action.SetParameter("api-version=2018-02-01");
    // Emptying the header is what turns the refused GET into an allowed one; URL and query are the
    // same as before.
    action.SetAuthorizationHeader("");
    std::vector<std::string> headers = { "Metadata: true" };
    action.SetHeader(headers);
    action.Get(response);
    EXPECT_EQ(200, action.m_responseCode);
    ASSERT_EQ(1u, m_endpoint.Requests().size());
    EXPECT_EQ("http", m_endpoint.Requests()[0].m_listener);
}

TEST_F(OAuthRESTActionTest, HeaderLinesWithLineBreaksAreRefused)
{
    m_endpoint.Script(R"("repeat": {"status": 200, "json": {}})");
    const struct
    {
        const char* m_name;
        std::string m_authorization;
        std::vector<std::string> m_headers;
        const char* m_error;
    } cases[] = {
        { "CR LF in a value", "", { "Metadata: true", "X-Token: a\r\nX-Injected: 1" }, "The header X-Token holds" },
        { "LF alone", "", { "X-Token: a\nb" }, "The header X-Token holds" },
        { "CR alone", "", { "X-Token: a\rb" }, "The header X-Token holds" },
        { "NUL", "", { std::string("X-Token: a\0b", 13) }, "The header X-Token holds" },
        { "in the name", "", { "X-In\r\njected: 1" }, "The header X-In holds" },
        { "Authorization", "Bearer a\r\nX-Injected: 1", {}, "The header Authorization holds" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.m_name);
        // Both methods are tried, since the check has to hold wherever the header lines are put
        // together.
        for (const OAuthRequestType type : { OAUTH_GET, OAUTH_POST })
        {
            OAuthRESTAction action(m_endpoint.Url("https"), m_rest, Ssl(), &m_log);
            action.SetEndpoint("/token");
            action.SetAuthorizationHeader(c.m_authorization);
            action.SetHeader(c.m_headers);
            std::string response;
            // The message gives the header's name only up to the first bad character, "X-In" in
            // the fifth row, so the rest of the line reaches neither the error nor the log.
            EXPECT_EQ(std::string("HY000|870|OAuthAPIErr|") + c.m_error + " a line break or NUL and is not sent.",
                      ErrorOf([&] { action.DoAction(type, "text/plain", response); }));
        }
    }
    // One bad line stops the whole request. The first row has a valid Metadata header in front of
    // it, and that one is not sent either.
    EXPECT_TRUE(m_endpoint.Requests().empty());
    EXPECT_EQ(std::string::npos, m_log.GetText().find("Injected"));
}

TEST_F(OAuthRESTActionTest, NoRedirectsAndOnlyHttp)
{
    m_endpoint.Script(R"("repeat": {"status": 302, "headers": {"Location": "/elsewhere"}})");
    // A redirect is handed back as the answer. Following it would send the body with its
    // credentials to an address picked by the reply; the count below shows that no second request
    // was made.
    EXPECT_EQ("ok 302", PostTo(m_endpoint.Url("https"), Ssl()));
    EXPECT_EQ(1u, m_endpoint.Requests().size());

    OAuthRESTAction action("ftp://127.0.0.1:1", m_rest, Ssl(), &m_log);
    std::string response;
    action.SetEndpoint("/x");
    // libcurl's text for a scheme that is not enabled. The request has neither body nor
    // Authorization header, so it is not the credential rule that stops it.
    EXPECT_EQ("HY000|870|OAuthAPIErr|Unsupported protocol", ErrorOf([&] { action.Get(response); }));
}

TEST_F(OAuthRESTActionTest, Proxies)
{
    m_endpoint.Script(R"("repeat": {"status": 200, "json": {}})");
    using Talvo::DriverSupport::Proxy;
    {
        TalvoTest::TinyProxy proxy(m_endpoint.Port("https"));
        m_rest.m_proxy = std::make_shared<Proxy>("127.0.0.1", proxy.Port(), Talvo::DriverSupport::DSUidPwdSettings());
        EXPECT_EQ("ok 200", PostTo(m_endpoint.Url("https"), Ssl()));
        // The count shows that the request really went through the proxy. A direct connection
        // would give "ok 200" just as well.
        EXPECT_EQ(1, proxy.ConnectCount());
    }
    {
        TalvoTest::TinyProxy proxy(m_endpoint.Port("https"), "puser", "ppass");
        m_rest.m_proxy = std::make_shared<Proxy>("127.0.0.1", proxy.Port(), Talvo::DriverSupport::DSUidPwdSettings{ "puser", "ppass" });
        EXPECT_EQ("ok 200", PostTo(m_endpoint.Url("https"), Ssl()));
        m_rest.m_proxy = std::make_shared<Proxy>("127.0.0.1", proxy.Port(), Talvo::DriverSupport::DSUidPwdSettings{ "puser", "wrong" });
        // The first 21 characters are the state, the component and the key. What follows is left
        // out of the comparison.
        EXPECT_EQ("HY000|870|OAuthAPIErr", PostTo(m_endpoint.Url("https"), Ssl()).substr(0, 21));
    }
    {
        // A proxy that never answers, bypassed for the host on its ignore list.
        TalvoTest::SilentListener silent;
        m_rest.m_proxy = std::make_shared<Proxy>("127.0.0.1", silent.Port(), Talvo::DriverSupport::DSUidPwdSettings());
        m_rest.m_proxy->SetIgnoreList("localhost");
        m_rest.m_socketTimeout = 2;
        EXPECT_EQ("ok 200", PostTo(m_endpoint.Url("https", "localhost"), Ssl()));
        EXPECT_EQ("HY000|870|OAuthAPIErr", PostTo(m_endpoint.Url("https", "127.0.0.1"), Ssl()).substr(0, 21));
    }
    // The open proxy, the right password and the bypass each delivered one request. The wrong
    // password and the silent proxy must not have let theirs through.
    EXPECT_EQ(3u, m_endpoint.Requests().size());
}

TEST_F(OAuthRESTActionTest, DebugTraceHidesCredentials)
{
    // Has to come before the action is built and used, as the lines checked below belong to the
    // trace level.
    m_log.SetLogLevel(Talvo::Support::LOG_TRACE);
    m_endpoint.Script(R"("repeat": {"status": 200, "headers": {"Set-Cookie": "session=c00kie"},
        "json": {"access_token": "acc3ss", "refresh_token": "refr3sh"}})");
    OAuthRESTAction action(m_endpoint.Url("https"), m_rest, Ssl(), &m_log);
    std::string response;
    action.SetEndpoint("/token");
    action.SetParameter("client_secret=s3cret&grant_type=client_credentials");
    action.SetAuthorizationHeader("Basic YmFzaWNzZWNyZXQ=");
    std::vector<std::string> headers = { "x-velmora-azure-sp-management-token: m4nagement" };
    action.SetHeader(headers);
    action.Post("application/x-www-form-urlencoded", response);
    // Masking concerns the log alone: the caller still gets the real token in the response.
    EXPECT_NE(std::string::npos, response.find("acc3ss"));

    action.SetEndpoint("/metadata/identity/oauth2/token");
    // Here the value to hide sits in the query of a GET, which would show up both in the logged
    // URL and in the request line.
    action.SetParameter("api-version=1&client_id=qu3ry");
    action.Get(response);

    const std::string log = m_log.GetText();
    // One value for each place a secret can travel in: request body, Authorization, a token
    // header, the reply's two tokens, its cookie and the query.
    for (const char* secret : { "s3cret", "YmFzaWNzZWNyZXQ=", "m4nagement", "acc3ss", "refr3sh", "c00kie", "qu3ry" })
    {
        EXPECT_EQ(std::string::npos, log.find(secret)) << secret;
    }
    // These checks prove that the trace was written at all; an empty log would pass the loop
    // above. Header names stay readable and only the values become stars, in the same number
    // whatever their length.
    EXPECT_NE(std::string::npos, log.find("Authorization: **********"));
    EXPECT_NE(std::string::npos, log.find("x-velmora-azure-sp-management-token: **********"));
    EXPECT_NE(std::string::npos, log.find("Set-Cookie: **********"));
    EXPECT_NE(std::string::npos, log.find("Byte size: \n"));
    EXPECT_NE(std::string::npos, log.find("CURLINFO_SSL_DATA_IN"));
    // The path is followed directly by the protocol version, so the query was cut from the request
    // line. In the next check the line break right after the path shows the same for the URL.
    EXPECT_NE(std::string::npos, log.find("GET /metadata/identity/oauth2/token HTTP/1.1"));
    EXPECT_NE(std::string::npos, log.find("Sending GET request to " + m_endpoint.Url("https") +
                                          "/metadata/identity/oauth2/token\n"));
}
}

TEST_F(OAuthRESTActionTest, FailingRequestsShowNoSecret)
{
    m_log.SetLogLevel(Talvo::Support::LOG_TRACE);
    using Talvo::DriverSupport::Proxy;
    // One proxy serves all rows that use one. It accepts only this password, so "wrong-pr0xy" is
    // turned away and "pr0xypass" gets through.
    TalvoTest::TinyProxy proxy(m_endpoint.Port("https"), "puser", "pr0xypass");
    struct Failure
    {
        const char* m_name;
        const char* m_script;
        std::string m_baseUrl;
        const char* m_proxyPassword;  // nullptr: no proxy
    };
    // Not each row ends in an error: a 401 or 400 is an ordinary answer and adds "no error". Those
    // rows are there for what they write to the log.
    const Failure failures[] = {
        { "rejected", R"("repeat": {"status": 401, "json": {"error": "invalid_client"}})", m_endpoint.Url("https"), nullptr },
        { "TLS failure", "", m_endpoint.Url("selfsigned"), nullptr },
        { "plain http", "", m_endpoint.Url("http"), nullptr },
        { "stalled", R"("repeat": {"status": 200, "stall": 5})", m_endpoint.Url("https"), nullptr },
        { "too large", R"("repeat": {"status": 200, "body_bytes": 2097152})", m_endpoint.Url("https"), nullptr },
        { "proxy refuses", "", m_endpoint.Url("https"), "wrong-pr0xy" },
        { "through the proxy", R"("repeat": {"status": 400, "json": {"access_token": "l3aked"}})", m_endpoint.Url("https"),
          "pr0xypass" },
        // A password in the endpoint's user information is logged at INFO and named by errors
        // unless masked.
        { "password in the URL", R"("repeat": {"status": 401, "json": {"error": "invalid_client"}})",
          m_endpoint.Url("https", "u5er:pa55word@localhost"), nullptr },
        { "password in a plain URL", "", m_endpoint.Url("http", "u5er:pa55word@localhost"), nullptr },
    };
    // Ends the stalled row after one second instead of five.
    m_rest.m_socketTimeout = 1;
    std::string errors;
    for (const Failure& c : failures)
    {
        SCOPED_TRACE(c.m_name);
        m_endpoint.Script(c.m_script);
        m_rest.m_proxy = (nullptr == c.m_proxyPassword)
                             ? nullptr
                             : std::make_shared<Proxy>("127.0.0.1", proxy.Port(),
                                                       Talvo::DriverSupport::DSUidPwdSettings{ "puser", c.m_proxyPassword });
        OAuthRESTAction action(c.m_baseUrl, m_rest, Ssl(), &m_log);
        action.SetEndpoint("/token");
        // Each row sends the same secrets in body and header, so one search at the end covers all
        // the ways to fail.
        action.SetParameter("client_secret=s3cret&assertion=a55ertion&code=c0de");
        action.SetAuthorizationHeader("Bearer t0ken");
        std::string response;
        // ErrorOf catches the failure, so the loop goes on, and each row adds one line, "no error"
        // included.
        errors += ErrorOf([&] { action.Post("application/x-www-form-urlencoded", response); }) + "\n";
    }
    const std::string log = m_log.GetText();
    for (const char* secret :
         { "s3cret", "a55ertion", "c0de", "t0ken", "pr0xypass", "wrong-pr0xy", "l3aked", "pa55word", "u5er" })
    {
        EXPECT_EQ(std::string::npos, log.find(secret)) << secret;
        // Errors are searched as well as the log, because they reach the application, where no log
        // level holds them back.
        EXPECT_EQ(std::string::npos, errors.find(secret)) << secret;
    }
    // User name and password together become five stars, while the scheme and host stay readable
    // for whoever has to diagnose the failure.
    EXPECT_NE(std::string::npos, log.find("Sending POST request to https://*****@localhost:"));
    EXPECT_NE(std::string::npos, errors.find("http://*****@localhost:"));
    // Nine rows give nine line breaks, so no row was skipped and no error text holds a line break
    // of its own.
    EXPECT_EQ(9, std::count(errors.begin(), errors.end(), '\n'));
}
