// Random values in every form field of the client-credentials, refresh-token, mandatory-exchange,
// token-exchange, JWT-assertion and authorization-code requests, and in the managed identity's
// query: the token endpoint's strict form parser decodes each one exactly, and accepts the
// client, secret, assertion and refresh token they carry.

#include "DriverOAuthSupport/ClientCredentialAuth/ClientCredentialAuth.h"
#include "DriverOAuthSupport/ManagedIdentityAuth/ManagedIdentityAuth.h"
#include "DriverOAuthSupport/PkceAuth/PkceAuth.h"
#include "DriverOAuthSupport/ServiceAuthJWT/StandardizedServiceAuthJWT.h"
#include "DriverOAuthSupport/TokenExchange/TokenExchange.h"

#include "common/OAuthProviderFixture.h"

#include <gtest/gtest.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <map>
#include <random>
#include <string>

namespace OAuthFormPropertyTestScope
{
using namespace Talvo::DriverOAuthSupport;
using TalvoTest::FormField;
using TalvoTest::OAuthRequest;

// Returns the value as a complete JSON string, quotes included, so it can be pasted into a script
// as a key or as a value. The length is passed explicitly, and a tab, one of the pieces Value
// draws from, comes out as an escape.
std::string JsonText(const std::string& in_value)
{
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    writer.String(in_value.c_str(), static_cast<rapidjson::SizeType>(in_value.size()));
    return std::string(buffer.GetString(), buffer.GetSize());
}

// Feeds random text through real requests and compares what the endpoint decoded with what was put
// in. Value makes the text, and OnlyRequest hands over the request of the flow just run, so it has
// to be called after each flow before the next one starts.
class OAuthFormPropertyTest : public TalvoTest::OAuthProviderFixture
{
protected:
    // The seed is kept so that a failing run can print it and be repeated with it. m_seed is
    // declared before m_random, and must stay so, because members are initialised in order of
    // declaration.
    OAuthFormPropertyTest() : m_seed(std::random_device()()), m_random(m_seed) {}

    /// A non-empty value of the characters that break an unencoded form, text, and UTF-8; now and
    /// then a long one.
    std::string Value()
    {
        // "%20" and "%zz" are literal text: "%20" must come back as three characters, not as a
        // space. The multi-byte characters are whole pieces, so a value is valid UTF-8 wherever it
        // ends.
        static const char* const PIECES[] = { "&", "=", "+", "%", " ", "%20", "%zz", "\xC3\xA9", "\xE6\x97\xA5",
                                              ":", "/", "?", "#", "\t", "a", "Z", "0", "-", "_", "~", "." };
        // Every seventh call may draw up to 600 pieces, the others up to 12. Both tests draw six
        // values a round, so the long turn moves on by one field each round: client id in round 0,
        // secret or scope in round 1, and so on. With seven values a round it would stay on the
        // first field for good.
        const size_t count = std::uniform_int_distribution<size_t>(1, 0 == (m_round++ % 7) ? 600 : 12)(m_random);
        std::string value;
        for (size_t i = 0; i < count; ++i)
        {
            // The upper bound is part of the range, hence the minus one.
            value += PIECES[std::uniform_int_distribution<size_t>(0, std::size(PIECES) - 1)(m_random)];
        }
        return value;
    }

    /// The one request sent since the last call.
    OAuthRequest OnlyRequest()
    {
        const std::vector<OAuthRequest> requests = NewRequests();
        // A non-fatal check: after a wrong count the test goes on, and an empty list gives a blank
        // request instead of an index out of range.
        EXPECT_EQ(1u, requests.size());
        return requests.empty() ? OAuthRequest() : requests[0];
    }

    const unsigned m_seed;
    std::mt19937 m_random;
    size_t m_round = 0;
};

// Each round registers a random client, secret and refresh token with the endpoint. A value that
// was encoded wrongly therefore shows twice: in the field comparison and as a refused request.
TEST_F(OAuthFormPropertyTest, EveryFieldRoundTrips)
{
    SCOPED_TRACE("seed " + std::to_string(m_seed));
    for (int round = 0; round < 12; ++round)
    {
        SCOPED_TRACE(round);
        const std::string clientId = Value();
        const std::string secret = Value();
        const std::string scope = Value();
        const std::string refresh = Value();
        const std::string federationId = Value();
        m_endpoint.Script("\"clients\": {" + JsonText(clientId) + ": " + JsonText(secret) + "}, \"refresh_tokens\": {" +
                          JsonText(refresh) + ": " + JsonText(clientId) + "}");
        m_settings.m_clientCredentials = { clientId, secret };
        Set(L"Auth_Scope", scope);
        Set(L"Auth_RefreshToken", refresh);
        Set(CONN_AUTH_IDENTITY_FEDERATION_CLIENT_ID_KEY, federationId);
        std::map<talvo_uint16, std::string> results;

        // FormField answers "<absent>" for a field that was not sent. In the Basic pass the client
        // id and secret must be missing from the form, and DoAuth succeeding shows that the
        // endpoint could read them from the header.
        for (bool basic : { false, true })
        {
            m_settings.m_useBasicClientAuth = basic;
            ClientCredentialAuth flow(m_settings, &m_log);
            flow.DoAuth(results);
            const OAuthRequest request = OnlyRequest();
            EXPECT_EQ("", request.m_formError);
            EXPECT_EQ(scope, FormField(request, "scope"));
            EXPECT_EQ(basic ? "<absent>" : clientId, FormField(request, "client_id"));
            EXPECT_EQ(basic ? "<absent>" : secret, FormField(request, "client_secret"));
        }

        // The refresh grant of the base, then its token exchanged with a federation client id.
        TalvoTest::BareOAuthProvider bare(m_settings, NO_REFRESH, &m_log);
        // Endpoint, client and refresh token are set on the members because this provider is used
        // without a DoAuth.
        bare.m_tokenEndpoint = m_endpoint.Url("https") + "/token";
        bare.m_clientId = clientId;
        bare.m_clientSecret = secret;
        bare.m_refreshToken = refresh;
        bare.ObtainAccessTokenFromRefreshToken();
        const OAuthRequest refreshRequest = OnlyRequest();
        EXPECT_EQ(clientId, FormField(refreshRequest, "client_id"));
        EXPECT_EQ(secret, FormField(refreshRequest, "client_secret"));
        EXPECT_EQ(refresh, FormField(refreshRequest, "refresh_token"));
        EXPECT_EQ("refresh_token", FormField(refreshRequest, "grant_type"));
        EXPECT_EQ("false", FormField(refreshRequest, "prettyPrint"));

        // A random text instead of the token just issued, so that the assertion field is tested
        // with awkward characters too.
        const std::string token = Value();
        bare.m_accessToken = token;
        bare.EnableMandatoryTokenExchange();
        EXPECT_TRUE(bare.ExchangeTokenIfNeeded(ExchangeHost()));
        const OAuthRequest exchangeRequest = OnlyRequest();
        EXPECT_EQ(token, FormField(exchangeRequest, "assertion"));
        EXPECT_EQ(federationId, FormField(exchangeRequest, "identity_federation_client_id"));
        EXPECT_EQ("sql", FormField(exchangeRequest, "scope"));

        // The token-exchange flow: the refresh grant, then the jwt-bearer grant of a given token.
        TokenExchange flow(m_settings, &m_log);
        // The refresh token is still set, so the token given here is not sent: DoAuth goes to the
        // refresh grant. Client id and secret are expected in the form although
        // m_useBasicClientAuth is still true from the loop above.
        flow.SetAccessToken(token);
        flow.DoAuth(results);
        const OAuthRequest flowRefresh = OnlyRequest();
        EXPECT_EQ(refresh, FormField(flowRefresh, "refresh_token"));
        EXPECT_EQ(clientId, FormField(flowRefresh, "client_id"));
        EXPECT_EQ(secret, FormField(flowRefresh, "client_secret"));

        // An empty refresh token together with a renew limit makes the next flow send the given
        // token as its assertion.
        Set(L"Auth_RefreshToken", "");
        Set(CONN_AUTH_TOKEN_RENEW_LIMIT_KEY, "1");
        TokenExchange exchange(m_settings, &m_log);
        exchange.SetAccessToken(token);
        exchange.DoAuth(results);
        EXPECT_EQ(token, FormField(OnlyRequest(), "assertion"));
        // The flow must end with the token from the reply; still holding the given one would mean
        // the exchange had no effect.
        EXPECT_NE(token, exchange.GetAccessToken());
        // The settings outlive the round, so the limit is removed before the flows of the next
        // one. The refresh token needs no such step, as each round sets it anew.
        m_settings.m_settings.erase(Talvo::Support::talvo_wstring(CONN_AUTH_TOKEN_RENEW_LIMIT_KEY));
    }
}

TEST_F(OAuthFormPropertyTest, EveryFieldOfTheAssertionCodeAndManagedIdentityFlowsRoundTrips)
{
    SCOPED_TRACE("seed " + std::to_string(m_seed));
    // Looks in the query instead of the form, but uses the same "<absent>" marker as FormField.
    // The explicit std::string is needed because both returns of the lambda must have one type.
    const auto queryField = [](const OAuthRequest& in_request, const std::string& in_name) {
        for (const auto& field : in_request.m_queryFields)
        {
            if (field.first == in_name)
            {
                return field.second;
            }
        }
        return std::string("<absent>");
    };
    const std::string tokenEndpoint = m_endpoint.Url("https") + "/token";
    for (int round = 0; round < 8; ++round)
    {
        SCOPED_TRACE(round);
        const std::string clientId = Value();
        const std::string scope = Value();
        const std::string refresh = Value();
        // The client is registered with an empty secret, as none of the flows in this test sends
        // one.
        m_endpoint.Script("\"clients\": {" + JsonText(clientId) + ": \"\"}, \"refresh_tokens\": {" +
                          JsonText(refresh) + ": " + JsonText(clientId) + "}");
        std::map<talvo_uint16, std::string> results;

        // Managed identity: the resource and client id in the query.
        Set(CONN_AUTH_TOKEN_ENDPOINT_KEY, m_endpoint.Url("http") + "/metadata/identity/oauth2/token");
        Set(L"Auth_Scope", scope);
        m_settings.m_clientCredentials = { clientId, "" };
        {
            ManagedIdentityAuth flow(m_settings, &m_log);
            flow.DoAuth(results);
            const OAuthRequest request = OnlyRequest();
            EXPECT_EQ("2018-02-01", queryField(request, "api-version"));
            EXPECT_EQ(scope, queryField(request, "resource"));
            EXPECT_EQ(clientId, queryField(request, "client_id"));
        }

        // The JWT assertion: the endpoint accepts it only when the client id decodes to its issuer.
        Set(CONN_AUTH_TOKEN_ENDPOINT_KEY, tokenEndpoint);
        Set(CONN_AUTH_JWT_KEY_FILE_PATH_KEY, m_endpoint.File("rsa-pkcs8.pem"));
        // The issuer and the client_id field start from the same random value, so a client id that
        // is decoded wrongly no longer matches the signed issuer and DoAuth fails.
        m_settings.m_jwtClaims = { { "aud", tokenEndpoint }, { "iss", clientId }, { "sub", clientId }, { "exp", "" },
                                   { "jti", "" } };
        {
            StandardizedServiceAuthJWT flow(m_settings, &m_log);
            flow.DoAuth(results);
            const OAuthRequest request = OnlyRequest();
            EXPECT_EQ("", request.m_formError);
            EXPECT_EQ(clientId, FormField(request, "client_id"));
            EXPECT_EQ(scope, FormField(request, "scope"));
            // A missing entry would be added here as an empty string, so this fails both for an
            // absent result and for an empty one.
            EXPECT_FALSE(results[10].empty());
        }

        // The authorization code, refused as unknown but decoded exactly; then the refresh grant.
        const std::string code = Value();
        const std::string redirect = Value();
        const std::string verifier = Value();
        m_settings.m_browserClientId = clientId;
        m_settings.m_authorizationCode = code;
        Set(L"AuthorizationUrl", tokenEndpoint);
        Set(L"Auth_CompletedRedirectUri", redirect);
        Set(L"Auth_Token_Secret", verifier);
        {
            PkceAuth flow(m_settings, &m_log);
            // The endpoint has never issued this code, so the refusal is expected, and the request
            // is recorded all the same. The empty m_formError below shows that the form itself was
            // parsed without complaint.
            EXPECT_ANY_THROW(flow.DoAuth(results));
            const OAuthRequest request = OnlyRequest();
            EXPECT_EQ("", request.m_formError);
            EXPECT_EQ(code, FormField(request, "code"));
            EXPECT_EQ(clientId, FormField(request, "client_id"));
            EXPECT_EQ(redirect, FormField(request, "redirect_uri"));
            EXPECT_EQ(verifier, FormField(request, "code_verifier"));
        }
        // From here PkceAuth takes the refresh grant, although the code from the block above is
        // still in the settings.
        Set(L"Auth_RefreshToken", refresh);
        {
            PkceAuth flow(m_settings, &m_log);
            flow.DoAuth(results);
            const OAuthRequest request = OnlyRequest();
            EXPECT_EQ(clientId, FormField(request, "client_id"));
            EXPECT_EQ(refresh, FormField(request, "refresh_token"));
            EXPECT_FALSE(results[6].empty());
        }
        // Left in place, the refresh token would make the first PkceAuth of the next round refresh
        // instead of redeeming its code, and the expected refusal would not come.
        m_settings.m_settings.erase(Talvo::Support::talvo_wstring(L"Auth_RefreshToken"));
    }
}
}
