// The client-credentials flow against the loopback token endpoint: the body or Basic header it
// sends, the result map and stored token of each reply, its errors, and the mandatory exchange
// of its token.

#include "DriverOAuthSupport/ClientCredentialAuth/ClientCredentialAuth.h"

#include "DriverSupport/GeneralUtils/DSEncryptionUtils.h"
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

struct FlowCase
{
    const char* m_name;
    const char* m_scope;
    bool m_basic;
    const char* m_clientId;
    const char* m_secret;
    const char* m_reply;       // nullptr: the endpoint answers itself
    bool m_exchange;           // the mandatory exchange enabled
    const char* m_body;        // the body sent
    const char* m_error;       // "no error" or the error
    const char* m_scopeResult; // key 3; nullptr: absent
    const char* m_expiresIn;   // key 6
    size_t m_requests;
};

class ClientCredentialAuthTest : public TalvoTest::OAuthProviderFixture
{
protected:
    talvo_uint64 m_now = 3000000;
};

std::string Basic(const std::string& in_credentials)
{
    std::string encoded;
    Talvo::DriverSupport::DSEncryptionUtils::Base64Encode(reinterpret_cast<const unsigned char*>(in_credentials.data()),
                                                          static_cast<talvo_uint32>(in_credentials.size()), encoded);
    return "Basic " + encoded;
}

TEST_F(ClientCredentialAuthTest, FlowTable)
{
    const char* const noType = R"({"status": 200, "json": {"access_token": "half", "expires_in": 60}})";
    const FlowCase cases[] = {
        { "token with configured scope", "sql all", false, "cid", "sec", nullptr, false,
          "grant_type=client_credentials&scope=sql%20all&client_id=cid&client_secret=sec", "no error", "sql all",
          "3599", 1 },
        { "no scope", "", false, "cid", "sec", nullptr, false, "grant_type=client_credentials&client_id=cid&client_secret=sec",
          "no error", nullptr, "3599", 1 },
        { "reply names the scope", "", false, "cid", "sec",
          R"({"status": 200, "json": {"access_token": "t1", "token_type": "Bearer", "scope": "granted"}})", false,
          "grant_type=client_credentials&client_id=cid&client_secret=sec", "no error", "granted", "3600", 1 },
        { "no lifetime is an hour", "s", false, "cid", "sec",
          R"({"status": 200, "json": {"access_token": "t1", "token_type": "Bearer"}})", false,
          "grant_type=client_credentials&scope=s&client_id=cid&client_secret=sec", "no error", "s", "3600", 1 },
        { "basic authentication", "s", true, "cid", "sec", nullptr, false, "grant_type=client_credentials&scope=s",
          "no error", "s", "3599", 1 },
        { "basic authentication encodes", "", true, "c:1", "s&% +", nullptr, false, "grant_type=client_credentials",
          "no error", nullptr, "3599", 1 },
        { "values are encoded", "a&scope=b", false, "c=1", "s&client_id=x", nullptr, false,
          "grant_type=client_credentials&scope=a%26scope%3Db&client_id=c%3D1&client_secret=s%26client_id%3Dx",
          "no error", "a&scope=b", "3599", 1 },
        { "no token type", "", false, "cid", "sec", noType, false,
          "grant_type=client_credentials&client_id=cid&client_secret=sec",
          "28000|870|OAuthAuthFail|Could not get access token or/and token type.", nullptr, nullptr, 1 },
        { "wrong secret", "", false, "cid", "wrong", nullptr, false,
          "grant_type=client_credentials&client_id=cid&client_secret=wrong", "28000|870|OAuthAuthFail|invalid_client",
          nullptr, nullptr, 1 },
        { "400 with description", "", false, "cid", "sec",
          R"({"status": 400, "json": {"error": "invalid_scope", "error_description": "no such scope"}})", false,
          nullptr, "28000|870|OAuthAuthFail|invalid_scope:no such scope", nullptr, nullptr, 1 },
        { "400 without error", "", false, "cid", "sec", R"({"status": 400, "json": {}})", false, nullptr,
          "28000|870|OAuthAuthFail|", nullptr, nullptr, 1 },
        { "500 without error", "", false, "cid", "sec", R"({"status": 500, "json": {}})", false, nullptr,
          "28000|870|OAuthAuthFail|response code: 500", nullptr, nullptr, 1 },
        { "201 with tokens", "", false, "cid", "sec",
          R"({"status": 201, "json": {"access_token": "t1", "token_type": "Bearer"}})", false, nullptr,
          "28000|870|OAuthAuthFail|response code: 201", nullptr, nullptr, 1 },
        { "200 not JSON", "", false, "cid", "sec", R"({"status": 200, "body": "<html>"})", false, nullptr,
          "HY000|110|DSkParseErrorValueInvalid|200", nullptr, nullptr, 1 },
        { "503 not JSON", "", false, "cid", "sec", R"({"status": 503, "body": "busy"})", false, nullptr,
          "HY000|110|DSkParseErrorValueInvalid|503", nullptr, nullptr, 1 },
        { "token exchanged at the host", "", false, "cid", "sec", nullptr, true, nullptr, "no error", nullptr, "3599",
          2 },
        { "basic authentication, exchanged", "", true, "cid", "sec", nullptr, true, "grant_type=client_credentials",
          "no error", nullptr, "3599", 2 },
    };
    for (const FlowCase& c : cases)
    {
        SCOPED_TRACE(c.m_name);
        m_endpoint.Script(std::string(R"("clients": {"cid": "sec", "c:1": "s&% +", "c=1": "s&client_id=x"})") +
                          ((nullptr == c.m_reply) ? "" : (std::string(R"(, "replies": [)") + c.m_reply + "]")));
        Set(L"Auth_Scope", c.m_scope);
        m_settings.m_clientCredentials.m_uid = c.m_clientId;
        m_settings.m_clientCredentials.m_pwd = c.m_secret;
        m_settings.m_useBasicClientAuth = c.m_basic;
        Talvo::Support::AutoPtr<OAuthProvider> provider =
            OAuthProvider::CreateOAuthProvider(OAUTH_CLIENT_CREDENTIALS, m_settings, &m_log);
        ASSERT_EQ(OAUTH_CLIENT_CREDENTIALS, provider->GetOAuthType());
        provider->SetClock([this] { return m_now; });
        if (c.m_exchange)
        {
            provider->EnableMandatoryTokenExchange();
        }
        std::map<talvo_uint16, std::string> results = { { 9, "kept" } };
        EXPECT_EQ(c.m_error, ErrorOf([&] { provider->DoAuth(results); }));

        const std::vector<OAuthRequest> requests = NewRequests();
        ASSERT_EQ(c.m_requests, requests.size());
        EXPECT_EQ("/token", requests[0].m_path);
        if (nullptr != c.m_body)
        {
            EXPECT_EQ(c.m_body, requests[0].m_body);
        }
        EXPECT_EQ(c.m_basic, requests[0].HasHeader("Authorization"));
        if (c.m_basic && (std::string("cid") == c.m_clientId))
        {
            EXPECT_EQ(Basic("cid:sec"), requests[0].Header("Authorization"));
        }
        if (!c.m_basic)
        {
            EXPECT_EQ(c.m_clientId, FormField(requests[0], "client_id"));
            EXPECT_EQ(c.m_secret, FormField(requests[0], "client_secret"));
        }
        if (0 != std::string(c.m_scope).size())
        {
            EXPECT_EQ(c.m_scope, FormField(requests[0], "scope"));
        }

        if (std::string("no error") != c.m_error)
        {
            EXPECT_EQ((std::map<talvo_uint16, std::string>{ { 9, "kept" } }), results);
            EXPECT_TRUE(provider->GetAccessToken().empty());
            EXPECT_TRUE(provider->IsExpired());
            EXPECT_EQ(std::string::npos, std::string(c.m_error).find("t1"));
            continue;
        }
        EXPECT_EQ("kept", results[9]);
        EXPECT_FALSE(results[CLIENT_CREDENTIAL_RESULT_ACCESS_TOKEN].empty());
        EXPECT_EQ(provider->GetAccessToken(), results[CLIENT_CREDENTIAL_RESULT_ACCESS_TOKEN]);
        EXPECT_EQ("Bearer", results[CLIENT_CREDENTIAL_RESULT_TOKEN_TYPE]);
        EXPECT_EQ(c.m_expiresIn, results[CLIENT_CREDENTIAL_RESULT_EXPIRES_IN]);
        EXPECT_EQ(std::stoull(c.m_expiresIn), provider->GetExpireTime());
        EXPECT_EQ(nullptr != c.m_scopeResult, 0 != results.count(CLIENT_CREDENTIAL_RESULT_SCOPE));
        if (nullptr != c.m_scopeResult)
        {
            EXPECT_EQ(c.m_scopeResult, results[CLIENT_CREDENTIAL_RESULT_SCOPE]);
        }
        if (c.m_exchange)
        {
            // The endpoint's own token names localhost; the exchange's names the host.
            EXPECT_EQ("/oidc/v1/token", requests[1].m_path);
            // The client credentials stay with the token endpoint.
            EXPECT_FALSE(requests[1].HasHeader("Authorization"));
            EXPECT_TRUE(OAuthProvider::IsJWTIssuerSameAsHost(provider->GetAccessToken(), ExchangeHost(), nullptr));
        }
        const std::string log = m_log.GetText();
        EXPECT_EQ(std::string::npos, log.find(provider->GetAccessToken()));
        EXPECT_EQ(std::string::npos, log.find("client_secret=" + std::string(c.m_secret)));
        m_log.ClearRecords();
    }
}

TEST_F(ClientCredentialAuthTest, AFailedRenewalKeepsTheTokenInHand)
{
    m_endpoint.Script(R"("clients": {"cid": "sec"})");
    m_settings.m_clientCredentials = { "cid", "sec" };
    ClientCredentialAuth provider(m_settings, &m_log);
    provider.SetClock([this] { return m_now; });
    std::map<talvo_uint16, std::string> results;
    provider.DoAuth(results);
    const std::string first = provider.GetAccessToken();
    const talvo_uint64 left = provider.GetExpireTime();

    // Past the expiry the token is still handed out as it is: renewing is the caller's DoAuth.
    m_now += 4000;
    EXPECT_TRUE(provider.IsExpired());
    EXPECT_EQ(first, provider.GetAccessToken());

    m_endpoint.Script(R"("replies": [{"status": 200, "json": {"access_token": "half"}}])");
    EXPECT_EQ("28000|870|OAuthAuthFail|Could not get access token or/and token type.",
              ErrorOf([&] { provider.DoAuth(results); }));
    EXPECT_EQ(first, provider.GetAccessToken());
    EXPECT_EQ(first, results[CLIENT_CREDENTIAL_RESULT_ACCESS_TOKEN]);
    EXPECT_EQ(0u, provider.GetExpireTime());
    EXPECT_EQ(3599u, left);
}
}
