// The token-exchange flow against the loopback token endpoint: its four renewal states, the
// bodies of the refresh and jwt-bearer grants, the replies, and the mandatory exchange of a
// token handed in and of a renewed one.

#include "DriverOAuthSupport/TokenExchange/TokenExchange.h"

#include "common/ErrorText.h"
#include "common/OAuthProviderFixture.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace
{
using namespace Talvo::DriverOAuthSupport;
using TalvoTest::ErrorOf;
using TalvoTest::FormField;
using TalvoTest::OAuthRequest;
using TalvoTest::UnsignedJwt;

struct RenewalCase
{
    const char* m_name;
    bool m_endpoint;           // a token endpoint is configured
    const char* m_refresh;     // "Auth_RefreshToken"; "" for none
    const char* m_renewLimit;  // "TokenRenewLimit"
    const char* m_secret;
    const char* m_script;      // extra script members, e.g. a reply
    const char* m_body;        // nullptr: nothing sent; "<token>" stands for the token handed in
    const char* m_error;
    bool m_renewed;
    const char* m_refreshAfter;  // nullptr: a new one
    const char* m_logged;
};

class TokenExchangeTest : public TalvoTest::OAuthProviderFixture
{
protected:
    talvo_uint64 m_now = 4000000;
};

TEST_F(TokenExchangeTest, RenewalTable)
{
    const RenewalCase cases[] = {
        { "no token endpoint", false, "r1", "5", "", "", nullptr, "no error", false, "r1",
          "WARN Talvo::DriverOAuthSupport::TokenExchange::DoAuth: The OIDC endpoint is not set, the token won't be renewed" },
        { "no refresh token and no limit", true, "", "0", "", "", nullptr, "no error", false, "", "" },
        { "exchange with a limit", true, "", "5", "", "", "grant_type=urn:ietf:params:oauth:grant-type:jwt-bearer&assertion=<token>",
          "no error", true, "", "Exchanging the token." },
        { "refresh without secret", true, "r1", "0", "", "", "grant_type=refresh_token&refresh_token=r1&client_id=cid",
          "no error", true, "r1", "Refreshing the token." },
        { "refresh with secret", true, "r1", "0", "sec", "",
          "grant_type=refresh_token&refresh_token=r1&client_id=cid&client_secret=sec", "no error", true, "r1", "" },
        { "rotated refresh token replaces the old", true, "r1", "0", "", R"(, "rotate_refresh": true)",
          "grant_type=refresh_token&refresh_token=r1&client_id=cid", "no error", true, nullptr, "" },
        { "refresh values are encoded", true, "r&x=1 %", "0", "s+t", "",
          "grant_type=refresh_token&refresh_token=r%26x%3D1%20%25&client_id=cid&client_secret=s%2Bt", "no error",
          true, "r&x=1 %", "" },
        { "unknown refresh token", true, "gone", "0", "", "", "grant_type=refresh_token&refresh_token=gone&client_id=cid",
          R"(28000|870|OAuthAuthFail|response code: 400. The server response is:{"error": "invalid_grant"})", false,
          "gone", "" },
        { "401 with its body", true, "r1", "0", "", R"(, "replies": [{"status": 401, "body": "denied\n"}])",
          "grant_type=refresh_token&refresh_token=r1&client_id=cid",
          "28000|870|OAuthAuthFail|response code: 401. The server response is:denied\\n", false, "r1", "" },
        { "tokens of a 201 are masked", true, "r1", "0", "",
          R"(, "replies": [{"status": 201, "json": {"access_token": "leak1", "refresh_token": "leak2"}}])",
          "grant_type=refresh_token&refresh_token=r1&client_id=cid",
          R"(28000|870|OAuthAuthFail|response code: 201. The server response is:{"access_token":"*****","refresh_token":"*****"})",
          false, "r1", "" },
        { "200 not JSON", true, "r1", "0", "", R"(, "replies": [{"status": 200, "body": "<html>"}])",
          "grant_type=refresh_token&refresh_token=r1&client_id=cid", "HY000|110|DSkParseErrorValueInvalid|200", false, "r1",
          "" },
        { "200 without type", true, "r1", "0", "",
          R"(, "replies": [{"status": 200, "json": {"access_token": "half", "refresh_token": "r9"}}])",
          "grant_type=refresh_token&refresh_token=r1&client_id=cid",
          "28000|870|OAuthAuthFail|Could not get access token or/and token type.", false, "r1", "" },
    };
    const std::string given = UnsignedJwt(R"({"iss":"https://idp.example","sub":"u"})");
    for (const RenewalCase& c : cases)
    {
        SCOPED_TRACE(c.m_name);
        m_log.ClearRecords();
        m_endpoint.Script(std::string(R"("clients": {"cid": ")") + c.m_secret + R"("}, "refresh_tokens": {"r1": "cid",
                          "r&x=1 %": "cid"})" + c.m_script);
        Set(L"AuthorizationUrl", c.m_endpoint ? (m_endpoint.Url("https") + "/token") : "");
        Set(L"Auth_RefreshToken", c.m_refresh);
        Set(CONN_AUTH_TOKEN_RENEW_LIMIT_KEY, c.m_renewLimit);
        m_settings.m_clientCredentials = { "cid", c.m_secret };
        Talvo::Support::AutoPtr<OAuthProvider> provider =
            OAuthProvider::CreateOAuthProvider(OAUTH_TOKEN_EXCHANGE, m_settings, &m_log);
        ASSERT_EQ(OAUTH_TOKEN_EXCHANGE, provider->GetOAuthType());
        TokenExchange& flow = static_cast<TokenExchange&>(*provider);
        flow.SetClock([this] { return m_now; });
        flow.SetAccessToken(given);
        flow.SetExpireTimestamp(m_now + 10);

        std::map<talvo_uint16, std::string> results = { { 1, "kept" } };
        EXPECT_EQ(c.m_error, ErrorOf([&] { flow.DoAuth(results); }));
        EXPECT_EQ((std::map<talvo_uint16, std::string>{ { 1, "kept" } }), results);
        const std::vector<OAuthRequest> requests = NewRequests();
        ASSERT_EQ((nullptr == c.m_body) ? 0u : 1u, requests.size());
        if (nullptr != c.m_body)
        {
            std::string body = c.m_body;
            const size_t at = body.find("<token>");
            if (std::string::npos != at)
            {
                body.replace(at, 7, given);
            }
            EXPECT_EQ("/token", requests[0].m_path);
            EXPECT_EQ(body, requests[0].m_body);
            if (0 != std::string(c.m_refresh).size())
            {
                EXPECT_EQ(c.m_refresh, FormField(requests[0], "refresh_token"));
            }
        }
        if (c.m_renewed)
        {
            EXPECT_NE(given, flow.GetAccessToken());
            EXPECT_FALSE(flow.GetAccessToken().empty());
            EXPECT_EQ(3599u, flow.GetExpireTime());
        }
        else
        {
            EXPECT_EQ(given, flow.GetAccessToken());
            EXPECT_EQ(10u, flow.GetExpireTime());
        }
        std::map<talvo_uint16, std::string> none;
        if (nullptr == c.m_refreshAfter)
        {
            // A rotated token is sent by the next renewal.
            flow.DoAuth(none);
            const std::vector<OAuthRequest> next = NewRequests();
            ASSERT_EQ(1u, next.size());
            EXPECT_NE("r1", FormField(next[0], "refresh_token"));
        }
        else if (c.m_renewed)
        {
            flow.DoAuth(none);
            const std::vector<OAuthRequest> next = NewRequests();
            ASSERT_EQ(1u, next.size());
            EXPECT_EQ(0 == std::string(c.m_refresh).size() ? "<absent>" : c.m_refreshAfter,
                      FormField(next[0], "refresh_token"));
        }
        EXPECT_NE(std::string::npos, m_log.GetText().find(c.m_logged));
        EXPECT_EQ(std::string::npos, m_log.GetText().find(given)) << "the token reached the log";
    }
}

TEST_F(TokenExchangeTest, GivenTokensAndTheMandatoryExchange)
{
    m_endpoint.Script(R"("clients": {"cid": ""})");
    m_settings.m_clientCredentials = { "cid", "" };
    Set(CONN_AUTH_TOKEN_RENEW_LIMIT_KEY, "5");
    const std::string foreign = UnsignedJwt(R"({"iss":"https://idp.example"})");
    const std::string own = UnsignedJwt(R"({"iss":"https://)" + ExchangeHost() + R"(/oidc"})");
    {
        // Disabled: the token is only stored.
        TokenExchange flow(m_settings, &m_log);
        flow.SetAccessToken(foreign);
        EXPECT_EQ(foreign, flow.GetAccessToken());
        EXPECT_TRUE(NewRequests().empty());
    }
    {
        TokenExchange flow(m_settings, &m_log);
        flow.EnableMandatoryTokenExchange();
        flow.SetAccessToken(own);
        EXPECT_EQ(own, flow.GetAccessToken());
        EXPECT_TRUE(NewRequests().empty());
    }
    TokenExchange flow(m_settings, &m_log);
    flow.SetClock([this] { return m_now; });
    flow.EnableMandatoryTokenExchange();
    flow.SetAccessToken(foreign);
    std::vector<OAuthRequest> requests = NewRequests();
    ASSERT_EQ(1u, requests.size());
    EXPECT_EQ("/oidc/v1/token", requests[0].m_path);
    EXPECT_EQ(foreign, FormField(requests[0], "assertion"));
    EXPECT_TRUE(OAuthProvider::IsJWTIssuerSameAsHost(flow.GetAccessToken(), ExchangeHost(), nullptr));
    EXPECT_EQ(3599u, flow.GetExpireTime());

    // The renewal posts the exchanged token to the token endpoint; the endpoint's new token names
    // localhost, so it is exchanged again at the host.
    const std::string exchanged = flow.GetAccessToken();
    std::map<talvo_uint16, std::string> results;
    flow.DoAuth(results);
    requests = NewRequests();
    ASSERT_EQ(2u, requests.size());
    EXPECT_EQ("/token", requests[0].m_path);
    EXPECT_EQ(exchanged, FormField(requests[0], "assertion"));
    EXPECT_EQ("/oidc/v1/token", requests[1].m_path);
    EXPECT_TRUE(OAuthProvider::IsJWTIssuerSameAsHost(flow.GetAccessToken(), ExchangeHost(), nullptr));
}
}
