// The HTTP transport's hooks with a token provider of the test's own: the token checks before a
// bearer request, the handling of an expired token by flow, and the Retry-After hooks with the
// raise flag on and off.

#include "DriverOAuthSupport/Core/OAuthProvider.h"
#include "Fenro/HiveClient/FenroRetryException.h"
#include "Fenro/HiveClient/FenroTETHttpClient.h"
#include "Fenro/Utils/FenroSettings.h"
#include "Support/Exceptions/ErrorComponents.h"
#include "Support/Exceptions/ErrorException.h"
#include "ThriftExtension/thrift/transport/TEOAuthTokenExpiredException.h"

#include "common/OAuthProviderFixture.h"
#include "common/RecordingLogger.h"

#include <gtest/gtest.h>

#include <thrift/transport/TBufferTransports.h>

// The file's own names, apart from the other test files of its unity batch.
namespace FenroTETHttpClientTestScope
{
using namespace Talvo::Fenro;
using namespace Talvo::ThriftExtension;
using Talvo::DriverOAuthSupport::OAuthProvider;
using Talvo::DriverOAuthSupport::OAuthType;
using Talvo::Support::ErrorException;

namespace
{
    /// What the test's providers did, and how they behave.
    struct ProviderScript
    {
        // OAuthType values in the order the providers were requested, stored as plain numbers so
        // that they can be compared with the tables below.
        std::vector<int> m_created;
        // Counts attempts, including those that fail.
        int m_fetches = 0;
        bool m_isFetchFailing = false;
        /// Seconds a fetched token lives; 0 leaves it expired.
        talvo_uint64 m_lifetime = 3600;
    };

    // Stands in for a real token endpoint. It keeps its record in the script it is given, not in
    // itself, so a test can read the results although the client owns the provider.
    class ScriptedProvider : public OAuthProvider
    {
    public:
        ScriptedProvider(Talvo::DriverOAuthSupport::OAuthSettings& in_settings, ProviderScript& io_script) :
            OAuthProvider(in_settings, Talvo::DriverOAuthSupport::NO_REFRESH, nullptr),
            m_script(io_script)
        {
        }

        void DoAuth(std::map<talvo_uint16, std::string>&) override
        {
            // Counted before the failure is thrown, so a failed attempt shows up in the tests'
            // numbers too.
            ++m_script.m_fetches;
            if (m_script.m_isFetchFailing)
            {
                throw ErrorException(Talvo::Support::DIAG_GENERAL_ERROR, Talvo::Support::OAUTH_ERROR,
                                     Talvo::Support::talvo_wstring(L"OAuthTestEndpointDown"));
            }
            // The number in the token tells which fetch it came from: after the second fetch the
            // token is "token-2".
            m_accessToken = "token-" + std::to_string(m_script.m_fetches);
            // With a lifetime of 0 no expiry time is set at all, so the next check finds the token
            // expired.
            if (0 != m_script.m_lifetime)
            {
                SetExpireTime(m_script.m_lifetime);
            }
        }

        const std::string& GetAccessToken() override { return m_accessToken; }

        void SetAccessToken(std::string in_token) override { m_accessToken = std::move(in_token); }

    private:
        // Belongs to the test fixture and has to outlive the provider.
        ProviderScript& m_script;
    };

    // Opens the protected hooks to the tests and replaces the creation of providers, so that the
    // token logic runs without any network access. The transport underneath is a memory buffer.
    class ScriptedHttpClient : public FenroTETHttpClient
    {
    public:
        // TETHttpClient is a virtual base, so this most derived class has to construct it itself;
        // the arguments that FenroTETHttpClient would pass on to it are not used.
        ScriptedHttpClient(FenroSettings& in_settings, Talvo::Support::ILogger* in_log, ProviderScript& io_script) :
            TETHttpClient(std::make_shared<apache::thrift::transport::TMemoryBuffer>(), "localhost", "443",
                          in_settings, nullptr, in_log, nullptr),
            FenroTETHttpClient(std::make_shared<apache::thrift::transport::TMemoryBuffer>(), "localhost", "443",
                               in_settings, in_settings.m_oauthSettings, nullptr, in_log),
            m_oauth(in_settings.m_oauthSettings),
            m_script(io_script)
        {
        }

        using FenroTETHttpClient::CheckOAuthAccessToken;
        using FenroTETHttpClient::HandleAccessTokenExpired;
        using FenroTETHttpClient::HandleDisabledRetryAfter;
        using FenroTETHttpClient::HandleMissingRetryAfterValues;
        using FenroTETHttpClient::HandleRetryException;
        using FenroTETHttpClient::HandleTimeout;

    protected:
        Talvo::Support::AutoPtr<OAuthProvider> CreateProvider(OAuthType in_type) override
        {
            // Whatever type is asked for, the same scripted provider is returned. The requested
            // type survives only in this record, which is what the tests compare.
            m_script.m_created.push_back(static_cast<int>(in_type));
            return Talvo::Support::AutoPtr<OAuthProvider>(new ScriptedProvider(m_oauth, m_script));
        }

    private:
        Talvo::DriverOAuthSupport::OAuthSettings& m_oauth;
        ProviderScript& m_script;
    };

    // Holds the settings, the script and the client made from them. Tests that run several cases
    // reset the client between them, so that no provider is carried over from one case to the
    // next.
    class HttpHookTest : public ::testing::Test
    {
    protected:
        HttpHookTest() : m_settings(&m_lock1, &m_lock2, &m_lock3)
        {
            // Bearer authentication with OAuth2 is the starting point; tests that need another
            // token kind change it before they use the client.
            m_settings.m_httpAuthType = TE_HTTP_BEARER_TOKEN;
            m_settings.m_tokenAuthType = TE_TOKEN_OAUTH2;
            // The state that the expiry exception is expected to carry further down.
            m_settings.m_oauthSettings.m_tokenRefreshSqlState = Talvo::Support::SQLState("28000");
        }

        // Creates the client on first use, so a test can finish its settings beforehand. After
        // m_client.reset() the next call builds a new one.
        ScriptedHttpClient& Client()
        {
            if (!m_client)
            {
                m_client = std::make_unique<ScriptedHttpClient>(m_settings, &m_log, m_script);
            }
            return *m_client;
        }

        // Declaration order matters here: members are destroyed in reverse, so the client goes
        // first, while the settings, log, script and locks it was built on still exist.
        Talvo::Support::CriticalSection m_lock1;
        Talvo::Support::CriticalSection m_lock2;
        Talvo::Support::CriticalSection m_lock3;
        TalvoTest::RecordingLogger m_log{ Talvo::Support::LOG_TRACE };
        FenroSettings m_settings;
        ProviderScript m_script;
        std::unique_ptr<ScriptedHttpClient> m_client;
    };

    // One row of the expiry table: the token kind and flow go into the settings, the remaining
    // fields are what is expected afterwards.
    struct ExpiryCase
    {
        const char* m_name;
        TETokenAuthType m_kind;
        TEBearerTokenFlow m_flow;
        /// The provider type created, -1 for none.
        int m_created;
        int m_fetches;
        // What the exception must report to its receiver about whether a new token can be used.
        bool m_isRenewed;
    };

    // The hook ends in an exception in each case; what differs is whether a new token was fetched
    // first and what the exception says about it.
    TEST_F(HttpHookTest, AnExpiredTokenIsRenewedWhereTheFlowAllows)
    {
        // Flow and token kind decide together: client credentials are renewed under OAuth2 but not
        // under a JWT assertion. Browser sign-in reports a renewal although no provider is created
        // and nothing is fetched here.
        const ExpiryCase cases[] = {
            { "client credentials", TE_TOKEN_OAUTH2, TE_FLOW_CLIENT_CREDENTIALS, 5, 1, true },
            { "managed identity", TE_TOKEN_OAUTH2, TE_FLOW_AZURE_MANAGED_IDENTITY, 7, 1, true },
            { "browser sign-in: the sign-in client signs in again", TE_TOKEN_OAUTH2, TE_FLOW_BROWSER, -1, 0, true },
            { "token passed in", TE_TOKEN_OAUTH2, TE_FLOW_TOKEN_PASS_THROUGH, -1, 0, false },
            { "JWT assertion", TE_TOKEN_OAUTH2_JWT_ASSERTION, TE_FLOW_CLIENT_CREDENTIALS, -1, 0, false },
            { "SAML", TE_TOKEN_SAML2, TE_FLOW_NONE, -1, 0, false },
        };
        for (const ExpiryCase& c : cases)
        {
            SCOPED_TRACE(c.m_name);
            // The old client goes before the script is reset, so that its provider cannot serve
            // the next case and creation is counted from the start.
            m_client.reset();
            m_script = ProviderScript();
            // A recognizable old value shows afterwards whether the token was replaced or left
            // alone.
            m_settings.m_accessToken = "old";
            m_settings.m_tokenAuthType = c.m_kind;
            m_settings.m_bearerTokenFlow = c.m_flow;
            // Both switches start with the opposite of what is expected at the end, so the checks
            // below prove that the hook changed them.
            m_settings.m_httpSettings.m_processAuthTokenErr = true;
            m_settings.m_httpSettings.m_resetCxnWhenRetryOrException = false;
            try
            {
                Client().HandleAccessTokenExpired("HTTP/1.1 400 token expired");
                ADD_FAILURE() << "returned";
            }
            catch (const TEOAuthTokenExpiredException& e)
            {
                EXPECT_EQ(c.m_isRenewed, e.IsTokenRenewed());
                EXPECT_EQ("TEAuthTokenExpired", e.GetMessageKeyOrText().GetAsAnsiString(Talvo::Support::ENC_UTF8));
                EXPECT_EQ(std::string("28000"), e.GetCustomState().c_str());
                EXPECT_EQ(Talvo::Support::THRIFT_EXTENSION_ERROR, e.GetComponentId());
                // Protects the index below. A failed ASSERT leaves the whole test function, so the
                // remaining cases would not run.
                ASSERT_EQ(1u, e.GetMessageParams().size());
                EXPECT_EQ("HTTP/1.1 400 token expired",
                          e.GetMessageParams()[0].GetText().GetAsAnsiString(Talvo::Support::ENC_UTF8));
            }
            // A value of -1 becomes an empty list and 5 becomes a list holding just 5, so a second
            // provider would be noticed as well.
            EXPECT_EQ((c.m_created < 0) ? std::vector<int>() : std::vector<int>{ c.m_created }, m_script.m_created);
            EXPECT_EQ(c.m_fetches, m_script.m_fetches);
            // One successful fetch leaves "token-1" in the settings; without a fetch the old token
            // must still be there.
            EXPECT_EQ(c.m_fetches ? "token-1" : "old", m_settings.m_accessToken);
            EXPECT_FALSE(m_settings.m_httpSettings.m_processAuthTokenErr);
            EXPECT_TRUE(m_settings.m_httpSettings.m_resetCxnWhenRetryOrException);
        }
    }

    // Two edge cases of the same hook: no text from the server, and a renewal that itself goes
    // wrong.
    TEST_F(HttpHookTest, AnExpiredTokenWithoutServerTextAndAFailedRenewal)
    {
        m_settings.m_bearerTokenFlow = TE_FLOW_TOKEN_PASS_THROUGH;
        try
        {
            // A null text is allowed and is replaced by a fixed message, so the exception still
            // carries one parameter.
            Client().HandleAccessTokenExpired(nullptr);
            ADD_FAILURE() << "returned";
        }
        catch (const TEOAuthTokenExpiredException& e)
        {
            EXPECT_EQ("No error message from the server available",
                      e.GetMessageParams().at(0).GetText().GetAsAnsiString(Talvo::Support::ENC_UTF8));
        }
        // The provider's own error passes, and the switches stay as they were.
        m_settings.m_bearerTokenFlow = TE_FLOW_CLIENT_CREDENTIALS;
        // The same starting values as in the test before, where a successful renewal flips both.
        // Here they must keep them, so the hook may change them only once the renewal has
        // succeeded.
        m_settings.m_httpSettings.m_processAuthTokenErr = true;
        m_settings.m_httpSettings.m_resetCxnWhenRetryOrException = false;
        m_script.m_isFetchFailing = true;
        try
        {
            Client().HandleAccessTokenExpired("token expired");
            ADD_FAILURE() << "returned";
        }
        catch (const TEOAuthTokenExpiredException&)
        {
            // Ending up here would mean that the expiry error had taken the place of the
            // provider's error and its cause was lost.
            ADD_FAILURE() << "the renewal's failure was hidden";
        }
        catch (const ErrorException& e)
        {
            EXPECT_EQ("OAuthTestEndpointDown", e.GetMessageKeyOrText().GetAsAnsiString(Talvo::Support::ENC_UTF8));
        }
        EXPECT_TRUE(m_settings.m_httpSettings.m_processAuthTokenErr);
        EXPECT_FALSE(m_settings.m_httpSettings.m_resetCxnWhenRetryOrException);
    }

    // One row of the table below; both fetch counts are running totals.
    struct CheckCase
    {
        const char* m_name;
        TEBearerTokenFlow m_flow;
        talvo_uint64 m_lifetime;
        int m_created;
        /// Fetches after the first and after the second request.
        int m_fetchesFirst;
        int m_fetchesSecond;
    };

    // Two checks in a row stand for two requests of the same client, which shows both the first
    // fetch and whether the token is used again.
    TEST_F(HttpHookTest, ProviderFlowsFetchOnFirstUseAndAgainOnlyOnceExpired)
    {
        // A fresh token is fetched once and serves both requests. One that expires at once costs
        // two fetches on the first request, the initial one and another because the token is
        // already expired, and one more on the second, which makes 3.
        const CheckCase cases[] = {
            { "client credentials, fresh", TE_FLOW_CLIENT_CREDENTIALS, 3600, 5, 1, 1 },
            { "client credentials, expired at once", TE_FLOW_CLIENT_CREDENTIALS, 0, 5, 2, 3 },
            { "managed identity, fresh", TE_FLOW_AZURE_MANAGED_IDENTITY, 3600, 7, 1, 1 },
            { "browser sign-in: none here", TE_FLOW_BROWSER, 3600, -1, 0, 0 },
        };
        for (const CheckCase& c : cases)
        {
            SCOPED_TRACE(c.m_name);
            m_client.reset();
            m_script = ProviderScript();
            m_script.m_lifetime = c.m_lifetime;
            // Starts without a token, so that one found later must come from this case.
            m_settings.m_accessToken.clear();
            m_settings.m_bearerTokenFlow = c.m_flow;
            Client().CheckOAuthAccessToken();
            EXPECT_EQ(c.m_fetchesFirst, m_script.m_fetches);
            Client().CheckOAuthAccessToken();
            EXPECT_EQ(c.m_fetchesSecond, m_script.m_fetches);
            // Still a single provider after two requests: the client keeps it and only fetches
            // again.
            EXPECT_EQ((c.m_created < 0) ? std::vector<int>() : std::vector<int>{ c.m_created }, m_script.m_created);
            // The settings hold the token of the last fetch, for example "token-3" after three, or
            // nothing where no provider was used.
            EXPECT_EQ(c.m_fetchesSecond ? "token-" + std::to_string(c.m_fetchesSecond) : "", m_settings.m_accessToken);
        }
    }

    // The claims are put together before the provider is used: the client ID gives both issuer and
    // subject, and the token endpoint gives the audience.
    TEST_F(HttpHookTest, JwtAssertionFillsItsClaimsFromTheSettings)
    {
        m_settings.m_tokenAuthType = TE_TOKEN_OAUTH2_JWT_ASSERTION;
        m_settings.m_oauthSettings.m_clientCredentials.m_uid = "client-7";
        m_settings.m_oauthSettings.m_settings[Talvo::Support::talvo_wstring(L"OAuth2TokenEndPoint")] =
            Talvo::Support::talvo_wstring(L"https://idp.example/token");
        m_settings.m_oauthSettings.m_settings[Talvo::Support::talvo_wstring(L"Auth_KID")] =
            Talvo::Support::talvo_wstring(L"key-1");
        // A leftover value that must not survive: the check below expects "exp" to be emptied.
        m_settings.m_oauthSettings.m_jwtClaims["exp"] = "123";
        Client().CheckOAuthAccessToken();
        // The whole map is compared, so an additional claim would fail too. "exp" and "jti" have
        // to exist but stay blank at this point.
        const std::map<std::string, std::string> claims = { { "aud", "https://idp.example/token" },
                                                            { "exp", "" },
                                                            { "iss", "client-7" },
                                                            { "jti", "" },
                                                            { "sub", "client-7" } };
        EXPECT_EQ(claims, m_settings.m_oauthSettings.m_jwtClaims);
        // If the entry were missing, operator[] would add an empty one and the comparison would
        // fail.
        EXPECT_EQ("key-1", m_settings.m_oauthSettings.m_jwtHeader["kid"]);
        EXPECT_EQ(std::vector<int>{ 0 }, m_script.m_created);
        EXPECT_EQ("token-1", m_settings.m_accessToken);
    }

    // A token supplied by the user is used as long as its expiry can be read and lies ahead.
    // Otherwise an exchange is tried before the request, and the supplied token is the fallback.
    TEST_F(HttpHookTest, APassedInTokenIsExchangedWhenExpiredAndKeptWhenTheExchangeFails)
    {
        struct Case
        {
            const char* m_name;
            std::string m_token;
            bool m_isFetchFailing;
            int m_fetches;
            // The token left in the settings after the second check, which is the one a request
            // would carry.
            std::string m_sent;
            bool m_isExpiryLogged;
        };
        // The first token expires far in the future, so nothing is fetched. "opaque" has no
        // readable expiry and is exchanged at both checks, which leaves "token-2". When both
        // exchanges fail there are still 2 attempts, but "opaque" itself remains.
        const Case cases[] = {
            { "a JWT still valid", TalvoTest::UnsignedJwt(R"({"exp":4102444800})"), false, 0,
              TalvoTest::UnsignedJwt(R"({"exp":4102444800})"), false },
            { "not a JWT: exchanged before every request", "opaque", false, 2, "token-2", true },
            { "not a JWT, the exchange fails: the token goes out", "opaque", true, 2, "opaque", true },
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.m_name);
            m_client.reset();
            m_script = ProviderScript();
            m_script.m_isFetchFailing = c.m_isFetchFailing;
            // Exchanged tokens are expired right away, which forces the second check to exchange
            // again.
            m_script.m_lifetime = 0;
            // The log belongs to the fixture and outlasts the client, so messages of the case
            // before would otherwise be found again.
            m_log.ClearRecords();
            m_settings.m_bearerTokenFlow = TE_FLOW_TOKEN_PASS_THROUGH;
            // In this flow the supplied token is read from the password field of the access token
            // credentials.
            m_settings.m_oauthSettings.m_accessTokenCredentials.m_pwd = c.m_token;
            Client().CheckOAuthAccessToken();
            Client().CheckOAuthAccessToken();
            // The provider is created even for the token that is still valid; only the fetch is
            // saved.
            EXPECT_EQ(std::vector<int>{ 8 }, m_script.m_created);
            EXPECT_EQ(c.m_fetches, m_script.m_fetches);
            EXPECT_EQ(c.m_sent, m_settings.m_accessToken);
            EXPECT_EQ(c.m_isExpiryLogged,
                      (std::string::npos != m_log.GetText().find("Failed to set token expiry, please check if your token is valid.")));
            // A failed exchange does not stop the request, so the log is the only place where it
            // can be seen.
            EXPECT_EQ(c.m_isFetchFailing, (std::string::npos != m_log.GetText().find("Failed to exchange the token: ")));
        }
    }

    // The same entry passes through the hooks twice. With the flag off they return and leave the
    // decision to the caller; with it on, the timeout and retry hooks throw.
    TEST_F(HttpHookTest, RetryAfterHooksThrowOnlyWithTheRaiseFlag)
    {
        TERetryAfterSettings entry;
        entry.m_responseType = 429;
        entry.m_isResponseReceived = true;
        entry.m_isThrowGenericException = false;
        // These three calls must leave the received mark of the entry untouched, which is checked
        // right after them.
        Client().HandleDisabledRetryAfter(entry);
        Client().HandleMissingRetryAfterValues(entry);
        Client().HandleTimeout(entry);
        EXPECT_TRUE(entry.m_isResponseReceived);
        // The response type 429 appears in the log under the name RateLimit.
        EXPECT_TRUE((std::string::npos != m_log.GetText().find("Retry after is disabled for RateLimit, generic exception not thrown")));
        // The only hook called here that clears the received mark, and it does so even when it
        // throws nothing.
        Client().HandleRetryException(entry);
        EXPECT_FALSE(entry.m_isResponseReceived);

        entry.m_isThrowGenericException = true;
        // The hook above cleared the mark, so it is set again to show what the throwing path does
        // with it.
        entry.m_isResponseReceived = true;
        try
        {
            Client().HandleTimeout(entry);
            ADD_FAILURE() << "returned";
        }
        catch (const FenroRetryTimeoutException& e)
        {
            // The message is built from the response type of the entry, here 429.
            EXPECT_STREQ("Received 429 response", e.what());
        }
        // The timeout hook throws without clearing the mark.
        EXPECT_TRUE(entry.m_isResponseReceived);
        // This hook clears the mark before it throws, so the entry is reset even though the call
        // does not return normally.
        EXPECT_THROW(Client().HandleRetryException(entry), FenroRetryException);
        EXPECT_FALSE(entry.m_isResponseReceived);
    }
}
}  // namespace FenroTETHttpClientTestScope
