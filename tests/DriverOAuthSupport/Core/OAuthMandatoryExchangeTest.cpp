// The mandatory token exchange against the loopback endpoint's /oidc/v1/token: whether the issuer
// check sends a request, the body it sends, and the token, type, refresh token and expiry after
// each kind of reply, with and without the fallback to the original token.

#include "DriverOAuthSupport/Core/OAuthProvider.h"

#include "DriverOAuthSupport/ClientCredentialAuth/ClientCredentialAuth.h"

#include "common/ErrorText.h"
#include "common/OAuthProviderFixture.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace OAuthMandatoryExchangeTestScope
{
using namespace Talvo::DriverOAuthSupport;
using TalvoTest::ErrorOf;
using TalvoTest::FormField;
using TalvoTest::OAuthRequest;
using TalvoTest::UnsignedJwt;

/// Placeholders in a case's texts: <host> is the exchange host ("127.0.0.1:PORT"), <port> its port.
struct ExchangeCase
{
    const char* m_name;
    bool m_enabled;
    std::string m_issuer;        // "" with m_token set: that token as it is
    const char* m_token;         // nullptr: a JWT with m_issuer
    const char* m_host;          // nullptr: the exchange host
    const char* m_reply;         // nullptr: the endpoint answers itself
    const char* m_fallback;      // nullptr: absent
    const char* m_federationId;  // nullptr: absent
    const char* m_returnOriginal;  // nullptr: absent
    bool m_sent;
    const char* m_body;          // the body sent after "assertion=<token>&scope=sql", or nullptr
    const char* m_result;        // "exchanged", "kept" or the error
    const char* m_logged;        // a line the log must hold, or ""
};

class OAuthMandatoryExchangeTest : public TalvoTest::OAuthProviderFixture
{
protected:
    std::string Fill(std::string in_text) const
    {
        for (const auto& placeholder : { std::make_pair(std::string("<host>"), ExchangeHost()),
                                         std::make_pair(std::string("<port>"),
                                                        std::to_string(m_endpoint.Port("https"))) })
        {
            for (size_t at = in_text.find(placeholder.first); std::string::npos != at;
                 at = in_text.find(placeholder.first))
            {
                in_text.replace(at, placeholder.first.size(), placeholder.second);
            }
        }
        return in_text;
    }

    void SetOrErase(const wchar_t* in_key, const char* in_value)
    {
        m_settings.m_settings.erase(Talvo::Support::talvo_wstring(in_key));
        if (nullptr != in_value)
        {
            Set(in_key, in_value);
        }
    }

    talvo_uint64 m_now = 2000000;
};

TEST_F(OAuthMandatoryExchangeTest, ExchangeTable)
{
    const char* const noType = R"({"status": 200, "json": {"access_token": "new", "expires_in": 60}})";
    const char* const refused = R"({"status": 401, "json": {"error": "denied", "access_token": "leak"}})";
    const char* const notJson = R"({"status": 200, "body": "<html>busy</html>"})";
    const char* const withRefresh = R"({"status": 200, "json": {"access_token": "new", "token_type": "Bearer",
        "refresh_token": "r2"}})";
    const char* const defaultTail = "&return_original_token_if_authenticated=true";
    const char* const hostRefused = "HY000|870|OAuthAPIErr|The host of the token exchange is not a host name.";
    const ExchangeCase cases[] = {
        { "not enabled", false, "https://other.example", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, false,
          nullptr, "kept", "Mandatory token exchange is not enabled" },
        { "issuer is the host", true, "https://<host>/oidc", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, false,
          nullptr, "kept", "Issuer and the host is same, do no need to exchange the token." },
        { "issuer over http", true, "http://<host>", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, false,
          nullptr, "kept", "" },
        { "issuer with another port", true, "https://127.0.0.1:1/oidc", nullptr, nullptr, nullptr, nullptr, nullptr,
          nullptr, true, defaultTail, "exchanged", "Successfully exchanged for the new token." },
        { "issuer without the port", true, "https://127.0.0.1/oidc", nullptr, nullptr, nullptr, nullptr, nullptr,
          nullptr, true, defaultTail, "exchanged", "" },
        { "issuer in other letter case", true, "https://LocalHost:<port>", nullptr, "localhost:<port>", nullptr,
          nullptr, nullptr, nullptr, true, defaultTail, "exchanged", "" },
        { "opaque token", true, "", "opaque-token", nullptr, nullptr, nullptr, nullptr, nullptr, true, defaultTail,
          "exchanged", "WARN Talvo::DriverOAuthSupport::OAuthProvider::IsJWTIssuerSameAsHost: The token is not a "
                       "valid JWT token, the issuer cannot be checked." },
        { "bad Base64", true, "", "e30.~~.c2ln", nullptr, nullptr, nullptr, nullptr, nullptr, true, defaultTail,
          "exchanged", "Failed to decode the token, the issuer cannot be checked." },
        { "no issuer", true, "", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, true, defaultTail, "exchanged",
          "Could not find issuer of the token" },
        { "numeric issuer", true, "", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, false, nullptr,
          "HY000|870|OAuthJWTIssClaimNotString", "" },
        { "federation client id", true, "https://idp.example", nullptr, nullptr, nullptr, nullptr, "fed id&x=1",
          "0", true, "&identity_federation_client_id=fed%20id%26x%3D1", "exchanged", "" },
        { "return original FALSE", true, "https://idp.example", nullptr, nullptr, nullptr, nullptr, nullptr, "FALSE",
          true, "", "exchanged", "" },
        { "return original no", true, "https://idp.example", nullptr, nullptr, nullptr, nullptr, nullptr, "no", true,
          defaultTail, "exchanged", "" },
        { "reply without type falls back", true, "https://idp.example", nullptr, nullptr, noType, nullptr, nullptr,
          nullptr, true, defaultTail, "kept",
          "Failed to exchange the token: Could not get access token or/and token type." },
        { "reply without type is an error", true, "https://idp.example", nullptr, nullptr, noType, "false", nullptr,
          nullptr, true, defaultTail, "28000|870|OAuthAuthFail|Could not get access token or/and token type.", "" },
        { "401 falls back", true, "https://idp.example", nullptr, nullptr, refused, "TRUE", nullptr, nullptr, true,
          defaultTail, "kept", "Failed to exchange the token, will use the original token." },
        { "401 is an error", true, "https://idp.example", nullptr, nullptr, refused, "0", nullptr, nullptr, true,
          defaultTail,
          R"(28000|870|OAuthAuthFail|response code: 401. The server response is:{"error":"denied","access_token":"*****"})",
          "Failed to exchange the token: response code: 401. The server response is:{" },
        { "not JSON falls back", true, "https://idp.example", nullptr, nullptr, notJson, "1", nullptr, nullptr, true,
          defaultTail, "kept",
          "Could not parse the server response for token exhchange: DSkParseErrorValueInvalid" },
        { "not JSON is an error", true, "https://idp.example", nullptr, nullptr, notJson, "no", nullptr, nullptr, true,
          defaultTail,
          "28000|870|OAuthAuthFail|Could not parse the server response for token exhchange: DSkParseErrorValueInvalid",
          "" },
        { "stalled reply is no fallback", true, "https://idp.example", nullptr, nullptr, R"({"stall": 5})", nullptr,
          nullptr, nullptr, true, defaultTail, "HY000|870|OAuthAPIErr|Timeout was reached", "" },
        { "host with a path", true, "https://idp.example", nullptr, "evil.example/x", nullptr, nullptr, nullptr,
          nullptr, false, nullptr, hostRefused, "" },
        { "host with user information", true, "https://idp.example", nullptr, "user@<host>", nullptr, nullptr,
          nullptr, nullptr, false, nullptr, hostRefused, "" },
        { "host with a query", true, "https://idp.example", nullptr, "<host>?x=", nullptr, nullptr, nullptr, nullptr,
          false, nullptr, hostRefused, "" },
        { "host with a fragment", true, "https://idp.example", nullptr, "<host>#", nullptr, nullptr, nullptr, nullptr,
          false, nullptr, hostRefused, "" },
        { "host with a blank", true, "https://idp.example", nullptr, "<host> x", nullptr, nullptr, nullptr, nullptr,
          false, nullptr, hostRefused, "" },
        { "host with a line break", true, "https://idp.example", nullptr, "<host>\r\n", nullptr, nullptr, nullptr,
          nullptr, false, nullptr, hostRefused, "" },
        { "refresh token and default lifetime", true, "https://idp.example", nullptr, nullptr, withRefresh, nullptr,
          nullptr, nullptr, true, defaultTail, "exchanged", "" },
    };
    m_settings.m_restSettings.m_socketTimeout = 1;
    for (const ExchangeCase& c : cases)
    {
        SCOPED_TRACE(c.m_name);
        m_log.ClearRecords();
        m_endpoint.Script((nullptr == c.m_reply) ? std::string() : (std::string(R"("replies": [)") + c.m_reply + "]"));
        SetOrErase(CONN_AUTH_FALLBACK_TO_ORIGINAL_TOKEN_KEY, c.m_fallback);
        SetOrErase(CONN_AUTH_IDENTITY_FEDERATION_CLIENT_ID_KEY, c.m_federationId);
        SetOrErase(CONN_AUTH_RETURN_ORIGINAL_TOKEN_KEY, c.m_returnOriginal);
        TalvoTest::BareOAuthProvider provider(m_settings, NO_REFRESH, &m_log);
        provider.SetClock([this] { return m_now; });
        if (c.m_enabled)
        {
            provider.EnableMandatoryTokenExchange();
        }
        std::string original;
        if (nullptr != c.m_token)
        {
            original = c.m_token;
        }
        else if (!c.m_issuer.empty())
        {
            original = UnsignedJwt(R"({"sub":"u","iss":")" + Fill(c.m_issuer) + R"("})");
        }
        else
        {
            original = UnsignedJwt(std::string("numeric issuer") == c.m_name ? R"({"iss":5})" : R"({"sub":"u"})");
        }
        provider.m_accessToken = original;
        provider.m_tokenType = "Original";
        provider.m_refreshToken = "r1";
        provider.SetExpireTimestamp(m_now + 100);
        const std::string host = Fill((nullptr == c.m_host) ? "<host>" : c.m_host);

        bool exchanged = false;
        const std::string error = ErrorOf([&] { exchanged = provider.ExchangeTokenIfNeeded(host); });
        const std::vector<OAuthRequest> requests = NewRequests();
        ASSERT_EQ(c.m_sent ? 1u : 0u, requests.size());
        if (c.m_sent)
        {
            EXPECT_EQ("/oidc/v1/token", requests[0].m_path);
            EXPECT_EQ("grant_type=urn:ietf:params:oauth:grant-type:jwt-bearer&assertion=" + original + "&scope=sql" +
                          c.m_body,
                      requests[0].m_body);
            EXPECT_EQ(original, FormField(requests[0], "assertion"));
            if (nullptr != c.m_federationId)
            {
                EXPECT_EQ(c.m_federationId, FormField(requests[0], "identity_federation_client_id"));
            }
            EXPECT_NE(std::string::npos,
                      m_log.GetText().find("TokenExchangeData: grant_type=urn:ietf:params:oauth:grant-type:jwt-bearer"
                                           "&assertion=***&scope=sql" + std::string(c.m_body) + "\n"));
        }
        const std::string result = c.m_result;
        if ("exchanged" == result)
        {
            EXPECT_EQ("no error", error);
            EXPECT_TRUE(exchanged);
            EXPECT_NE(original, provider.m_accessToken);
            EXPECT_EQ("Bearer", provider.m_tokenType);
            if (nullptr == c.m_reply)
            {
                // The endpoint's token names the host: checking it again sends nothing.
                EXPECT_EQ(m_now + 3599, provider.m_expireTime);
                EXPECT_EQ("r1", provider.m_refreshToken);
                EXPECT_TRUE(OAuthProvider::IsJWTIssuerSameAsHost(provider.m_accessToken, host, nullptr));
                EXPECT_FALSE(provider.ExchangeTokenIfNeeded(host));
                EXPECT_TRUE(NewRequests().empty());
            }
            else
            {
                EXPECT_EQ(m_now + 3600, provider.m_expireTime);
                EXPECT_EQ("r2", provider.m_refreshToken);
            }
        }
        else
        {
            EXPECT_EQ(("kept" == result) ? "no error" : result, error);
            EXPECT_FALSE(exchanged);
            EXPECT_EQ(original, provider.m_accessToken);
            EXPECT_EQ("Original", provider.m_tokenType);
            EXPECT_EQ("r1", provider.m_refreshToken);
            EXPECT_EQ(m_now + 100, provider.m_expireTime);
        }
        EXPECT_NE(std::string::npos, m_log.GetText().find(c.m_logged)) << m_log.GetText();
        if (c.m_sent)
        {
            EXPECT_EQ(std::string::npos, m_log.GetText().find(original)) << "the token reached the log";
        }
    }
}

TEST_F(OAuthMandatoryExchangeTest, SameTokenBackIsLogged)
{
    m_endpoint.Script(R"("replies": [{"status": 200, "json": {"access_token": "same", "token_type": "Bearer"}}])");
    TalvoTest::BareOAuthProvider provider(m_settings, NO_REFRESH, &m_log);
    provider.EnableMandatoryTokenExchange();
    provider.m_accessToken = "same";
    EXPECT_TRUE(provider.ExchangeTokenIfNeeded(ExchangeHost()));
    EXPECT_NE(std::string::npos, m_log.GetText().find("The exchanged token is the same as the original token."));
}

TEST_F(OAuthMandatoryExchangeTest, TheFlowsHeadersStayWithTheFlow)
{
    m_settings.m_restSettings.m_socketTimeout = 1;
    m_settings.m_clientCredentials = { "cid", "sec" };
    m_settings.m_useBasicClientAuth = true;
    ClientCredentialAuth flow(m_settings, &m_log);
    flow.EnableMandatoryTokenExchange();
    const char* const opaqueToken = R"({"json": {"access_token": "opaque", "token_type": "Bearer"}})";
    // The exchange answered, stalled, then answered again: each token request of the flow
    // carries its Basic line, and no exchange does.
    for (const std::string exchangeReply : { "", R"(, {"stall": 5})", "" })
    {
        SCOPED_TRACE(exchangeReply);
        m_endpoint.Script(std::string(R"("clients": {"cid": "sec"}, "replies": [)") + opaqueToken + exchangeReply +
                          "]");
        std::map<talvo_uint16, std::string> results;
        ErrorOf([&] { flow.DoAuth(results); });
        const std::vector<OAuthRequest> requests = NewRequests();
        ASSERT_EQ(2u, requests.size());
        EXPECT_EQ("Basic Y2lkOnNlYw==", requests[0].Header("Authorization"));
        EXPECT_EQ("/oidc/v1/token", requests[1].m_path);
        EXPECT_FALSE(requests[1].HasHeader("Authorization"));
    }
    // The exchange's header lines are gone again.
    TalvoTest::BareOAuthProvider provider(m_settings, NO_REFRESH, &m_log);
    provider.EnableMandatoryTokenExchange();
    provider.GetRESTAction().SetHeader({ "X-Flow: one" });
    m_endpoint.Script("");
    provider.m_accessToken = "opaque";
    ErrorOf([&] { provider.ExchangeTokenIfNeeded(ExchangeHost()); });
    EXPECT_TRUE(NewRequests()[0].HasHeader("X-Flow"));
    provider.m_accessToken = "opaque";
    provider.ExchangeTokenIfNeeded(ExchangeHost());
    EXPECT_FALSE(NewRequests()[0].HasHeader("X-Flow"));
}

TEST_F(OAuthMandatoryExchangeTest, IssuerAuthority)
{
    const struct
    {
        const char* m_issuer;
        const char* m_host;
        bool m_same;
    } cases[] = {
        { "https://h.example/oidc", "h.example", true },
        { "https://h.example", "h.example", true },
        { "http://h.example:8443/x", "h.example:8443", true },
        { "https://h.example:8443", "h.example", false },
        { "https://H.example", "h.example", false },
        // The first URL in the issuer counts, wherever it stands.
        { "issuer at https://h.example/x", "h.example", true },
        { "https:///x then https://h.example", "h.example", true },
        { "ftp://h.example", "h.example", false },
        { "h.example", "h.example", false },
        { "", "", false },
        { "https://", "", false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.m_issuer);
        EXPECT_EQ(c.m_same, OAuthProvider::IsJWTIssuerSameAsHost(
                                UnsignedJwt(std::string(R"({"iss":")") + c.m_issuer + R"("})"), c.m_host, nullptr));
    }
    const std::string longIssuer = "https://" + std::string(1000000, 'a');
    EXPECT_FALSE(OAuthProvider::IsJWTIssuerSameAsHost(UnsignedJwt(R"({"iss":")" + longIssuer + R"("})"), "a", nullptr));
}
}
