// The request heads the HTTP client sends, as the scripted server receives them: target and proxy,
// cookies, every authorization type, custom headers, hosts and ports; the signed request checked
// with the public key; and when a request is sent again.

#include "HttpClientFixture.h"

#include "DriverSupport/GeneralUtils/DSEncryptionUtils.h"
#include "DriverSupport/Network/Uri.h"
#include "Support/PlatformAbstraction/AutoArrayPtr.h"
#include "ThriftExtension/Utils/TEUtils.h"
#include "ThriftExtension/thrift/TEAutoEVPPKey.h"
#include "ThriftExtension/thrift/transport/TETSSLException.h"
#include "common/RecordingLogger.h"

#include <gtest/gtest.h>

#include <openssl/evp.h>
#include <openssl/rsa.h>
#include <openssl/sha.h>

#include <functional>

#include <poll.h>

using namespace HttpTest;
using namespace Talvo::ThriftExtension;

namespace
{
// Sends requests through a TestClient to a local scripted server that plays fixed replies and
// records the heads and bodies it receives. A test fills the settings, builds the client on them,
// opens it, sends, reads the reply and then compares what the server recorded. Client and test
// share the settings, where the client registers its cookie names when it is built, so cookie
// values are filled in after that. Outcome turns a call into text, "ok" or the error, and m_now
// and m_tick of the client stand in for real time.
const std::string REPLY = ScriptedHttpServer::Response("HTTP/1.1 200 OK\r\n", "");

class FixedTokenFactory : public ITEKerberosTokenFactory
{
public:
    // The Negotiate row expects these three bytes in Base64, so its header value follows from
    // them.
    std::vector<unsigned char> GetToken() override { return { 't', 'o', 'k' }; }
};

// The proxy address is never connected to. It decides the form of the request, and the login, user
// and password joined by a colon in Base64, gives the Proxy-Authorization value in the expected
// heads.
std::shared_ptr<Talvo::DriverSupport::Proxy> MakeProxy(bool in_withLogin)
{
    Talvo::DriverSupport::DSUidPwdSettings login;
    if (in_withLogin)
    {
        login.m_uid = "puser";
        login.m_pwd = "ppass";
    }
    return std::make_shared<Talvo::DriverSupport::Proxy>("proxy.local", 3128, login);
}

/// The head a request gets with the base settings: no authorization, path /cliservice,
/// user agent UA, with in_lines between Cache-Control and the end.
std::string Head(const std::string& in_requestLine, const std::string& in_host, const std::string& in_afterHost,
                 const std::string& in_authorization, size_t in_bodyLength = 4)
{
    // Inserted parts must be empty or end with their own line break. The last line break here is
    // the blank line that ends the head. The default length of 4 is that of the body "call".
    return in_requestLine + "\r\nHost: " + in_host + "\r\n" + in_afterHost +
        "Content-Type: application/x-thrift\r\nContent-Length: " + std::to_string(in_bodyLength) +
        "\r\nAccept: application/x-thrift\r\nUser-Agent: UA\r\nCache-Control: no-cache\r\n" + in_authorization + "\r\n";
}

// Compares whole heads, so the order, the case and the spacing of the header lines count, not just
// their presence.
TEST(TETHttpClientRequestTest, RequestHeads)
{
    const std::string post = "POST /cliservice HTTP/1.1";
    struct Case
    {
        const char* m_name;
        std::string m_host;
        std::string m_port;
        std::function<void(TESettings&)> m_setUp;
        std::string m_body;
        // Left empty, it marks the cookie row, whose head is put together in the loop once the
        // client exists.
        std::string m_head;  // or the error
    };
    // Given to the client in each row, so the rows also show that a token source alone adds no
    // Negotiate header.
    FixedTokenFactory factory;
    const Case cases[] = {
        { "no authorization", "example.com", "10001", [](TESettings&) {}, "call",
          Head(post, "example.com:10001", "", "") },
        { "Basic", "example.com", "10001",
          [](TESettings& s) {
              s.m_httpAuthType = TE_HTTP_BASIC;
              // Already encoded: the header carries this text as it stands.
              s.m_basicAuthCredentials = "dTpw";
          },
          "call", Head(post, "example.com:10001", "", "Authorization: Basic dTpw\r\n") },
        { "Negotiate", "example.com", "10001", [](TESettings& s) { s.m_httpAuthType = TE_HTTP_NEGOTIATE; }, "call",
          Head(post, "example.com:10001", "", "Authorization: Negotiate dG9r\r\n") },
        { "bearer token", "example.com", "10001",
          [](TESettings& s) {
              s.m_httpAuthType = TE_HTTP_BEARER_TOKEN;
              s.m_tokenAuthType = TE_TOKEN_OAUTH2;
              s.m_bearerTokenFlow = TE_FLOW_CLIENT_CREDENTIALS;
              s.m_accessToken = "at";
          },
          "call", Head(post, "example.com:10001", "", "Authorization: Bearer at\r\n") },
        { "bearer token, managed identity", "example.com", "10001",
          [](TESettings& s) {
              s.m_httpAuthType = TE_HTTP_BEARER_TOKEN;
              s.m_bearerTokenFlow = TE_FLOW_AZURE_MANAGED_IDENTITY;
              s.m_accessToken = "at";
              // Both extra values are taken from the OAuth settings map and follow the bearer line
              // as headers of their own.
              s.m_oauthSettings.m_settings[Talvo::Support::talvo_wstring(L"AzureSPManagementToken")] =
                  Talvo::Support::talvo_wstring(L"mt");
              s.m_oauthSettings.m_settings[Talvo::Support::talvo_wstring(L"azure_workspace_resource_id")] =
                  Talvo::Support::talvo_wstring(L"rid");
          },
          "call",
          Head(post, "example.com:10001", "",
               "Authorization: Bearer at\r\nX-Velmora-Azure-SP-Management-Token: mt\r\n"
               "X-Velmora-Azure-Workspace-Resource-Id: rid\r\n") },
        { "SAML sign-in with a token", "example.com", "10001",
          [](TESettings& s) {
              s.m_httpAuthType = TE_HTTP_BEARER_TOKEN;
              s.m_tokenAuthType = TE_TOKEN_SAML2;
              s.m_bearerTokenFlow = TE_FLOW_NONE;
              s.m_samlSettings.m_ssoTokenResponsePort = "7070";
              // The leading space must not reach the header: " client-7" is sent as "client-7".
              // The identifier goes right after Host, while the response port goes just before
              // Authorization.
              s.m_samlSettings.m_ssoClientIdentifier = " client-7";
              s.m_accessToken = "st";
          },
          "call",
          Head(post, "example.com:10001", "X-Hive-Client-Identifier: client-7\r\n",
               "X-Hive-Token-Response-Port: 7070\r\nAuthorization: Bearer st\r\n") },
        { "SAML sign-in without a token", "example.com", "10001",
          [](TESettings& s) {
              s.m_httpAuthType = TE_HTTP_BEARER_TOKEN;
              s.m_tokenAuthType = TE_TOKEN_SAML2;
              // The mechanism alone adds nothing: with no token, port or identifier set, the head
              // is that of a request without authorization.
              s.m_bearerTokenFlow = TE_FLOW_NONE;
          },
          "call", Head(post, "example.com:10001", "", "") },
        { "SAML with another flow", "example.com", "10001",
          [](TESettings& s) {
              s.m_httpAuthType = TE_HTTP_BEARER_TOKEN;
              s.m_tokenAuthType = TE_TOKEN_SAML2;
              // SAML belongs with TE_FLOW_NONE. With another flow the token is not sent although
              // it is set.
              s.m_bearerTokenFlow = TE_FLOW_BROWSER;
              s.m_accessToken = "st";
          },
          "call", Head(post, "example.com:10001", "", "") },
        { "proxy, plain, not ignored", "example.com", "10001", [](TESettings& s) { s.m_proxy = MakeProxy(true); },
          "call",
          Head("POST http://example.com:10001/cliservice HTTP/1.1", "example.com:10001",
               "Proxy-Authorization: Basic cHVzZXI6cHBhc3M=\r\n", "") },
        { "proxy without a login", "example.com", "10001", [](TESettings& s) { s.m_proxy = MakeProxy(false); },
          "call", Head("POST http://example.com:10001/cliservice HTTP/1.1", "example.com:10001", "", "") },
        { "proxy over TLS", "example.com", "10001",
          [](TESettings& s) {
              s.m_proxy = MakeProxy(true);
              // With TLS the proxy's part is over once the tunnel stands, so the request has a
              // plain path and no proxy login. The setting decides this, not the socket, which is
              // an ordinary one here.
              s.m_sslSettings.m_isSslEnabled = true;
          },
          "call", Head(post, "example.com:10001", "", "") },
        { "proxy, host ignored", "example.com", "10001",
          [](TESettings& s) {
              s.m_proxy = MakeProxy(true);
              // A host on the ignore list is addressed directly: no full address in the request
              // line and no login for the proxy.
              s.m_isHostInProxyIgnoreList = true;
          },
          "call", Head(post, "example.com:10001", "", "") },
        { "cookies in name order, expired one left out", "example.com", "10001",
          [](TESettings& s) {
              // Listed out of order to show that the cookies are sent by name. "c" never gets a
              // value and "gone" has expired, which leaves a=1;b=2.
              s.m_httpAuthCookies = "b,a,c,gone";
              s.m_httpSettings.m_cookies.emplace("b", TEHTTPCookieAttr("2", "2", "", "", false, TEHTTPCookieAttr::NEVER_EXPIRES));
          },
          "call", "" /* filled below */ },
        { "custom headers in byte order", "example.com", "10001",
          [](TESettings& s) {
              // Upper-case letters sort before lower-case ones in byte order, so the header
              // starting with X-T comes before X-a, and A-z comes first.
              s.m_customHttpHeaders = { { "X-b", "2" }, { "A-z", "0" }, { "X-a", "1" }, { THRIFT_SESSION_TAG_HEADER, "tag" } };
          },
          "call", Head(post, "example.com:10001", "", "A-z: 0\r\nX-Thriftserver-Session-Tag: tag\r\nX-a: 1\r\nX-b: 2\r\n") },
        { "no port", "example.com", "", [](TESettings&) {}, "call", Head(post, "example.com", "", "") },
        { "IPv6 host", "::1", "10001", [](TESettings& s) { s.m_proxy = MakeProxy(false); }, "call",
          Head("POST http://[::1]:10001/cliservice HTTP/1.1", "[::1]:10001", "", "") },
        { "empty body", "example.com", "10001", [](TESettings&) {}, "", Head(post, "example.com:10001", "", "", 0) },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_name);
        ScriptedHttpServer server({ { REPLY, 0 } });
        TESettings settings;
        settings.m_httpPath = "/cliservice";
        settings.m_httpUserAgent = "UA";
        c.m_setUp(settings);
        // Built after the row's settings are in place, because the client registers the cookie
        // names while it is constructed.
        TestClient client(Socket(server), c.m_host, c.m_port, settings, &factory);
        std::string expected = c.m_head;
        if (expected.empty())
        {
            // Registered by the client (with no value); then given values, one already expired.
            auto& cookies = settings.m_httpSettings.m_cookies;
            // Throws if the client didn't register the name, so these lines check the registration
            // too.
            cookies.at("a") = TEHTTPCookieAttr("1", "1", "", "", false, TEHTTPCookieAttr::NEVER_EXPIRES);
            cookies.at("b") = TEHTTPCookieAttr("2", "2", "", "", false, TEHTTPCookieAttr::NEVER_EXPIRES);
            // An expiry equal to the present time already counts as expired.
            cookies.at("gone") = TEHTTPCookieAttr("3", "3", "", "", false, client.m_now);
            expected = Head(post, "example.com:10001", "Cookie: a=1;b=2\r\n", "");
        }
        client.open();
        Send(client, c.m_body);
        ReadEmptyResponse(client);
        const auto requests = server.Requests();
        ASSERT_EQ(1u, requests.size());
        EXPECT_EQ(expected, requests[0].m_head);
        EXPECT_EQ(c.m_body, requests[0].m_body);
        // Sending one request adds exactly one to the counter in the shared settings, with or
        // without a body.
        EXPECT_EQ(1u, settings.m_httpSettings.m_httpRequestCount);
        if (std::string::npos != expected.find("Cookie: "))
        {
            // Sending clears the value of the expired cookie but keeps its entry, so the name
            // stays registered.
            EXPECT_TRUE(settings.m_httpSettings.m_cookies.at("gone").m_value.empty());
        }
        client.close();
    }
}

// Opening succeeds, since no token is needed for it. The error comes when the request is sent,
// before any part of it reaches the server.
TEST(TETHttpClientRequestTest, NegotiateWithoutATokenSourceSendsNothing)
{
    ScriptedHttpServer server({ { REPLY, 0 } });
    TESettings settings;
    settings.m_httpAuthType = TE_HTTP_NEGOTIATE;
    TestClient client(Socket(server), "localhost", "1", settings, nullptr);
    client.open();
    EXPECT_EQ("HY000|200|TEKrbTokenFactoryNotInitialized", Outcome([&] { Send(client, "call"); }));
    client.close();
    EXPECT_TRUE(server.Requests().empty());
}

TEST(TETHttpClientRequestTest, ReplacementCookieSuppressesAuthorization)
{
    struct Case
    {
        // Name of the cookie that stands in for the Authorization header; empty accepts any cookie
        // that was sent. It has no effect unless m_removeAuthHeader is set, as the last row shows.
        const char* m_replacement;
        bool m_isRemoveAuthHeader;
        bool m_isAuthorizationSent;
    };
    const Case cases[] = {
        { "", true, false },           // any cookie replaces the header
        { "JSessionID", true, false }, // the named one was sent
        { "Other", true, true },       // the named one was not
        { "", false, true },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.m_replacement) + (c.m_isRemoveAuthHeader ? " remove" : " keep"));
        ScriptedHttpServer server({ { REPLY, 0 } });
        TESettings settings;
        settings.m_httpAuthType = TE_HTTP_BEARER_TOKEN;
        settings.m_tokenAuthType = TE_TOKEN_SAML2;
        settings.m_bearerTokenFlow = TE_FLOW_NONE;
        settings.m_accessToken = "st";
        settings.m_removeAuthHeader = c.m_isRemoveAuthHeader;
        settings.m_httpSettings.m_authorizationHeaderReplacementCookie = c.m_replacement;
        TestClient client(Socket(server), "localhost", "1", settings);
        // The client has registered this name although the test lists no cookies. The value is set
        // after construction, so that the first request already carries the cookie.
        settings.m_httpSettings.m_cookies.at("JSessionID").m_value = "s1";
        client.open();
        Send(client, "call");
        ReadEmptyResponse(client);
        const std::string head = server.Requests().at(0).m_head;
        EXPECT_NE(std::string::npos, head.find("Cookie: JSessionID=s1\r\n"));
        // The two go together: where the header is left out, the access token is cleared from the
        // settings, and where it is sent, the token stays.
        EXPECT_EQ(c.m_isAuthorizationSent, std::string::npos != head.find("Authorization: Bearer st"));
        // Signed in by cookie: the SAML token is no longer kept.
        EXPECT_EQ(c.m_isAuthorizationSent, !settings.m_accessToken.empty());
        client.close();
    }
}

// A cookie received at 1700000000 with Max-Age=60 ends at 1700000060: it is sent at 1700000059,
// and at 1700000060 it is left out and its value cleared.
TEST(TETHttpClientRequestTest, CookieMaxAgeAgainstTheClock)
{
    ScriptedHttpServer server({ { "HTTP/1.1 200 OK\r\nSet-Cookie: JSessionID=s1; Max-Age=60\r\nContent-Length: 0\r\n\r\n", 0 },
                                { REPLY, 0 },
                                { REPLY, 0 } });
    TESettings settings;
    TestClient client(Socket(server), "localhost", "1", settings);
    client.open();
    for (const talvo_int64 now : { 1700000000, 1700000059, 1700000060 })
    {
        // Set before the exchange, because the lifetime counts from the client's time when the
        // reply arrives.
        client.m_now = now;
        Send(client, "call");
        ReadEmptyResponse(client);
    }
    const auto requests = server.Requests();
    ASSERT_EQ(3u, requests.size());
    // The first request leaves before the reply that sets the cookie.
    EXPECT_EQ(std::string::npos, requests[0].m_head.find("Cookie:"));
    EXPECT_NE(std::string::npos, requests[1].m_head.find("Cookie: JSessionID=s1\r\n"));
    EXPECT_EQ(std::string::npos, requests[2].m_head.find("Cookie:"));
    EXPECT_TRUE(settings.m_httpSettings.m_cookies.at("JSessionID").m_value.empty());
    client.close();
}

// Only open runs here. Its effect is read from the settings: the OAuth web server timeout or the
// SAML one, depending on the sign-in.
TEST(TETHttpClientRequestTest, OpenHandsTheBrowserSignInTheLoginTimeLeft)
{
    struct Case
    {
        const char* m_name;
        TETokenAuthType m_mechanism;
        TEBearerTokenFlow m_flow;
        // Tells a login timeout of 0 that was asked for from none at all: the first is handed on
        // as 0, the second leaves the timeouts alone.
        bool m_isLoginTimeoutSet;
        talvo_uint32 m_loginTimeout;
        // Seconds that pass on the client's clock. Of 30 s with 4 gone, 26 are handed on; of 3 s
        // with 3 gone none are left, so open fails and no timeout is written.
        talvo_int64 m_tick;
        std::string m_outcome;
        std::string m_oauthTimeout;  // "OAuthWebserverTimeout", "-" when not set
        // In the rows without a SAML timeout to hand on this is 120, the value the settings start
        // with.
        talvo_int32 m_samlTimeout;
    };
    const Case cases[] = {
        { "OAuth browser", TE_TOKEN_OAUTH2, TE_FLOW_BROWSER, true, 30, 0, "ok", "30", 120 },
        { "OAuth browser, time passing", TE_TOKEN_OAUTH2, TE_FLOW_BROWSER, true, 30, 4, "ok", "26", 120 },
        // The server's own wait stays: with the time left of no login time-out it would never end.
        { "OAuth browser, no login timeout", TE_TOKEN_OAUTH2, TE_FLOW_BROWSER, false, 0, 4, "ok", "-", 120 },
        { "OAuth browser, login timeout 0 set", TE_TOKEN_OAUTH2, TE_FLOW_BROWSER, true, 0, 4, "ok", "0", 120 },
        { "OAuth browser, time up", TE_TOKEN_OAUTH2, TE_FLOW_BROWSER, true, 3, 3,
          "HY000|200|TESSOLoginTimeout|3", "-", 120 },
        { "SAML sign-in", TE_TOKEN_SAML2, TE_FLOW_NONE, true, 30, 0, "ok", "-", 30 },
        { "SAML without a login timeout of the application", TE_TOKEN_SAML2, TE_FLOW_NONE, false, 30, 0, "ok", "-", 120 },
        { "client credentials", TE_TOKEN_OAUTH2, TE_FLOW_CLIENT_CREDENTIALS, true, 30, 0, "ok", "-", 120 },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_name);
        // Needs no reply, as no request is sent.
        ScriptedHttpServer server({});
        TESettings settings;
        settings.m_httpAuthType = TE_HTTP_BEARER_TOKEN;
        settings.m_tokenAuthType = c.m_mechanism;
        settings.m_bearerTokenFlow = c.m_flow;
        settings.m_isLoginTimeoutSet = c.m_isLoginTimeoutSet;
        settings.m_loginTimeout = c.m_loginTimeout;
        TestClient client(Socket(server), "localhost", "1", settings);
        client.m_tick = c.m_tick;
        EXPECT_EQ(c.m_outcome, Outcome([&] { client.open(); }));
        const auto& keys = settings.m_oauthSettings.m_settings;
        // Looks the key up without creating it, so a timeout that was never written differs from
        // one written as 0.
        const auto timeout = keys.find(Talvo::Support::talvo_wstring(L"OAuthWebserverTimeout"));
        EXPECT_EQ(c.m_oauthTimeout,
                  (keys.end() == timeout) ? std::string("-") : timeout->second.GetAsAnsiString(Talvo::Support::ENC_UTF8));
        EXPECT_EQ(c.m_samlTimeout, settings.m_samlSettings.m_ssoWebServerTimeout);
        client.close();
    }
}

// Returns the rest of the line after the first match. The name has to include the colon and space:
// the Authorization line lists the signed headers by name without a colon, and is not mistaken for
// them that way. A missing field and an empty one both give an empty string.
std::string Field(const std::string& in_head, const std::string& in_name)
{
    const size_t start = in_head.find(in_name);
    if (std::string::npos == start)
    {
        return std::string();
    }
    const size_t end = in_head.find("\r\n", start);
    return in_head.substr(start + in_name.size(), end - start - in_name.size());
}

// Builds the digest and the signing string again from what the server received and verifies the
// signature with the same key pair. A header signed with one value and sent with another would
// fail here.
TEST(TETHttpClientRequestTest, SignedRequestVerifiesWithThePublicKey)
{
    EVP_PKEY* const key = EVP_RSA_gen(2048);
    ASSERT_NE(nullptr, key);
    struct Case
    {
        const char* m_token;
        std::string m_port;
        std::string m_body;
        // Expected key name: tenancy, user and fingerprint joined by slashes, or "ST$" and the
        // token when there is one. The token wins although the other three are set as well.
        std::string m_keyId;
    };
    const Case cases[] = {
        { "", "443", "call", "ocid.tenancy/ocid.user/aa:bb" },
        { "session", "443", "call", "ST$session" },
        { "", "", "", "ocid.tenancy/ocid.user/aa:bb" },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_keyId + " port '" + c.m_port + "' body '" + c.m_body + "'");
        ScriptedHttpServer server({ { REPLY, 0 } });
        TESettings settings;
        settings.m_httpPath = "/cliservice";
        settings.m_httpAuthType = TE_HTTP_OCI_SIGNATURE;
        TEOCISettings& oci = settings.m_ociSettings;
        // The wrapper gets a reference of its own. The test keeps the first one, which it needs
        // for verifying and gives back after the loop.
        EVP_PKEY_up_ref(key);
        oci.m_privateKey = Talvo::Support::SharedPtr<TEAutoEVPPKey>(new TEAutoEVPPKey(key));
        oci.m_tenancy = "ocid.tenancy";
        oci.m_user = "ocid.user";
        oci.m_fingerprint = "aa:bb";
        oci.m_token = c.m_token;
        TestClient client(Socket(server), "oci.example.com", c.m_port, settings);
        client.open();
        Send(client, c.m_body);
        ReadEmptyResponse(client);
        client.close();
        const std::string head = server.Requests().at(0).m_head;

        // The digest, computed here on its own.
        unsigned char digest[SHA256_DIGEST_LENGTH];
        SHA256(reinterpret_cast<const unsigned char*>(c.m_body.data()), c.m_body.size(), digest);
        // Base64 of the 32 digest bytes takes 44 characters and a terminating zero, so 64 bytes
        // are enough.
        unsigned char digestText[64] = {};
        EVP_EncodeBlock(digestText, digest, SHA256_DIGEST_LENGTH);
        const std::string sha = Field(head, "x-content-sha256: ");
        EXPECT_EQ(reinterpret_cast<char*>(digestText), sha);

        const std::string authorization = Field(head, "Authorization: Signature ");
        // The list names the signed headers in the order of the signing string below. The two must
        // change together.
        EXPECT_EQ(0u, authorization.find("headers=\"(request-target) date host x-content-sha256 content-type "
                                         "content-length\",keyId=\"" + c.m_keyId + "\",algorithm=\"rsa-sha256\",signature=\""));
        // The closing part is 13 characters long, so this checks that the version stands at the
        // very end of the header.
        EXPECT_EQ(authorization.size() - 13, authorization.rfind("\",version=\"1\""));
        // Skips the 11 characters of the name, the equals sign and the opening quote.
        const size_t signatureStart = authorization.find("signature=\"") + 11;
        const std::string signature =
            authorization.substr(signatureStart, authorization.find('"', signatureStart) - signatureStart);

        // Without a port there is no colon either, in the Host header as well as in the signed
        // text.
        const std::string host = "oci.example.com" + (c.m_port.empty() ? "" : ":" + c.m_port);
        EXPECT_EQ(host, Field(head, "Host: "));
        // Lines are joined by a single newline with none at the end, and the method is in lower
        // case. The date is read back from the head, since the client chose it when sending.
        const std::string signingString = "(request-target): post /cliservice\ndate: " + Field(head, "date: ") +
            "\nhost: " + host + "\nx-content-sha256: " + sha + "\ncontent-type: application/x-thrift\ncontent-length: " +
            std::to_string(c.m_body.size());
        std::vector<unsigned char> raw(signature.size());
        // The decoder counts padding as data. A 2048-bit key gives a 256-byte signature, which is
        // 344 characters with two padding signs; the decoder returns 258, and taking off 2 gives
        // the real length.
        const int rawLength = EVP_DecodeBlock(raw.data(), reinterpret_cast<const unsigned char*>(signature.data()),
                                              static_cast<int>(signature.size()));
        // A bad character gives a negative result and empty text gives 0. Stopping here also
        // protects the next line, which looks at the last two characters.
        ASSERT_GT(rawLength, 0);
        const size_t padding = std::count(signature.end() - 2, signature.end(), '=');
        EVP_MD_CTX* const context = EVP_MD_CTX_new();
        ASSERT_EQ(1, EVP_DigestVerifyInit(context, nullptr, EVP_sha256(), nullptr, key));
        // Compared with 1 because a wrong signature gives 0 and other errors can give a negative
        // value.
        EXPECT_EQ(1, EVP_DigestVerify(context, raw.data(), static_cast<size_t>(rawLength) - padding,
                                      reinterpret_cast<const unsigned char*>(signingString.data()), signingString.size()));
        EVP_MD_CTX_free(context);
    }
    EVP_PKEY_free(key);
}

TEST(TETHttpClientRequestTest, SigningWithoutAKeySendsNothing)
{
    ScriptedHttpServer server({ { REPLY, 0 } });
    TESettings settings;
    settings.m_httpAuthType = TE_HTTP_OCI_SIGNATURE;
    TestClient client(Socket(server), "localhost", "1", settings);
    client.open();
    // Compares the start of the error alone; the detail after the last bar is left open.
    EXPECT_EQ(0u, Outcome([&] { Send(client, "call"); }).find("HY000|200|TERSASignatureError|"));
    client.close();
    EXPECT_TRUE(server.Requests().empty());
}

/// A socket whose writes fail with a TLS error at chosen write numbers (counted from 1 over the
/// socket's life), as a TLS layer does when its handshake or a record fails.
class FailingTlsSocket : public apache::thrift::transport::TSocket
{
public:
    FailingTlsSocket(int in_port, std::set<int> in_failingWrites) :
        TSocket("127.0.0.1", in_port), m_failingWrites(std::move(in_failingWrites))
    {
    }

    // Counts failed writes too and throws before passing anything on, so the server sees nothing
    // of a write that fails.
    void write_virt(const uint8_t* in_buffer, uint32_t in_length) override
    {
        if (0 != m_failingWrites.count(++m_writes))
        {
            throw TETSSLException(apache::thrift::transport::TTransportException::INTERNAL_ERROR, "TLS failure");
        }
        TSocket::write_virt(in_buffer, in_length);
    }

    int m_opens = 0;

    // Counts connections from the client's side: 1 is the opening by the test, 2 means the client
    // has reconnected by itself.
    void open() override
    {
        ++m_opens;
        TSocket::open();
    }

private:
    std::set<int> m_failingWrites;
    // Not set back by open, so the numbers run on over a reconnect.
    int m_writes = 0;
};

// A request may be repeated while the server can't have received it whole. Once the body was being
// written, a repeat could run the statement twice, so the failure is reported instead.
TEST(TETHttpClientRequestTest, ResendOnlyWhatCannotHaveRun)
{
    struct Case
    {
        const char* m_name;
        std::set<int> m_failingWrites;  // 1: the head, 2: the body, 3: the head again
        std::string m_outcome;
        size_t m_requests;
        int m_opens;
    };
    // With { 1 } the head fails, the client reconnects, and head and body pass as writes 2 and 3.
    // With { 1, 2 } the repeated head fails as well and there is no third try. With { 2 } the
    // first head passes and the body fails, so nothing is repeated.
    const Case cases[] = {
        { "TLS failure on the head: one resend on a new connection", { 1 }, "ok", 1, 2 },
        { "TLS failure on the head twice", { 1, 2 }, "TLS failure", 0, 2 },
        { "TLS failure on the body: reported, never resent", { 2 }, "TLS failure", 0, 1 },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_name);
        ScriptedHttpServer server({ { ScriptedHttpServer::Response("HTTP/1.1 200 OK\r\n", "done"), 0 } });
        // Held by its own type, since the number of opens is read from it at the end.
        auto socket = std::make_shared<FailingTlsSocket>(server.Port(), c.m_failingWrites);
        TESettings settings;
        TestClient client(socket, "localhost", "1", settings);
        client.open();
        const std::string outcome = Outcome([&] {
            Send(client, "ExecuteStatement");
            EXPECT_EQ("done", ReadBody(client, 4));
        });
        EXPECT_EQ(c.m_outcome, outcome);
        client.close();
        EXPECT_EQ(c.m_opens, socket->m_opens);
        const auto requests = server.Requests();
        // Counts by body, because a head whose body never came is not a request the server could
        // have run.
        size_t complete = 0;
        for (const Request& request : requests)
        {
            complete += ("ExecuteStatement" == request.m_body) ? 1 : 0;
        }
        EXPECT_EQ(c.m_requests, complete);
    }
}

TEST(TETHttpClientRequestTest, StaleKeptAliveConnectionIsReplacedBeforeSending)
{
    // The server answers, then closes the kept-alive connection; the next request goes on a new
    // connection and reaches the server once.
    ScriptedHttpServer server({ { ScriptedHttpServer::Response("HTTP/1.1 200 OK\r\n", "one"), 0, true },
                                { ScriptedHttpServer::Response("HTTP/1.1 200 OK\r\n", "two"), 0 } });
    TESettings settings;
    // Kept outside the client, as the test has to watch its descriptor for the server's close.
    auto socket = Socket(server);
    TestClient client(socket, "localhost", "1", settings);
    client.open();
    Send(client, "first");
    EXPECT_EQ("one", ReadBody(client, 3));
    // Until the server's close has arrived (the server thread may be slow to get to it).
    pollfd descriptor = { static_cast<int>(socket->getSocketFD()), POLLRDHUP, 0 };
    // Waits at most 500 times 10 ms, about 5 s, and stops at the first event. Without the wait the
    // second request could be written before the close is visible, which is another case.
    for (int i = 0; (i < 500) && (0 == ::poll(&descriptor, 1, 10)); ++i)
    {
    }
    Send(client, "ExecuteStatement");
    EXPECT_EQ("two", ReadBody(client, 3));
    client.close();
    const auto requests = server.Requests();
    ASSERT_EQ(2u, requests.size());
    EXPECT_EQ(0, requests[0].m_connection);
    // The second request came on a new connection, so the closed one was noticed before anything
    // was written to it.
    EXPECT_EQ(1, requests[1].m_connection);
    EXPECT_EQ("ExecuteStatement", requests[1].m_body);
}

TEST(TETHttpClientRequestTest, FailureAfterTheRequestArrivedIsReportedWithoutResend)
{
    Reply closeWithoutAnswer;
    closeWithoutAnswer.m_isCloseBeforeReply = true;
    // The second reply stands ready for a resend. If the client did repeat the request, it would
    // be answered and recorded, and the test would see it.
    ScriptedHttpServer server({ closeWithoutAnswer, { REPLY, 0 } });
    TESettings settings;
    TestClient client(Socket(server), "localhost", "1", settings);
    client.open();
    // The request was sent in full, so the failure shows up while reading the answer and is passed
    // on as it is.
    EXPECT_EQ("Could not refill buffer", Outcome([&] {
                  Send(client, "ExecuteStatement");
                  ReadBody(client, 1);
              }));
    client.close();
    const auto requests = server.Requests();
    ASSERT_EQ(1u, requests.size());
    EXPECT_EQ("ExecuteStatement", requests[0].m_body);
}

// Checks the CONNECT request and the state of the socket afterwards. The scripted server plays the
// proxy.
TEST(TETHttpClientRequestTest, ProxyTunnel)
{
    struct Case
    {
        const char* m_name;
        std::string m_host;
        bool m_isWithLogin;
        std::string m_reply;
        std::string m_request;
        std::string m_outcome;
    };
    // CONNECT names the target host and port, not the proxy's, with brackets around an IPv6
    // address. A proxy without a login gets no Proxy-Authorization line, and a status such as 407
    // becomes an error.
    const Case cases[] = {
        { "with a login", "db.example.com", true, "HTTP/1.1 200 Connection established\r\n\r\n",
          "CONNECT db.example.com:443 HTTP/1.1\r\nHost: db.example.com:443\r\n"
          "Proxy-Authorization: Basic cHVzZXI6cHBhc3M=\r\nUser-Agent: UA\r\n\r\n",
          "ok" },
        { "IPv6 host, no login", "2001:db8::1", false, "HTTP/1.1 200 Connection established\r\n\r\n",
          "CONNECT [2001:db8::1]:443 HTTP/1.1\r\nHost: [2001:db8::1]:443\r\nUser-Agent: UA\r\n\r\n", "ok" },
        { "refused", "db.example.com", true, "HTTP/1.1 407 Proxy Authentication Required\r\nContent-Length: 0\r\n\r\n",
          "CONNECT db.example.com:443 HTTP/1.1\r\nHost: db.example.com:443\r\n"
          "Proxy-Authorization: Basic cHVzZXI6cHBhc3M=\r\nUser-Agent: UA\r\n\r\n",
          "Bad Status: Unrecognized response with no error message header. Status code: 407" },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_name);
        ScriptedHttpServer server({ { c.m_reply, 0 } });
        TESettings settings;
        settings.m_httpUserAgent = "UA";
        settings.m_sslSettings.m_isSslEnabled = true;
        settings.m_proxy = MakeProxy(c.m_isWithLogin);
        apache::thrift::transport::TSocket socket("127.0.0.1", server.Port());
        // Opened by the test, since the call writes on a socket that is already connected to the
        // proxy.
        socket.open();
        EXPECT_EQ(c.m_outcome, Outcome([&] { TETHttpClient::OpenTunnelThroughProxy(socket, c.m_host, "443", settings); }));
        // A refused tunnel leaves no connection to the proxy to write on.
        EXPECT_EQ("ok" == c.m_outcome, socket.isOpen());
        // After a good tunnel the connection is still open and has to be closed here.
        socket.close();
        const auto requests = server.Requests();
        ASSERT_EQ(1u, requests.size());
        EXPECT_EQ(c.m_request, requests[0].m_head);
    }
}
}
