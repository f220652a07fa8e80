// The provider base against the loopback token endpoint: the factory's refusals, the expiry and
// its buffer on an injected clock, the retry keys, and the refresh-token grant.

#include "DriverOAuthSupport/Core/OAuthProvider.h"

#include "DriverOAuthSupport/ClientCredentialAuth/ClientCredentialAuth.h"
#include "DriverOAuthSupport/ManagedIdentityAuth/ManagedIdentityAuth.h"
#include "DriverOAuthSupport/PkceAuth/PkceAuth.h"
#include "DriverOAuthSupport/ServiceAuthJWT/StandardizedServiceAuthJWT.h"
#include "DriverOAuthSupport/TokenExchange/TokenExchange.h"

#include "common/ErrorText.h"
#include "common/OAuthProviderFixture.h"

#include <memory>

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <type_traits>

namespace OAuthProviderTestScope
{
using namespace Talvo::DriverOAuthSupport;
using TalvoTest::ErrorOf;
using TalvoTest::FormField;
using TalvoTest::OAuthRequest;
using BareProvider = TalvoTest::BareOAuthProvider;

// The refresh-on-expiry choice is held by reference: only a lasting bool binds to it.
static_assert(std::is_constructible<BareProvider, OAuthSettings&, const bool&, Talvo::Support::ILogger*>::value,
              "NO_REFRESH and TO_REFRESH are taken");
// Inside is_constructible a bare bool stands for a temporary. A const reference parameter alone
// would accept it, so this assertion fails as soon as the constructor stops ruling temporaries
// out.
static_assert(!std::is_constructible<BareProvider, OAuthSettings&, bool, Talvo::Support::ILogger*>::value,
              "a plain true or false would leave the reference dangling");

// Tests move time by assigning m_now, never by sleeping. The settings, the log and the endpoint
// come from the base fixture, so a test has to finish its settings before it calls Make.
class OAuthProviderTest : public TalvoTest::OAuthProviderFixture
{
protected:
    /// A provider on the clock m_now, with the fixture's refresh client.
    std::unique_ptr<BareProvider> Make(const bool& in_refreshOnExpiry = NO_REFRESH)
    {
        std::unique_ptr<BareProvider> provider(new BareProvider(m_settings, in_refreshOnExpiry, &m_log));
        // The lambda reads m_now at each call, so a later assignment reaches a provider that
        // already exists. It captures this, so the provider must not outlive the test object.
        provider->SetClock([this] { return m_now; });
        provider->m_tokenEndpoint = m_endpoint.Url("https") + "/token";
        // The id and secret have to match the "clients" entry that the refresh tests script,
        // {"cid": "sec"}, or the endpoint has no such client to grant to.
        provider->m_clientId = "cid";
        provider->m_clientSecret = "sec";
        return provider;
    }

    // Make(true) would bind a temporary to the reference that the provider keeps. This overload is
    // the better match for a temporary, so such a call does not compile, while Make() and named
    // constants still pick the one above.
    std::unique_ptr<BareProvider> Make(const bool&&) = delete;

    talvo_uint64 m_now = 1000000;
};

TEST_F(OAuthProviderTest, FactoryRefusesTypesWithoutAFlow)
{
    for (int type : { 1, 2, 3, 4, 9, -1 })
    {
        SCOPED_TRACE(type);
        // The last field of the error is the number that was cast, -1 included, so the refusal
        // names the type it was asked for.
        EXPECT_EQ("HY000|870|OAuthUnknownMech|" + std::to_string(type), ErrorOf([&] {
                      OAuthProvider::CreateOAuthProvider(static_cast<OAuthType>(type), m_settings, &m_log);
                  }));
    }
}

TEST_F(OAuthProviderTest, FactoryMakesEachFlow)
{
    const struct
    {
        OAuthType m_type;
        // The captureless lambdas below convert to this plain function pointer, which lets each
        // row carry its own dynamic_cast target.
        bool (*m_isFlow)(OAuthProvider*);
    } cases[] = {
        { OAUTH_CLIENT_CREDENTIALS, [](OAuthProvider* p) { return nullptr != dynamic_cast<ClientCredentialAuth*>(p); } },
        { OAUTH_TOKEN_EXCHANGE, [](OAuthProvider* p) { return nullptr != dynamic_cast<TokenExchange*>(p); } },
        { OAUTH_SERVICE_JWT,
          [](OAuthProvider* p) { return nullptr != dynamic_cast<StandardizedServiceAuthJWT*>(p); } },
        { OAUTH_BROWSER_PKCE, [](OAuthProvider* p) { return nullptr != dynamic_cast<PkceAuth*>(p); } },
        { OAUTH_MANAGED_IDENTITY, [](OAuthProvider* p) { return nullptr != dynamic_cast<ManagedIdentityAuth*>(p); } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(static_cast<int>(c.m_type));
        // The log is null here, unlike in the refusal test, so building each flow is also covered
        // without a logger.
        Talvo::Support::AutoPtr<OAuthProvider> provider =
            OAuthProvider::CreateOAuthProvider(c.m_type, m_settings, nullptr);
        EXPECT_TRUE(c.m_isFlow(provider.Get()));
        EXPECT_EQ(c.m_type, provider->GetOAuthType());
    }
}

struct ExpiryCase
{
    const char* m_name;
    const char* m_renewLimit;  // nullptr: absent
    talvo_int32 m_buffer;
    talvo_uint64 m_lifetime;   // SetExpireTime; 0 leaves the expiry unknown
    // The last valid second is the lifetime minus the buffer, 3599 - 30 = 3569 in the first row.
    // Zero means that no second counts as valid.
    talvo_uint64 m_lastFresh;  // seconds after setting at which the token still counts as valid
};

TEST_F(OAuthProviderTest, ExpiryAndItsBuffer)
{
    // The renew limit is given in minutes and the buffer is kept in seconds, so "5" becomes 300
    // and 3599 - 300 = 3299. An absent key gives 30, whereas an explicit "0" switches the buffer
    // off.
    const ExpiryCase cases[] = {
        { "default buffer", nullptr, 30, 3599, 3569 },
        { "renew limit 0", "0", 0, 3599, 3599 },
        { "renew limit 5 minutes", "5", 300, 3599, 3299 },
        { "buffer past the lifetime", "5", 300, 60, 0 },
        { "unknown expiry", nullptr, 30, 0, 0 },
    };
    for (const ExpiryCase& c : cases)
    {
        SCOPED_TRACE(c.m_name);
        // The rows share one settings map. Without the erase, the "5" of the fourth row would
        // still be there for the last one, which expects the default of 30.
        m_settings.m_settings.erase(Talvo::Support::talvo_wstring(CONN_AUTH_TOKEN_RENEW_LIMIT_KEY));
        if (nullptr != c.m_renewLimit)
        {
            Set(CONN_AUTH_TOKEN_RENEW_LIMIT_KEY, c.m_renewLimit);
        }
        m_now = 1000000;
        std::unique_ptr<BareProvider> provider = Make();
        EXPECT_EQ(c.m_buffer, provider->m_expireBuffer);
        // With no expiry ever set, the token counts as expired and has zero seconds left, so an
        // unknown lifetime leads to a renewal and not to endless use.
        if (0 == c.m_lifetime)
        {
            EXPECT_TRUE(provider->IsExpired());
            EXPECT_EQ(0u, provider->GetExpireTime());
            continue;
        }
        provider->SetExpireTime(c.m_lifetime);
        // m_expireTime is an absolute time, while GetExpireTime gives the seconds left and leaves
        // the buffer out: 1003599 against 3599 in the first row.
        EXPECT_EQ(1000000 + c.m_lifetime, provider->m_expireTime);
        EXPECT_EQ(c.m_lifetime, provider->GetExpireTime());
        // With a lifetime of 60 and a buffer of 300 the limit is 1000060 - 300 = 999760, already
        // past at 1000000, so there is no fresh moment to check.
        if (0 < c.m_lastFresh)
        {
            m_now = 1000000 + c.m_lastFresh;
            EXPECT_FALSE(provider->IsExpired());
        }
        // One second later the token has to be expired. Together with the check above this fixes
        // the limit to the second: in the first row 1003569 is valid and 1003570 is not.
        m_now = 1000000 + c.m_lastFresh + 1;
        EXPECT_TRUE(provider->IsExpired());
    }
    EXPECT_NE(std::string::npos,
              m_log.GetText().find("Access token expiry time (100ns intervals in Windows): 1003599"));
}

TEST_F(OAuthProviderTest, ExpiryTimestamps)
{
    std::unique_ptr<BareProvider> provider = Make();
    // An expiry in the past has to give zero seconds left. The times are unsigned, so a plain
    // subtraction of 5 too many would wrap to a huge lifetime.
    provider->SetExpireTimestamp(m_now - 5);
    EXPECT_EQ(0u, provider->GetExpireTime());
    EXPECT_TRUE(provider->IsExpired());
    // Within the buffer of 1970: the limit does not wrap below zero.
    provider->SetExpireTimestamp(10);
    EXPECT_TRUE(provider->IsExpired());
    // 100 seconds are more than the default buffer of 30, so the same provider turns fresh again
    // once it gets a later expiry.
    provider->SetExpireTimestamp(m_now + 100);
    EXPECT_EQ(100u, provider->GetExpireTime());
    EXPECT_FALSE(provider->IsExpired());
}

TEST_F(OAuthProviderTest, UnreadableNumbersFailConstruction)
{
    const struct
    {
        const wchar_t* m_key;
        const char* m_value;
    } cases[] = {
        { CONN_AUTH_TOKEN_RENEW_LIMIT_KEY, "abc" },
        { CONN_AUTH_TOKEN_RENEW_LIMIT_KEY, "-1" },
        { CONN_AUTH_REQUEST_TIMEOUT_KEY, "ten" },
        { CONN_AUTH_REQUEST_RETRY_DELAY_KEY, "3s" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.m_value);
        // A bad value left over from the row before would fail the construction too, and would
        // hide a row whose own value is accepted.
        m_settings.m_settings.clear();
        Set(CONN_AUTH_RETIABLE_RESPONSE_CODES_KEY, "503");
        Set(c.m_key, c.m_value);
        const std::string error = ErrorOf([&] { Make(); });
        EXPECT_NE("no error", error);
        // The number has to be rejected, but not with one of the 870 errors that the other
        // refusals here carry. The exact text is left open and is printed if the check fails.
        EXPECT_EQ(std::string::npos, error.find("|870|")) << error;
    }
}

TEST_F(OAuthProviderTest, RetryKeysConfigureTheRequests)
{
    // Only the first reply is a 503. The refresh token and client listed after it would let a
    // second attempt succeed, so an unwanted retry would show up as a missing error.
    m_endpoint.Script(R"("replies": [{"status": 503, "json": {}}], "refresh_tokens": {"r1": "cid"}, "clients": {"cid": "sec"})");
    {
        // Without retriable codes a request is sent once.
        std::unique_ptr<BareProvider> provider = Make();
        provider->m_refreshToken = "r1";
        // The last field is empty because the reply {} names no error. A reply that has one puts
        // it there, as invalid_grant does in RefreshGrantReplies.
        EXPECT_EQ("28000|870|OAuthAuthFail|", ErrorOf([&] { provider->ObtainAccessTokenFromRefreshToken(); }));
        EXPECT_EQ(1u, NewRequests().size());
    }
    m_endpoint.Script(R"("replies": [{"status": 503}, {"status": 429}], "refresh_tokens": {"r1": "cid"},
                         "clients": {"cid": "sec"})");
    // The spaces and the trailing comma are deliberate. OAuthRESTAction compares codes exactly, so
    // the provider has to trim each entry before it hands the list over.
    Set(CONN_AUTH_RETIABLE_RESPONSE_CODES_KEY, " 429 , 503,");
    Set(CONN_AUTH_REQUEST_RETRY_DELAY_KEY, "0");
    std::unique_ptr<BareProvider> provider = Make();
    // The time limit absent is stored as its default.
    EXPECT_EQ("120", Talvo::DriverSupport::DSToUTF8(
                         m_settings.m_settings[Talvo::Support::talvo_wstring(CONN_AUTH_REQUEST_TIMEOUT_KEY)]));
    provider->m_refreshToken = "r1";
    provider->ObtainAccessTokenFromRefreshToken();
    EXPECT_FALSE(provider->m_accessToken.empty());
    // One request each for the 503, the 429 and the grant that succeeds. The request of the first
    // provider is not among them, since NewRequests was already called for it.
    EXPECT_EQ(3u, NewRequests().size());
}

struct RefreshCase
{
    const char* m_name;
    const char* m_token;
    bool m_refreshOnExpiry;
    bool m_expired;
    const char* m_refreshToken;
    bool m_force;
    // True if exactly one grant request has to reach the endpoint. False means none at all, also
    // in the rows that end in an error.
    bool m_sent;
    const char* m_error;
};

TEST_F(OAuthProviderTest, RefreshAccessTokenTable)
{
    m_endpoint.Script(R"("refresh_tokens": {"r1": "cid"}, "clients": {"cid": "sec"})");
    // A grant is sent if the token is empty, if the refresh is forced, or if the token has expired
    // and refresh on expiry is on. Where one of these holds without a refresh token, the call
    // fails before anything is sent.
    const RefreshCase cases[] = {
        { "no token", "", false, false, "r1", false, true, "no error" },
        { "token kept without refresh on expiry", "t", false, true, "r1", false, false, "no error" },
        { "fresh token kept", "t", true, false, "r1", false, false, "no error" },
        { "expired token refreshed", "t", true, true, "r1", false, true, "no error" },
        { "forced", "t", false, false, "r1", true, true, "no error" },
        { "no token and no refresh token", "", false, false, "", false, false, "28000|870|OAuthNoRefreshToken" },
        { "expired without refresh token", "t", true, true, "", false, false, "28000|870|OAuthNoRefreshToken" },
        { "forced without refresh token", "t", false, false, "", true, false, "28000|870|OAuthNoRefreshToken" },
    };
    for (const RefreshCase& c : cases)
    {
        SCOPED_TRACE(c.m_name);
        // Both constants are lvalues of the same type, so the conditional yields one of them and
        // not a temporary. That is what keeps the provider's reference valid.
        std::unique_ptr<BareProvider> provider = Make(c.m_refreshOnExpiry ? TO_REFRESH : NO_REFRESH);
        provider->m_accessToken = c.m_token;
        provider->m_refreshToken = c.m_refreshToken;
        provider->SetExpireTimestamp(c.m_expired ? (m_now - 1) : (m_now + 3600));
        std::string token;
        // GetAccessToken is the unforced refresh.
        EXPECT_EQ(c.m_error, ErrorOf([&] {
                      if (c.m_force)
                      {
                          provider->RefreshAccessToken(true);
                          token = provider->m_accessToken;
                      }
                      else
                      {
                          token = provider->GetAccessToken();
                      }
                  }));
        const std::vector<OAuthRequest> requests = NewRequests();
        // This has to be an ASSERT, since requests[0] is read right below and would be out of
        // range in an empty vector.
        ASSERT_EQ(c.m_sent ? 1u : 0u, requests.size());
        if (c.m_sent)
        {
            EXPECT_EQ("client_id=cid&client_secret=sec&refresh_token=r1&grant_type=refresh_token&prettyPrint=false",
                      requests[0].m_body);
            EXPECT_NE(c.m_token, token);
            EXPECT_EQ(provider->m_accessToken, token);
            // The endpoint's own grants last 3599 seconds. The expiry set above was m_now + 3600
            // or m_now - 1, so this also shows that the grant replaced it.
            EXPECT_EQ(m_now + 3599, provider->m_expireTime);
        }
        else if ("no error" == std::string(c.m_error))
        {
            EXPECT_EQ(c.m_token, token);
        }
    }
}

struct GrantReplyCase
{
    const char* m_name;
    const char* m_reply;
    const char* m_error;
    bool m_tokenSet;
    // Read only if m_tokenSet is true. After a failure the expiry is compared with the one set
    // before the call.
    talvo_uint64 m_lifetime;
};

TEST_F(OAuthProviderTest, RefreshGrantReplies)
{
    // The first row gives expires_in as a string, and it still counts as 1800. Where the field is
    // absent the lifetime is 3600, as in the second row.
    const GrantReplyCase cases[] = {
        { "token with lifetime", R"({"status": 200, "json": {"access_token": "n1", "expires_in": "1800"}})",
          "no error", true, 1800 },
        { "new refresh token is ignored", R"({"status": 200, "json": {"access_token": "n1", "refresh_token": "r2"}})",
          "no error", true, 3600 },
        { "refused grant", R"({"status": 400, "json": {"error": "invalid_grant", "error_description": "old"}})",
          "28000|870|OAuthAuthFail|invalid_grant", false, 0 },
        { "a token under another status", R"({"status": 201, "json": {"access_token": "n1"}})",
          "28000|870|OAuthAuthFail|", false, 0 },
        { "no token", R"({"status": 200, "json": {"token_type": "Bearer"}})", "28000|870|OAuthAuthFail|", false, 0 },
        { "not JSON", R"({"status": 200, "body": "<html>"})", "HY000|110|DSkParseErrorValueInvalid|200", false, 0 },
        { "array", R"({"status": 200, "json": [{"access_token": "n1"}]})", "28000|870|OAuthAuthFail|", false, 0 },
    };
    for (const GrantReplyCase& c : cases)
    {
        SCOPED_TRACE(c.m_name);
        m_endpoint.Script(std::string(R"("replies": [)") + c.m_reply + "]");
        std::unique_ptr<BareProvider> provider = Make();
        provider->m_accessToken = "old";
        provider->m_refreshToken = "r1";
        provider->SetExpireTimestamp(m_now + 10);
        EXPECT_EQ(c.m_error, ErrorOf([&] { provider->ObtainAccessTokenFromRefreshToken(); }));
        // A reply that does not parse leaves the old token in place, while a parsed reply without
        // a usable token clears it. The expiry stays at m_now + 10 in both cases.
        EXPECT_EQ(c.m_tokenSet ? "n1" : (0 == std::string(c.m_error).find("HY000") ? "old" : ""),
                  provider->m_accessToken);
        EXPECT_EQ(c.m_tokenSet ? (m_now + c.m_lifetime) : (m_now + 10), provider->m_expireTime);
        // The refresh token in use is never replaced, not even by the r2 of the second row.
        EXPECT_EQ("r1", provider->m_refreshToken);
    }
}

TEST_F(OAuthProviderTest, RefreshGrantEncodesItsValues)
{
    // Each value holds characters that would split or alter the form if sent raw. The "%20" in the
    // secret is plain text and has to go out as %2520, while its real space becomes %20 and not a
    // plus sign.
    m_endpoint.Script(R"("refresh_tokens": {"r&grant_type=x": "c=1+2"}, "clients": {"c=1+2": "s%20 &"})");
    std::unique_ptr<BareProvider> provider = Make();
    provider->m_clientId = "c=1+2";
    provider->m_clientSecret = "s%20 &";
    provider->m_refreshToken = "r&grant_type=x";
    provider->ObtainAccessTokenFromRefreshToken();
    const std::vector<OAuthRequest> requests = NewRequests();
    ASSERT_EQ(1u, requests.size());
    EXPECT_EQ("client_id=c%3D1%2B2&client_secret=s%2520%20%26&refresh_token=r%26grant_type%3Dx&grant_type=refresh_token"
              "&prettyPrint=false",
              requests[0].m_body);
    EXPECT_EQ("r&grant_type=x", FormField(requests[0], "refresh_token"));
    EXPECT_FALSE(provider->m_accessToken.empty());
}

TEST_F(OAuthProviderTest, BaseRefusesAGivenToken)
{
    std::unique_ptr<BareProvider> provider = Make();
    // The base class takes no token from outside, so the call throws instead of ignoring the
    // value.
    EXPECT_EQ("28000|870|OAuthErrorSetAccessTokenNotSupported", ErrorOf([&] { provider->SetAccessToken("t"); }));
}

TEST_F(OAuthProviderTest, WorksWithoutALog)
{
    m_endpoint.Script(R"("refresh_tokens": {"r1": "cid"}, "clients": {"cid": "sec"})");
    // Built by hand because Make passes the fixture's log and clock. This provider therefore runs
    // on its default clock, and the new token has to be fresh by that one.
    BareProvider provider(m_settings, NO_REFRESH, nullptr);
    provider.m_tokenEndpoint = m_endpoint.Url("https") + "/token";
    provider.m_clientId = "cid";
    provider.m_clientSecret = "sec";
    provider.m_refreshToken = "r1";
    provider.ObtainAccessTokenFromRefreshToken();
    EXPECT_FALSE(provider.IsExpired());
}
}
