// The cloud provider's browser sign-in through its client: the fallback from configuration-file
// credentials, and the sign-in itself with the browser stand-in opening nothing and the test
// acting as the browser over a raw socket.

#include "ThriftExtension/thrift/transport/TETCLIServiceOCIWebBasedAuthClient.h"

#include "DriverSupport/GeneralUtils/DSEncryptionUtils.h"
#include "Support/Exceptions/ErrorComponents.h"
#include "Support/Exceptions/ErrorException.h"
#include "ThriftExtension/Utils/TEUtils.h"
#include "common/BrowserStandIn.h"
#include "ThriftExtension/WebBasedAuth/WebAuthTestHelpers.h"
#include "ThriftExtension/WebBasedAuth/WebConnectionOCI.h"
#include "ThriftExtension/thrift/TESettings.h"
#include "common/ErrorText.h"
#include "common/RecordingLogger.h"
#include "testserver/protocol/TestServer.h"
#include "ThriftExtension/thrift/transport/TETHttpClient.h"

#include <gtest/gtest.h>

#include <thrift/protocol/TBinaryProtocol.h>
#include <thrift/transport/TBufferTransports.h>
#include <thrift/transport/TSocket.h>

#include <chrono>
#include <future>
#include <memory>
#include <string>
#include <thread>

using namespace Talvo::ThriftExtension;
using namespace WebAuthTest;
using TalvoTest::BrowserStandIn;
using Talvo::DriverSupport::DSEncryptionUtils;

namespace
{
    /// A clock the test moves.
    class ClockedOCIClient : public TETCLIServiceOCIWebBasedAuthClient
    {
    public:
        ClockedOCIClient(TESettings& in_settings, Talvo::Support::ILogger& in_log) :
            TETCLIServiceOCIWebBasedAuthClient(std::make_shared<apache::thrift::protocol::TBinaryProtocol>(
                                                   std::make_shared<apache::thrift::transport::TMemoryBuffer>()),
                                               in_settings, in_log)
        {
        }

        std::chrono::seconds m_elapsed{ 0 };

    protected:
        std::chrono::steady_clock::time_point GetMonotonicTime() const override
        {
            static const std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
            return start + m_elapsed;
        }
    };

    std::string OCIBase64Url(const std::string& in_text)
    {
        std::string text;
        DSEncryptionUtils::Base64UrlEncode(reinterpret_cast<const unsigned char*>(in_text.data()),
                                           static_cast<talvo_uint32>(in_text.size()), text);
        return text;
    }

    /// A port free on the loopback address just now.
    talvo_uint16 FreeLoopbackPort()
    {
        const int s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(s, reinterpret_cast<sockaddr*>(&address), sizeof(address));
        socklen_t length = sizeof(address);
        ::getsockname(s, reinterpret_cast<sockaddr*>(&address), &length);
        ::close(s);
        return ntohs(address.sin_port);
    }

    /// Settings of a cloud connection whose configuration file gave no credentials.
    void PrepareOCI(TESettings& io_settings)
    {
        io_settings.m_transportMode = TE_TRANSPORT_HTTP;
        io_settings.m_httpAuthType = TE_HTTP_OCI_SIGNATURE;
        io_settings.m_isDialogAllowed = true;
        TEOCISettings& oci = io_settings.m_ociSettings;
        oci.m_authorizeUrl = "https://login.example.test/v1/oauth2/authorize";
        oci.m_isBrowserSignInRequired = true;
        oci.m_ociWebServerTimeout = 20;
        oci.m_signInRedirectPort = FreeLoopbackPort();
    }

    /// Waits for the stand-in to note an address; empty after in_waitMs.
    std::string WaitForOpened(const BrowserStandIn& in_browser, int in_waitMs = 10000)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(in_waitMs);
        while (in_browser.Opened().empty() && (std::chrono::steady_clock::now() < end))
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return in_browser.Opened();
    }

    std::string QueryValue(const std::string& in_url, const std::string& in_name)
    {
        const std::string::size_type start = in_url.find("&" + in_name + "=");
        if (std::string::npos == start)
        {
            return std::string();
        }
        const std::string::size_type valueStart = start + in_name.size() + 2;
        return in_url.substr(valueStart, in_url.find_first_of("&\n", valueStart) - valueStart);
    }

    const std::string OCI_SECURITY_TOKEN = OCIBase64Url("{\"alg\":\"RS256\"}") + "." +
        OCIBase64Url("{\"exp\":1900000000}") + ".c2ln";

    /// As the browser: the provider's redirect to the loopback server, the page, and the page's
    /// request with the tokens of the URL fragment.
    std::string ActAsBrowser(talvo_uint16 in_port, const std::string& in_nonce)
    {
        RawClient browser(in_port);
        browser.Send("GET / HTTP/1.1\r\nHost: localhost\r\n\r\n");
        const std::string page = browser.Receive(500);
        const std::string idToken = OCIBase64Url("{\"alg\":\"RS256\"}") + "." +
            OCIBase64Url("{\"nonce\":\"" + in_nonce + "\"}") + ".c2ln";
        browser.Send("GET /token?security_token=" + OCI_SECURITY_TOKEN + "&id_token=" + idToken +
                     " HTTP/1.1\r\nHost: localhost\r\n\r\n");
        return page + browser.Receive(500);
    }
}

TEST(TETCLIServiceOCIWebBasedAuthClientTest, FallbackToBrowserSignIn)
{
    struct Case
    {
        const char* m_name;
        std::string m_profile;
        bool m_isFlowEnabled;
        bool m_isLoginTimeoutSet;
        talvo_uint32 m_loginTimeout;
        int m_elapsed;
        bool m_isTimeoutTakesPrecedence;
        std::string m_error;
        talvo_int32 m_webServerTimeout;
    };
    const std::string original = "08S01|200|TEAuthErrorWithDetails|refused";
    const Case cases[] = {
        { "a profile is named", "DEFAULT", false, false, 0, 0, false, original, 120 },
        { "already on browser sign-in", "", true, false, 0, 0, false, original, 120 },
        { "no login timeout", "", false, false, 0, 0, false, "no error", 120 },
        { "login timeout 0", "", false, true, 0, 5, false, "no error", 0 },
        { "30 s, 10 used", "", false, true, 30, 10, false, "no error", 20 },
        { "30 s, 29 used", "", false, true, 30, 29, false, "no error", 1 },
        { "30 s, 30 used", "", false, true, 30, 30, false, "HY000|200|TEOCILoginTimeout|30", 120 },
        { "30 s, 10 used, the web server's timeout first", "", false, true, 30, 10, true, "no error", 120 },
    };
    for (const Case& row : cases)
    {
        SCOPED_TRACE(row.m_name);
        TalvoTest::RecordingLogger log;
        TESettings settings;
        PrepareOCI(settings);
        TEOCISettings& oci = settings.m_ociSettings;
        oci.m_ociWebServerTimeout = 120;
        oci.m_isBrowserSignInRequired = row.m_isFlowEnabled;
        oci.m_isBrowserSignInDone = true;
        oci.m_profile = row.m_profile;
        oci.m_ociWebServerTimeoutTakesPrecedence = row.m_isTimeoutTakesPrecedence;
        oci.m_token = "from-the-config-file";
        settings.m_isLoginTimeoutSet = row.m_isLoginTimeoutSet;
        settings.m_loginTimeout = row.m_loginTimeout;
        ClockedOCIClient client(settings, log);
        // The first call records the start; the sign-in itself is not due (done, or not enabled).
        EXPECT_FALSE(client.BrowserAuthenticationIfNeeded());
        client.m_elapsed = std::chrono::seconds(row.m_elapsed);
        Talvo::Support::ErrorException refused(Talvo::Support::DIAG_COMM_LINK_FAILURE, Talvo::Support::THRIFT_EXTENSION_ERROR,
                                               Talvo::Support::talvo_wstring(L"TEAuthErrorWithDetails"),
                                               { Talvo::Support::talvo_wstring(L"refused") });
        EXPECT_EQ(row.m_error, TalvoTest::ErrorOf([&] { client.HandleErrorException(refused); }));
        const bool isFallback = row.m_profile.empty() && !row.m_isFlowEnabled;
        EXPECT_EQ(isFallback || row.m_isFlowEnabled, oci.m_isBrowserSignInRequired);
        EXPECT_EQ(!isFallback, oci.m_isBrowserSignInDone);
        EXPECT_EQ(isFallback ? "" : "from-the-config-file", oci.m_token);
        EXPECT_EQ(row.m_webServerTimeout, oci.m_ociWebServerTimeout);
        if (isFallback && row.m_isLoginTimeoutSet && (0 != row.m_loginTimeout) && !row.m_isTimeoutTakesPrecedence)
        {
            EXPECT_NE(std::string::npos, log.GetText().find("Time used before falling back to token-based "
                                                            "authentication: " + std::to_string(row.m_elapsed)));
        }
        if (isFallback && ("no error" == row.m_error))
        {
            // A second failure, now on browser sign-in, is the caller's.
            EXPECT_EQ(original, TalvoTest::ErrorOf([&] { client.HandleErrorException(refused); }));
        }
    }
}

TEST(TETCLIServiceOCIWebBasedAuthClientTest, SignInThroughTheBrowser)
{
    BrowserStandIn browser("nothing");
    TalvoTest::RecordingLogger log;
    TESettings settings;
    PrepareOCI(settings);
    // Dialogs are not allowed, but the connection lets the browser open anyway.
    settings.m_isDialogAllowed = false;
    settings.m_ociSettings.m_ociIgnoreDriverNoPrompt = true;
    ClockedOCIClient client(settings, log);
    std::future<std::string> signIn = std::async(std::launch::async, [&] {
        return TalvoTest::ErrorOf([&] { EXPECT_TRUE(client.BrowserAuthenticationIfNeeded()); });
    });
    const std::string opened = WaitForOpened(browser);
    ASSERT_FALSE(opened.empty());
    const TEOCISettings& oci = settings.m_ociSettings;
    EXPECT_EQ(0u, opened.find(oci.m_authorizeUrl + "?action=login&client_id=iaas_console&response_type=token+id_token"
                                                   "&nonce="))
        << opened;
    EXPECT_EQ(TEUtils::UrlEncode(oci.m_signInPublicKey), QueryValue(opened, "public_key"));
    EXPECT_EQ("http%3A%2F%2Flocalhost:" + std::to_string(oci.m_signInRedirectPort), QueryValue(opened, "redirect_uri"));
    const std::string answers = ActAsBrowser(oci.m_signInRedirectPort, QueryValue(opened, "nonce"));
    EXPECT_EQ(std::string(HTTP_TOKEN_RETRIEVAL_RESPONSE) + HTTP_POST_TOKEN_RETRIEVAL_RESPONSE, answers);
    EXPECT_EQ("no error", signIn.get());
    EXPECT_EQ(OCI_SECURITY_TOKEN, oci.m_token);
    EXPECT_EQ(1900000000, oci.m_tokenExpiry);
    EXPECT_TRUE(oci.m_isBrowserSignInDone);
    EXPECT_FALSE(oci.m_privateKey.IsNull());
    // Signed in: the next call opens nothing.
    EXPECT_FALSE(client.BrowserAuthenticationIfNeeded());
    EXPECT_EQ(std::string::npos, log.GetText().find(OCI_SECURITY_TOKEN));
}

TEST(TETCLIServiceOCIWebBasedAuthClientTest, WhenTheBrowserMayNotOpen)
{
    BrowserStandIn browser("nothing");
    TalvoTest::RecordingLogger log;
    struct Case
    {
        const char* m_name;
        TEHttpAuthType m_authType;
        bool m_isDialogAllowed;
        talvo_int32 m_timeout;
        std::string m_outcome;
    };
    const Case cases[] = {
        { "not a cloud connection", TE_HTTP_BASIC, false, 1, "no error" },
        { "no prompt allowed", TE_HTTP_OCI_SIGNATURE, false, 1, "HY000|200|TEDriverNoPromptForOCIBrowserFlow" },
        { "no answer within the timeout", TE_HTTP_OCI_SIGNATURE, true, 1, "HY000|200|TEWebServerNoConnection|1" },
    };
    for (const Case& row : cases)
    {
        SCOPED_TRACE(row.m_name);
        TESettings settings;
        PrepareOCI(settings);
        settings.m_httpAuthType = row.m_authType;
        settings.m_isDialogAllowed = row.m_isDialogAllowed;
        settings.m_ociSettings.m_ociWebServerTimeout = row.m_timeout;
        ClockedOCIClient client(settings, log);
        EXPECT_EQ(row.m_outcome, TalvoTest::ErrorOf([&] { EXPECT_FALSE(client.BrowserAuthenticationIfNeeded()); }));
        // A failed sign-in leaves the flags as they were, so the next call tries again.
        EXPECT_TRUE(settings.m_ociSettings.m_isBrowserSignInRequired);
        EXPECT_FALSE(settings.m_ociSettings.m_isBrowserSignInDone);
    }
    const std::string allOpened = browser.Opened();
    EXPECT_EQ(1, std::count(allOpened.begin(), allOpened.end(), '\n')) << allOpened;
}

TEST(TETCLIServiceOCIWebBasedAuthClientTest, TwoBackendConnectionsOpenTheBrowserOnce)
{
    BrowserStandIn browser("nothing");
    TalvoTest::RecordingLogger log;
    TESettings settings;
    PrepareOCI(settings);
    ClockedOCIClient first(settings, log);
    ClockedOCIClient second(settings, log);
    std::future<bool> one = std::async(std::launch::async, [&] { return first.BrowserAuthenticationIfNeeded(); });
    std::future<bool> two = std::async(std::launch::async, [&] { return second.BrowserAuthenticationIfNeeded(); });
    const std::string opened = WaitForOpened(browser);
    ActAsBrowser(settings.m_ociSettings.m_signInRedirectPort, QueryValue(opened, "nonce"));
    const bool isFirstSignedIn = one.get();
    const bool isSecondSignedIn = two.get();
    EXPECT_NE(isFirstSignedIn, isSecondSignedIn);
    EXPECT_EQ(OCI_SECURITY_TOKEN, settings.m_ociSettings.m_token);
    const std::string allOpened = browser.Opened();
    EXPECT_EQ(1, std::count(allOpened.begin(), allOpened.end(), '\n')) << allOpened;
}

TEST(TETCLIServiceOCIWebBasedAuthClientTest, OpenSessionFallsBackToTheBrowserAndSignsItsRequests)
{
    // The configuration file gave no key: signing the first OpenSession fails, the client falls
    // back to the browser, and the repeated call is signed with the key and token of the sign-in.
    namespace ts = Talvo::TestServer;
    namespace hs2 = apache::hive::service::cli::thrift;
    ts::TestServerConfig config;
    config.m_transportMode = ts::TransportMode::HTTP;
    ts::TestServer server(config);
    server.Start();
    BrowserStandIn browser("nothing");
    TalvoTest::RecordingLogger log;
    TESettings settings;
    PrepareOCI(settings);
    settings.m_ociSettings.m_isBrowserSignInRequired = false;
    settings.m_httpPath = "/cliservice";
    auto socket = std::make_shared<apache::thrift::transport::TSocket>("127.0.0.1", server.GetPort());
    socket->setRecvTimeout(30000);
    auto transport = std::make_shared<apache::thrift::transport::TETHttpClient>(
        socket, "localhost", std::to_string(server.GetPort()), settings, nullptr, &log, nullptr);
    transport->open();
    TETCLIServiceOCIWebBasedAuthClient client(std::make_shared<apache::thrift::protocol::TBinaryProtocol>(transport),
                                              settings, log);
    std::future<std::string> answers = std::async(std::launch::async, [&] {
        const std::string opened = WaitForOpened(browser);
        return ActAsBrowser(settings.m_ociSettings.m_signInRedirectPort, QueryValue(opened, "nonce"));
    });
    hs2::TOpenSessionResp session;
    EXPECT_EQ("no error", TalvoTest::ErrorOf([&] { client.OpenSession(session, hs2::TOpenSessionReq()); }));
    EXPECT_FALSE(answers.get().empty());
    EXPECT_EQ(hs2::TStatusCode::SUCCESS_STATUS, session.status.statusCode);
    EXPECT_TRUE(settings.m_ociSettings.m_isBrowserSignInDone);
    const auto exchanges = server.GetConfig().m_http.m_state->Exchanges();
    ASSERT_FALSE(exchanges.empty());
    EXPECT_NE(std::string::npos, exchanges.back().m_head.find("keyId=\"ST$" + OCI_SECURITY_TOKEN + "\""));
    EXPECT_EQ(std::string::npos, log.GetText().find(OCI_SECURITY_TOKEN));
}
