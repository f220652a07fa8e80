// The providers as the backend HTTP client will drive them (the tests' own caller): the first
// request fetches a token, later ones reuse it, and past the expiry the next request renews it,
// for client credentials, a token handed in, the JWT assertion and the managed identity.

#include "common/ErrorText.h"
#include "common/OAuthProviderFixture.h"
#include "common/OAuthTokenCaller.h"

#include <gtest/gtest.h>

#include <string>

namespace OAuthTokenCallerTestScope
{
using namespace Talvo::DriverOAuthSupport;
using TalvoTest::OAuthRequest;
using TalvoTest::UnsignedJwt;

struct CallerCase
{
    const char* m_name;
    OAuthType m_type;
    bool m_exchange;
    size_t m_firstRequests;
    size_t m_renewalRequests;
};

class OAuthTokenCallerTest : public TalvoTest::OAuthProviderFixture
{
protected:
    OAuthTokenCallerTest()
    {
        m_endpoint.Script(R"("clients": {"cid": "sec"})");
        m_settings.m_clientCredentials = { "cid", "sec" };
        // The token-exchange flow renews by exchange within 5 minutes of the expiry.
        Set(CONN_AUTH_TOKEN_RENEW_LIMIT_KEY, "5");
        m_settings.m_accessTokenCredentials.m_pwd = UnsignedJwt(
            R"({"iss":"https://idp.example","exp":)" + std::to_string(m_now + 1000) + "}");
        // The JWT assertion signs with the endpoint's key for the token endpoint it names.
        const std::string tokenEndpoint = m_endpoint.Url("https") + "/token";
        Set(CONN_AUTH_TOKEN_ENDPOINT_KEY, tokenEndpoint);
        m_settings.m_jwtClaims = { { "aud", tokenEndpoint }, { "iss", "cid" }, { "sub", "cid" }, { "exp", "" },
                                   { "jti", "" } };
        Set(CONN_AUTH_JWT_KEY_FILE_PATH_KEY, m_endpoint.File("rsa-pkcs8.pem"));
        Set(CONN_AUTH_JWT_ALG_KEY, "RS256");
        // The resource of the managed identity's token.
        Set(L"Auth_Scope", "sql");
    }

    /// Managed identity reads its metadata endpoint, over plain HTTP, under the key the JWT flow
    /// reads its token endpoint from.
    void ForType(OAuthType in_type)
    {
        Set(CONN_AUTH_TOKEN_ENDPOINT_KEY, (OAUTH_MANAGED_IDENTITY == in_type)
                                              ? m_endpoint.Url("http") + "/metadata/identity/oauth2/token"
                                              : m_endpoint.Url("https") + "/token");
    }

    talvo_uint64 m_now = 5000000;
};

TEST_F(OAuthTokenCallerTest, TokensAreReusedUntilTheyExpire)
{
    const CallerCase cases[] = {
        { "client credentials", OAUTH_CLIENT_CREDENTIALS, false, 1, 1 },
        { "client credentials, exchanged", OAUTH_CLIENT_CREDENTIALS, true, 2, 2 },
        { "token handed in", OAUTH_TOKEN_EXCHANGE, false, 0, 1 },
        { "token handed in, exchanged", OAUTH_TOKEN_EXCHANGE, true, 1, 2 },
        { "JWT assertion", OAUTH_SERVICE_JWT, false, 1, 1 },
        { "JWT assertion, exchanged", OAUTH_SERVICE_JWT, true, 2, 2 },
        { "managed identity", OAUTH_MANAGED_IDENTITY, false, 1, 1 },
        { "managed identity, exchanged", OAUTH_MANAGED_IDENTITY, true, 2, 2 },
    };
    for (const CallerCase& c : cases)
    {
        SCOPED_TRACE(c.m_name);
        m_now = 5000000;
        ForType(c.m_type);
        TalvoTest::OAuthTokenCaller caller(c.m_type, m_settings, m_log, c.m_exchange, [this] { return m_now; });
        const std::string first = caller.TokenForRequest();
        EXPECT_FALSE(first.empty());
        EXPECT_EQ(c.m_firstRequests, NewRequests().size());
        if ((OAUTH_TOKEN_EXCHANGE == c.m_type) && !c.m_exchange)
        {
            EXPECT_EQ(m_settings.m_accessTokenCredentials.m_pwd, first);
        }
        m_now += 600;
        EXPECT_EQ(first, caller.TokenForRequest());
        EXPECT_EQ(first, caller.TokenForRequest());
        EXPECT_TRUE(NewRequests().empty());

        // Past the expiry less the buffer, once.
        m_now += 3600;
        const std::string renewed = caller.TokenForRequest();
        EXPECT_NE(first, renewed);
        const std::vector<OAuthRequest> requests = NewRequests();
        ASSERT_EQ(c.m_renewalRequests, requests.size());
        if (OAUTH_TOKEN_EXCHANGE == c.m_type)
        {
            EXPECT_EQ(first, TalvoTest::FormField(requests[0], "assertion"));
        }
        EXPECT_EQ(renewed, caller.TokenForRequest());
        EXPECT_TRUE(NewRequests().empty());
    }
}

TEST_F(OAuthTokenCallerTest, AFailedRenewalOfAHandedInTokenKeepsIt)
{
    TalvoTest::OAuthTokenCaller caller(OAUTH_TOKEN_EXCHANGE, m_settings, m_log, false, [this] { return m_now; });
    const std::string given = caller.TokenForRequest();
    m_now += 900;
    m_endpoint.Script(R"("replies": [{"status": 401, "json": {"error": "invalid_token"}}])");
    EXPECT_EQ(given, caller.TokenForRequest());
    ASSERT_EQ(1u, NewRequests().size());
    EXPECT_NE(std::string::npos, m_log.GetText().find("Failed to exchange the token: "));
    // Still expired: the next request tries again, and the endpoint answers this time.
    const std::string renewed = caller.TokenForRequest();
    EXPECT_NE(given, renewed);
    EXPECT_EQ(1u, NewRequests().size());
}

TEST_F(OAuthTokenCallerTest, AHandedInTokenWithoutExpiryIsRenewedAtOnce)
{
    m_settings.m_accessTokenCredentials.m_pwd = "opaque-token";
    TalvoTest::OAuthTokenCaller caller(OAUTH_TOKEN_EXCHANGE, m_settings, m_log, false, [this] { return m_now; });
    EXPECT_NE("opaque-token", caller.TokenForRequest());
    EXPECT_EQ(1u, NewRequests().size());
    EXPECT_NE(std::string::npos,
              m_log.GetText().find("Failed to set token expiry, please check if your token is valid."));
}
}
