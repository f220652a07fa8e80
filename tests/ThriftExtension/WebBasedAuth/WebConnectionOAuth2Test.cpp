// The OAuth 2.0 redirect handler: one table of request lines through a connection over a socket
// pair, then the server end to end against a raw loopback client.

#include "ThriftExtension/WebBasedAuth/WebConnectionOAuth2.h"

#include "ThriftExtension/WebBasedAuth/WebAuthTestHelpers.h"
#include "ThriftExtension/WebBasedAuth/WebServerOAuth2.h"
#include "ThriftExtension/thrift/TESettings.h"
#include "common/RecordingLogger.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

using namespace Talvo::ThriftExtension;
using namespace WebAuthTest;

namespace
{
    // Expected by the connections and servers in these tests, except in the short-line row. A
    // redirect carrying another state leaves nothing in the context: "code=abc&state=other" ends
    // with both token and state empty.
    const char* const OAUTH_STATE = "s7Fq-2";

    // Compared byte for byte with the body sent, so a change to the served page has to be repeated
    // here, along with the size checked at the end of the Redirects test.
    const std::string OAUTH_SUCCESS_PAGE =
        "<!DOCTYPE html><html><head><meta charset=\"UTF-8\"/><title>OAuth2 Authorization Response Received</title>"
        "</head><body onload=\"waitAndClose()\">Please close this window.</body><script>  function waitAndClose() {"
        "    setTimeout(function() {      window.close()    }, 5000);  }</script></html>";
    // The failure page is kept in two halves because the text between them varies: the escaped
    // error description when the redirect has one, otherwise a generic sentence.
    const std::string OAUTH_FAILURE_START =
        "<!DOCTYPE html><html><head><meta charset=\"UTF-8\"/><title>OAuth2 Authorization Response Received</title>"
        "</head><body>Authorization failed.";
    const std::string OAUTH_FAILURE_END = " You may close this window.</body></html>";
    // Expected when an error arrives without a description. It is built from the constants above
    // it, which works because objects in one source file are initialised from top to bottom.
    const std::string OAUTH_FAILURE_PAGE = OAUTH_FAILURE_START + " Please check server logs for details." + OAUTH_FAILURE_END;

    // One request line and all it should leave behind: the context's fields, the page sent and the
    // recorded exception. An empty page means that no body is expected, not that the body goes
    // unchecked.
    struct RedirectCase
    {
        const char* m_name;
        std::string m_requestLine;
        // Fills the context before the connection starts, as if an earlier connection had already
        // taken the redirect. It separates the two favicon rows: the same request records a state
        // mismatch before the redirect, but gets the success page after it.
        bool m_isRedirectStored;
        std::string m_code;
        std::string m_state;
        std::string m_error;
        // The text after decoding, with line breaks escaped and the length bounded, but not yet
        // escaped for HTML. The page column holds the HTML form, so "b<c" here is "b&lt;c" there.
        std::string m_description;
        std::string m_page;
        // The key of the exception the connection keeps, or "none". An error sent by the provider
        // is not an exception: those rows expect "none" together with a failure page.
        std::string m_recorded;
    };

    // Takes the query as it travels, so rows write their own percent escapes.
    std::string Redirect(const std::string& in_query)
    {
        return "GET /?" + in_query + " HTTP/1.1";
    }

    // The state decides first. Once it matches it is stored, even when the code then proves
    // unusable: "code=a=b" leaves the right state, no token and TEOAuthCodeNotPresent. A
    // 30000-character description is cut to 1024 characters plus three dots, in the context and on
    // the page alike. In the row without a protocol, the pad parameter stands at the end of the
    // line, so cutting the tail does not damage the state before it.
    const RedirectCase REDIRECT_CASES[] = {
        { "code and state", Redirect("code=abc&state=s7Fq-2"), false, "abc", OAUTH_STATE, "", "", OAUTH_SUCCESS_PAGE,
          "none" },
        { "other state", Redirect("code=abc&state=other"), false, "", "", "", "", "", "TEOAuthStateNotMatch" },
        { "no state", Redirect("code=abc"), false, "", "", "", "", "", "TEOAuthStateValueNotPresent" },
        { "error alone", Redirect("error=access_denied&state=s7Fq-2"), false, "", OAUTH_STATE, "access_denied", "",
          OAUTH_FAILURE_PAGE, "none" },
        { "error beats code", Redirect("error=e&code=abc&state=s7Fq-2"), false, "", OAUTH_STATE, "e", "",
          OAUTH_FAILURE_PAGE, "none" },
        { "described, escaped", Redirect("error=e&error_description=a+b%3Cc%26%22%27%3E&state=s7Fq-2"), false, "",
          OAUTH_STATE, "e", "a b<c&\"'>", OAUTH_FAILURE_START + "a b&lt;c&amp;&quot;&#39;&gt;" + OAUTH_FAILURE_END,
          "none" },
        // The provider's text goes to the error record and the log: line breaks escaped, bounded.
        { "description forging a log line", Redirect("error=e&error_description=a%0D%0AINFO+forged&state=s7Fq-2"), false,
          "", OAUTH_STATE, "e", "a\\r\\nINFO forged",
          OAUTH_FAILURE_START + "a\\r\\nINFO forged" + OAUTH_FAILURE_END, "none" },
        { "long description", Redirect("error=e&error_description=" + std::string(30000, 'd') + "&state=s7Fq-2"), false,
          "", OAUTH_STATE, "e", std::string(1024, 'd') + "...",
          OAUTH_FAILURE_START + std::string(1024, 'd') + "..." + OAUTH_FAILURE_END, "none" },
        { "lower-case escape decoded", Redirect("code=a%2fb%2Fc&state=s7Fq-2"), false, "a/b/c", OAUTH_STATE, "", "",
          OAUTH_SUCCESS_PAGE, "none" },
        { "control character after decoding", Redirect("code=ab%0D%0Acd&state=s7Fq-2"), false, "", OAUTH_STATE, "",
          "", "", "TEOAuthCodeNotPresent" },
        { "unencoded = in the code", Redirect("code=a=b&state=s7Fq-2"), false, "", OAUTH_STATE, "", "", "",
          "TEOAuthCodeNotPresent" },
        { "later duplicate wins", Redirect("code=one&code=two&state=x&state=s7Fq-2"), false, "two", OAUTH_STATE, "",
          "", OAUTH_SUCCESS_PAGE, "none" },
        { "favicon before the redirect", "GET /favicon.ico HTTP/1.1", false, "", "", "", "", "",
          "TEOAuthStateNotMatch" },
        { "favicon after the redirect", "GET /favicon.ico HTTP/1.1", true, "stored", OAUTH_STATE, "", "",
          OAUTH_SUCCESS_PAGE, "none" },
        { "lower-case method", "get /?code=abc&state=s7Fq-2 HTTP/1.1", false, "", "", "", "", "",
          "TEOAuthStateNotMatch" },
        { "protocol cut unread", "GET /?code=abc&state=s7Fq-2&pad=123456", false, "abc", OAUTH_STATE, "", "",
          OAUTH_SUCCESS_PAGE, "none" },
        { "short line", "GET /?state", false, "", "", "", "", "", "TEOAuthCodeNotPresent" },
    };
}

// Runs each row through a fresh connection, context and log, so nothing carries over between rows.
// The request is sent only after Start, and the context is read without its lock only after Join,
// when the connection has finished with it.
TEST(WebConnectionOAuth2Test, Redirects)
{
    for (const RedirectCase& row : REDIRECT_CASES)
    {
        SCOPED_TRACE(row.m_name);
        TalvoTest::RecordingLogger log;
        // The log, sockets and context are declared before the connection that uses them, so they
        // are destroyed after it.
        SocketPair pair;
        LockedContext<WebConnectionContextOAuth2> context;
        if (row.m_isRedirectStored)
        {
            context.m_context.m_token = "stored";
            context.m_context.m_state = OAUTH_STATE;
        }
        // Expected to differ in the short line: its state is empty.
        const std::string expected = (std::string("short line") == row.m_name) ? "" : OAUTH_STATE;
        // With an empty expected state, "GET /?state" passes the state check and fails on the
        // missing code instead. That is why its row names TEOAuthCodeNotPresent and not a state
        // error.
        WebConnectionOAuth2 connection(log, 5, pair.Server(), context.m_context, context.m_isInterrupted, expected);
        connection.Start();
        SendBytes(pair.Client(), row.m_requestLine + "\r\nHost: localhost\r\n\r\n");
        connection.Join();
        EXPECT_EQ(row.m_code, context.m_context.m_token);
        EXPECT_EQ(row.m_state, context.m_context.m_state);
        EXPECT_EQ(row.m_error, context.m_context.m_error);
        EXPECT_EQ(row.m_description, context.m_context.m_errorDescription);
        const std::string response = ReceiveAll(pair.Client(), 100);
        EXPECT_EQ(row.m_page, BodyOf(response));
        // Compares the headers too, which the body check above leaves out.
        if (!row.m_page.empty())
        {
            EXPECT_EQ(WebConnection::BuildResponse(row.m_page), response);
        }
        EXPECT_EQ(row.m_recorded, KeyOf(connection.GetErrorException()));
        // Whether the server's wait may end on a failure with no timeout.
        EXPECT_EQ(!row.m_error.empty(), context.m_context.m_isFailureAnswered);
        // The authorization code must stay out of the log. Only rows whose code is "abc" really
        // test this; in the others the text does not occur.
        EXPECT_EQ(std::string::npos, log.GetText().find("abc")) << log.GetText();
    }
    EXPECT_EQ(286u, OAUTH_SUCCESS_PAGE.size());
    EXPECT_EQ(216u, OAUTH_FAILURE_PAGE.size());
}

TEST(WebConnectionOAuth2Test, QueryParsing)
{
    TalvoTest::RecordingLogger log;
    // Empty pieces between ampersands are skipped and the later "a" wins. "c=x=y" is dropped
    // because of its second equals sign, while "=f" yields the name "f" with an empty value. In
    // "d", %41 becomes A, %2b becomes a plus and the bare plus a blank, but the invalid %zz stays
    // as written.
    const std::map<std::string, std::string> parameters =
        WebConnection::ParseQuery("&a=1&&b&c=x=y&d=%41%2b+%zz&e=&=f&a=2", log);
    const std::map<std::string, std::string> expected = {
        { "a", "2" }, { "b", "" }, { "d", "A+ %zz" }, { "e", "" }, { "f", "" }
    };
    EXPECT_EQ(expected, parameters);
    // The value's text never reaches the warning about its bad escape.
    EXPECT_NE(std::string::npos, log.GetText().find("***")) << log.GetText();
    // Looks for the decoded form of the value, the next line for its raw form, since either would
    // give the value away.
    EXPECT_EQ(std::string::npos, log.GetText().find("A+")) << log.GetText();
    EXPECT_EQ(std::string::npos, log.GetText().find("zz")) << log.GetText();
}

namespace
{
    /// An OAuth 2.0 server on a port the system picks, started.
    struct StartedOAuthServer
    {
        explicit StartedOAuthServer(int in_timeout) : m_server(m_settings, m_log, in_timeout, 0, OAUTH_STATE)
        {
            m_server.Start();
        }

        // The server is constructed with the settings and the log, so both must stay declared
        // before it: members are built in this order and destroyed in reverse.
        TESettings m_settings;
        TalvoTest::RecordingLogger m_log;
        WebServerOAuth2 m_server;
    };
}

// With a timeout of 0 the server waits without limit, so Join returns only because the code
// arrived. The answer is read before Join, while the server is still there.
TEST(WebServerOAuth2Test, CodeEndsTheWait)
{
    StartedOAuthServer started(0);
    RawClient client(started.m_server.GetPort());
    ASSERT_TRUE(client.IsConnected());
    const auto start = std::chrono::steady_clock::now();
    client.Send("GET /?code=c0de&state=s7Fq-2 HTTP/1.1\r\nHost: localhost\r\n\r\n");
    const std::string response = client.Receive();
    started.m_server.Join();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(2500));
    EXPECT_EQ(OAUTH_SUCCESS_PAGE, BodyOf(response));
    EXPECT_EQ("c0de", started.m_server.GetToken());
    EXPECT_FALSE(started.m_server.HasError());
    EXPECT_EQ("none", KeyOf(started.m_server.GetErrorException()));
}

// The same provider error is sent with and without a timeout. At 0 the error itself ends the wait
// and no exception is recorded. At 2 the server keeps waiting for a usable redirect until its time
// is up, then records TESSOFailedGetToken. Both runs keep the provider's text and leave the token
// empty.
TEST(WebServerOAuth2Test, ErrorResponse)
{
    for (const int timeout : { 0, 2 })
    {
        SCOPED_TRACE(timeout);
        StartedOAuthServer started(timeout);
        const auto start = std::chrono::steady_clock::now();
        {
            // The client lives only in this block, so it is gone before Join and the measured wait
            // does not depend on it.
            RawClient client(started.m_server.GetPort());
            client.Send("GET /?error=denied&error_description=No+way&state=s7Fq-2 HTTP/1.1\r\n\r\n");
            EXPECT_EQ(OAUTH_FAILURE_START + "No way" + OAUTH_FAILURE_END, BodyOf(client.Receive()));
        }
        started.m_server.Join();
        const auto elapsed = std::chrono::steady_clock::now() - start;
        EXPECT_TRUE(started.m_server.HasError());
        // The description is reported here, not the error code "denied".
        EXPECT_EQ("No way", started.m_server.GetErrorMessage());
        EXPECT_EQ("", started.m_server.GetToken());
        if (0 == timeout)
        {
            // Nothing else would end the wait: the sign-in reports the provider's text.
            EXPECT_LT(elapsed, std::chrono::milliseconds(2500));
            EXPECT_EQ("none", KeyOf(started.m_server.GetErrorException()));
        }
        else
        {
            // The clock starts after the server does, so the measured time can fall slightly short
            // of the two-second timeout.
            EXPECT_GE(elapsed, std::chrono::milliseconds(1900));
            EXPECT_LT(elapsed, std::chrono::milliseconds(3500));
            EXPECT_EQ("TESSOFailedGetToken|", KeyOf(started.m_server.GetErrorException()));
        }
    }
}
