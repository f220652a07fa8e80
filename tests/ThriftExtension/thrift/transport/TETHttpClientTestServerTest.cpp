// Thrift over HTTP against the project's test server: a session and a statement through the
// generated client over the driver's HTTP client, with each way of signing in (Kerberos against a
// KDC of the test's own) and of framing the replies, the sign-in cookie, scripted refusals, and
// connections the server closes.

#include "HttpClientFixture.h"

#include "Protocol/TCLIService.h"
#include "Protocol/TCLIService.tcc"
#include "DSI/Core/ICredentialFactory.h"
#include "DSI/Core/ICredentials.h"
#include "DSI/Core/ISecurityContext.h"
#include "ThriftExtension/Security/TalvoSecurity.h"
#include "ThriftExtension/Utils/TEUtils.h"
#include "ThriftExtension/thrift/TEAutoEVPPKey.h"
#include "ThriftExtension/thrift/transport/TETSSLSocket.h"
#include "ThriftExtension/thrift/transport/TETSSLSocketFactory.h"
#include "DriverSupport/Network/Uri.h"
#include "ThriftExtension/thrift/transport/TEHttpProxySslSocket.h"
#include "common/KdcFixture.h"
#include "common/TinyProxy.h"
#include "common/TlsTestCertificates.h"
#include "testserver/protocol/TestServer.h"

#include <gtest/gtest.h>

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <thrift/protocol/TBinaryProtocol.h>

#include <functional>
#include <memory>

using namespace HttpTest;
using namespace Talvo::ThriftExtension;
namespace hs2 = apache::hive::service::cli::thrift;
namespace ts = Talvo::TestServer;

namespace
{
const char* const USER = "tester";
const char* const PASSWORD = "s3cret";

// Bundles what a test needs to talk to one server: settings, socket, HTTP client and generated
// Thrift stub. A test constructs it, edits m_settings, then calls Open. Tests that need another
// socket fill m_client and m_thrift themselves and still use RunStatement.
struct Stack
{
    // Connects nothing yet; the settings can still be changed until the client is built from them.
    // The port is kept because Open passes it to the client as text, where it ends up in the Host
    // header.
    explicit Stack(int in_port)
    {
        m_settings.m_httpPath = "/cliservice";
        m_settings.m_httpUserAgent = "GravlinTest/1.0";
        m_settings.m_isCheckHttpConnectionHeader = true;
        m_socket = std::make_shared<apache::thrift::transport::TSocket>("127.0.0.1", in_port);
        // Thirty seconds, in milliseconds, so a server that does not answer fails the test instead
        // of hanging it.
        m_socket->setRecvTimeout(30000);
        m_port = in_port;
    }

    // Builds a new client and stub around the same m_socket, so it can be called again after the
    // client is closed. What an earlier exchange left in m_settings carries over into the new
    // client.
    void Open()
    {
        m_client = std::make_shared<TestClient>(m_socket, "localhost", std::to_string(m_port), m_settings);
        m_client->open();
        // Strings are limited to 64 MiB and containers to 16 Mi elements. The last two arguments
        // accept replies without a version header but write one in requests.
        m_thrift = std::make_unique<hs2::TCLIServiceClient>(
            std::make_shared<apache::thrift::protocol::TBinaryProtocol>(m_client, 64 * 1024 * 1024, 16 * 1024 * 1024,
                                                                        false, true));
    }

    /// A session, a statement and its rows; the value of the one cell.
    std::string RunStatement()
    {
        // The three calls below make three HTTP requests in a fixed order: OpenSession,
        // ExecuteStatement, FetchResults. Tests count and index the server's exchanges on that
        // basis, so another call here, such as closing the session, would change their expected
        // numbers.
        hs2::TOpenSessionResp session;
        m_thrift->OpenSession(session, hs2::TOpenSessionReq());
        // Failed statuses are recorded with EXPECT because the ASSERT macros return without a
        // value, which a function returning a string cannot do.
        EXPECT_EQ(hs2::TStatusCode::SUCCESS_STATUS, session.status.statusCode) << session.status.errorMessage;
        hs2::TExecuteStatementReq request;
        request.sessionHandle = session.sessionHandle;
        // The server has to send the literal back, so the reply body holds at least 5,000 bytes.
        // Callers compare against the same string of 5,000 'v' characters, and a cut or wrongly
        // joined body would not match.
        request.statement = "SELECT '" + std::string(5000, 'v') + "'";
        hs2::TExecuteStatementResp executed;
        m_thrift->ExecuteStatement(executed, request);
        EXPECT_EQ(hs2::TStatusCode::SUCCESS_STATUS, executed.status.statusCode) << executed.status.errorMessage;
        hs2::TFetchResultsReq fetch;
        fetch.operationHandle = executed.operationHandle;
        fetch.maxRows = 10;
        hs2::TFetchResultsResp rows;
        m_thrift->FetchResults(rows, fetch);
        // Both sizes are checked before indexing, the column count first because the second test
        // already uses columns[0]. The text returned instead cannot equal the expected value, so
        // the caller's comparison fails with a readable reason.
        if ((1 != rows.results.columns.size()) || (1 != rows.results.columns[0].stringVal.values.size()))
        {
            return "no row";
        }
        return rows.results.columns[0].stringVal.values[0];
    }

    // Declared before the client, so it is destroyed after it. The client reports state back
    // through this object, for example m_isServerAskedToClose and the retry values, which tests
    // read or reset here.
    TESettings m_settings;
    int m_port = 0;
    std::shared_ptr<apache::thrift::transport::TSocket> m_socket;
    std::shared_ptr<TestClient> m_client;
    std::unique_ptr<hs2::TCLIServiceClient> m_thrift;
};

// Gives a server configuration in HTTP mode with the shared user and password. The callback sees
// just the HTTP part, and it is called without a check, so an empty function would throw. TLS
// files are added by the caller on the returned object.
ts::TestServerConfig HttpConfig(std::function<void(ts::HttpServerConfig&)> in_setUp)
{
    ts::TestServerConfig config;
    config.m_transportMode = ts::TransportMode::HTTP;
    config.m_user = USER;
    config.m_password = PASSWORD;
    in_setUp(config.m_http);
    return config;
}

// Must run before the client is opened. The setting is assigned afresh before it is encoded, so a
// second call gives the same value rather than encoding twice.
void SignInBasic(TESettings& io_settings)
{
    io_settings.m_httpAuthType = TE_HTTP_BASIC;
    io_settings.m_basicAuthCredentials = std::string(USER) + ":" + PASSWORD;
    // Encodes the joined user and password in place; the setting holds the finished Base64 text,
    // not the plain pair.
    TEUtils::EncodeBase64(io_settings.m_basicAuthCredentials);
}

/// An RSA key for signed requests, with its public half as PEM.
struct SigningKey
{
    SigningKey() : m_key(EVP_RSA_gen(2048))
    {
        // The public key is written to a memory BIO, so no file is needed.
        BIO* const pem = BIO_new(BIO_s_mem());
        PEM_write_bio_PUBKEY(pem, m_key);
        char* data = nullptr;
        const long length = BIO_get_mem_data(pem, &data);
        // BIO_get_mem_data points into the BIO's own buffer and adds no terminator, so the text is
        // copied by length, and before BIO_free releases it.
        m_publicPem.assign(data, static_cast<size_t>(length));
        BIO_free(pem);
    }

    // Drops this object's own reference; references taken by Private keep the key alive for their
    // holders.
    ~SigningKey() { EVP_PKEY_free(m_key); }

    // Wraps the same key for the client's settings. The reference count goes up first because the
    // wrapper takes one reference as its own, while this object still releases one in its
    // destructor.
    Talvo::Support::SharedPtr<TEAutoEVPPKey> Private() const
    {
        EVP_PKEY_up_ref(m_key);
        return Talvo::Support::SharedPtr<TEAutoEVPPKey>(new TEAutoEVPPKey(m_key));
    }

    EVP_PKEY* m_key;
    std::string m_publicPem;
};

// Runs the same session once per combination of sign-in and framing. A case changes the server's
// HTTP settings and the client's settings through two callbacks that have to agree, such as on the
// same token.
TEST(TETHttpClientTestServerTest, SessionAndStatementOverEachSignInAndFraming)
{
    const SigningKey key;
    struct Case
    {
        const char* m_name;
        std::function<void(ts::HttpServerConfig&)> m_server;
        std::function<void(TESettings&)> m_client;
        // Whether the server closes after its replies; compared at the end with what the client
        // noted in its settings.
        bool m_isClosing;
    };
    // The signed case captures the key by reference, so the key is declared ahead of this table
    // and outlives the callbacks.
    const Case cases[] = {
        { "Basic, Content-Length", [](ts::HttpServerConfig& h) { h.m_auth = ts::HttpAuthCheck::BASIC; }, SignInBasic,
          false },
        { "Basic, chunked",
          [](ts::HttpServerConfig& h) {
              h.m_auth = ts::HttpAuthCheck::BASIC;
              h.m_isChunked = true;
          },
          SignInBasic, false },
        { "bearer token",
          [](ts::HttpServerConfig& h) {
              h.m_auth = ts::HttpAuthCheck::BEARER;
              h.m_bearerToken = "tok-123";
          },
          [](TESettings& s) {
              s.m_httpAuthType = TE_HTTP_BEARER_TOKEN;
              s.m_tokenAuthType = TE_TOKEN_OAUTH2;
              s.m_bearerTokenFlow = TE_FLOW_TOKEN_PASS_THROUGH;
              s.m_accessToken = "tok-123";
          },
          false },
        { "Connection: close after every reply",
          [](ts::HttpServerConfig& h) {
              h.m_auth = ts::HttpAuthCheck::BASIC;
              h.m_isConnectionClose = true;
          },
          SignInBasic, true },
        { "signed requests",
          [&](ts::HttpServerConfig& h) {
              h.m_auth = ts::HttpAuthCheck::SIGNED;
              h.m_signerPublicKeyPem = key.m_publicPem;
              // The key ID is the client's token with "ST$" in front: "session-token" in the
              // client's settings must give "ST$session-token" here. Change the two together.
              h.m_signerKeyId = "ST$session-token";
          },
          [&](TESettings& s) {
              s.m_httpAuthType = TE_HTTP_OCI_SIGNATURE;
              s.m_ociSettings.m_privateKey = key.Private();
              s.m_ociSettings.m_token = "session-token";
          },
          false },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_name);
        // A new server per case means the request log and the exchange list start empty, so the
        // counts below belong to this case alone.
        ts::TestServer server(HttpConfig(c.m_server));
        server.Start();
        Stack stack(server.GetPort());
        // Applied between construction and Open, so the client starts with the case's sign-in
        // settings.
        c.m_client(stack.m_settings);
        stack.Open();
        EXPECT_EQ(std::string(5000, 'v'), stack.RunStatement());
        stack.m_client->close();
        EXPECT_EQ(1u, server.GetRequestLog().Entries("ExecuteStatement").size());
        const auto exchanges = server.GetConfig().m_http.m_state->Exchanges();
        // Three exchanges for the three calls of RunStatement. A sign-in that took an extra round
        // trip, or a request sent twice, would show as a fourth. It is an ASSERT because
        // exchanges[1] is used below.
        ASSERT_EQ(3u, exchanges.size());
        for (const ts::HttpExchange& exchange : exchanges)
        {
            EXPECT_EQ(200, exchange.m_status);
            // A find result of 0 means the head begins with this text, so the request line and the
            // Host header are checked together with their order. The path comes from m_httpPath
            // and the port is the server's real one.
            EXPECT_EQ(0u, exchange.m_head.find("POST /cliservice HTTP/1.1\r\nHost: localhost:" +
                                               std::to_string(server.GetPort()) + "\r\n"));
            EXPECT_NE(std::string::npos, exchange.m_head.find("User-Agent: GravlinTest/1.0\r\n"));
        }
        // The binary protocol writes the method name as plain bytes, so it can be searched for in
        // the body. Index 1 is the second call of RunStatement.
        EXPECT_NE(std::string::npos, exchanges[1].m_body.find("ExecuteStatement"));
        // Each call after a "Connection: close" went on a new connection.
        EXPECT_EQ(c.m_isClosing, stack.m_settings.m_httpSettings.m_isServerAskedToClose);
        server.Stop();
    }
}

// The first request signs in with the Authorization header and gets the cookie in its reply; the
// remaining two must present the cookie alone. Their status of 200 shows that the server accepts
// it in place of Basic credentials.
TEST(TETHttpClientTestServerTest, SignInCookieReplacesTheAuthorizationHeader)
{
    ts::TestServer server(HttpConfig([](ts::HttpServerConfig& h) {
        h.m_auth = ts::HttpAuthCheck::BASIC;
        h.m_signInCookie = "hive.server2.auth=cookie-1";
    }));
    server.Start();
    Stack stack(server.GetPort());
    SignInBasic(stack.m_settings);
    // Just the cookie's name is configured. The value, cookie-1, has to be picked up from the
    // server's reply.
    stack.m_settings.m_httpAuthCookies = "hive.server2.auth";
    // Without this the test could not expect the header to be absent from the second request on.
    stack.m_settings.m_removeAuthHeader = true;
    stack.Open();
    EXPECT_EQ(std::string(5000, 'v'), stack.RunStatement());
    stack.m_client->close();
    const auto exchanges = server.GetConfig().m_http.m_state->Exchanges();
    ASSERT_EQ(3u, exchanges.size());
    EXPECT_NE(std::string::npos, exchanges[0].m_head.find("Authorization: Basic "));
    for (size_t i = 1; i < exchanges.size(); ++i)
    {
        EXPECT_NE(std::string::npos, exchanges[i].m_head.find("Cookie: hive.server2.auth=cookie-1\r\n"));
        EXPECT_EQ(std::string::npos, exchanges[i].m_head.find("Authorization:"));
        EXPECT_EQ(200, exchanges[i].m_status);
    }
    server.Stop();
}

TEST(TETHttpClientTestServerTest, ScriptedRefusalsThenTheCall)
{
    // The statuses come before the first call reaches the server; each is reported, the client
    // asks for a new connection, and the call is sent again by hand as the backend layer would.
    struct Case
    {
        // Holds the status code, the Retry-After value and the error text the server is to send;
        // empty strings stand for the parts a case does without.
        ts::HttpScriptedStatus m_status;
        std::string m_outcome;
        // What the client's retry hooks recorded, joined without a separator. It is empty for 401
        // and 403, which are reported as authentication errors and call no hook.
        std::string m_hooks;
    };
    const std::string unrecognized = "Bad Status: Unrecognized response with no error message header. Status code: ";
    // Retry-After comes as a number of seconds, as a date, or not at all. The date 22:13:22 must
    // give a wait of 2, so the client under test has to take the current time as 22:13:20 on that
    // day rather than read the real clock.
    const Case cases[] = {
        { { 503, "1", "" }, unrecognized + "503", "retry 503 after 1" },
        { { 429, "Tue, 14 Nov 2023 22:13:22 GMT", "" }, unrecognized + "429", "retry 429 after 2" },
        { { 503, "", "" }, unrecognized + "503", "missing 503" },
        { { 401, "", "bad credentials" }, "28000|200|TEAuthErrorWithDetails|HTTP Response code: 401 ,  bad credentials",
          "" },
        { { 403, "", "" },
          "28000|200|TEAuthErrorWithDetails|Bad status with no error message: Unauthorized/Forbidden: Status code : 403",
          "" },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_outcome);
        ts::TestServer server(HttpConfig([&](ts::HttpServerConfig& h) {
            h.m_auth = ts::HttpAuthCheck::BASIC;
            // One scripted status, so the first request is refused and the later ones are answered
            // normally.
            h.m_statuses = { c.m_status };
        }));
        server.Start();
        Stack stack(server.GetPort());
        SignInBasic(stack.m_settings);
        stack.Open();
        hs2::TOpenSessionResp session;
        // Outcome turns the exception into text, so one comparison covers the SQL state, the
        // error's name and its message.
        EXPECT_EQ(c.m_outcome, Outcome([&] { stack.m_thrift->OpenSession(session, hs2::TOpenSessionReq()); }));
        std::string hooks;
        for (const std::string& hook : stack.m_client->m_hooks)
        {
            hooks += hook;
        }
        EXPECT_EQ(c.m_hooks, hooks);
        // Recovery is done in this order: close the refused connection, clear the retry state,
        // then open a new client on the same socket.
        stack.m_client->close();
        // The retry values live in the settings, which outlast the client. They are cleared by
        // hand so the second client does not start with the first one's wait.
        TEUtils::ResetRetryAfterValues(stack.m_settings.m_httpSettings.m_retryAfterSettings);
        stack.m_settings.m_httpSettings.m_processRetryAfter = false;
        stack.Open();
        EXPECT_EQ(std::string(5000, 'v'), stack.RunStatement());
        stack.m_client->close();
        const auto exchanges = server.GetConfig().m_http.m_state->Exchanges();
        // One refused request plus the three of RunStatement. The refusal is therefore at index 0.
        ASSERT_EQ(4u, exchanges.size());
        EXPECT_EQ(c.m_status.m_code, exchanges[0].m_status);
        // OpenSession was sent twice but is logged once, which shows that the refused request was
        // turned away before the Thrift service handled it.
        EXPECT_EQ(1u, server.GetRequestLog().Entries("OpenSession").size());
        server.Stop();
    }
}

TEST(TETHttpClientTestServerTest, HttpsWithASecureSignInCookie)
{
    // HTTP over the driver's TLS socket to the test server with TLS: the Secure cookie the server
    // sets is kept over TLS and signs the later calls in.
    using TalvoTest::TlsTestCertificates;
    // Checked first because the server's certificate and key and the client's trusted CA come from
    // this folder.
    ASSERT_FALSE(TlsTestCertificates::Folder().empty()) << "no certificates";
    ts::TestServerConfig config = HttpConfig([](ts::HttpServerConfig& h) {
        h.m_auth = ts::HttpAuthCheck::BASIC;
        h.m_isChunked = true;
        h.m_signInCookie = "JSessionID=tls-1";
        h.m_signInCookieAttributes = "Path=/cliservice; Secure";
    });
    // The server presents good.pem, while the client is given ca.pem as its trust anchor further
    // down.
    config.m_tlsCertificateFile = TlsTestCertificates::File("good.pem");
    config.m_tlsKeyFile = TlsTestCertificates::File("good.key");
    ts::TestServer server(config);
    server.Start();
    Stack stack(server.GetPort());
    SignInBasic(stack.m_settings);
    stack.m_settings.m_httpAuthCookies = "JSessionID";
    stack.m_settings.m_removeAuthHeader = true;
    stack.m_settings.m_sslSettings.m_isSslEnabled = true;
    stack.m_settings.m_sslSettings.m_trustedCerts = TlsTestCertificates::File("ca.pem");
    // Created after the TLS settings are filled in, since it is built from them.
    TETSSLSocketFactory factory(stack.m_settings, nullptr);
    auto socket = factory.createSocket("localhost", server.GetPort(), nullptr);
    socket->setRecvTimeout(30000);
    // Stack::Open is not used here because it would wrap the plain m_socket. The client and the
    // stub are put together by hand around the TLS socket, and m_socket stays unopened.
    stack.m_client = std::make_shared<TestClient>(socket, "localhost", std::to_string(server.GetPort()), stack.m_settings);
    stack.m_client->open();
    stack.m_thrift = std::make_unique<hs2::TCLIServiceClient>(
        std::make_shared<apache::thrift::protocol::TBinaryProtocol>(stack.m_client));
    EXPECT_EQ(std::string(5000, 'v'), stack.RunStatement());
    stack.m_client->close();
    const auto exchanges = server.GetConfig().m_http.m_state->Exchanges();
    // The last exchange is examined below, so the count must hold before index 2 is used.
    ASSERT_EQ(3u, exchanges.size());
    EXPECT_NE(std::string::npos, exchanges[0].m_head.find("Authorization: Basic "));
    EXPECT_NE(std::string::npos, exchanges[2].m_head.find("Cookie: JSessionID=tls-1\r\n"));
    EXPECT_EQ(std::string::npos, exchanges[2].m_head.find("Authorization:"));
    EXPECT_EQ(200, exchanges[2].m_status);
    server.Stop();
}

// Runs once without and once with a proxy user, through a proxy started for each round.
TEST(TETHttpClientTestServerTest, HttpsThroughTinyProxy)
{
    // The tunnel carries TLS end to end: the requests name the path alone and carry no proxy
    // credentials, which went only into the CONNECT.
    using TalvoTest::TlsTestCertificates;
    ASSERT_FALSE(TlsTestCertificates::Folder().empty()) << "no certificates";
    // The empty name stands for a proxy without authentication. The password is passed in both
    // rounds, so the user name alone tells them apart.
    for (const char* proxyUser : { "", "puser" })
    {
        SCOPED_TRACE(*proxyUser ? "with proxy authentication" : "without proxy authentication");
        ts::TestServerConfig config = HttpConfig([](ts::HttpServerConfig& h) { h.m_auth = ts::HttpAuthCheck::BASIC; });
        config.m_tlsCertificateFile = TlsTestCertificates::File("good.pem");
        config.m_tlsKeyFile = TlsTestCertificates::File("good.key");
        ts::TestServer server(config);
        server.Start();
        TalvoTest::TinyProxy proxy(server.GetPort(), proxyUser, "ppass");
        ASSERT_TRUE(proxy.Running());
        Stack stack(server.GetPort());
        SignInBasic(stack.m_settings);
        stack.m_settings.m_sslSettings.m_isSslEnabled = true;
        stack.m_settings.m_sslSettings.m_trustedCerts = TlsTestCertificates::File("ca.pem");
        Talvo::DriverSupport::DSUidPwdSettings login;
        login.m_uid = proxyUser;
        login.m_pwd = "ppass";
        // The proxy's address goes into the settings, and the factory is created from these
        // afterwards.
        stack.m_settings.m_proxy =
            std::make_shared<Talvo::DriverSupport::Proxy>("127.0.0.1", static_cast<talvo_uint32>(proxy.Port()), login);
        TEHttpProxySslSocketFactory factory(stack.m_settings, nullptr);
        // Names the final server, not the proxy; the socket finds the proxy through the settings.
        auto socket = factory.createSocket("localhost", server.GetPort(), nullptr);
        socket->setRecvTimeout(30000);
        stack.m_client =
            std::make_shared<TestClient>(socket, "localhost", std::to_string(server.GetPort()), stack.m_settings);
        stack.m_client->open();
        stack.m_thrift = std::make_unique<hs2::TCLIServiceClient>(
            std::make_shared<apache::thrift::protocol::TBinaryProtocol>(stack.m_client));
        EXPECT_EQ(std::string(5000, 'v'), stack.RunStatement());
        stack.m_client->close();
        // One CONNECT for three requests: the tunnel is kept open between calls rather than set up
        // anew.
        EXPECT_EQ(1, proxy.ConnectCount());
        const auto exchanges = server.GetConfig().m_http.m_state->Exchanges();
        ASSERT_EQ(3u, exchanges.size());
        for (const ts::HttpExchange& exchange : exchanges)
        {
            // A request line with a full URL, the form used toward a plain HTTP proxy, would not
            // begin like this.
            EXPECT_EQ(0u, exchange.m_head.find("POST /cliservice HTTP/1.1\r\n"));
            EXPECT_EQ(std::string::npos, exchange.m_head.find("Proxy-Authorization"));
            EXPECT_EQ(200, exchange.m_status);
        }
        server.Stop();
    }
}

// Each case is wrong in one respect while the sign-in method itself matches the server's, so the
// refusal comes from the credential check and not from a missing header.
TEST(TETHttpClientTestServerTest, WrongCredentialsAreRefused)
{
    const SigningKey key;
    const SigningKey otherKey;
    struct Case
    {
        const char* m_name;
        std::function<void(ts::HttpServerConfig&)> m_server;
        std::function<void(TESettings&)> m_client;
    };
    const Case cases[] = {
        { "wrong password", [](ts::HttpServerConfig& h) { h.m_auth = ts::HttpAuthCheck::BASIC; },
          [](TESettings& s) {
              s.m_httpAuthType = TE_HTTP_BASIC;
              // Set directly in its encoded form. SignInBasic cannot serve here, as it would fill
              // in the pair the server accepts.
              s.m_basicAuthCredentials = "dGBkhUBzHvdyw93h";
          } },
        { "wrong token",
          [](ts::HttpServerConfig& h) {
              h.m_auth = ts::HttpAuthCheck::BEARER;
              h.m_bearerToken = "right";
          },
          [](TESettings& s) {
              s.m_httpAuthType = TE_HTTP_BEARER_TOKEN;
              s.m_accessToken = "wrong";
          } },
        { "signed by another key",
          [&](ts::HttpServerConfig& h) {
              h.m_auth = ts::HttpAuthCheck::SIGNED;
              h.m_signerPublicKeyPem = key.m_publicPem;
              // Matches the tenancy, user and fingerprint "t", "u" and "f" set on the client,
              // joined by slashes. With the key ID right, the signature made with otherKey is what
              // has to be rejected.
              h.m_signerKeyId = "t/u/f";
          },
          [&](TESettings& s) {
              s.m_httpAuthType = TE_HTTP_OCI_SIGNATURE;
              s.m_ociSettings.m_privateKey = otherKey.Private();
              s.m_ociSettings.m_tenancy = "t";
              s.m_ociSettings.m_user = "u";
              s.m_ociSettings.m_fingerprint = "f";
          } },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_name);
        ts::TestServer server(HttpConfig(c.m_server));
        server.Start();
        Stack stack(server.GetPort());
        c.m_client(stack.m_settings);
        stack.Open();
        hs2::TOpenSessionResp session;
        // All three cases must give the same error, and the server sends no detail text with it,
        // unlike the scripted 401 with "bad credentials".
        EXPECT_EQ("28000|200|TEAuthErrorWithDetails|Bad status with no error message: Unauthorized/Forbidden: Status "
                  "code : 401",
                  Outcome([&] { stack.m_thrift->OpenSession(session, hs2::TOpenSessionReq()); }));
        stack.m_client->close();
        // The service logged no call, so the refusal happened at the HTTP layer.
        EXPECT_TRUE(server.GetRequestLog().Entries("OpenSession").empty());
        server.Stop();
    }
}
/// The backend layer's Kerberos token factory in small: the connection's local credentials from
/// the driver's credential factory give a fresh context toward service/host[@realm] for every
/// request, asking for delegation when the settings say so.
class CredentialsTokenSource : public ITEKerberosTokenFactory
{
public:
    // Keeps a reference to the settings, so they must outlive this object; values changed later
    // are seen by the next GetToken. Create has to come before GetInstance, and the factory before
    // the credentials it hands out.
    explicit CredentialsTokenSource(const TESettings& in_settings) : m_settings(in_settings)
    {
        TalvoSecurity::Create();
        m_factory.reset(TalvoSecurity::GetInstance()->CreateCredentialFactory(nullptr));
        m_credentials.reset(m_factory->GetLocalCredentials());
    }

    std::vector<unsigned char> GetToken() override
    {
        std::string target = m_settings.m_krbServiceName + "/" + m_settings.m_krbHostFQDN;
        if (!m_settings.m_krbRealm.empty())
        {
            target += "@" + m_settings.m_krbRealm;
        }
        std::unique_ptr<Talvo::DSI::ISecurityContext> context(
            m_credentials->GetSecurityContext(Talvo::Support::talvo_wstring(target.c_str())));
        // Requested before GetToken, because delegation has to be settled when the token is made.
        // The context is local and ends with this call, so no state passes from one request to the
        // next.
        context->SetRequestDelegation(m_settings.m_isDelegateKrbCreds);
        return context->GetToken();
    }

private:
    const TESettings& m_settings;
    // Declared before the credentials, so the credentials are destroyed first and the factory that
    // made them last.
    std::unique_ptr<Talvo::DSI::ICredentialFactory> m_factory;
    std::unique_ptr<Talvo::DSI::ICredentials> m_credentials;
};

/// Bytes that are no Kerberos token.
class BogusTokenSource : public ITEKerberosTokenFactory
{
public:
    std::vector<unsigned char> GetToken() override { return { 'n', 'o', 't', ' ', 'a', ' ', 't', 'o', 'k', 'e', 'n' }; }
};

TEST(TETHttpClientTestServerTest, NegotiateOverHttpAndHttps)
{
    // Declared outside the loop, so the KDC outlives the servers and clients of all cases.
    TalvoTest::KdcFixture kdc;
    TALVO_REQUIRE_KDC(kdc);
    using TalvoTest::TlsTestCertificates;
    ASSERT_FALSE(TlsTestCertificates::Folder().empty()) << "no certificates";
    const std::string alice = kdc.Principal(TalvoTest::KdcFixture::USER);
    const std::string refused =
        "28000|200|TEAuthErrorWithDetails|Bad status with no error message: Unauthorized/Forbidden: Status code : 401";
    struct Case
    {
        const char* m_name;
        bool m_isTls;
        bool m_isDelegating;
        const char* m_service;
        const char* m_realm;
        bool m_isBogus;
        /// "ok" when the statement runs, else the outcome of OpenSession.
        std::string m_outcome;
        /// Requests the server saw.
        size_t m_requests;
    };
    // The request counts follow from where a case stops: 3 when the statement runs, 1 when the
    // server refuses OpenSession, and 0 when no ticket can be had and nothing is sent.
    const Case cases[] = {
        { "HTTP", false, false, "spark", "", false, "ok", 3 },
        { "HTTP, delegating", false, true, "spark", "TALVO.TEST", false, "ok", 3 },
        { "HTTPS, delegating", true, true, "spark", "", false, "ok", 3 },
        { "a token the server cannot read", false, false, "spark", "", true, refused, 1 },
        // The KDC knows no such service: the client fails before sending anything.
        { "unknown service", true, false, "nosuch", "", false, "HY000|3|IntegratedSecurityAuthFailed|", 0 },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_name);
        ts::TestServerConfig config =
            HttpConfig([](ts::HttpServerConfig& h) { h.m_auth = ts::HttpAuthCheck::NEGOTIATE; });
        if (c.m_isTls)
        {
            config.m_tlsCertificateFile = TlsTestCertificates::File("good.pem");
            config.m_tlsKeyFile = TlsTestCertificates::File("good.key");
        }
        ts::TestServer server(config);
        server.Start();
        Stack stack(server.GetPort());
        stack.m_settings.m_httpAuthType = TE_HTTP_NEGOTIATE;
        stack.m_settings.m_krbServiceName = c.m_service;
        stack.m_settings.m_krbHostFQDN = "localhost";
        stack.m_settings.m_krbRealm = c.m_realm;
        stack.m_settings.m_isDelegateKrbCreds = c.m_isDelegating;
        CredentialsTokenSource credentials(stack.m_settings);
        BogusTokenSource bogus;
        // The two sources are unrelated pointer types, so one side is cast to the shared base to
        // give the conditional a common type.
        ITEKerberosTokenFactory* const tokens =
            c.m_isBogus ? static_cast<ITEKerberosTokenFactory*>(&bogus) : &credentials;
        std::shared_ptr<apache::thrift::transport::TTransport> socket = stack.m_socket;
        // Declared outside the branch so that the factory lives as long as the socket it created,
        // to the end of the case.
        std::unique_ptr<TETSSLSocketFactory> tlsFactory;
        if (c.m_isTls)
        {
            stack.m_settings.m_sslSettings.m_isSslEnabled = true;
            stack.m_settings.m_sslSettings.m_trustedCerts = TlsTestCertificates::File("ca.pem");
            tlsFactory = std::make_unique<TETSSLSocketFactory>(stack.m_settings, nullptr);
            auto tlsSocket = tlsFactory->createSocket("localhost", server.GetPort(), nullptr);
            tlsSocket->setRecvTimeout(30000);
            socket = tlsSocket;
        }
        stack.m_client =
            std::make_shared<TestClient>(socket, "localhost", std::to_string(server.GetPort()), stack.m_settings, tokens);
        stack.m_client->open();
        stack.m_thrift = std::make_unique<hs2::TCLIServiceClient>(
            std::make_shared<apache::thrift::protocol::TBinaryProtocol>(stack.m_client));
        if ("ok" == c.m_outcome)
        {
            EXPECT_EQ(std::string(5000, 'v'), stack.RunStatement());
        }
        else
        {
            hs2::TOpenSessionResp session;
            const std::string outcome = Outcome([&] { stack.m_thrift->OpenSession(session, hs2::TOpenSessionReq()); });
            // Compared as a prefix, since the text after "IntegratedSecurityAuthFailed|" is left
            // open; the whole outcome is printed on a mismatch.
            EXPECT_EQ(0u, outcome.find(c.m_outcome)) << outcome;
        }
        stack.m_client->close();
        const auto exchanges = server.GetConfig().m_http.m_state->Exchanges();
        ASSERT_EQ(c.m_requests, exchanges.size());
        for (const ts::HttpExchange& exchange : exchanges)
        {
            // Holds for the first request as well: the client sends its token at once instead of
            // waiting for a 401 challenge. With no exchanges, as for the unknown service, the loop
            // checks nothing.
            EXPECT_NE(std::string::npos, exchange.m_head.find("\r\nAuthorization: Negotiate "));
            if ("ok" == c.m_outcome)
            {
                EXPECT_EQ(200, exchange.m_status);
                EXPECT_EQ(alice, exchange.m_principal);
                // Compared in both directions, so delegation must be absent when it was not asked
                // for.
                EXPECT_EQ(c.m_isDelegating, exchange.m_isDelegated);
            }
            else
            {
                EXPECT_EQ(401, exchange.m_status);
                EXPECT_EQ("", exchange.m_principal);
            }
        }
        server.Stop();
    }
}
}
