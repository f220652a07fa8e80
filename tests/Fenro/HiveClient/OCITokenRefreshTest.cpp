// The OCI session-token refresh against the loopback refresh endpoint, which checks the request
// signature: signed headers, JSON body, new token stored and used, refusals, retries and give-up,
// TLS verification, and the client that registers the refresh.

#include "DriverSupport/GeneralUtils/DSHeartbeat.h"
#include "Fenro/HiveClient/FenroOCITokenRefreshClient.h"
#include "Fenro/HiveClient/OCITokenRefreshHandler.h"
#include "Support/Exceptions/ErrorException.h"
#include "ThriftExtension/thrift/TESettings.h"

#include "common/ErrorText.h"
#include "common/RecordingLogger.h"
#include "common/RestEndpoints.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>
#include <thrift/protocol/TBinaryProtocol.h>
#include <thrift/transport/TBufferTransports.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>

using Talvo::Fenro::FenroOCITokenRefreshClient;
using Talvo::Fenro::OCITokenRefreshHandler;
using Talvo::ThriftExtension::TEAutoEVPPKey;
using Talvo::ThriftExtension::TESettings;

namespace
{
    long long NowSeconds()
    {
        return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
            .count();
    }

    EVP_PKEY* ReadKey(const std::string& in_file)
    {
        FILE* file = std::fopen(in_file.c_str(), "r");
        if (nullptr == file)
        {
            return nullptr;
        }
        EVP_PKEY* key = PEM_read_PrivateKey(file, nullptr, nullptr, nullptr);
        std::fclose(file);
        return key;
    }

    class OCITokenRefreshTest : public ::testing::Test
    {
    public:
        void SetUp() override
        {
            ASSERT_NE(0, m_endpoints.Port("https"));
            m_settings.m_sslSettings = Talvo::DriverSupport::DSSSLSettings();
            m_settings.m_httpAuthType = Talvo::ThriftExtension::TE_HTTP_OCI_SIGNATURE;
            m_settings.m_sslSettings.m_isSslEnabled = true;
            m_settings.m_sslSettings.m_trustedCerts = m_endpoints.File("ca.pem");
            UseKey(ReadKey(m_endpoints.File("oci-key.pem")));
            SetToken("first.token", NowSeconds() + 3600);
            m_settings.m_ociSettings.m_tokenRefreshUrl = Url("https");
        }

        std::string Url(const char* in_listener) const
        {
            return "https://localhost:" + std::to_string(m_endpoints.Port(in_listener)) + "/v1/authentication/refresh";
        }

        void UseKey(EVP_PKEY* in_key)
        {
            m_settings.m_ociSettings.m_privateKey = Talvo::Support::SharedPtr<TEAutoEVPPKey>(new TEAutoEVPPKey(in_key));
        }

        void SetToken(const std::string& in_token, long long in_expiry)
        {
            m_settings.m_ociSettings.m_token = in_token;
            m_settings.m_ociSettings.m_tokenExpiry = static_cast<std::time_t>(in_expiry);
        }

        std::string Token() const { return m_settings.m_ociSettings.m_token; }

        bool IsLogged(const std::string& in_text) const
        {
            return std::string::npos != m_log.GetText().find(in_text);
        }

        TalvoTest::RestEndpoints m_endpoints;
        TalvoTest::RecordingLogger m_log;
        TESettings m_settings;
    };

    TEST_F(OCITokenRefreshTest, ARefreshIsSignedAndTheNewTokenIsUsedNextTime)
    {
        OCITokenRefreshHandler handler(m_settings, m_log);
        handler.HandleSendHeartbeat();
        const std::string second = Token();
        handler.HandleSendHeartbeat();

        const std::vector<TalvoTest::RestEndpointRequest> requests = m_endpoints.Requests();
        ASSERT_EQ(2u, requests.size());
        EXPECT_EQ("ok", requests[0].m_verdict);
        EXPECT_EQ("first.token", requests[0].m_currentToken);
        EXPECT_EQ("{\"currentToken\" : \"first.token\"}", requests[0].m_body);
        EXPECT_EQ("ok", requests[1].m_verdict);
        EXPECT_NE("first.token", second);
        EXPECT_EQ(second, requests[1].m_currentToken) << "the second refresh posts the token of the first";
        EXPECT_NE(second, Token());
        EXPECT_EQ(0, handler.GetRetryCounter());
        // The new token's own expiry, an hour from now, less the buffer.
        EXPECT_NEAR(3300.0, static_cast<double>(handler.GetHeartbeatInterval()), 5.0);
    }

    TEST_F(OCITokenRefreshTest, TheTokenIsEscapedInTheBodyAndTheKeyId)
    {
        struct Case
        {
            const char* m_token;
            bool m_isSent; // a control character would end the header line: refused
        };
        const Case cases[] = {
            { "quote\"inside", true }, { "back\\slash", true }, { "\"\\\"", true },
            { "tab\tinside", true },   { "caf\xc3\xa9", true },  { "new\nline", false },
            { "cr\rlf", false },       { "\x01\x1f", false },
        };
        OCITokenRefreshHandler handler(m_settings, m_log);
        size_t count = 0;
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.m_token);
            SetToken(c.m_token, NowSeconds() + 3600);
            handler.HandleSendHeartbeat();
            const std::vector<TalvoTest::RestEndpointRequest> requests = m_endpoints.Requests();
            count += c.m_isSent ? 1 : 0;
            ASSERT_EQ(count, requests.size());
            EXPECT_EQ(c.m_isSent ? 0 : 1, handler.GetRetryCounter());
            if (c.m_isSent)
            {
                EXPECT_EQ("ok", requests.back().m_verdict) << requests.back().m_body;
                EXPECT_EQ(c.m_token, requests.back().m_currentToken);
            }
            else
            {
                EXPECT_EQ(c.m_token, Token());
                SetToken("reset", NowSeconds() + 3600);
                handler.HandleSendHeartbeat();
                ASSERT_EQ(++count, m_endpoints.Requests().size());
            }
        }
    }

    TEST_F(OCITokenRefreshTest, TheSignatureCoversSixLinesAndFiveHeadersAreSent)
    {
        OCITokenRefreshHandler handler(m_settings, m_log);
        handler.PrepareRequest();
        EXPECT_EQ("/v1/authentication/refresh", handler.GetPath());
        EXPECT_EQ(Token().size() + 21, handler.GetBody().size());
        const std::vector<std::string> lines = handler.CreateHttpHeaders();
        ASSERT_EQ(5u, lines.size());
        const char* const names[] = { "date: ", "x-content-sha256: ", "content-type: application/json",
                                      "content-length: ", "Authorization: Signature " };
        for (size_t i = 0; i < lines.size(); ++i)
        {
            EXPECT_EQ(0u, lines[i].find(names[i])) << lines[i];
        }
        EXPECT_EQ("content-length: " + std::to_string(handler.GetBody().size()), lines[3]);
        EXPECT_EQ(0u, lines[4].find("Authorization: Signature headers=\"(request-target) date host x-content-sha256 "
                                    "content-type content-length\",keyId=\"ST$first.token\",algorithm=\"rsa-sha256\","
                                    "signature=\""))
            << lines[4];
        EXPECT_NE(std::string::npos, lines[4].find("\",version=\"1\""));
    }

    TEST_F(OCITokenRefreshTest, AFailedRefreshKeepsTheTokenAndCounts)
    {
        struct Case
        {
            const char* m_name;
            std::function<void(OCITokenRefreshTest&)> m_arrange;
            const char* m_error; // in the warning
            const char* m_verdict; // the endpoint's, empty when it saw no request
        };
        const Case cases[] = {
            { "signed with another key",
              [](OCITokenRefreshTest& t) { t.UseKey(EVP_RSA_gen(2048)); }, "JSONMemberNotFoundError",
              "the signature does not verify" },
            { "no private key", [](OCITokenRefreshTest& t) { t.UseKey(nullptr); }, "FenroFailedToGetPrivateKey", "" },
            { "reply not JSON", [](OCITokenRefreshTest& t) { t.m_endpoints.Put("refresh-reply.json", "token?"); },
              "JSONParseError(DSkParseErrorValueInvalid)", "ok" },
            { "reply without token",
              [](OCITokenRefreshTest& t) { t.m_endpoints.Put("refresh-reply.json", "{\"tok\": \"x\"}"); },
              "JSONMemberNotFoundError(token)", "ok" },
            { "token not a string",
              [](OCITokenRefreshTest& t) { t.m_endpoints.Put("refresh-reply.json", "{\"token\": 17}"); },
              "FenroRefreshOCIError", "ok" },
            { "token with a line break",
              [](OCITokenRefreshTest& t) {
                  t.m_endpoints.Put("refresh-reply.json", "{\"token\": \"e30.eyJleHAiOjR9.s\\r\\nX-Forged: 1\"}");
              },
              "control character", "ok" },
            { "token without an expiry",
              [](OCITokenRefreshTest& t) { t.m_endpoints.Put("refresh-reply.json", "{\"token\": \"opaque\"}"); },
              "JSONParseError(DSkParseErrorDocumentEmpty)", "ok" },
            { "URL without a path",
              [](OCITokenRefreshTest& t) {
                  t.m_settings.m_ociSettings.m_tokenRefreshUrl =
                      "https://localhost:" + std::to_string(t.m_endpoints.Port("https"));
              },
              "FenroRefreshOCIError", "" },
            { "plain http",
              [](OCITokenRefreshTest& t) {
                  t.m_settings.m_ociSettings.m_tokenRefreshUrl =
                      "http://localhost:" + std::to_string(t.m_endpoints.Port("http")) + "/v1/authentication/refresh";
              },
              "is not an https URL", "" },
            { "another scheme",
              [](OCITokenRefreshTest& t) { t.m_settings.m_ociSettings.m_tokenRefreshUrl = "ftp://localhost/v1/refresh"; },
              "is not an https URL", "" },
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.m_name);
            SetUp();
            m_endpoints.Remove("refresh-reply.json");
            m_log.ClearRecords();
            c.m_arrange(*this);
            const size_t before = m_endpoints.Requests().size();
            OCITokenRefreshHandler handler(m_settings, m_log);
            handler.HandleSendHeartbeat();
            EXPECT_EQ("first.token", Token());
            EXPECT_EQ(1, handler.GetRetryCounter());
            EXPECT_EQ(3u, handler.GetHeartbeatInterval());
            EXPECT_TRUE(IsLogged("An error happened when refreshing token: ")) << m_log.GetText();
            EXPECT_TRUE(IsLogged(c.m_error)) << m_log.GetText();
            EXPECT_TRUE(IsLogged("The driver will retry for the 1 time"));
            const std::vector<TalvoTest::RestEndpointRequest> requests = m_endpoints.Requests();
            const std::string verdict = c.m_verdict;
            ASSERT_EQ(before + (verdict.empty() ? 0 : 1), requests.size());
            if (!verdict.empty())
            {
                EXPECT_EQ(verdict, requests.back().m_verdict);
            }
        }
    }

    TEST_F(OCITokenRefreshTest, TheSixthFailureGivesUpAndASuccessResetsTheCount)
    {
        m_settings.m_ociSettings.m_tokenRefreshUrl = "https://localhost";
        OCITokenRefreshHandler handler(m_settings, m_log);
        for (int i = 1; i <= 5; ++i)
        {
            handler.HandleSendHeartbeat();
            EXPECT_EQ(i, handler.GetRetryCounter());
            EXPECT_EQ(3u, handler.GetHeartbeatInterval());
        }
        EXPECT_FALSE(IsLogged("Token cannot be refreshed"));
        EXPECT_EQ("HY000|100|FenroRefreshOCIError", TalvoTest::ErrorPrefix([&] { handler.HandleSendHeartbeat(); }, 3));
        EXPECT_TRUE(IsLogged("ERROR")) << m_log.GetText();
        EXPECT_TRUE(IsLogged("Token cannot be refreshed after retried for 5 times."));
        EXPECT_EQ(2147483647u, handler.GetHeartbeatInterval());

        OCITokenRefreshHandler again(m_settings, m_log);
        again.HandleSendHeartbeat();
        EXPECT_EQ(3u, again.GetHeartbeatInterval());
        m_settings.m_ociSettings.m_tokenRefreshUrl = Url("https");
        again.HandleSendHeartbeat();
        EXPECT_EQ(0, again.GetRetryCounter());
        EXPECT_NEAR(3300.0, static_cast<double>(again.GetHeartbeatInterval()), 5.0);
    }

    TEST_F(OCITokenRefreshTest, TheIntervalFollowsTheExpiryAndTheBuffer)
    {
        struct Case
        {
            long long m_expiresIn;
            talvo_uint64 m_buffer;
            double m_interval;
        };
        const Case cases[] = {
            { 3600, 300, 3300 },
            { 3600, 0, 3600 },
            { 200, 300, 0 },   // inside the buffer: at once
            { 0, 300, 2147483647.0 },  // expired: never again
            { -10, 300, 2147483647.0 },
        };
        OCITokenRefreshHandler handler(m_settings, m_log);
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.m_expiresIn);
            SetToken("t", NowSeconds() + c.m_expiresIn);
            m_settings.m_ociSettings.m_ociTokenRefreshBuffer = c.m_buffer;
            EXPECT_NEAR(c.m_interval, static_cast<double>(handler.GetHeartbeatInterval()), 2.0);
        }
    }

    TEST_F(OCITokenRefreshTest, PeersAreVerifiedUnlessASettingRelaxesIt)
    {
        struct Case
        {
            const char* m_name;
            const char* m_listener;
            std::function<void(Talvo::DriverSupport::DSSSLSettings&)> m_settings;
            const char* m_error; // in the warning; empty on success
        };
        const Case cases[] = {
            { "CA-signed", "https", [](Talvo::DriverSupport::DSSSLSettings&) {}, "" },
            { "self-signed", "selfsigned", [](Talvo::DriverSupport::DSSSLSettings&) {},
              "DSSslErrorMessage(self-signed certificate)" },
            { "self-signed allowed", "selfsigned",
              [](Talvo::DriverSupport::DSSSLSettings& s) { s.m_allowSelfSignedServerCert = true; }, "" },
            { "name mismatch", "wrongname", [](Talvo::DriverSupport::DSSSLSettings&) {}, "DSSLError" },
            { "name mismatch allowed", "wrongname",
              [](Talvo::DriverSupport::DSSSLSettings& s) { s.m_allowHostNameCnMismatch = true; }, "" },
            { "missing CA file", "https",
              [](Talvo::DriverSupport::DSSSLSettings& s) { s.m_trustedCerts = "/nonexistent/ca.pem"; },
              "DSCaCertsFileLoadError" },
            { "SSL off still verifies", "selfsigned",
              [](Talvo::DriverSupport::DSSSLSettings& s) { s.m_isSslEnabled = false; }, "FenroRefreshOCIError" },
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.m_name);
            SetUp();
            m_log.ClearRecords();
            c.m_settings(m_settings.m_sslSettings);
            m_settings.m_ociSettings.m_tokenRefreshUrl = Url(c.m_listener);
            // Each attempt verifies against a copy: the connection's settings keep their own verdict.
            m_settings.m_sslSettings.m_certVerifyError = 12345;
            OCITokenRefreshHandler handler(m_settings, m_log);
            handler.HandleSendHeartbeat();
            EXPECT_EQ(12345, static_cast<long long>(m_settings.m_sslSettings.m_certVerifyError));
            const std::string error = c.m_error;
            EXPECT_EQ(error.empty() ? 0 : 1, handler.GetRetryCounter()) << m_log.GetText();
            EXPECT_EQ(error.empty(), "first.token" != Token());
            if (!error.empty())
            {
                EXPECT_TRUE(IsLogged(error)) << m_log.GetText();
            }
        }
    }

    TEST_F(OCITokenRefreshTest, TheDebugTraceHoldsNoTokenOrSignature)
    {
        m_settings.m_isEnableDebugLogging = true;
        SetToken("secrettoken42", NowSeconds() + 3600);
        OCITokenRefreshHandler handler(m_settings, m_log);
        handler.HandleSendHeartbeat();
        ASSERT_EQ(0, handler.GetRetryCounter()) << m_log.GetText();
        EXPECT_TRUE(IsLogged("Info type: CURLINFO_HEADER_OUT"));
        EXPECT_TRUE(IsLogged("Authorization: **********"));
        EXPECT_FALSE(IsLogged("secrettoken42"));
        EXPECT_FALSE(IsLogged(Token())) << "the new token in the reply";
        EXPECT_FALSE(IsLogged("signature=\""));
    }

    // The client with a manager of the test's own, which never runs its handlers.
    class TestRefreshClient : public FenroOCITokenRefreshClient
    {
    public:
        TestRefreshClient(TESettings& in_settings, Talvo::Support::ILogger& in_log,
                          Talvo::DriverSupport::DSHeartbeatManager* in_manager) :
            FenroOCITokenRefreshClient(std::make_shared<apache::thrift::protocol::TBinaryProtocol>(
                                           std::make_shared<apache::thrift::transport::TMemoryBuffer>()),
                                       in_settings, in_log),
            m_manager(in_manager)
        {
        }

        int m_asked = 0;

    protected:
        Talvo::DriverSupport::DSHeartbeatManager* GetTokenRefreshManager() override
        {
            ++m_asked;
            return m_manager;
        }

    private:
        Talvo::DriverSupport::DSHeartbeatManager* m_manager;
    };

    TEST_F(OCITokenRefreshTest, TheClientRegistersOneRefreshForAKnownLiveToken)
    {
        struct Case
        {
            const char* m_name;
            const char* m_token;
            long long m_expiresIn;
            int m_registered;
        };
        const Case cases[] = {
            { "live token", "t", 3600, 1 },
            { "expired token", "t", -1, 0 },
            { "no token yet", "", 3600, 0 },
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.m_name);
            m_log.ClearRecords();
            SetToken(c.m_token, NowSeconds() + c.m_expiresIn);
            Talvo::DriverSupport::DSHeartbeatManager manager(m_log);
            {
                TestRefreshClient client(m_settings, m_log, &manager);
                EXPECT_FALSE(client.BrowserAuthenticationIfNeeded());
                EXPECT_FALSE(client.BrowserAuthenticationIfNeeded());
                EXPECT_EQ(c.m_registered, client.m_asked);
                EXPECT_EQ(c.m_registered, IsLogged("Creating OCI token refresh handler ") ? 1 : 0);
                EXPECT_EQ(0 == c.m_registered && 0 != *c.m_token,
                          IsLogged("The token has expired, won't refresh it. Current time is: "));
            }
            // The client's end takes its handler off the manager at once.
            EXPECT_EQ(c.m_registered, IsLogged("Destroying OCI token refresh handler ") ? 1 : 0);
        }
    }
}
