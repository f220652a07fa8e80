// The browser sign-ins of the re-authenticating client end to end: the client over the binary
// protocol over the HTTP transport over TLS to the test server (checking bearer tokens, or playing a SAML
// service), the identity provider and token endpoint of tests/fixtures/oauth_endpoint.py, and the
// browser stand-in. A loop of the test's own stands for the thread-safe HTTP wrapper: it asks
// ShouldRetry after each failed call, with the counter starting at the retry limit.

#include "ThriftExtension/thrift/transport/TETCLIServiceWebBasedAuthClient.h"

#include "CredentialCacheEnvironment.h"
#include "DriverOAuthSupport/Core/OAuthProvider.h"
#include "Support/Exceptions/DiagState.h"
#include "Support/Exceptions/ErrorComponents.h"
#include "Support/Exceptions/ErrorException.h"
#include "ThriftExtension/Utils/TEUtils.h"
#include "ThriftExtension/thrift/TESettings.h"
#include "ThriftExtension/thrift/transport/TEOAuth2TokenCache.h"
#include "ThriftExtension/thrift/transport/TEOAuthTokenExpiredException.h"
#include "ThriftExtension/thrift/transport/TESamlSsoCookieCache.h"
#include "ThriftExtension/thrift/transport/TETHttpClient.h"
#include "ThriftExtension/thrift/transport/TETSSLSocket.h"
#include "ThriftExtension/thrift/transport/TETSSLSocketFactory.h"
#include "common/BrowserStandIn.h"
#include "common/FileText.h"
#include "common/LoopbackPort.h"
#include "common/OAuthEndpoint.h"
#include "common/RecordingLogger.h"
#include "testserver/protocol/TestServer.h"

#include <gtest/gtest.h>

#include <openssl/hmac.h>
#include <thrift/protocol/TBinaryProtocol.h>

#include <cstdio>
#include <ctime>
#include <deque>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

using namespace Talvo::ThriftExtension;
using Talvo::Support::talvo_wstring;
using TalvoTest::BrowserStandIn;
namespace ts = Talvo::TestServer;

namespace
{
// Gives the token and cookie caches a private folder for the whole run. Entries outlive the test
// that stored them, so tests choose their own client identifiers or data source names to keep
// apart.
CredentialCacheTest::CacheEnvironment* const g_signInEnvironment = static_cast<CredentialCacheTest::CacheEnvironment*>(
    ::testing::AddGlobalTestEnvironment(new CredentialCacheTest::CacheEnvironment("")));

// The same text is given to the test server as an accepted token, to the identity provider as the
// one to post, and to the log check as the one that must not appear.
const char* const SAML_TOKEN = "saml-token-7f3a";

/// The client with the retry wait and the random generator under the test's control.
class SignInClient : public TETCLIServiceWebBasedAuthClient
{
public:
    SignInClient(std::shared_ptr<apache::thrift::protocol::TProtocol> in_protocol, TESettings& in_settings,
                 Talvo::Support::ILogger& in_log) :
        TETCLIServiceWebBasedAuthClient(std::move(in_protocol), in_settings, in_log, nullptr)
    {
    }

    using TETCLIServiceWebBasedAuthClient::m_isSkipCachedAuthCookie;

    // Counts the ResetTransport calls. SourcesTable uses it to tell a sign-in that went through
    // the browser (1) from one that a cached refresh token settled (0).
    int m_resets = 0;
    bool m_isRandomBroken = false;

protected:
    // Doing nothing drops the wait between attempts, so the retry tests run at full speed. The
    // decision whether to retry is still the base class's.
    void SleepBeforeRetry(talvo_uint64) override {}
    // The base call has to stay: counting alone would leave the transport as it was, and the
    // retried request would go out over it.
    void ResetTransport() override
    {
        ++m_resets;
        TETCLIServiceWebBasedAuthClient::ResetTransport();
    }
    // A broken generator reports failure without touching the buffer; otherwise the real one runs,
    // so the verifiers and states in the other tests are truly random.
    bool GenerateRandomBytes(unsigned char* out_bytes, int in_count) override
    {
        return !m_isRandomBroken && TETCLIServiceWebBasedAuthClient::GenerateRandomBytes(out_bytes, in_count);
    }
};

/// The transport, with the clock that dates cookies stopped at *in_frozenNow when that is not 0, and
/// the backend layer's answer to a server that says the token expired.
class TestHttpClient : public apache::thrift::transport::TETHttpClient
{
public:
    // Takes the address of the fixed time and not its value, so a test can stop the clock after
    // the transport has been made. The fixture passes its m_frozenNow member.
    TestHttpClient(std::shared_ptr<apache::thrift::transport::TTransport> in_socket, const std::string& in_port,
                   TESettings& in_settings, Talvo::Support::ILogger* in_log, const talvo_int64* in_frozenNow) :
        TETHttpClient(std::move(in_socket), "localhost", in_port, in_settings, nullptr, in_log, nullptr),
        m_settings(in_settings),
        m_frozenNow(in_frozenNow)
    {
    }

protected:
    talvo_int64 GetCurrentTime() const override
    {
        return (0 != *m_frozenNow) ? *m_frozenNow : TETHttpClient::GetCurrentTime();
    }

    void HandleAccessTokenExpired(const char* in_text) override
    {
        // Set before the throw, since nothing after it runs. It asks for a new connection once the
        // exception has been dealt with.
        m_settings.m_httpSettings.m_resetCxnWhenRetryOrException = true;
        // As the backend layer answers for the browser flow: the token counts as renewed.
        throw TEOAuthTokenExpiredException(
            Talvo::Support::ErrorException(Talvo::Support::DIAG_GENERAL_ERROR, Talvo::Support::THRIFT_EXTENSION_ERROR,
                                           talvo_wstring(L"TEAuthTokenExpired"),
                                           std::vector<talvo_wstring>{ talvo_wstring(std::string(in_text)) }),
            true);
    }

private:
    TESettings& m_settings;
    const talvo_int64* m_frozenNow;
};

// Gives the key, followed by each parameter behind a bar: "TESSOFailedGetToken" with the parameter
// "denied <by> policy" becomes "TESSOFailedGetToken|denied <by> policy". An error without
// parameters has no bar, so tables can also compare by prefix.
std::string ErrorKey(const Talvo::Support::ErrorException& in_error)
{
    std::string text = in_error.GetMessageKeyOrText().GetAsAnsiString(Talvo::Support::ENC_UTF8);
    for (const Talvo::Support::LocalizableString& parameter : in_error.GetMessageParams())
    {
        text += "|" + parameter.GetText().GetAsAnsiString(Talvo::Support::ENC_UTF8);
    }
    return text;
}

// Standard Base64 with '+' turned into '-', '/' into '_' and the padding removed. The bytes FB FF,
// for instance, encode to "+/8=" and leave here as "-_8". An empty input stays empty.
std::string Base64Url(const std::string& in_bytes)
{
    std::string text;
    TEUtils::EncodeBase64(in_bytes.data(), in_bytes.size(), text);
    for (char& c : text)
    {
        c = ('+' == c) ? '-' : (('/' == c) ? '_' : c);
    }
    while (!text.empty() && ('=' == text.back()))
    {
        text.pop_back();
    }
    return text;
}

/// An HS256 JWT with the key, expiring at in_exp.
std::string MintJwt(const std::string& in_key, talvo_int64 in_exp)
{
    // The signature covers this encoded text and not the JSON behind it, so the very same string
    // has to be returned in front of the signature.
    const std::string signingInput = Base64Url("{\"alg\":\"HS256\",\"typ\":\"JWT\"}") + "." +
        Base64Url("{\"sub\":\"test\",\"exp\":" + std::to_string(in_exp) + "}");
    // Large enough for any OpenSSL digest. HMAC writes the true length, 32 for SHA-256, and only
    // that many bytes are encoded, which makes 43 characters of signature.
    unsigned char mac[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    HMAC(EVP_sha256(), in_key.data(), static_cast<int>(in_key.size()),
         reinterpret_cast<const unsigned char*>(signingInput.data()), signingInput.size(), mac, &length);
    return signingInput + "." + Base64Url(std::string(reinterpret_cast<const char*>(mac), length));
}

// Takes the digits in pairs and ignores a single character left at the end, so "0aff" followed by
// a newline still gives two bytes. A pair that does not start with a hex digit makes std::stoi
// throw.
std::string FromHex(const std::string& in_hex)
{
    std::string bytes;
    for (size_t i = 0; i + 1 < in_hex.size(); i += 2)
    {
        bytes += static_cast<char>(std::stoi(in_hex.substr(i, 2), nullptr, 16));
    }
    return bytes;
}

/// The value of a query field in an address; empty when absent.
std::string QueryField(const std::string& in_url, const std::string& in_name)
{
    const std::string key = in_name + "=";
    // Looks only at the start of fields, right after '?' or '&', and the key includes its '='.
    // Asking for "code" therefore does not match "code_challenge=".
    for (size_t at = in_url.find('?'); std::string::npos != at; at = in_url.find('&', at))
    {
        ++at;
        if (0 == in_url.compare(at, key.size(), key))
        {
            const size_t end = in_url.find_first_of("&\n", at);
            return in_url.substr(at + key.size(), end - at - key.size());
        }
    }
    return std::string();
}

size_t CountLines(const std::string& in_text)
{
    return static_cast<size_t>(std::count(in_text.begin(), in_text.end(), '\n'));
}

/// The identity provider, the token endpoint, the test server and the browser stand-in.
class SignInFixture : public ::testing::Test
{
protected:
    SignInFixture() : m_standIn("follow")
    {
        ::setenv("TALVO_BROWSER_CA", m_endpoint.CaFile().c_str(), 1);
        m_signingKey = FromHex(TalvoTest::ReadFileText(m_endpoint.File("signing.key")));
        TETCLIServiceWebBasedAuthClient::SetOAuthProviderFactory(
            &Talvo::DriverOAuthSupport::OAuthProvider::CreateBrowserFlowProvider);
    }

    // Can be called again within a test to replace the server. The configuration is kept from call
    // to call, so a callback has to undo what an earlier one set if it no longer wants it.
    void StartServer(const std::function<void(ts::HttpServerConfig&)>& in_setUp)
    {
        m_config.m_transportMode = ts::TransportMode::HTTP;
        // HTTPS, with a leaf of the identity provider's CA.
        m_config.m_tlsCertificateFile = m_endpoint.File("good.pem");
        m_config.m_tlsKeyFile = m_endpoint.File("good.key");
        // Runs before the server is built from m_config, so the callback's changes are in place
        // when it starts.
        in_setUp(m_config.m_http);
        // A server that stops waits for its connections: the client's goes first.
        m_client.reset();
        m_http.reset();
        m_server = std::make_unique<ts::TestServer>(m_config);
        m_server->Start();
    }

    /// Settings that outlive every client and transport of the test, which refer to them.
    TESettings& Keep(TESettings in_settings)
    {
        // A deque does not move its elements when it grows at the end, so references handed out
        // earlier stay valid. With a vector, the next Keep could leave a connected client holding
        // settings that have moved.
        m_kept.push_back(std::move(in_settings));
        return m_kept.back();
    }

    /// A new connection's client, as the connection factory builds it.
    SignInClient& Connect(TESettings& io_settings)
    {
        // The old client goes before its transport, and both before the factory that made the
        // socket is replaced below. Connecting therefore always ends the previous connection of
        // the fixture.
        m_client.reset();
        m_http.reset();
        io_settings.m_sslSettings.m_isSslEnabled = true;
        io_settings.m_sslSettings.m_trustedCerts = m_endpoint.CaFile();
        m_tlsFactory = std::make_unique<TETSSLSocketFactory>(io_settings, nullptr);
        auto socket = m_tlsFactory->createSocket("localhost", m_server->GetPort(), nullptr);
        // Bounds the wait at 30 seconds, so a server that does not answer fails the test and does
        // not hang it.
        socket->setRecvTimeout(30000);
        m_http = std::make_shared<TestHttpClient>(socket, std::to_string(m_server->GetPort()), io_settings, &m_log,
                                                  &m_frozenNow);
        m_http->open();
        m_client = std::make_unique<SignInClient>(std::make_shared<apache::thrift::protocol::TBinaryProtocol>(m_http),
                                                  io_settings, m_log);
        return *m_client;
    }

    /// The wrapper's loop around one call.
    void CallWithRetries(TESettings& io_settings, const char* in_name, const std::function<void()>& in_call)
    {
        // Starts at the configured limit and is handed to ShouldRetry after each failure, the same
        // variable every time, so the limit covers the whole call and not a single round.
        talvo_uint64 remaining = io_settings.m_httpSettings.m_maxNumHttpApiRtries;
        for (;;)
        {
            try
            {
                in_call();
                return;
            }
            catch (const Talvo::Support::ErrorException&)
            {
                // Tells a refused credential from other failures. For SAML the sign-in flag shows
                // that a browser sign-in is due; for OAuth the token has been emptied. If the
                // credential is still there, a new sign-in would not help.
                const bool isCredentialGone = (TE_TOKEN_SAML2 == io_settings.m_tokenAuthType)
                                                  ? io_settings.m_samlSettings.m_isSamlBrowserSignIn
                                                  : io_settings.m_accessToken.empty();
                // ShouldRetry is asked only when the credential is gone. Otherwise the exception
                // goes straight to the caller, as the row with the token expired answer in
                // RefusedCachedAccessTokenLeavesTheCache expects.
                if (!isCredentialGone || !m_client->ShouldRetry(in_name, remaining))
                {
                    throw;
                }
            }
        }
    }

    // The ASSERT leaves only the lambda, so a failed status does not stop the test by itself.
    // Callers wrap this in ASSERT_NO_FATAL_FAILURE for that. The handle is kept for a later
    // CloseSession.
    void OpenSession(TESettings& io_settings)
    {
        CallWithRetries(io_settings, "OpenSession", [this]() {
            hs2::TOpenSessionResp response;
            m_client->OpenSession(response, hs2::TOpenSessionReq());
            ASSERT_EQ(hs2::TStatusCode::SUCCESS_STATUS, response.status.statusCode);
            m_sessionHandle = response.sessionHandle;
        });
    }

    // Uses the handle of the last OpenSession, or an empty one if there was none. The status is
    // not checked: what matters to the tests is the sign-in and the headers that go with the call.
    void CloseSession(TESettings& io_settings)
    {
        CallWithRetries(io_settings, "CloseSession", [this]() {
            hs2::TCloseSessionReq request;
            request.sessionHandle = m_sessionHandle;
            hs2::TCloseSessionResp response;
            m_client->CloseSession(response, request);
        });
    }

    /// The requests of the test server, head by head.
    std::vector<std::string> ServerHeads() const
    {
        // One entry per request in the order of arrival, refused ones included, so a test can
        // compare the first attempt with the retry.
        std::vector<std::string> heads;
        for (const ts::HttpExchange& exchange : m_config.m_http.m_state->Exchanges())
        {
            heads.push_back(exchange.m_head);
        }
        return heads;
    }

    // Counts over the life of the endpoint. A test with several rows takes the count before and
    // after and compares the difference.
    size_t EndpointCalls(const std::string& in_path) const
    {
        size_t count = 0;
        for (const TalvoTest::OAuthRequest& request : m_endpoint.Requests())
        {
            count += (request.m_path == in_path) ? 1 : 0;
        }
        return count;
    }

    TalvoTest::OAuthEndpoint m_endpoint;
    BrowserStandIn m_standIn;
    TalvoTest::RecordingLogger m_log;
    std::string m_signingKey;
    // Stays in use after the server has started: its m_http.m_state is what the tests read the
    // exchanges from and how they make the service forget its cookies.
    ts::TestServerConfig m_config;
    std::unique_ptr<ts::TestServer> m_server;
    /// Destroyed after the clients and transports below, which refer to them.
    std::deque<TESettings> m_kept;
    std::unique_ptr<SignInClient> m_client;
    // Shared with the binary protocol inside the client, which keeps its own reference. Both have
    // to be released before the connection really ends.
    std::shared_ptr<apache::thrift::transport::TETHttpClient> m_http;
    std::unique_ptr<TETSSLSocketFactory> m_tlsFactory;
    hs2::TSessionHandle m_sessionHandle;
    /// The time the transports date cookies with; 0: the real clock.
    talvo_int64 m_frozenNow = 0;
};

// OAuth 2.0 -------------------------------------------------------------------------------------

class OAuthSignInTest : public SignInFixture
{
protected:
    // Runs after the base constructor, which has read the signing key. Handing the same key to the
    // server is what makes the tokens of ValidToken and of the endpoint acceptable to it.
    OAuthSignInTest()
    {
        StartServer([this](ts::HttpServerConfig& io_http) {
            io_http.m_auth = ts::HttpAuthCheck::OAUTH_JWT;
            io_http.m_bearerSigningKey = m_signingKey;
        });
    }

    /// The settings of a browser-flow connection with its own client identifier (so that rows of a
    /// table do not share cached tokens) and free redirect ports.
    TESettings OAuthSettings(const std::string& in_clientId, bool in_isTokenCache = true)
    {
        // The identifiers accumulate, and each new script lists all of them, so that a client made
        // earlier in the test is still known to the endpoint.
        m_clients.insert(in_clientId);
        std::string clients;
        for (const std::string& client : m_clients)
        {
            // Builds JSON members with an empty secret and puts a comma before all but the first:
            // two clients give "a": "", "b": "". The extra script is appended behind the closing
            // brace and has to bring its own leading comma.
            clients += (clients.empty() ? "" : ", ") + ("\"" + client + "\": \"\"");
        }
        m_endpoint.Script("\"clients\": {" + clients + "}" + m_extraScript);
        TESettings settings;
        settings.m_transportMode = TE_TRANSPORT_HTTP;
        settings.m_httpPath = "/cliservice";
        settings.m_transportHost = "localhost";
        settings.m_httpAuthType = TE_HTTP_BEARER_TOKEN;
        settings.m_tokenAuthType = TE_TOKEN_OAUTH2;
        settings.m_bearerTokenFlow = TE_FLOW_BROWSER;
        settings.m_isDialogAllowed = true;
        settings.m_password = "cache pass phrase";
        // A port that is free now, chosen per settings, so that consecutive sign-ins do not
        // compete for one redirect address.
        settings.m_oauth2RedirectUrlPorts = { static_cast<talvo_uint16>(TalvoTest::FreePort()) };
        TEHTTPSettings& http = settings.m_httpSettings;
        http.m_enableHttpApiRetry = true;
        // This server refuses a bearer token with 403, so that status has to be on the list for
        // the client to sign in again. The SAML settings list 401 for the same purpose.
        http.m_retriableHttpStatusCodes = { 403 };
        http.m_retriableHttpApiNames = std::set<std::string>(std::begin(TE_HTTP_API_NAMES), std::end(TE_HTTP_API_NAMES));
        Talvo::DriverOAuthSupport::OAuthSettings& oauth = settings.m_oauthSettings;
        oauth.m_browserClientId = in_clientId;
        oauth.m_sslSettings.m_isSslEnabled = true;
        // With the system store off, the endpoint is accepted on the strength of its own CA alone.
        oauth.m_sslSettings.m_useSystemTrustStore = false;
        oauth.m_sslSettings.m_trustedCerts = m_endpoint.CaFile();
        oauth.m_sslSettings.m_logger = &m_log;
        Set(settings, L"OAuth2AuthorizationEndPoint", m_endpoint.Url("https") + "/authorize");
        Set(settings, L"AuthorizationUrl", m_endpoint.Url("https") + "/token");
        Set(settings, L"Auth_Scope", "sql offline_access");
        Set(settings, L"OAuth2CodeChallengeMethod", "S256");
        Set(settings, L"OAuthWebserverTimeout", "15");
        // The transport would otherwise hand the sign-in the login time left (none here).
        Set(settings, L"OAuthWebServerTimeoutTakesPrecedence", "1");
        Set(settings, L"EnableTokenCache", in_isTokenCache ? "1" : "0");
        return settings;
    }

    // Adds the setting or overwrites it, so a test can first take the common settings and then
    // change single values.
    static void Set(TESettings& io_settings, const wchar_t* in_key, const std::string& in_value)
    {
        io_settings.m_oauthSettings.m_settings[talvo_wstring(in_key)] = talvo_wstring(in_value);
    }

    // Signed with the server's key and valid for the given number of seconds from now. The default
    // of an hour is ample; SourcesTable passes 20 to get a token that is about to run out.
    std::string ValidToken(talvo_int64 in_secondsLeft = 3600) const
    {
        return MintJwt(m_signingKey, static_cast<talvo_int64>(std::time(nullptr)) + in_secondsLeft);
    }

    std::set<std::string> m_clients;
    /// Further members of the endpoint's script, each after ", ".
    std::string m_extraScript;
};

// A row describes where a token could come from (settings, access-token cache, refresh-token
// cache) and whether a dialog is allowed, then what the sign-in should do: open a browser, call
// the token endpoint, write the caches, reset the transport.
struct SourceCase
{
    const char* m_name;
    /// The settings' token: "" none, "valid", "expiring" (20 s left), "opaque".
    std::string m_settingsToken;
    bool m_isAccessCached;
    /// The refresh-token cache: "" empty, "accepted", "rejected".
    std::string m_refreshCached;
    bool m_isDialogAllowed;
    /// "OAuthIgnoreDriverNoPrompt": "" absent.
    std::string m_ignoreNoPrompt;
    bool m_isBrowserOpened;
    // Requests to the token endpoint during this row alone. Redeeming one code takes one call; a
    // token found in the settings or in the cache takes none.
    size_t m_tokenCalls;
    /// The first sign-in's result, or the error key.
    std::string m_result;
    bool m_isCacheWritten;
    int m_resets;
};

// Shows the order in which the sources are tried. A usable token in the settings wins, then a
// cached access token, then a cached refresh token, and the browser comes last.
TEST_F(OAuthSignInTest, SourcesTable)
{
    const std::vector<SourceCase> cases = {
        { "valid token in the settings", "valid", false, "", true, "", false, 0, "false", false, 0 },
        { "token expiring in 20 s", "expiring", false, "", true, "", true, 1, "true", true, 1 },
        { "opaque token in the settings", "opaque", false, "", true, "", false, 0, "false", false, 0 },
        { "access token cached", "", true, "", true, "", false, 0, "false", false, 0 },
        { "expired token, access token cached", "expiring", true, "", true, "", false, 0, "false", false, 0 },
        { "refresh token cached and accepted", "", false, "accepted", true, "", false, 1, "true", true, 0 },
        // The provider tries the refused refresh token again before it redeems the code.
        { "refresh token cached and rejected", "", false, "rejected", true, "", true, 4, "true", true, 1 },
        { "no prompt, setting absent", "", false, "", false, "", true, 1, "true", true, 1 },
        { "no prompt, setting 0", "", false, "", false, "0", false, 0, "TEDriverNoPromptForOauthBrowserFlow", false,
          0 },
        { "no prompt, setting 1", "", false, "", false, "1", true, 1, "true", true, 1 },
    };
    int row = 0;
    for (const SourceCase& c : cases)
    {
        SCOPED_TRACE(c.m_name);
        // A number per row gives each its own client identifier and so its own cache entries.
        // Otherwise a token stored by one row would spare the next one its sign-in.
        const std::string clientId = "client-" + std::to_string(++row);
        const std::string refreshToken = "refresh-" + clientId;
        if ("accepted" == c.m_refreshCached)
        {
            // Only the accepted token is made known to the endpoint. In the "rejected" row it is
            // cached but not listed here, so the endpoint turns it down.
            m_extraScript =
                ", \"rotate_refresh\": true, \"refresh_tokens\": {\"" + refreshToken + "\": \"" + clientId + "\"}";
        }
        TESettings& settings = Keep(OAuthSettings(clientId));
        // OAuthSettings has already sent the script. Left in place, the text would be appended to
        // the next row's script as well.
        m_extraScript.clear();
        const std::string accessToken = ValidToken();
        if ("valid" == c.m_settingsToken)
        {
            settings.m_accessToken = accessToken;
        }
        else if ("expiring" == c.m_settingsToken)
        {
            // Still valid by its claim, but the row expects a browser: a token with only 20
            // seconds left is treated like an expired one, so that it does not run out on the way.
            settings.m_accessToken = ValidToken(20);
        }
        else if ("opaque" == c.m_settingsToken)
        {
            settings.m_accessToken = "opaque-token";
        }
        if (c.m_isAccessCached)
        {
            // The suffix separates the access token from the refresh token, which is stored under
            // an empty one. Both can then be cached for the same client and host.
            ASSERT_TRUE(TEOAuth2TokenCache(m_log, settings, TEOAuth2TokenCache::ACCESS_TOKEN_KEY_SUFFIX)
                            .SetValue(accessToken, static_cast<talvo_uint64>(std::time(nullptr)) + 3600));
        }
        if (!c.m_refreshCached.empty())
        {
            // Expiring before twice now, so the new refresh token may replace it.
            ASSERT_TRUE(TEOAuth2TokenCache(m_log, settings, std::string())
                            .SetValue(refreshToken, static_cast<talvo_uint64>(std::time(nullptr)) + 60));
        }
        settings.m_isDialogAllowed = c.m_isDialogAllowed;
        if (!c.m_ignoreNoPrompt.empty())
        {
            Set(settings, L"OAuthIgnoreDriverNoPrompt", c.m_ignoreNoPrompt);
        }
        // Taken before connecting, so that a sign-in started while the connection is being set up
        // would be counted as well.
        const size_t opened = CountLines(m_standIn.Opened());
        const size_t tokenCalls = EndpointCalls("/token");
        SignInClient& client = Connect(settings);
        std::string result;
        try
        {
            // True means that a new token was obtained, false that an existing one is used. Only
            // the first calls for storing tokens, as the column for written caches shows.
            result = client.BrowserAuthenticationOAuth() ? "true" : "false";
        }
        catch (const Talvo::Support::ErrorException& e)
        {
            result = ErrorKey(e);
        }
        EXPECT_EQ(c.m_result, result);
        EXPECT_EQ(c.m_isBrowserOpened ? 1u : 0u, CountLines(m_standIn.Opened()) - opened);
        EXPECT_EQ(c.m_tokenCalls, EndpointCalls("/token") - tokenCalls);
        EXPECT_EQ(c.m_resets, client.m_resets);
        std::string cached;
        talvo_uint64 expiry = 0;
        const bool isRefreshCached = TEOAuth2TokenCache(m_log, settings, std::string()).GetValue(cached, expiry);
        if (c.m_isCacheWritten)
        {
            EXPECT_TRUE(isRefreshCached);
            // Even where the cached refresh token was accepted, the endpoint hands out a new one
            // in its place, and keeping the old one would make the next sign-in fail.
            EXPECT_NE(refreshToken, cached) << "the new refresh token replaces the cached one";
            ASSERT_TRUE(TEOAuth2TokenCache(m_log, settings, TEOAuth2TokenCache::ACCESS_TOKEN_KEY_SUFFIX)
                            .GetValue(cached, expiry));
            EXPECT_EQ(settings.m_accessToken, cached);
            // The expiry was computed from the clock during the sign-in and is compared with the
            // clock now, so up to a minute of difference is allowed.
            EXPECT_NEAR(static_cast<double>(std::time(nullptr) + 3600), static_cast<double>(expiry), 60.0);
        }
        else
        {
            // Nothing was written, so a refresh token is present only if the row itself had put
            // one there.
            EXPECT_EQ(!c.m_refreshCached.empty(), isRefreshCached);
        }
        if ("true" == result)
        {
            // The server takes the new token.
            EXPECT_NO_FATAL_FAILURE(OpenSession(settings));
            EXPECT_EQ(settings.m_accessToken,
                      settings.m_oauthSettings.m_settings[talvo_wstring(L"Auth_AccessToken")].GetAsAnsiString(
                          Talvo::Support::ENC_UTF8));
        }
    }
}

// A refresh token must not be offered to a token endpoint other than the one it was cached for,
// even when host and client agree. Otherwise a changed address in the settings would be enough to
// have the token sent somewhere else.
TEST_F(OAuthSignInTest, ACachedRefreshTokenGoesOnlyToTheEndpointThatIssuedIt)
{
    const std::string refreshToken = "refresh-of-the-first-endpoint";
    m_extraScript = ", \"refresh_tokens\": {\"" + refreshToken + "\": \"endpoint-client\"}";
    TESettings& issuer = Keep(OAuthSettings("endpoint-client"));
    m_extraScript.clear();
    ASSERT_TRUE(TEOAuth2TokenCache(m_log, issuer, std::string())
                    .SetValue(refreshToken, static_cast<talvo_uint64>(std::time(nullptr)) + 60));
    // The same host and client, but a token endpoint elsewhere (another name of the same endpoint
    // here, which would take the token): it signs in through the browser instead.
    TESettings& elsewhere = Keep(OAuthSettings("endpoint-client"));
    Set(elsewhere, L"AuthorizationUrl", m_endpoint.Url("https", "127.0.0.1") + "/token");
    const size_t opened = CountLines(m_standIn.Opened());
    Connect(elsewhere);
    ASSERT_NO_FATAL_FAILURE(OpenSession(elsewhere));
    EXPECT_EQ(1u, CountLines(m_standIn.Opened()) - opened);
    // Goes through all form fields of all requests and not just the refresh-token field, so the
    // token would be noticed under any name.
    for (const TalvoTest::OAuthRequest& request : m_endpoint.Requests())
    {
        for (const auto& field : request.m_form)
        {
            EXPECT_NE(refreshToken, field.second) << field.first;
        }
    }
    std::string cached;
    talvo_uint64 expiry = 0;
    // The browser sign-in at the other address left the first endpoint's entry alone, so going
    // back to those settings still finds it.
    ASSERT_TRUE(TEOAuth2TokenCache(m_log, issuer, std::string()).GetValue(cached, expiry));
    EXPECT_EQ(refreshToken, cached);
}

// The client identifier is the same both times, so a cached token would have served the second
// connection. Two opened browsers show that the cache is neither read nor written when it is
// turned off.
TEST_F(OAuthSignInTest, WithoutTokenCacheTheBrowserOpensEveryConnection)
{
    for (int connection = 0; connection < 2; ++connection)
    {
        TESettings& settings = Keep(OAuthSettings("no-cache", false));
        Connect(settings);
        ASSERT_NO_FATAL_FAILURE(OpenSession(settings));
    }
    EXPECT_EQ(2u, CountLines(m_standIn.Opened()));
}

// Follows one cached token to a second connection, to another data source and to another process,
// and checks that a different client identifier does not get it.
TEST_F(OAuthSignInTest, SecondConnectionAndSecondProcessSignInFromTheCache)
{
    TESettings& settings = Keep(OAuthSettings("shared-client"));
    Connect(settings);
    ASSERT_NO_FATAL_FAILURE(OpenSession(settings));
    ASSERT_EQ(1u, CountLines(m_standIn.Opened()));
    // Another data source on the same host and client shares the token; another client does not.
    TESettings& second = Keep(OAuthSettings("shared-client"));
    // The data source name is the only difference, so the missing browser shows that it is not
    // part of what identifies a token.
    second.m_dsn = "another data source";
    Connect(second);
    ASSERT_NO_FATAL_FAILURE(OpenSession(second));
    EXPECT_EQ(1u, CountLines(m_standIn.Opened()));
    TESettings& other = Keep(OAuthSettings("other-client"));
    Connect(other);
    ASSERT_NO_FATAL_FAILURE(OpenSession(other));
    EXPECT_EQ(2u, CountLines(m_standIn.Opened()));

    // A second process (its own copy of this executable) finds the token in the same file.
    const pid_t child = ::fork();
    if (0 == child)
    {
        TalvoTest::RecordingLogger log;
        TESettings again = settings;
        // Emptied so that the token has to come out of the cache. The copy inherited from the
        // parent is then what it is compared with.
        again.m_accessToken.clear();
        std::string token;
        talvo_uint64 expiry = 0;
        const bool isFound =
            TEOAuth2TokenCache(log, again, TEOAuth2TokenCache::ACCESS_TOKEN_KEY_SUFFIX).GetValue(token, expiry);
        ::_exit((isFound && (token == settings.m_accessToken)) ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(child, ::waitpid(child, &status, 0));
    EXPECT_TRUE(WIFEXITED(status) && (0 == WEXITSTATUS(status)));
}

// The token is not a JWT, so the client cannot see that it is no good and sends it. Only the 403
// shows it, and the retry then has to send a different token and not the same one again.
TEST_F(OAuthSignInTest, ServerRefusalClearsTheTokenAndTheRetrySignsInAgain)
{
    TESettings& settings = Keep(OAuthSettings("refused-client", false));
    settings.m_accessToken = "opaque-token";
    Connect(settings);
    ASSERT_NO_FATAL_FAILURE(OpenSession(settings));
    // The opaque token was sent, refused with 403 and cleared; the retry signed in.
    const std::vector<std::string> heads = ServerHeads();
    // At least two and not exactly two: the checks look at the first request and the last one and
    // leave open how many lie between.
    ASSERT_LE(2u, heads.size());
    EXPECT_NE(std::string::npos, heads[0].find("Authorization: Bearer opaque-token"));
    EXPECT_EQ(403, m_config.m_http.m_state->Exchanges()[0].m_status);
    EXPECT_EQ(1u, CountLines(m_standIn.Opened()));
    EXPECT_NE("opaque-token", settings.m_accessToken);
    EXPECT_NE(std::string::npos, heads.back().find("Authorization: Bearer " + settings.m_accessToken));
}

// A token that the service turned down must also leave the cache, or each new connection would
// pick it up and fail again. The rows cover the two ways in which the server can say no.
TEST_F(OAuthSignInTest, RefusedCachedAccessTokenLeavesTheCache)
{
    struct Case
    {
        const char* m_name;
        /// The server says the token expired (a 400) instead of refusing it with 403.
        bool m_isTokenExpiredAnswer;
    };
    const Case cases[] = {
        { "403 for a token the server does not accept", false },
        { "400 token expired for a token whose claim has not expired", true },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_name);
        StartServer([this, &c](ts::HttpServerConfig& io_http) {
            io_http.m_auth = ts::HttpAuthCheck::OAUTH_JWT;
            io_http.m_bearerSigningKey = m_signingKey;
            // The configuration is carried from row to row, so a scripted answer of an earlier
            // round has to be removed before this row adds its own.
            io_http.m_statuses.clear();
            if (c.m_isTokenExpiredAnswer)
            {
                ts::HttpScriptedStatus expired;
                expired.m_code = 400;
                expired.m_reason = "token expired";
                expired.m_call = "OpenSession";
                io_http.m_statuses.push_back(expired);
            }
        });
        const std::string clientId = std::string("refused-") + (c.m_isTokenExpiredAnswer ? "expired" : "403");
        TESettings& settings = Keep(OAuthSettings(clientId));
        // The claims are good for an hour in both rows, so the client has no reason to drop the
        // token by itself. For the 403 row it is signed with a key the server does not know; for
        // the other one the server's scripted answer does the refusing.
        const std::string refused = c.m_isTokenExpiredAnswer
                                        ? ValidToken()
                                        : MintJwt("another key", static_cast<talvo_int64>(std::time(nullptr)) + 3600);
        // Cached to outlive any token the sign-in brings: the store keeps the longer-lived value.
        ASSERT_TRUE(TEOAuth2TokenCache(m_log, settings, TEOAuth2TokenCache::ACCESS_TOKEN_KEY_SUFFIX)
                        .SetValue(refused, static_cast<talvo_uint64>(std::time(nullptr)) + 7200));
        const size_t opened = CountLines(m_standIn.Opened());
        Connect(settings);
        TESettings* signedIn = &settings;
        // The two answers take different routes. After a 403 the same call retries and signs in;
        // after the token expired answer the call fails, and it is a new connection with fresh
        // settings that signs in.
        if (c.m_isTokenExpiredAnswer)
        {
            // The call fails; the next connection no longer finds the token in the cache.
            EXPECT_THROW(OpenSession(settings), Talvo::Support::ErrorException);
            EXPECT_EQ(0u, CountLines(m_standIn.Opened()) - opened);
            signedIn = &Keep(OAuthSettings(clientId));
            Connect(*signedIn);
        }
        ASSERT_NO_FATAL_FAILURE(OpenSession(*signedIn));
        EXPECT_EQ(1u, CountLines(m_standIn.Opened()) - opened);
        ASSERT_NE(refused, signedIn->m_accessToken);
        std::string cached;
        talvo_uint64 expiry = 0;
        ASSERT_TRUE(TEOAuth2TokenCache(m_log, settings, TEOAuth2TokenCache::ACCESS_TOKEN_KEY_SUFFIX)
                        .GetValue(cached, expiry));
        // The refused token was to expire in 7200 seconds, later than the new one. That the new
        // one is found here proves that the old entry was removed and not merely outbid.
        EXPECT_EQ(signedIn->m_accessToken, cached);

        // The next connection takes the new token from the cache.
        TESettings& next = Keep(OAuthSettings(clientId));
        Connect(next);
        ASSERT_NO_FATAL_FAILURE(OpenSession(next));
        EXPECT_EQ(1u, CountLines(m_standIn.Opened()) - opened);
        EXPECT_EQ(signedIn->m_accessToken, next.m_accessToken);
    }
}

TEST_F(OAuthSignInTest, PkceVerifierChallengeAndState)
{
    // A fixed pair published in the PKCE standard. It anchors the function to a known result
    // before the loop uses the same function to check the addresses.
    EXPECT_EQ("E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw-cM",
              TETCLIServiceWebBasedAuthClient::ComputeCodeChallenge("dBjftJeZ4CVP-mB92K27uhbUJU1p1r_wW1gFWFOEjXk"));
    // Several rounds, because the verifier is random and a wrong character or length might not
    // show in a single one.
    for (int round = 0; round < 3; ++round)
    {
        TESettings& settings = Keep(OAuthSettings("pkce-client", false));
        SignInClient& client = Connect(settings);
        ASSERT_TRUE(client.BrowserAuthenticationOAuth());
        const std::string verifier =
            settings.m_oauthSettings.m_settings[talvo_wstring(L"Auth_Token_Secret")].GetAsAnsiString(
                Talvo::Support::ENC_UTF8);
        EXPECT_LE(50u, verifier.size());
        EXPECT_EQ(std::string::npos, verifier.find_first_not_of(
                                         "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789"));
        const std::string url = m_standIn.Opened();
        const std::string challenge = QueryField(url.substr(url.rfind("https://")), "code_challenge");
        EXPECT_EQ(43u, challenge.size());
        EXPECT_EQ(TETCLIServiceWebBasedAuthClient::ComputeCodeChallenge(verifier), challenge);
        // The state is half as long as the verifier, rounded up: 50 characters give 25, and 51
        // give 26.
        EXPECT_EQ((verifier.size() + 1) / 2, QueryField(url.substr(url.rfind("https://")), "state").size());
    }
}

// Three sign-ins on one settings object cover the list of ports, a list whose first port is busy,
// and a single busy port. Each time the address sent to the identity provider must name the port
// that is really listening.
TEST_F(OAuthSignInTest, AuthorizationAddressAndRedirectPorts)
{
    // A scope with blanks, and an endpoint that already carries a query.
    TESettings& settings = Keep(OAuthSettings("ports-client", false));
    Set(settings, L"Auth_Scope", "sql all-apis offline_access");
    Set(settings, L"OAuth2AuthorizationEndPoint", m_endpoint.Url("https") + "/authorize?tenant=t1");
    Connect(settings);
    ASSERT_NO_FATAL_FAILURE(OpenSession(settings));
    std::string url = m_standIn.Opened();
    EXPECT_NE(std::string::npos, url.find("/authorize?tenant=t1&response_type=code&client_id=ports-client&"));
    // QueryField does not decode, so this compares the escaped text: blanks have to go out as %20.
    EXPECT_EQ("sql%20all-apis%20offline_access", QueryField(url, "scope"));
    EXPECT_EQ("http://localhost:" + std::to_string(settings.m_oauth2RedirectUrlPorts[0]),
              QueryField(url, "redirect_uri"));
    EXPECT_EQ("S256", QueryField(url, "code_challenge_method"));

    // A list takes its first free port.
    int busyPort = 0;
    // The listening socket holds the port for the rest of the test, so it is busy in both of the
    // cases that follow.
    const int busy = TalvoTest::ListenOnLoopback(busyPort);
    const talvo_uint16 freePort = static_cast<talvo_uint16>(TalvoTest::FreePort());
    settings = OAuthSettings("ports-client", false);
    settings.m_oauth2RedirectUrlPorts = { static_cast<talvo_uint16>(busyPort), freePort };
    Connect(settings);
    ASSERT_NO_FATAL_FAILURE(OpenSession(settings));
    url = m_standIn.Opened();
    EXPECT_EQ("http://localhost:" + std::to_string(freePort), QueryField(url.substr(url.rfind("https://")), "redirect_uri"));

    // One port, busy: the next one up, and the address carries it.
    settings = OAuthSettings("ports-client", false);
    // An empty list makes the single port count, and with it the search for the next free one
    // upwards.
    settings.m_oauth2RedirectUrlPorts.clear();
    settings.m_oauth2RedirectUrlPort = static_cast<talvo_uint16>(busyPort);
    // No pause between the attempts to bind, so that trying several ports does not slow the test
    // down.
    settings.m_webServerSocketBindRetryInterval = 0;
    Connect(settings);
    ASSERT_NO_FATAL_FAILURE(OpenSession(settings));
    EXPECT_TRUE(settings.m_isEnableWebServerSocketBindRetry);
    url = m_standIn.Opened();
    const std::string redirect = QueryField(url.substr(url.rfind("https://")), "redirect_uri");
    EXPECT_NE("http://localhost:" + std::to_string(busyPort), redirect);
    // Takes the number behind the last colon. It has to be higher than the busy port but not
    // exactly one more, as the next port may be taken as well.
    EXPECT_LT(busyPort, std::stoi(redirect.substr(redirect.rfind(':') + 1)));
    ::close(busy);
}

TEST_F(OAuthSignInTest, DefaultRedirectPortIs8020)
{
    // Only when 8020 is free here: another process may hold it.
    int probe = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(8020);
    // Holds the result of bind, so 0 means that the port is free.
    const int isFree = ::bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof(address));
    ::close(probe);
    if (0 != isFree)
    {
        GTEST_SKIP() << "port 8020 is taken";
    }
    TESettings& settings = Keep(OAuthSettings("default-port-client", false));
    settings.m_oauth2RedirectUrlPorts.clear();
    // Emptying the list is all the test does to the ports, so this is the default of the settings
    // type and not a value the helper put there.
    EXPECT_EQ(8020, settings.m_oauth2RedirectUrlPort);
    Connect(settings);
    ASSERT_NO_FATAL_FAILURE(OpenSession(settings));
    EXPECT_EQ("http://localhost:8020", QueryField(m_standIn.Opened(), "redirect_uri"));
}

// Each row breaks the sign-in at one point and checks the error, whether a browser had been opened
// by then, and that no token was left behind. The timeout matters as well: the same refusal is
// reported differently with a limit and without one.
TEST_F(OAuthSignInTest, FailuresOfTheSignIn)
{
    struct FailureCase
    {
        const char* m_name;
        const char* m_authorize;
        const char* m_timeout;
        bool m_isRandomBroken;
        std::string m_error;
        bool m_isBrowserOpened;
        std::string m_description;  // of the error redirect; empty: the endpoint's own
    };
    // The identity provider knows the client's secret; the cache pass phrase is the connection's.
    const std::string secret = "Zq7v&K2p+X9/mLr4%41Tb=W~x";
    std::string passPhraseHex;
    // Writes the pass phrase as hex, two digits for each character: 'c' becomes 63. The masking
    // has to recognize this form too. The cast keeps a negative char from being printed as a
    // longer number.
    for (const char c : std::string("cache pass phrase"))
    {
        char digits[3];
        std::snprintf(digits, sizeof(digits), "%02x", static_cast<unsigned char>(c));
        passPhraseHex += digits;
    }
    // In the row that echoes secrets, the description carries the last 13 and the first 7 of the
    // secret's 25 characters, and the pass phrase in hex. All three must come out as "*****", so
    // parts of a secret and its encoded form count like the whole.
    const std::vector<FailureCase> cases = {
        // With a timeout the failure page shows and the wait runs to its end.
        { "identity provider refuses", "refuse", "2", false, "TESSOFailedGetToken|", true },
        // Without one the error redirect ends the wait, and its description is the error.
        { "identity provider refuses, no timeout", "refuse", "0", false,
          "TEOAuth2AuthorizationFailed|The user said no", true },
        { "identity provider refuses, echoing secrets", "refuse", "0", false,
          "TEOAuth2AuthorizationFailed|secret ends with *****, starts with *****; key *****", true,
          "secret ends with " + secret.substr(secret.size() - 13) + ", starts with " + secret.substr(0, 7) +
              "; key " + passPhraseHex },
        { "wrong state", "wrong_state", "2", false, "TESSOFailedGetToken|Error from connection #0", true },
        { "no redirect", "no_redirect", "2", false, "TEWebServerNoConnection|2", true },
        { "random generator fails", "", "2", true, "TEOAuthRandomBytesFailed", false },
    };
    for (const FailureCase& c : cases)
    {
        SCOPED_TRACE(c.m_name);
        m_extraScript = std::string(", \"authorize\": \"") + c.m_authorize + "\"";
        if (!c.m_description.empty())
        {
            m_extraScript += ", \"authorize_description\": \"" + c.m_description + "\"";
        }
        TESettings& settings = Keep(OAuthSettings(std::string("failing-") + c.m_name, false));
        m_extraScript.clear();
        Set(settings, L"Auth_Client_Secret", secret);
        Set(settings, L"OAuthWebserverTimeout", c.m_timeout);
        SignInClient& client = Connect(settings);
        // Set after connecting and before the sign-in, which then fails while making its verifier
        // and so ahead of any browser.
        client.m_isRandomBroken = c.m_isRandomBroken;
        const size_t opened = CountLines(m_standIn.Opened());
        try
        {
            client.BrowserAuthenticationOAuth();
            ADD_FAILURE() << "signed in";
        }
        catch (const Talvo::Support::ErrorException& e)
        {
            // Compares the beginning only. A row can name just the key and the bar where the
            // parameter is the endpoint's own text.
            EXPECT_EQ(0u, ErrorKey(e).find(c.m_error)) << ErrorKey(e);
        }
        EXPECT_EQ(c.m_isBrowserOpened ? 1u : 0u, CountLines(m_standIn.Opened()) - opened);
        EXPECT_TRUE(settings.m_accessToken.empty());
    }
}

// The endpoint returns a code whose escape is written in lower-case hex. The stored code has to
// contain the decoded "/+": a slash left escaped, or a plus sign turned into a blank, would make
// the redemption fail.
TEST_F(OAuthSignInTest, CodeWithALowerCaseEscapeIsRedeemed)
{
    m_extraScript = ", \"authorize\": \"lower_escape\"";
    TESettings& settings = Keep(OAuthSettings("escape-client", false));
    Connect(settings);
    ASSERT_NO_FATAL_FAILURE(OpenSession(settings));
    EXPECT_NE(std::string::npos, settings.m_oauthSettings.m_authorizationCode.find("/+"));
}

// Runs with the detailed trace on, the setting under which most would be written. The two lines it
// looks for first prove that the trace was active; without them the absence of secrets would show
// little.
TEST_F(OAuthSignInTest, NoSecretInTheLog)
{
    TESettings& settings = Keep(OAuthSettings("trace-client"));
    Set(settings, L"OAuthTrace4InternalDebugging", "1");
    Connect(settings);
    ASSERT_NO_FATAL_FAILURE(OpenSession(settings));
    const std::string text = m_log.GetText();
    EXPECT_NE(std::string::npos, text.find("Auth code request: "));
    EXPECT_NE(std::string::npos, text.find("Auth code: ***** -- code_verifier: *****"));
    const auto& loaded = settings.m_oauthSettings.m_settings;
    for (const wchar_t* key : { L"Auth_Token_Secret", L"Auth_AccessToken", L"Auth_RefreshToken" })
    {
        const std::string secret = loaded.at(talvo_wstring(key)).GetAsAnsiString(Talvo::Support::ENC_UTF8);
        // An empty text is found in any log at position 0, so this separates a value that was not
        // set from one that leaked.
        ASSERT_FALSE(secret.empty());
        EXPECT_EQ(std::string::npos, text.find(secret)) << "the log shows " << key;
    }
    EXPECT_EQ(std::string::npos, text.find(settings.m_oauthSettings.m_authorizationCode));
    EXPECT_EQ(std::string::npos, text.find(settings.m_password));
}

// SAML ------------------------------------------------------------------------------------------

class SamlSignInTest : public SignInFixture
{
protected:
    // Starts a service that sends clients without a credential to the identity provider and
    // accepts the one token listed here. A post with another token would not open a session.
    void StartSamlServer()
    {
        StartServer([this](ts::HttpServerConfig& io_http) {
            io_http.m_auth = ts::HttpAuthCheck::SAML;
            io_http.m_samlSignInUrl = m_endpoint.Url("https") + "/saml";
            io_http.m_samlTokens = { SAML_TOKEN };
        });
    }

    /// What the identity provider has the browser post.
    void IdentityProviderPosts(const std::string& in_token, const std::string& in_status,
                               const std::string& in_message = "")
    {
        // The arguments go into the JSON as they are, so they must not contain quotes or
        // backslashes.
        m_endpoint.Script("\"saml\": {\"token\": \"" + in_token + "\", \"status\": \"" + in_status +
                          "\", \"message\": \"" + in_message + "\"}");
    }

    // The data source name also decides which cached cookie is found: connections that pass the
    // same name share one, and tests that want a clean start use a new name.
    TESettings SamlSettings(const std::string& in_dsn, bool in_isCaching)
    {
        TESettings settings;
        settings.m_transportMode = TE_TRANSPORT_HTTP;
        settings.m_httpPath = "/cliservice";
        settings.m_transportHost = "localhost";
        settings.m_httpAuthCookies = "hive.server2.auth";
        settings.m_httpAuthType = TE_HTTP_BEARER_TOKEN;
        settings.m_tokenAuthType = TE_TOKEN_SAML2;
        settings.m_bearerTokenFlow = TE_FLOW_NONE;
        settings.m_isDialogAllowed = true;
        settings.m_userName = "alice";
        settings.m_password = "alice's password";
        settings.m_dsn = in_dsn;
        TESAMLSettings& saml = settings.m_samlSettings;
        saml.m_authCookieName = "hive.server2.auth";
        saml.m_isEnableSamlCookieCaching = in_isCaching;
        saml.m_ssoWebServerTimeout = 15;
        TEHTTPSettings& http = settings.m_httpSettings;
        http.m_enableHttpApiRetry = true;
        // The SAML service refuses a stale cookie with 401, so this status has to be on the list
        // for the retry to happen.
        http.m_retriableHttpStatusCodes = { 401 };
        http.m_retriableHttpApiNames = std::set<std::string>(std::begin(TE_HTTP_API_NAMES), std::end(TE_HTTP_API_NAMES));
        return settings;
    }

    // Reads through a cache object of its own, so it sees what was really stored and not what a
    // client still holds. A miss becomes "none", which differs from a cookie, as those start with
    // "session-".
    std::string CachedCookie(const TESettings& in_settings)
    {
        std::string value;
        talvo_uint64 expiry = 0;
        return TESamlSsoCookieCache(m_log, in_settings).GetValue(value, expiry) ? value : "none";
    }
};

// Caching must change only what is stored and nothing about the sign-in itself, so both rounds go
// through the same checks of requests and headers and differ in the cached cookie alone.
TEST_F(SamlSignInTest, BrowserSignInWithAndWithoutCookieCaching)
{
    StartSamlServer();
    IdentityProviderPosts(SAML_TOKEN, "true");
    for (const bool isCaching : { false, true })
    {
        SCOPED_TRACE(isCaching ? "caching on" : "caching off");
        TESettings& settings = Keep(SamlSettings(isCaching ? "caching" : "no-caching", isCaching));
        const size_t opened = CountLines(m_standIn.Opened());
        const size_t exchanges = m_config.m_http.m_state->Exchanges().size();
        Connect(settings);
        ASSERT_NO_FATAL_FAILURE(OpenSession(settings));
        EXPECT_EQ(1u, CountLines(m_standIn.Opened()) - opened);
        EXPECT_FALSE(settings.m_samlSettings.m_isSamlBrowserSignIn);
        EXPECT_TRUE(settings.m_samlSettings.m_ssoTokenResponsePort.empty());
        // The credential-less request announced the port; the token went with the client identifier.
        const std::vector<std::string> heads = ServerHeads();
        // Exactly two requests make a sign-in: the one without a credential, which brings the
        // address for the browser, and the one that presents the token. A third would mean a
        // needless round trip.
        ASSERT_EQ(exchanges + 2, heads.size());
        EXPECT_NE(std::string::npos, heads[exchanges].find("X-Hive-Token-Response-Port: "));
        EXPECT_EQ(std::string::npos, heads[exchanges].find("Authorization"));
        EXPECT_EQ(std::string::npos, heads[exchanges + 1].find("X-Hive-Token-Response-Port"));
        EXPECT_NE(std::string::npos, heads[exchanges + 1].find(std::string("Authorization: Bearer ") + SAML_TOKEN));
        EXPECT_NE(std::string::npos, heads[exchanges + 1].find("X-Hive-Client-Identifier: client-"));
        const std::string cached = CachedCookie(settings);
        if (isCaching)
        {
            EXPECT_EQ(0u, cached.find("session-")) << cached;
        }
        else
        {
            EXPECT_EQ("none", cached);
        }
        // Later calls go with the cookie and no browser.
        ASSERT_NO_FATAL_FAILURE(CloseSession(settings));
        EXPECT_NE(std::string::npos, ServerHeads().back().find("Cookie: hive.server2.auth=session-"));
        EXPECT_EQ(1u, CountLines(m_standIn.Opened()) - opened);
    }
}

// Follows one cookie from being stored through being reused and refused to being replaced, over
// three connections with the same data source name.
TEST_F(SamlSignInTest, CachedCookieIsReusedAndRefusedOneLeadsToTheBrowser)
{
    StartSamlServer();
    IdentityProviderPosts(SAML_TOKEN, "true");
    // Every cookie is dated in one second: the renewed cookie expires when the refused one does,
    // and must replace it all the same.
    m_frozenNow = static_cast<talvo_int64>(std::time(nullptr));
    TESettings& settings = Keep(SamlSettings("reuse", true));
    Connect(settings);
    ASSERT_NO_FATAL_FAILURE(OpenSession(settings));
    const std::string first = CachedCookie(settings);
    ASSERT_EQ(0u, first.find("session-"));

    // A new connection takes the cached cookie: no browser, and the cookie map holds its expiry.
    TESettings& second = Keep(SamlSettings("reuse", true));
    SignInClient& client = Connect(second);
    // False says that no new sign-in took place: the cookie came from the cache. The call is made
    // directly so that the cookie map can be inspected before any request changes it.
    EXPECT_FALSE(client.BrowserAuthenticationSAML());
    const TEHTTPCookieAttr& cookie = second.m_httpSettings.m_cookies.at("hive.server2.auth");
    EXPECT_EQ(first, cookie.m_raw);
    // The cookie lives for 3600 seconds and its expiry is set 20 seconds early, so it is given up
    // before the service does so. With the clock stopped the sum is exact.
    EXPECT_EQ(m_frozenNow + 3600 - 20, cookie.m_expiry);
    ASSERT_NO_FATAL_FAILURE(OpenSession(second));
    EXPECT_EQ(1u, CountLines(m_standIn.Opened()));
    EXPECT_TRUE(second.m_samlSettings.m_isSamlBrowserSignIn) << "the flag stays while cached cookies serve";

    // The service forgets it: 401, the retry skips the cache once, signs in, and caches the new cookie.
    m_config.m_http.m_state->RevokeSamlCookies();
    ASSERT_NO_FATAL_FAILURE(OpenSession(second));
    EXPECT_EQ(2u, CountLines(m_standIn.Opened()));
    // Equal expiry times would let a store that keeps the longer-lived value hold on to the
    // refused cookie. The inequality below shows that it was replaced.
    const std::string renewed = CachedCookie(second);
    EXPECT_EQ(0u, renewed.find("session-"));
    EXPECT_NE(first, renewed);
    // The skip is good for one retry. Left on, it would make this client ignore the renewed cookie
    // as well.
    EXPECT_FALSE(client.m_isSkipCachedAuthCookie);

    // A third connection takes the renewed cookie: no browser.
    TESettings& third = Keep(SamlSettings("reuse", true));
    Connect(third);
    ASSERT_NO_FATAL_FAILURE(OpenSession(third));
    EXPECT_EQ(2u, CountLines(m_standIn.Opened()));
    // The cached text has attributes behind the first semicolon, and the Cookie header carries
    // only the part before it.
    const std::string renewedValue = renewed.substr(0, renewed.find(';'));
    EXPECT_NE(std::string::npos, ServerHeads().back().find("Cookie: hive.server2.auth=" + renewedValue));
}

// A cookie won while closing a session belongs to a connection that is ending, so storing it is
// not wanted even though caching is on. The later OpenSession succeeds with the cookie held in
// memory, and that must not store it either.
TEST_F(SamlSignInTest, CookieIsNotCachedAfterCloseSession)
{
    StartSamlServer();
    IdentityProviderPosts(SAML_TOKEN, "true");
    TESettings& settings = Keep(SamlSettings("close-first", true));
    Connect(settings);
    // The sign-in happens before CloseSession, which never caches.
    ASSERT_NO_FATAL_FAILURE(CloseSession(settings));
    EXPECT_EQ(1u, CountLines(m_standIn.Opened()));
    EXPECT_EQ("none", CachedCookie(settings));
    // Nor a later call without a sign-in just before it.
    ASSERT_NO_FATAL_FAILURE(OpenSession(settings));
    EXPECT_EQ("none", CachedCookie(settings));
}

// Covers what the service and the identity provider can answer. The status has to be exactly
// "true", since "True" is refused, and an empty token ends the wait without an error but leaves
// the sign-in flag set, so that a sign-in is still due.
TEST_F(SamlSignInTest, FailuresOfTheSignIn)
{
    struct FailureCase
    {
        const char* m_name;
        bool m_isRedirecting;
        const char* m_token;
        const char* m_status;
        std::string m_result;
        bool m_isFlagCleared;
    };
    const std::vector<FailureCase> cases = {
        { "no redirect", false, SAML_TOKEN, "true", "TEWebBrowserFailedToGetURL|", false },
        { "status false", true, SAML_TOKEN, "false", "TESSOFailedGetToken|denied <by> policy", false },
        { "status True", true, SAML_TOKEN, "True", "TESSOFailedGetToken|denied <by> policy", false },
        { "empty token", true, "", "true", "true", false },
        { "a token", true, SAML_TOKEN, "true", "true", true },
    };
    for (const FailureCase& c : cases)
    {
        SCOPED_TRACE(c.m_name);
        // Starts from a fresh configuration. Otherwise the SAML settings of one row would still be
        // there in a row that wants a server without them.
        m_config = ts::TestServerConfig();
        if (c.m_isRedirecting)
        {
            StartSamlServer();
        }
        else
        {
            // Nothing is set up, so this server does not redirect to an identity provider and the
            // client gets no address to open.
            StartServer([](ts::HttpServerConfig&) {});
        }
        IdentityProviderPosts(c.m_token, c.m_status, "denied <by> policy");
        TESettings& settings = Keep(SamlSettings(std::string("failure-") + c.m_name, false));
        // No limit: a post without a token ends the wait.
        settings.m_samlSettings.m_ssoWebServerTimeout = 0;
        SignInClient& client = Connect(settings);
        std::string result;
        try
        {
            result = client.BrowserAuthenticationSAML() ? "true" : "false";
        }
        catch (const Talvo::Support::ErrorException& e)
        {
            result = ErrorKey(e);
        }
        EXPECT_EQ(c.m_result, result);
        EXPECT_EQ(!c.m_isFlagCleared, settings.m_samlSettings.m_isSamlBrowserSignIn);
        // Has to be empty after a failure as well: a port left here would be announced in the next
        // request although nothing is listening on it any more.
        EXPECT_TRUE(settings.m_samlSettings.m_ssoTokenResponsePort.empty());
    }
}

// A login timeout that was set, even to 0, replaces the web server timeout in the settings, unless
// the latter is given precedence. The change lasts beyond this sign-in, which is why the field is
// read after the call.
TEST_F(SamlSignInTest, LoginTimeoutZeroMakesLaterSignInsWaitWithoutLimit)
{
    StartSamlServer();
    IdentityProviderPosts(SAML_TOKEN, "true");
    for (const bool isPrecedence : { false, true })
    {
        SCOPED_TRACE(isPrecedence ? "web server timeout takes precedence" : "login timeout 0");
        TESettings& settings = Keep(SamlSettings(isPrecedence ? "precedence" : "login-0", false));
        settings.m_isLoginTimeoutSet = true;
        settings.m_loginTimeout = 0;
        settings.m_samlSettings.m_isSsoWebServerTimeoutTakesPrecedence = isPrecedence;
        SignInClient& client = Connect(settings);
        ASSERT_TRUE(client.BrowserAuthenticationSAML());
        // 15 is the value from SamlSettings, left alone; 0 is the login timeout, taken over.
        EXPECT_EQ(isPrecedence ? 15 : 0, settings.m_samlSettings.m_ssoWebServerTimeout);
    }
}

// Caching is on so that the cookie also passes through the cache code, which writes to the same
// log. Token, cookie and pass phrase are searched for separately.
TEST_F(SamlSignInTest, NoSecretInTheLog)
{
    StartSamlServer();
    IdentityProviderPosts(SAML_TOKEN, "true");
    TESettings& settings = Keep(SamlSettings("secrets", true));
    Connect(settings);
    ASSERT_NO_FATAL_FAILURE(OpenSession(settings));
    const std::string cookie = CachedCookie(settings);
    ASSERT_EQ(0u, cookie.find("session-"));
    const std::string text = m_log.GetText();
    EXPECT_EQ(std::string::npos, text.find(SAML_TOKEN));
    // Only the part before the semicolon is secret. Searching for the whole text with its
    // attributes would miss a log line that shows the bare value.
    EXPECT_EQ(std::string::npos, text.find(cookie.substr(0, cookie.find(';'))));
    EXPECT_EQ(std::string::npos, text.find(settings.m_password));
}
}
