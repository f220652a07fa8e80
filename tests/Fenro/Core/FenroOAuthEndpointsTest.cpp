// OAuth 2.0 endpoints of a connect: flows x host kinds x endpoint keys, redirect ports, the
// configuration test error, and OpenID Connect discovery against a loopback HTTPS server
// (good document, missing endpoint, no "code", too large, silent).

#include "Fenro/FenroTestSupport.h"

#include "DriverSupport/Core/DSConnectionSettingProperties.h"
#include "DriverSupport/DSTestSupport.h"
#include "DriverSupport/Logging/DSLogger.h"
#include "Fenro/Core/FenroConnection.h"
#include "Fenro/Utils/FenroProductSettings.h"
#include "common/FileText.h"
#include "common/TempDirectory.h"
#include "common/RecordingLogger.h"
#include "common/TlsTestPeer.h"

#include <gtest/gtest.h>

#include <chrono>

using namespace FenroTest;
using Talvo::Fenro::FenroConnection;
using Talvo::Fenro::FenroProductSettings;
using Talvo::Support::AutoPtr;
using Talvo::Support::talvo_wstring;

namespace
{
::testing::Environment* const g_environment =
    ::testing::AddGlobalTestEnvironment(new DSTest::DriverWideEnvironment("[Driver]\n"));


// The host name decides where endpoints come from: the first two hosts get endpoints built from
// their own names, while the third has none unless keys or discovery supply them.
const std::string VELMORA_HOST = "w1.cloud.velmora.com";
const std::string AZURE_HOST = "w2.azure.velmora.net";
const std::string OTHER_HOST = "spark.example";

/// Answers one HTTPS request with in_response (head and body as given), or holds the connection
/// without answering when in_response is empty.
class DiscoveryServer
{
public:
    // The handler keeps its own copy of the response. Callers pass temporaries such as
    // Response("{}"), which are gone once the constructor returns, while the request comes later.
    explicit DiscoveryServer(const std::string& in_response) :
        m_peer("good", [in_response](SSL* in_session) {
            std::string request;
            char buffer[4096];
            // Reads up to the blank line that ends the request head. The search runs over all the
            // text so far, because the four characters may be split between two reads.
            while (std::string::npos == request.find("\r\n\r\n"))
            {
                const int count = SSL_read(in_session, buffer, sizeof(buffer));
                // Zero or less means that the client closed or the session failed, so there is no
                // one left to answer.
                if (count <= 0)
                {
                    return;
                }
                request.append(buffer, static_cast<size_t>(count));
            }
            if (in_response.empty())
            {
                // Silent: wait until the client gives up.
                while (0 < SSL_read(in_session, buffer, sizeof(buffer)))
                {
                }
                return;
            }
            size_t written = 0;
            // One call may write less than it was given, so the loop goes on from what was really
            // written. Pieces are capped at 65536 bytes, which also keeps the length within an
            // int; the 3 MiB document goes out in about 49 of them.
            while (written < in_response.size())
            {
                const int count = SSL_write(in_session, in_response.data() + written,
                                            static_cast<int>(std::min<size_t>(in_response.size() - written, 65536)));
                // A client that gives up on a document that is too large closes early. The write
                // then fails and the handler just ends.
                if (count <= 0)
                {
                    return;
                }
                written += static_cast<size_t>(count);
            }
        })
    {
    }

    // The port is asked of the peer, so the address is good for as long as this object lives and a
    // new server needs a new one.
    std::string Url() const { return "https://localhost:" + std::to_string(m_peer.Port()) + "/oidc"; }

private:
    TalvoTest::TlsScriptedPeer m_peer;
};

// Without a length the end of the body is marked by the closing of the connection, so a client
// cannot tell the size from the head and has to count while it reads.
std::string Response(const std::string& in_body, bool in_withLength = true)
{
    std::string head = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nConnection: close\r\n";
    if (in_withLength)
    {
        head += "Content-Length: " + std::to_string(in_body.size()) + "\r\n";
    }
    return head + "\r\n" + in_body;
}

class FenroOAuthEndpointsTest : public FenroDriverFixture<::testing::Test>
{
protected:
    void TearDown() override
    {
        // The connection came from the driver's environment, so it is released before the base
        // class takes that down.
        m_connection.Attach(nullptr);
        FenroDriverFixture<::testing::Test>::TearDown();
    }

    /// Runs the endpoint step on a fresh connection for the host and flow; "no error" or the
    /// error with its parameters.
    std::string Configure(const std::string& in_host, talvo_int32 in_flow, const Pairs& in_pairs)
    {
        const Talvo::DSI::DSIConnSettingRequestMap settings = SettingsOf(in_pairs);
        // Each call drops the connection before it, so Entry(), Loaded() and LogText() speak of
        // the latest Configure() and need one to have run.
        m_connection.Attach(static_cast<FenroConnection*>(m_environment->CreateConnection()));
        // The fields are set by hand since no connect is made: the endpoint step is called
        // directly, and host and flow have to be in place before it.
        m_connection->GetSettings().m_host = in_host;
        m_connection->GetSettings().m_oauthFlow = in_flow;
        // Lets the connection trust the loopback server, which the discovery test through
        // Configure() relies on.
        m_connection->GetSettings().m_sslSettings.m_trustedCerts = TalvoTest::TlsTestCertificates::File("ca.pem");
        // Logs in a folder of this test, so that no other run's lines are read.
        m_connection->GetDSLogger()->UpdateLoggingConfigs(
            SettingsOf({ { "LogLevel", "5" }, { "LogPath", m_logDir.Path() } }));
        AutoPtr<Talvo::DriverSupport::DSConnectionSettingProperties> properties(
            m_connection->GetConnectionSettingProperties(&settings));
        try
        {
            m_connection->ConfigureOAuthEndpoints(settings, *properties);
        }
        catch (const Talvo::Support::ErrorException& e)
        {
            return TalvoTest::DescribeTlsError(e);
        }
        return "no error";
    }

    // Looked up with [], so a key that was never set reads as an empty string. An expected ""
    // therefore covers both a missing and an empty value.
    std::string Entry(const std::string& in_key)
    {
        return m_connection->GetSettings().m_oauthSettings.m_overrideMap[in_key];
    }

    /// The loaded value the token providers read; empty when there is none, as they read it.
    std::string Loaded(const wchar_t* in_key)
    {
        const auto& values = m_connection->GetSettings().m_oauthSettings.m_settings;
        const auto found = values.find(talvo_wstring(in_key));
        return (values.end() == found) ? std::string() : found->second.GetAsAnsiString(Talvo::Support::ENC_UTF8);
    }

    std::string LogText() const { return TalvoTest::ReadFileText(m_connection->GetDSLogger()->GetFilePath()); }

    // Declared before the connection, so the folder outlives the connection whose logger writes
    // into it.
    TalvoTest::TempDirectory m_logDir;
    AutoPtr<FenroConnection> m_connection;
};

TEST_F(FenroOAuthEndpointsTest, FlowsHostsAndEndpointKeys)
{
    // The application id and the Azure endpoints are taken from the product settings, so the
    // expected values follow these when they change.
    const std::string application = FenroProductSettings::GetAzureApplicationId();
    const std::string velmoraAuthorize = "https://" + VELMORA_HOST + "/oidc/oauth2/v2.0/authorize";
    const std::string velmoraToken = "https://" + VELMORA_HOST + "/oidc/oauth2/v2.0/token";
    const std::string azureAuthorize = "https://" + AZURE_HOST + "/oidc/oauth2/v2.0/authorize";
    const std::string azureToken = "https://" + AZURE_HOST + "/oidc/oauth2/v2.0/token";
    // With discovery left on, a connect would ask the host for its document over the network. Off,
    // the endpoints come from the host name and the keys alone.
    const Pairs noDiscovery = { { "EnableOIDCDiscovery", "0" } };
    const auto with = [&](Pairs in_more) {
        in_more.insert(in_more.end(), noDiscovery.begin(), noDiscovery.end());
        return in_more;
    };
    struct Case
    {
        std::string name;
        std::string host;
        talvo_int32 flow;
        Pairs keys;
        // Either "no error" or the message key with its parameters. In a failing case the fields
        // after this one are not looked at.
        std::string error;
        std::string authorize;
        std::string token;
        // The scope depends on flow, host and client. Flow 1 asks for "sql" on the product's own
        // host but for the application's /.default on Azure. Flow 2 adds offline_access, and on
        // Azure a client of the user's own changes "sql" to the application's user_impersonation.
        // Flow 3 uses the bare application id, and flow 0 has none.
        std::string scope;
        std::string clientId;
        // The built-in client id goes to a different field by flow: flow 0 puts it in the plain
        // client id, flow 2 in this one. Flow 1 has no built-in client, so its id is empty unless
        // a key gives one.
        std::string browserClientId;
    };
    const Case cases[] = {
        { "velmora flow 0", VELMORA_HOST, 0, noDiscovery, "no error", velmoraAuthorize, velmoraToken, "",
          "velmora-sql-odbc", "" },
        { "velmora flow 1", VELMORA_HOST, 1, noDiscovery, "no error", velmoraAuthorize, velmoraToken, "sql", "", "" },
        { "velmora flow 2", VELMORA_HOST, 2, noDiscovery, "no error", velmoraAuthorize, velmoraToken,
          "sql offline_access", "", "velmora-sql-odbc" },
        { "velmora flow 3", VELMORA_HOST, 3, noDiscovery, "no error", velmoraAuthorize,
          FenroProductSettings::GetAzureTokenEndpoint(), application, "", "" },
        { "azure flow 1", AZURE_HOST, 1, noDiscovery, "no error", azureAuthorize, azureToken, application + "/.default",
          "", "" },
        { "azure flow 2, default client", AZURE_HOST, 2, noDiscovery, "no error", azureAuthorize, azureToken,
          "sql offline_access", "", "velmora-sql-odbc" },
        { "azure flow 2, own client", AZURE_HOST, 2, with({ { "Auth_Client_ID", "my-app" } }), "no error",
          azureAuthorize, azureToken, application + "/user_impersonation offline_access", "", "my-app" },
        { "other flow 0 without endpoints", OTHER_HOST, 0, noDiscovery, "no error", "", "", "", "", "" },
        { "other flow 1 without endpoints", OTHER_HOST, 1, noDiscovery, "key:FenroInvalidAuthorizationEndpoint|", "",
          "", "", "", "" },
        { "other flow 1 with endpoints and scope", OTHER_HOST, 1,
          with({ { "OAuth2AuthorizationEndPoint", " https://idp/a" },
                 { "OAuth2TokenEndPoint", "https://idp/t" },
                 { "Auth_Scope", "  custom  " },
                 { "Auth_Client_ID", "c1" } }),
          "no error", " https://idp/a", "https://idp/t", "custom", "c1", "" },
        { "other flow 2, plain-HTTP authorization endpoint", OTHER_HOST, 2,
          with({ { "OAuth2AuthorizationEndPoint", "http://idp/a" }, { "OAuth2TokenEndPoint", "https://idp/t" } }),
          "key:FenroInvalidAuthorizationEndpoint|http://idp/a", "", "", "", "", "" },
        { "other flow 2, plain-HTTP token endpoint", OTHER_HOST, 2,
          with({ { "OAuth2AuthorizationEndPoint", "https://idp/a" }, { "OAuth2TokenEndPoint", "http://idp/t" } }),
          "key:FenroInvalidTokenEndpoint|http://idp/t", "", "", "", "", "" },
        { "other flow 2, plain-HTTP endpoints with a password", OTHER_HOST, 2,
          with({ { "OAuth2AuthorizationEndPoint", "https://idp/a" }, { "OAuth2TokenEndPoint", "http://u:pw@idp/t?s=1" } }),
          "key:FenroInvalidTokenEndpoint|http://*****@idp/t", "", "", "", "", "" },
        { "other flow 2, plain-HTTP authorization endpoint with a password", OTHER_HOST, 2,
          with({ { "OAuth2AuthorizationEndPoint", "http://u:pw@idp/a" }, { "OAuth2TokenEndPoint", "https://idp/t" } }),
          "key:FenroInvalidAuthorizationEndpoint|http://*****@idp/a", "", "", "", "", "" },
        { "velmora flow 2, blank scope keeps the derived one", VELMORA_HOST, 2, with({ { "Auth_Scope", "   " } }),
          "no error", velmoraAuthorize, velmoraToken, "sql offline_access", "", "velmora-sql-odbc" },
        { "other flow 3 keeps a given token endpoint", OTHER_HOST, 3,
          with({ { "OAuth2TokenEndPoint", "https://my/token" } }), "no error", "", "https://my/token", application, "",
          "" },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Stops the test on a mismatch, since the lookups below would then read the settings of a
        // connection in an unexpected state.
        ASSERT_EQ(c.error, Configure(c.host, c.flow, c.keys));
        if ("no error" != c.error)
        {
            // A refused configuration promises nothing about its entries, so there is nothing more
            // to compare.
            continue;
        }
        EXPECT_EQ(c.authorize, Entry("OAuth2AuthorizationEndPoint"));
        EXPECT_EQ(c.token, Entry("OAuth2TokenEndPoint"));
        // Despite its name this entry holds the token endpoint, not the authorization one; the
        // loaded values below follow the same rule.
        EXPECT_EQ(c.token, Entry("AuthorizationUrl"));
        EXPECT_EQ(c.scope, Entry("Auth_Scope"));
        // The providers find the same values among the loaded ones.
        EXPECT_EQ(c.token, Loaded(L"AuthorizationUrl"));
        EXPECT_EQ(c.token, Loaded(L"OAuth2TokenEndPoint"));
        EXPECT_EQ(c.scope, Loaded(L"Auth_Scope"));
        EXPECT_EQ("S256", Entry("OAuth2CodeChallengeMethod"));
        EXPECT_EQ(c.clientId, m_connection->GetSettings().m_oauthSettings.m_clientId);
        EXPECT_EQ(c.browserClientId, m_connection->GetSettings().m_oauthSettings.m_browserClientId);
        // Set to "0" for flow 2 and left unset for the other flows, which Entry() shows as an
        // empty string.
        EXPECT_EQ((2 == c.flow) ? "0" : "", Entry("OAuth2EnableEmptyRefreshTokenTest"));
    }

    // Client credentials go in the form body: on the product's cloud, and by default elsewhere.
    ASSERT_EQ("no error", Configure(VELMORA_HOST, 1, noDiscovery));
    EXPECT_FALSE(m_connection->GetSettings().m_oauthSettings.m_useBasicClientAuth);
    ASSERT_EQ("no error", Configure(OTHER_HOST, 0, noDiscovery));
    EXPECT_FALSE(m_connection->GetSettings().m_oauthSettings.m_useBasicClientAuth);

    // Managed identity: the workspace brings the management endpoint.
    ASSERT_EQ("no error", Configure(OTHER_HOST, 3, with({ { "azure_workspace_resource_id", "/ws/1" } })));
    EXPECT_EQ("/ws/1", Entry("azure_workspace_resource_id"));
    EXPECT_EQ(FenroProductSettings::GetAzureManagementEndpoint(), Entry("OAuthAzureManagementEndpoint"));
    // As in the table above, a value has to be both in the override map and among the loaded
    // settings, because the token providers read the latter.
    EXPECT_EQ("/ws/1", Loaded(L"azure_workspace_resource_id"));
    EXPECT_EQ(FenroProductSettings::GetAzureManagementEndpoint(), Loaded(L"OAuthAzureManagementEndpoint"));
}

TEST_F(FenroOAuthEndpointsTest, RedirectPorts)
{
    struct Case
    {
        const char* ports;
        talvo_uint16 port;
        std::vector<talvo_uint16> list;
        const char* warning;
    };
    // A list fills the list field and leaves the single port at its default of 8020; a lone port
    // such as 8040 does the opposite. In a list a bad item is dropped with a warning and the
    // others stay, and 70000 is bad because a port ends at 65535. A lone bad value falls back to
    // the default with a different warning.
    const Case cases[] = {
        { "8030,abc,8031", 8020, { 8030, 8031 }, "abc is not a valid port, will ignore it." },
        { "8030, 70000 ,8031", 8020, { 8030, 8031 }, "70000 is not a valid port, will ignore it." },
        { "8040", 8040, {}, nullptr },
        { "abc", 8020, {}, "abc is not a valid port, will use the default port 8020" },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.ports);
        ASSERT_EQ("no error", Configure(VELMORA_HOST, 2, { { "EnableOIDCDiscovery", "0" }, { "OAuth2RedirectUrlPort", c.ports } }));
        EXPECT_EQ(c.port, m_connection->GetSettings().m_oauth2RedirectUrlPort);
        // Compared as a whole, so the order of the ports counts as well as their values.
        EXPECT_EQ(c.list, m_connection->GetSettings().m_oauth2RedirectUrlPorts);
        if (nullptr != c.warning)
        {
            EXPECT_NE(std::string::npos, LogText().find(c.warning));
        }
    }
}

TEST_F(FenroOAuthEndpointsTest, ConfigurationTestErrorMasksTheSecret)
{
    // The parameters are the authorization endpoint, token endpoint, scope, client id and secret.
    // The secret is there as ***** only, so the message shows that one was given but not what it
    // is.
    EXPECT_EQ("key:FenroOAuthConfigValueTestWithSecret|https://idp/a|https://idp/t|s|c1|*****",
              Configure(OTHER_HOST, 1,
                        { { "EnableOIDCDiscovery", "0" },
                          { "EnableOAuthConfigValueTest", "1" },
                          { "OAuth2AuthorizationEndPoint", "https://idp/a" },
                          { "OAuth2TokenEndPoint", "https://idp/t" },
                          { "Auth_Scope", "s" },
                          { "Auth_Client_ID", "c1" },
                          { "Auth_Client_Secret", "very-secret" } }));
    // Without a secret another message with four parameters is used. No endpoint, scope or client
    // was given here, so it shows the derived values, with the built-in browser client as the id.
    EXPECT_EQ("key:FenroOAuthConfigValueTest|" + std::string("https://") + VELMORA_HOST +
                  "/oidc/oauth2/v2.0/authorize|https://" + VELMORA_HOST +
                  "/oidc/oauth2/v2.0/token|sql offline_access|velmora-sql-odbc",
              Configure(VELMORA_HOST, 2, { { "EnableOIDCDiscovery", "0" }, { "EnableOAuthConfigValueTest", "1" } }));
}

TEST_F(FenroOAuthEndpointsTest, DiscoveryAgainstALoopbackServer)
{
    // Without the test certificates every handshake would fail, and the cases that expect false
    // would then fail for the wrong reason.
    ASSERT_FALSE(TalvoTest::TlsTestCertificates::Folder().empty());
    const std::string good = "{\"issuer\":\"https://idp\",\"authorization_endpoint\":\"https://idp/auth\","
                             "\"token_endpoint\":\"https://idp/token\",\"response_types_supported\":[\"code\",\"id_token\"]}";
    const std::string noToken = "{\"authorization_endpoint\":\"https://idp/auth\"}";
    const std::string noCode = "{\"authorization_endpoint\":\"https://idp/auth\",\"token_endpoint\":\"https://idp/token\","
                               "\"response_types_supported\":[\"id_token\"]}";
    std::string huge = "{\"authorization_endpoint\":\"https://idp/auth\",\"token_endpoint\":\"https://idp/token\",\"x\":\"";
    // The closing quote and brace keep the document valid JSON with both endpoints present, so
    // nothing but its size can get it refused.
    huge += std::string(3 * 1024 * 1024, 'a') + "\"}";
    struct Case
    {
        const char* name;
        std::string response;
        bool result;
        // The text that must be in the log. Null is stricter than "not checked": the log must then
        // hold no warning at all.
        const char* logged;
    };
    // A missing "code" is just a warning, as both endpoints are known, whereas a missing token
    // endpoint fails the call. The large document comes twice because the size limit has to hold
    // both when the head declares the length and when it shows up during reading.
    const Case cases[] = {
        { "good", Response(good), true, nullptr },
        { "no token endpoint", Response(noToken), false, "WARN Talvo::Gravlin::GVConnection::DiscoverOIDCParameters: token_endpoint does in included in the response" },
        { "no code", Response(noCode), true, "code is not a supported response type" },
        { "not JSON", Response("<html>"), false, "Failed to parse response from OIDC discovery endpoint" },
        { "several MiB with a length", Response(huge), false, "Failed to get response from OIDC discovery endpoint" },
        { "several MiB without a length", Response(huge, false), false, "Failed to get response from OIDC discovery endpoint" },
        { "not found", "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n", false,
          "Failed to get response from OIDC discovery endpoint" },
    };
    Talvo::Support::CriticalSection a, b, d;
    Talvo::Fenro::FenroSettings settings(&a, &b, &d);
    settings.m_sslSettings.m_trustedCerts = TalvoTest::TlsTestCertificates::File("ca.pem");
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A new server for each case, since one instance answers a single request.
        DiscoveryServer server(c.response);
        // Debug level is recorded as well, so the limit on record size below also covers the
        // detailed lines.
        TalvoTest::RecordingLogger log(Talvo::Support::LOG_DEBUG);
        // The starting values differ from those in the documents, so after a true result the
        // checks can pass only if the call wrote both.
        std::string authorize = "old-a";
        std::string token = "old-t";
        // The limit of 10000 ms is wide, so that the document decides the result and not the
        // clock.
        EXPECT_EQ(c.result, FenroConnection::DiscoverOIDCParameters(server.Url(), settings, log, authorize, token, 10000));
        std::string text;
        // Joins the records for the searches below. The 64 KiB limit on each one would catch a 3
        // MiB document copied into a log line.
        for (const std::string& record : log.GetRecords())
        {
            text += record + "\n";
            // Nothing of a refused document reaches the log.
            EXPECT_GT(64u * 1024, record.size());
        }
        if (c.result)
        {
            EXPECT_EQ("https://idp/auth", authorize);
            EXPECT_EQ("https://idp/token", token);
        }
        if (nullptr != c.logged)
        {
            EXPECT_NE(std::string::npos, text.find(c.logged)) << text;
        }
        else
        {
            EXPECT_EQ(std::string::npos, text.find("WARN")) << text;
        }
    }
}

TEST_F(FenroOAuthEndpointsTest, SilentServerAndUntrustedCertificateFailInBoundedTime)
{
    ASSERT_FALSE(TalvoTest::TlsTestCertificates::Folder().empty());
    Talvo::Support::CriticalSection a, b, d;
    Talvo::Fenro::FenroSettings settings(&a, &b, &d);
    settings.m_sslSettings.m_trustedCerts = TalvoTest::TlsTestCertificates::File("ca.pem");
    TalvoTest::RecordingLogger log;
    std::string authorize;
    std::string token;
    {
        // An empty response makes the server read the request and then hold the connection open,
        // so the client's own time limit has to end the call.
        DiscoveryServer silent("");
        const auto start = std::chrono::steady_clock::now();
        EXPECT_FALSE(FenroConnection::DiscoverOIDCParameters(silent.Url(), settings, log, authorize, token, 1000));
        const auto elapsed = std::chrono::steady_clock::now() - start;
        // Five seconds for a limit of one leaves room for a slow machine and still catches a call
        // that hangs.
        EXPECT_LT(elapsed, std::chrono::seconds(5));
        // The lower bound shows that the call really waited; a connection refused at once would
        // also return false. It is a little under 1000 ms to allow for the grain of the timers.
        EXPECT_GE(elapsed, std::chrono::milliseconds(900));
    }
    // The server's certificate is checked: without the test CA the document is not read.
    settings.m_sslSettings.m_trustedCerts = TalvoTest::TlsTestCertificates::File("selfsigned.pem");
    DiscoveryServer server(Response("{}"));
    EXPECT_FALSE(FenroConnection::DiscoverOIDCParameters(server.Url(), settings, log, authorize, token, 10000));
    // A configured CA file that is not there fails; the system's CAs do not stand in for it.
    settings.m_sslSettings.m_trustedCerts = TalvoTest::TlsTestCertificates::File("no-such-ca.pem");
    DiscoveryServer another(Response("{}"));
    EXPECT_FALSE(FenroConnection::DiscoverOIDCParameters(another.Url(), settings, log, authorize, token, 10000));
    // The log names the cause, which tells this failure from the certificate failure before it:
    // here the CA file itself could not be loaded.
    EXPECT_NE(std::string::npos, log.GetText().find("Discovery failure: DSCaCertsFileLoadError")) << log.GetText();
}

TEST_F(FenroOAuthEndpointsTest, DiscoveredEndpointsAreConfigured)
{
    ASSERT_FALSE(TalvoTest::TlsTestCertificates::Folder().empty());
    // These endpoints differ from those built from the host name, so finding them afterwards shows
    // that discovery wins over the derived ones.
    DiscoveryServer server(Response("{\"authorization_endpoint\":\"https://found/a\",\"token_endpoint\":\"https://found/t\","
                                    "\"response_types_supported\":[\"code\"]}"));
    // Only the discovery address is replaced. The host stays the product's own, so derived
    // endpoints would have been at hand.
    ASSERT_EQ("no error", Configure(VELMORA_HOST, 2, { { "OIDCDiscoveryEndpoint", server.Url() } }));
    EXPECT_EQ("https://found/a", Entry("OAuth2AuthorizationEndPoint"));
    EXPECT_EQ("https://found/t", Entry("OAuth2TokenEndPoint"));

    // Without a discovery key the well-known path of the host is asked (nothing listens there).
    ASSERT_EQ("no error", Configure("127.0.0.1", 0, {}));
    // The asked address is taken from the log, since the discovery itself cannot succeed here.
    EXPECT_NE(std::string::npos,
              LogText().find("Discoverying from the endpoint: https://127.0.0.1/.well-known/openid-configuration"));
    // A failed discovery is no error in itself: flow 0 goes on with no endpoints, as in the table
    // of the first test, where flow 1 in the same position is refused.
    EXPECT_EQ("", Entry("OAuth2TokenEndPoint"));
}
}
