// Judging HTTP response heads: statuses by authorization type, mechanism and flow, server error
// messages, Retry-After in its forms, the Connection header, and sign-in cookies.

#include "HttpClientFixture.h"

#include "common/RecordingLogger.h"

#include <gtest/gtest.h>

#include <functional>

using namespace HttpTest;
using namespace Talvo::ThriftExtension;

namespace
{
// Holds only the status line and its line end, so a case can append header lines. The tests add
// the Content-Length and the empty line that ends the head.
const std::string OK = "HTTP/1.1 200 OK\r\n";

void Basic(TESettings& io_settings)
{
    io_settings.m_httpAuthType = TE_HTTP_BASIC;
}

// The sign-in cases start from these values: under them a 302 counts as success and a 401 is
// reported as an expired token, while the same statuses under Basic give other outcomes.
void Saml(TESettings& io_settings)
{
    io_settings.m_httpAuthType = TE_HTTP_BEARER_TOKEN;
    io_settings.m_tokenAuthType = TE_TOKEN_SAML2;
    io_settings.m_bearerTokenFlow = TE_FLOW_NONE;
    io_settings.m_accessToken = "saml-token";
}

// With this flow a bare 401 is not taken as token expiry. The expiry hook fires only when the
// status line or a header says the token expired, as two cases in the table show.
void OAuthPassThrough(TESettings& io_settings)
{
    io_settings.m_httpAuthType = TE_HTTP_BEARER_TOKEN;
    io_settings.m_tokenAuthType = TE_TOKEN_OAUTH2;
    io_settings.m_bearerTokenFlow = TE_FLOW_TOKEN_PASS_THROUGH;
    io_settings.m_accessToken = "oauth-token";
}

void OAuthBrowser(TESettings& io_settings)
{
    // Must come first, because it also sets the flow, which the next line replaces. The token type
    // and the access token stay as set there.
    OAuthPassThrough(io_settings);
    io_settings.m_bearerTokenFlow = TE_FLOW_BROWSER;
}

/// With a default Retry-After of in_default for 429 and 503 in this call.
std::function<void(TESettings&)> DefaultWait(talvo_int32 in_default)
{
    // Captures the number by value, since the returned function runs long after DefaultWait has
    // ended. A value of -1 means there is no default: the 429 case using it expects "missing 429"
    // rather than a wait.
    return [in_default](TESettings& io_settings) {
        Basic(io_settings);
        TEHTTPSettings& http = io_settings.m_httpSettings;
        http.m_isAllowDefaultRetryAfterForCall = true;
        http.m_defaultRetryAfterVal = in_default;
        http.m_httpRespCodesAllowingDefaultRetryAfterVal = { 429, 503 };
    };
}

TEST(TETHttpClientResponseTest, StatusesByAuthorization)
{
    // The test clock stands at 1700000000, Tue, 14 Nov 2023 22:13:20 GMT.
    struct Case
    {
        const char* m_name;
        // A std::function, so that plain functions, lambdas without captures and the capturing
        // result of DefaultWait all fit in one table.
        std::function<void(TESettings&)> m_setUp;
        std::string m_head;  // status line and headers, without the Content-Length and empty line
        // The text expected from Outcome: "ok" when sending and reading went through, otherwise
        // the failure rendered as text. It is separate from the two-byte body, which also happens
        // to be "ok".
        std::string m_outcome;
        // The client's recorded hook calls, in order and joined with ";". Empty means that no hook
        // may run.
        std::string m_hooks;
    };
    // Cases append the code to this prefix. It is also the outcome when a retry hook ran, even for
    // the 503 that carries the server message "busy", so the hook text is what tells the retry
    // cases apart.
    const std::string unrecognized = "Bad Status: Unrecognized response with no error message header. Status code: ";
    // Date forms of Retry-After are measured against the test clock: 22:14:05 less 22:13:20 gives
    // 45 seconds, and the past time 22:00:00 gives 0 instead of a negative wait. A negative number
    // such as -5 is an error, not a zero wait, and text that is neither number nor date fails the
    // conversion.
    const Case cases[] = {
        { "200 Basic", Basic, OK, "ok", "" },
        { "two spaces before the code", Basic, "HTTP/1.1  200 OK\r\n", "Bad Status: Unrecognized response:HTTP/1.1  200 OK", "" },
        { "no code", Basic, "HTTP/1.1\r\n", "Bad Status: No status code, status string is: HTTP/1.1", "" },
        { "no reason phrase", Basic, "HTTP/1.1 200\r\n", "Bad Status: No status message, status string is: HTTP/1.1 200", "" },
        { "204", Basic, "HTTP/1.1 204 No Content\r\n", "Bad Status: Unrecognized response:HTTP/1.1 204 No Content", "" },
        { "302 in SAML sign-in", Saml, "HTTP/1.1 302 Found\r\nLocation: https://idp/x\r\n", "ok", "" },
        { "302 with Basic", Basic, "HTTP/1.1 302 Found\r\n", "Bad Status: Unrecognized response:HTTP/1.1 302 Found", "" },
        { "500 with a server message", Basic, "HTTP/1.1 500 Internal\r\nX-ThriftServer-Error-Message: boom\r\n",
          "HTTP Response code: 500 ,  boom", "" },
        { "500 without", Basic, "HTTP/1.1 500 Internal\r\n", unrecognized + "500", "" },
        { "401 with a server message", Basic, "HTTP/1.1 401 Unauthorized\r\nX-ThriftServer-Error-Message: denied\r\n",
          "28000|200|TEAuthErrorWithDetails|HTTP Response code: 401 ,  denied", "" },
        { "401 without", Basic, "HTTP/1.1 401 Unauthorized\r\n",
          "28000|200|TEAuthErrorWithDetails|Bad status with no error message: Unauthorized/Forbidden: Status code : 401", "" },
        { "403 without", Basic, "HTTP/1.1 403 Forbidden\r\n",
          "28000|200|TEAuthErrorWithDetails|Bad status with no error message: Unauthorized/Forbidden: Status code : 403", "" },
        { "SAML 401: the token expired", Saml, "HTTP/1.1 401 Unauthorized\r\n", "28000|200|TEAuthErrorWithDetails|Token expired: 401", "" },
        { "OAuth browser 403: the token expired", OAuthBrowser, "HTTP/1.1 403 Forbidden\r\n",
          "28000|200|TEAuthErrorWithDetails|Token expired: 403", "" },
        { "OAuth pass-through 401 without a token message", OAuthPassThrough, "HTTP/1.1 401 Unauthorized\r\n",
          "Unauthorized/Forbidden error response returned, but no token expired message received", "" },
        { "400 naming an expired token", OAuthPassThrough, "HTTP/1.1 400 token expired\r\n", unrecognized + "400",
          "expired:HTTP/1.1 400 token expired" },
        { "a header naming an expired token", OAuthPassThrough, OK + "X-Why: the token expired\r\n", "ok",
          "expired: the token expired" },
        { "429 with Retry-After 30", Basic, "HTTP/1.1 429 Too Many\r\nRetry-After: 30\r\n", unrecognized + "429",
          "retry 429 after 30" },
        { "503 with Retry-After as a date", Basic,
          "HTTP/1.1 503 Unavailable\r\nRetry-After: Tue, 14 Nov 2023 22:14:05 GMT\r\n", unrecognized + "503",
          "retry 503 after 45" },
        { "503 with Retry-After as a past date", Basic,
          "HTTP/1.1 503 Unavailable\r\nRetry-After: Tue, 14 Nov 2023 22:00:00 GMT\r\n", unrecognized + "503",
          "retry 503 after 0" },
        { "429 with Retry-After -5", Basic, "HTTP/1.1 429 Too Many\r\nRetry-After: -5\r\n",
          "HY000|200|TEInvalidRetryAfterValueError|429", "" },
        { "429 with Retry-After text", Basic, "HTTP/1.1 429 Too Many\r\nRetry-After: soon\r\n", "HY000|3|StrToNumConvFailed|soon", "" },
        { "429 without Retry-After, default 5", DefaultWait(5), "HTTP/1.1 429 Too Many\r\n", unrecognized + "429",
          "retry 429 after 5" },
        { "429 without Retry-After, no default", DefaultWait(-1), "HTTP/1.1 429 Too Many\r\n", unrecognized + "429",
          "missing 429" },
        { "429 without Retry-After, default not for this call",
          [](TESettings& s) {
              DefaultWait(5)(s);
              // The default of 5 and the listed code 429 stay in place, so this flag alone turns
              // "retry 429 after 5" into "missing 429".
              s.m_httpSettings.m_isAllowDefaultRetryAfterForCall = false;
          },
          "HTTP/1.1 429 Too Many\r\n", unrecognized + "429", "missing 429" },
        { "Retry-After beyond the time left",
          [](TESettings& s) {
              Basic(s);
              // Time already waited counts against the limit: 100 + 30 is too much here, while 90
              // + 30 in the next case still retries. The limit itself comes from the default
              // settings, so changing that default can flip either case.
              s.m_httpSettings.m_retryAfterSettings[429].m_waitedTime = 100;
          },
          "HTTP/1.1 429 Too Many\r\nRetry-After: 30\r\n", unrecognized + "429", "timeout 429" },
        { "Retry-After within the time left",
          [](TESettings& s) {
              Basic(s);
              s.m_httpSettings.m_retryAfterSettings[429].m_waitedTime = 90;
          },
          "HTTP/1.1 429 Too Many\r\nRetry-After: 30\r\n", unrecognized + "429", "retry 429 after 30" },
        { "503 with retry disabled",
          [](TESettings& s) {
              Basic(s);
              // The response does carry a valid Retry-After of 3, so the expected "disabled 503"
              // comes from this switch and not from a missing header.
              s.m_httpSettings.m_retryAfterSettings[503].m_isEnabled = false;
          },
          "HTTP/1.1 503 Unavailable\r\nRetry-After: 3\r\n", unrecognized + "503", "disabled 503" },
        { "503 with a server message while retrying", Basic,
          "HTTP/1.1 503 Unavailable\r\nRetry-After: 3\r\nX-ThriftServer-Error-Message: busy\r\n", unrecognized + "503",
          "retry 503 after 3" },
        { "emulated 503 without its header",
          [](TESettings& s) {
              Basic(s);
              // The server really answers 200 with Retry-After: 3. The emulation must replace the
              // status with 503 and also hide that header, hence "missing 503" rather than a wait
              // of 3.
              s.m_httpSettings.m_isEmulateStatusForCall = true;
              s.m_httpSettings.m_emulatedHttpRespCode = "503";
              s.m_httpSettings.m_isEmulateNoRetryAfter = true;
          },
          OK + "Retry-After: 3\r\n", unrecognized + "503", "missing 503" },
        { "malformed Content-Length", Basic, OK + "Content-Length: 12x\r\n", "HY000|3|StrToNumConvFailed|12x", "" },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_name);
        // The body "ok" matches the added Content-Length of 2. In the malformed Content-Length
        // case the head thus has two such headers, with the bad one first.
        ScriptedHttpServer server({ { c.m_head + "Content-Length: 2\r\n\r\nok", 0, true } });
        TESettings settings;
        c.m_setUp(settings);
        TestClient client(Socket(server), "localhost", std::to_string(server.Port()), settings);
        client.open();
        // Sending and reading both run inside the lambda, so a failure in either step becomes the
        // outcome. When the head is rejected, the body comparison is never reached.
        const std::string outcome = Outcome([&] {
            Send(client, "call");
            EXPECT_EQ("ok", ReadBody(client, 2));
        });
        EXPECT_EQ(c.m_outcome, outcome);
        std::string hooks;
        for (const std::string& hook : client.m_hooks)
        {
            hooks += (hooks.empty() ? "" : ";") + hook;
        }
        EXPECT_EQ(c.m_hooks, hooks);
        // A transport failure raised while reading a head asks for a new connection.
        if (0 == c.m_outcome.find("Bad Status"))
        {
            // Checked only for outcomes that begin with "Bad Status". For other failures the flag
            // is left unasserted, which does not mean it has to be false.
            EXPECT_TRUE(settings.m_httpSettings.m_resetCxnWhenRetryOrException);
        }
        client.close();
    }
}

TEST(TETHttpClientResponseTest, ExpiredSamlTokenClearsTheSignIn)
{
    ScriptedHttpServer server({ { "HTTP/1.1 401 Unauthorized\r\nContent-Length: 0\r\n\r\n", 0, true } });
    TESettings settings;
    Saml(settings);
    // Starts as false so that the true expected below can only come from handling the expired
    // token.
    settings.m_samlSettings.m_isSamlBrowserSignIn = false;
    TestClient client(Socket(server), "localhost", std::to_string(server.Port()), settings);
    // The entry is reached with at, which throws if it is absent, and no line here adds it. It
    // must therefore exist once the client is built.
    settings.m_httpSettings.m_cookies.at("JSessionID").m_value = "abc";
    client.open();
    EXPECT_EQ("28000|200|TEAuthErrorWithDetails|Token expired: 401", Outcome([&] {
                  Send(client, "call");
                  // Asks for a byte although the body is empty, because reading is what brings in
                  // the response head and with it the 401.
                  ReadBody(client, 1);
              }));
    EXPECT_TRUE(settings.m_accessToken.empty());
    EXPECT_TRUE(settings.m_samlSettings.m_isSamlBrowserSignIn);
    // The cookie's entry stays in the map and only its value is emptied; removing the entry would
    // make at throw here.
    EXPECT_TRUE(settings.m_httpSettings.m_cookies.at("JSessionID").m_value.empty());
    EXPECT_TRUE(settings.m_httpSettings.m_resetCxnWhenRetryOrException);
    client.close();
}

TEST(TETHttpClientResponseTest, ConnectionHeaderInAnyLetterCase)
{
    struct Case
    {
        const char* m_header;
        bool m_isChecked;
        bool m_isClosing;
    };
    const Case cases[] = {
        { "Connection: close", true, true },   { "Connection: Close", true, true },
        { "connection: CLOSE", true, true },   { "Connection: keep-alive", true, false },
        { "Connection: Keep-Alive", true, false }, { "Connection: close", false, false },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_header);
        ScriptedHttpServer server({ { OK + c.m_header + "\r\nContent-Length: 0\r\n\r\n", 0, true } });
        TESettings settings;
        settings.m_isCheckHttpConnectionHeader = c.m_isChecked;
        // Starts a checked case at the opposite of its expected value, so the client has to change
        // the flag: keep-alive starts at true and must clear it, close starts at false and must
        // set it. The unchecked case starts at false and must stay there although the server sends
        // close.
        settings.m_httpSettings.m_isServerAskedToClose = !c.m_isClosing && c.m_isChecked;
        TestClient client(Socket(server), "localhost", std::to_string(server.Port()), settings);
        client.open();
        Send(client, "call");
        ReadEmptyResponse(client);
        EXPECT_EQ(c.m_isClosing, settings.m_httpSettings.m_isServerAskedToClose);
        client.close();
    }
}

TEST(TETHttpClientResponseTest, SetCookieVariants)
{
    struct Case
    {
        const char* m_line;
        bool m_isTls;
        const char* m_path;
        const char* m_stored;  // JSessionID's value afterwards ("old" before)
        talvo_int64 m_expiry;  // 0: never
    };
    // Path=/sql covers the request path /sql/1.0 and /other does not; an empty Path restricts
    // nothing. Max-Age=60 gives 1700000000 + 60 = 1700000060, while 0 and -1 store the value
    // without an expiry. An empty value replaces the old one only when nothing follows it on the
    // line.
    const Case cases[] = {
        { "Set-Cookie: JSessionID=abc", false, "/sql/1.0", "abc", 0 },
        { "set-cookie: jsessionid=abc; HttpOnly", false, "/sql/1.0", "abc", 0 },
        { "Set-Cookie: JSessionID=abc; Path=/sql; Secure", false, "/sql/1.0", "old", 0 },
        { "Set-Cookie: JSessionID=abc; Path=/sql; Secure", true, "/sql/1.0", "abc", 0 },
        { "Set-Cookie: JSessionID=abc; Path=/other", true, "/sql/1.0", "old", 0 },
        { "Set-Cookie: JSessionID=abc; Path=", false, "/sql/1.0", "abc", 0 },
        { "Set-Cookie: JSessionID=abc; Max-Age=60", false, "/sql/1.0", "abc", 1700000060 },
        { "Set-Cookie: JSessionID=abc; Max-Age=0", false, "/sql/1.0", "abc", 0 },
        { "Set-Cookie: JSessionID=abc; Max-Age=-1", false, "/sql/1.0", "abc", 0 },
        { "Set-Cookie: JSessionID=;x", false, "/sql/1.0", "old", 0 },
        { "Set-Cookie: JSessionID=", false, "/sql/1.0", "", 0 },
        { "Set-Cookie: JSessionID=; Path=/sql", false, "/sql/1.0", "old", 0 },
        { "Set-Cookie: Other=abc", false, "/sql/1.0", "old", 0 },
    };
    for (const Case& c : cases)
    {
        // The Secure line appears twice with different results, so the suffix is needed to tell
        // the two traces apart.
        SCOPED_TRACE(c.m_line + std::string(c.m_isTls ? " over TLS" : ""));
        ScriptedHttpServer server({ { OK + c.m_line + "\r\nContent-Length: 0\r\n\r\n", 0, true } });
        TESettings settings;
        // Only the setting varies; the socket is made the same way in each case. A Secure cookie
        // is thus accepted or refused by this setting.
        settings.m_sslSettings.m_isSslEnabled = c.m_isTls;
        settings.m_httpPath = c.m_path;
        TestClient client(Socket(server), "localhost", std::to_string(server.Port()), settings);
        // A reference to the map inside settings, so the checks after the call see what the client
        // stored there.
        auto& cookies = settings.m_httpSettings.m_cookies;
        cookies.at("JSessionID").m_value = "old";
        client.open();
        Send(client, "call");
        ReadEmptyResponse(client);
        EXPECT_EQ(c.m_stored, cookies.at("JSessionID").m_value);
        // Rows that keep the old value also expect no expiry, which shows that a refused cookie
        // leaves the whole entry untouched.
        EXPECT_EQ((0 == c.m_expiry) ? TEHTTPCookieAttr::NEVER_EXPIRES : c.m_expiry, cookies.at("JSessionID").m_expiry);
        // A cookie under an unknown name must not be added to the map.
        EXPECT_EQ(0u, cookies.count("Other"));
        client.close();
    }
}

TEST(TETHttpClientResponseTest, IdentifiersAndCookiesAreKeptButNeverLogged)
{
    // Two responses, used in order: the first hands out both values, and the second lets the test
    // see the request that sends them back.
    ScriptedHttpServer server({ { OK + "Set-Cookie: JSessionID=cookie-secret; Path=/\r\n"
                                       "X-Hive-Client-Identifier: id-secret\r\nContent-Length: 0\r\n\r\n",
                                  0 },
                                { OK + "Content-Length: 0\r\n\r\n", 0 } });
    TESettings settings;
    settings.m_httpPath = "/cliservice";
    TalvoTest::RecordingLogger log(Talvo::Support::LOG_TRACE);
    // The port text "1" is not the server's port; the connection still reaches the server through
    // Socket(server).
    TestClient client(Socket(server), "localhost", "1", settings, nullptr, &log);
    client.open();
    Send(client, "call");
    // The first response has to be read before the next send, since reading it is what fills the
    // settings the second request draws on.
    ReadEmptyResponse(client);
    // The stored value keeps the blank after the colon, yet the second request must show just one
    // blank there.
    EXPECT_EQ(" id-secret", settings.m_samlSettings.m_ssoClientIdentifier);
    EXPECT_EQ("cookie-secret", settings.m_httpSettings.m_cookies.at("JSessionID").m_value);
    Send(client, "again");
    ReadEmptyResponse(client);
    client.close();
    // Index 1 is the second request; at throws if it never arrived.
    const std::string second = server.Requests().at(1).m_head;
    EXPECT_NE(std::string::npos, second.find("X-Hive-Client-Identifier: id-secret\r\n"));
    // Only the name and value go back, without the Path attribute. The cookie's path "/" covers
    // "/cliservice".
    EXPECT_NE(std::string::npos, second.find("Cookie: JSessionID=cookie-secret\r\n"));
    // Without any records the loop below would pass without checking anything.
    ASSERT_FALSE(log.GetRecords().empty());
    for (const std::string& record : log.GetRecords())
    {
        // Both values contain "secret", so one search covers the identifier and the cookie, in
        // requests as well as responses.
        EXPECT_EQ(std::string::npos, record.find("secret")) << record;
    }
}
}
