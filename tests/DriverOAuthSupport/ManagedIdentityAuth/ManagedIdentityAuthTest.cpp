// The managed-identity flow against the loopback instance-metadata endpoint: the GETs it sends
// (query, Metadata header, the management token first for a workspace), the token and expiry it
// keeps or the error of each kind of reply, one renewal after the expiry, and the exchange's
// Azure headers.

#include "DriverOAuthSupport/ManagedIdentityAuth/ManagedIdentityAuth.h"

#include "DriverOAuthSupport/Core/OAuthSettings.h"
#include "common/ErrorText.h"
#include "common/OAuthProviderFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ManagedIdentityAuthTestScope
{
using namespace Talvo::DriverOAuthSupport;
using Talvo::Support::AutoPtr;
using Talvo::Support::talvo_wstring;
using TalvoTest::ErrorOf;
using TalvoTest::OAuthRequest;

// The scope handed to the provider and the resource value expected back in its query. It holds
// only letters, digits and hyphens, so it appears there unescaped, while MANAGEMENT below has to
// arrive as https%3A%2F%2Fmanagement.core.windows.net%2F.
const char* const RESOURCE = "2ff814a6-3304-4ab8-85cb-cd0e6f879c1d";
const char* const MANAGEMENT = "https://management.core.windows.net/";
const char* const TOKEN_PATH = "/metadata/identity/oauth2/token";

// The first field of that name, in decoded form. "<absent>" keeps a missing field apart from one
// sent with an empty value.
std::string QueryField(const OAuthRequest& in_request, const std::string& in_name)
{
    for (const auto& field : in_request.m_queryFields)
    {
        if (field.first == in_name)
        {
            return field.second;
        }
    }
    return "<absent>";
}

// The tests share one m_settings between the fixture and the providers made from it: the provider
// stores the management token there and ManagementToken reads it back. What one table row leaves
// in the settings is therefore seen by the next row unless it is reset.
class ManagedIdentityAuthTest : public TalvoTest::OAuthProviderFixture
{
protected:
    ManagedIdentityAuthTest()
    {
        Set(CONN_AUTH_TOKEN_ENDPOINT_KEY, m_endpoint.Url("http") + TOKEN_PATH);
        Set(L"Auth_Scope", RESOURCE);
    }

    AutoPtr<OAuthProvider> Make()
    {
        AutoPtr<OAuthProvider> provider = OAuthProvider::CreateOAuthProvider(OAUTH_MANAGED_IDENTITY, m_settings, &m_log);
        // The lambda reads m_now at each call, so moving m_now also moves the time of a provider
        // that already exists. It captures the fixture, which has to outlive the provider; the
        // tests keep their providers in locals.
        provider->SetClock([this] { return m_now; });
        return provider;
    }

    /// The workspace and management endpoint (nullptr: absent); no management token yet.
    void SetWorkspace(const char* in_workspace, const char* in_management)
    {
        // Without this the token stored by one row would still be found after the next:
        // "mgmt-token-3000" would show up in the row "workspace without a management endpoint",
        // which expects "<absent>".
        m_settings.m_settings.erase(talvo_wstring(AZURE_SP_MANAGEMENT_TOKEN_KEY));
        for (const auto& entry : { std::make_pair(CONN_AUTH_AZURE_WORKSPACE_RESOURCE_ID_KEY, in_workspace),
                                   std::make_pair(CONN_AUTH_AZURE_MANAGEMENT_ENDPOINT_KEY, in_management) })
        {
            // Erased first so that nullptr leaves the key absent. An empty string is something
            // else: it is stored as an empty value, which is how the row "management endpoint
            // without a workspace" passes its workspace.
            m_settings.m_settings.erase(talvo_wstring(entry.first));
            if (nullptr != entry.second)
            {
                Set(entry.first, entry.second);
            }
        }
    }

    std::string ManagementToken() const
    {
        // Reads what DoAuth left in the shared settings. The settings hold wide strings, so the
        // value is converted to UTF-8 before it is compared with the table.
        const auto found = m_settings.m_settings.find(talvo_wstring(AZURE_SP_MANAGEMENT_TOKEN_KEY));
        return (m_settings.m_settings.end() == found) ? "<absent>" : Talvo::DriverSupport::DSToUTF8(found->second);
    }

    // Stands still unless a test moves it, so the seconds left can be compared exactly: right
    // after a reply with expires_in 600, GetExpireTime gives 600.
    talvo_uint64 m_now = 1000000;
};

// One sign-in and all that is expected of it. The number of entries in m_queries is also the
// number of GETs expected, and m_expiresIn is read only when m_result is "token", so the error
// rows hold 0 there.
struct FlowCase
{
    const char* m_name;
    const char* m_listener;
    const char* m_clientId;
    const char* m_workspace;      // nullptr: absent
    const char* m_management;     // nullptr: absent
    const char* m_replies;        // nullptr: the endpoint answers itself
    std::vector<std::string> m_queries;  // the raw query of each GET, <resource> and <management> filled in
    const char* m_result;         // "token" or the error
    talvo_uint64 m_expiresIn;     // seconds left after a token
    const char* m_managementToken;  // the stored management token after the call
};

TEST_F(ManagedIdentityAuthTest, FlowTable)
{
    // The raw queries are compared as text, so the order of the parameters counts: client_id, when
    // there is one, follows the resource.
    const std::string system = std::string("api-version=2018-02-01&resource=") + RESOURCE;
    const std::string management = "api-version=2018-02-01&resource=https%3A%2F%2Fmanagement.core.windows.net%2F";
    // With two tokens the earlier expiry wins, whichever reply brings it: 600 against 3599 leaves
    // 600, and "3000", given as text, against 60 leaves 60. A reply without expires_in counts as
    // 3600 seconds. A status other than 200 is an error even with a token in the body, as the 201
    // row shows, and an error reply to the first GET stops the flow before the second.
    const FlowCase cases[] = {
        { "system identity over http", "http", "", nullptr, nullptr, nullptr, { system }, "token", 3599, "<absent>" },
        { "user identity over https", "https", "id&x=1 %", nullptr, nullptr, nullptr,
          { system + "&client_id=id%26x%3D1%20%25" }, "token", 3599, "<absent>" },
        { "workspace with a management endpoint", "http", "", "/subscriptions/s/ws", MANAGEMENT,
          R"([{"json": {"access_token": "mgmt-token-600", "expires_in": 600}},
              {"json": {"access_token": "access-token-3599", "expires_in": 3599}}])",
          { management, system }, "token", 600, "mgmt-token-600" },
        { "the earlier expiry also when it comes second", "http", "", "/ws", MANAGEMENT,
          R"([{"json": {"access_token": "mgmt-token-3000", "expires_in": "3000"}},
              {"json": {"access_token": "access-token-60", "expires_in": 60}}])",
          { management, system }, "token", 60, "mgmt-token-3000" },
        { "workspace without a management endpoint", "http", "", "/ws", nullptr, nullptr, { system }, "token", 3599,
          "<absent>" },
        { "management endpoint without a workspace", "http", "", "", MANAGEMENT, nullptr, { system }, "token", 3599,
          "<absent>" },
        { "no expires_in", "http", "", nullptr, nullptr, R"([{"json": {"access_token": "access-token-no-expiry"}}])", { system },
          "token", 3600, "<absent>" },
        { "empty token", "http", "", nullptr, nullptr, R"([{"json": {"access_token": ""}}])", { system },
          "28000|870|OAuthErrorGetTokenErrorInResponse|The access token is empty", 0, "<absent>" },
        { "400 with error and description", "http", "", nullptr, nullptr,
          R"([{"status": 400, "json": {"error": "invalid_request", "error_description": "no identity"}}])", { system },
          "28000|870|OAuthErrorGetTokenErrorInResponse|invalid_request:no identity", 0, "<absent>" },
        { "500 with an empty object", "http", "", nullptr, nullptr, R"([{"status": 500, "json": {}}])", { system },
          "28000|870|OAuthErrorGetTokenErrorInResponse|response code: 500", 0, "<absent>" },
        { "201 with a token is no token", "http", "", nullptr, nullptr,
          R"([{"status": 201, "json": {"access_token": "leak"}}])", { system },
          "28000|870|OAuthErrorGetTokenErrorInResponse|response code: 201", 0, "<absent>" },
        { "not JSON", "http", "", nullptr, nullptr, R"([{"body": "<html>"}])", { system },
          "HY000|110|DSkParseErrorValueInvalid|200", 0, "<absent>" },
        { "a JSON array", "http", "", nullptr, nullptr, R"([{"json": [{"access_token": "a"}]}])", { system },
          "28000|870|OAuthErrorGetTokenErrorInResponse|The access token is empty", 0, "<absent>" },
        { "stalled reply", "http", "", nullptr, nullptr, R"([{"stall": 5}])", { system },
          "28000|870|OAuthErrorGetTokenRESTError|OAuthAPIErr", 0, "<absent>" },
        { "the management token fails: no second GET", "http", "", "/ws", MANAGEMENT,
          R"([{"status": 500, "json": {}}])", { management },
          "28000|870|OAuthErrorGetTokenErrorInResponse|response code: 500", 0, "<absent>" },
    };
    // Kept short for the row "stalled reply": the client has to give up on the endpoint and report
    // OAuthErrorGetTokenRESTError rather than wait for the answer.
    m_settings.m_restSettings.m_socketTimeout = 1;
    for (const FlowCase& c : cases)
    {
        SCOPED_TRACE(c.m_name);
        // The settings and the script are renewed for each row before Make, and each row gets a
        // provider of its own, so no token or expiry is carried over from the row before.
        SetWorkspace(c.m_workspace, c.m_management);
        Set(CONN_AUTH_TOKEN_ENDPOINT_KEY, m_endpoint.Url(c.m_listener) + TOKEN_PATH);
        m_settings.m_clientCredentials.m_uid = c.m_clientId;
        m_endpoint.Script((nullptr == c.m_replies) ? std::string() : (std::string(R"("replies": )") + c.m_replies));
        AutoPtr<OAuthProvider> provider = Make();

        // Key 1 is filled in beforehand so that a DoAuth that clears the map is noticed as well as
        // one that adds to it.
        std::map<talvo_uint16, std::string> results = { { 1, "kept" } };
        const std::string error = ErrorOf([&] { provider->DoAuth(results); });
        const std::vector<OAuthRequest> requests = NewRequests();
        // An ASSERT, because the loop below uses the request index on m_queries and would read
        // past its end if there were more requests than expected. A failure leaves the test, so
        // the remaining rows are not run.
        ASSERT_EQ(c.m_queries.size(), requests.size());
        for (size_t i = 0; i < requests.size(); ++i)
        {
            EXPECT_EQ("GET", requests[i].m_method);
            EXPECT_EQ(c.m_listener, requests[i].m_listener);
            EXPECT_EQ(TOKEN_PATH, requests[i].m_path);
            // The raw text shows the escaping itself: the client id "id&x=1 %" has to be sent as
            // id%26x%3D1%20%25, or its "&" would begin a new parameter.
            EXPECT_EQ(c.m_queries[i], requests[i].m_query);
            EXPECT_EQ("true", requests[i].Header("Metadata"));
        }
        if (!std::string(c.m_clientId).empty())
        {
            // The same client id after the endpoint has decoded it. Every row expects at least one
            // GET, so back() has an element here.
            EXPECT_EQ(c.m_clientId, QueryField(requests.back(), "client_id"));
        }
        // A management endpoint in the row does not mean two GETs: without a workspace there is
        // one GET for the resource itself, and a refused management token ends the flow after one.
        if (nullptr != c.m_management && (2 == requests.size()))
        {
            EXPECT_EQ(MANAGEMENT, QueryField(requests[0], "resource"));
        }
        // Nothing goes into the result map.
        EXPECT_EQ((std::map<talvo_uint16, std::string>{ { 1, "kept" } }), results);
        // Checked for failed sign-ins too: when the management GET is refused, nothing may be
        // stored under the key.
        EXPECT_EQ(c.m_managementToken, ManagementToken());
        if (std::string("token") == c.m_result)
        {
            EXPECT_EQ("no error", error);
            EXPECT_FALSE(provider->GetAccessToken().empty());
            // GetExpireTime gives the seconds left, not a point in time; the clock has not moved
            // since the reply, so it equals the full lifetime.
            EXPECT_EQ(c.m_expiresIn, provider->GetExpireTime());
            EXPECT_FALSE(provider->IsExpired());
            EXPECT_EQ(std::string::npos, m_log.GetText().find(provider->GetAccessToken())) << "the token was logged";
        }
        else
        {
            EXPECT_EQ(c.m_result, error);
            EXPECT_EQ("", provider->GetAccessToken());
            // A provider that holds no token counts as expired, so a caller that checks IsExpired
            // first goes on to sign in.
            EXPECT_TRUE(provider->IsExpired());
        }
    }
}

TEST_F(ManagedIdentityAuthTest, RenewsOnceAfterTheExpiry)
{
    // Each reply carries the same token "a", so a renewal shows in the expiry and in the number of
    // requests, not in the token.
    m_endpoint.Script(R"("repeat": {"json": {"access_token": "a", "expires_in": 600}})");
    AutoPtr<OAuthProvider> provider = Make();
    std::map<talvo_uint16, std::string> results;
    provider->DoAuth(results);
    EXPECT_EQ(600u, provider->GetExpireTime());

    // Past the expiry, one sign-in brings a token that is not expired, so later checks send nothing.
    m_now += 700;
    // 700 seconds have passed on a lifetime of 600.
    ASSERT_TRUE(provider->IsExpired());
    provider->DoAuth(results);
    EXPECT_EQ(600u, provider->GetExpireTime());
    // The three checks fall 100, 200 and 300 seconds after the renewal, all within the new 600, so
    // DoAuth is not called here. That leaves two requests in all, the first sign-in and the one
    // renewal, and 600 - 300 = 300 seconds.
    for (int check = 0; check < 3; ++check)
    {
        m_now += 100;
        if (provider->IsExpired())
        {
            provider->DoAuth(results);
        }
    }
    EXPECT_EQ(2u, NewRequests().size());
    EXPECT_EQ(300u, provider->GetExpireTime());

    // A failed sign-in keeps the token and its expiry.
    m_endpoint.Script(R"("replies": [{"status": 500, "json": {}}])");
    // The clock has not moved since the last check, so the 300 seconds below are those of the old
    // token; a failure that reset the expiry would change them.
    EXPECT_EQ("28000|870|OAuthErrorGetTokenErrorInResponse|response code: 500", ErrorOf([&] { provider->DoAuth(results); }));
    EXPECT_EQ("a", provider->GetAccessToken());
    EXPECT_EQ(300u, provider->GetExpireTime());
}

TEST_F(ManagedIdentityAuthTest, ExchangeCarriesTheAzureHeaders)
{
    struct Case
    {
        const char* m_name;
        const char* m_workspace;
        const char* m_management;
        // An empty string differs from nullptr: the header is then sent with an empty value, as
        // for a workspace without a management endpoint.
        const char* m_managementHeader;  // nullptr: no Azure headers
        const char* m_metadataHeader;
    };
    const Case cases[] = {
        { "workspace and management token", "/ws/1", MANAGEMENT, "m-token", "" },
        { "workspace without management endpoint", "/ws/1", nullptr, "", "" },
        { "no workspace", nullptr, MANAGEMENT, nullptr, "true" },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_name);
        // Also drops the "m-token" stored by the first row; the second row expects the header to
        // be empty.
        SetWorkspace(c.m_workspace, c.m_management);
        // With a workspace the management token comes first, and the endpoint's own access token
        // names the metadata listener as its issuer; otherwise the one token is an opaque one.
        const bool twoTokens = (nullptr != c.m_workspace) && (nullptr != c.m_management);
        // One reply is scripted, for the first GET. The requests after it, the exchange among
        // them, get the endpoint's own answers.
        m_endpoint.Script(std::string(R"("replies": [{"json": {"access_token": ")") +
                          (twoTokens ? "m-token" : "opaque") + R"(", "expires_in": 600}}])");
        AutoPtr<OAuthProvider> provider = Make();
        provider->EnableMandatoryTokenExchange();
        std::map<talvo_uint16, std::string> results;
        ASSERT_EQ("no error", ErrorOf([&] { provider->DoAuth(results); }));
        const std::vector<OAuthRequest> requests = NewRequests();
        ASSERT_FALSE(requests.empty());
        // With the exchange made mandatory, DoAuth ends with a request to the token endpoint after
        // the metadata GETs, so the exchange is the last request whether one or two GETs came
        // before it.
        const OAuthRequest& exchange = requests.back();
        ASSERT_EQ("/oidc/v1/token", exchange.m_path);
        EXPECT_EQ((nullptr == c.m_managementHeader) ? "" : c.m_managementHeader,
                  exchange.Header("X-Velmora-Azure-SP-Management-Token"));
        // The comparison of values above reads the same for an empty header and a missing one;
        // this tells the two apart.
        EXPECT_EQ(nullptr != c.m_managementHeader, exchange.HasHeader("X-Velmora-Azure-SP-Management-Token"));
        EXPECT_EQ((nullptr == c.m_workspace) ? "" : c.m_workspace,
                  exchange.Header("X-Velmora-Azure-Workspace-Resource-Id"));
        EXPECT_EQ(c.m_metadataHeader, exchange.Header("Metadata"));
        // The exchanged token replaces the metadata endpoint's.
        EXPECT_NE("opaque", provider->GetAccessToken());
        EXPECT_EQ(std::string::npos, m_log.GetText().find("m-token")) << "the management token was logged";
    }
}

// The management token comes from a peer and the workspace from a setting: a line break in
// either never reaches the exchange request as a header of its own.
TEST_F(ManagedIdentityAuthTest, ALineBreakInAnAzureHeaderIsNotSent)
{
    struct Case
    {
        const char* m_name;
        const char* m_workspace;
        const char* m_managementToken;  // in JSON
        const char* m_header;
    };
    // The two line breaks come about differently. In the raw string \r\n stays an escape, which
    // becomes a real line break when the provider parses the JSON, while the workspace holds a
    // real newline from the start.
    const Case cases[] = {
        { "management token from the peer", "/ws/1", R"(m\r\nX-Injected: 1)", "X-Velmora-Azure-SP-Management-Token" },
        { "workspace setting", "/ws/1\nX-Injected: 1", "m-token", "X-Velmora-Azure-Workspace-Resource-Id" },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_name);
        SetWorkspace(c.m_workspace, MANAGEMENT);
        m_endpoint.Script(std::string(R"("replies": [{"json": {"access_token": ")") + c.m_managementToken + R"("}}])");
        AutoPtr<OAuthProvider> provider = Make();
        provider->EnableMandatoryTokenExchange();
        std::map<talvo_uint16, std::string> results;
        // The whole text is compared, so the message names the header and does not repeat its
        // value.
        EXPECT_EQ(std::string("HY000|870|OAuthAPIErr|The header ") + c.m_header +
                      " holds a line break or NUL and is not sent.",
                  ErrorOf([&] { provider->DoAuth(results); }));
        const std::vector<OAuthRequest> requests = NewRequests();
        // Both metadata GETs, for the management token and for the resource, are done before the
        // headers are put together, and the error comes before a third request goes out.
        ASSERT_EQ(2u, requests.size());
        EXPECT_NE("/oidc/v1/token", requests.back().m_path);
    }
}
}
