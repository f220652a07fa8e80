// The authorization-code flow against the loopback identity provider: a code obtained from its
// authorize endpoint for an S256 challenge is redeemed with the verifier (once only, for the same
// client and redirect URI), and the refresh token renews the token once it has expired; each
// reply's result keys, stored tokens and expiry, or the error.

#include "DriverOAuthSupport/PkceAuth/PkceAuth.h"

#include "DriverOAuthSupport/Core/OAuthSettings.h"
#include "DriverSupport/GeneralUtils/DSEncryptionUtils.h"
#include "common/ErrorText.h"
#include "common/OAuthProviderFixture.h"

#include <curl/curl.h>
#include <gtest/gtest.h>
#include <openssl/sha.h>

#include <string>
#include <vector>

namespace PkceAuthTestScope
{
using namespace Talvo::DriverOAuthSupport;
using Talvo::Support::AutoPtr;
using Talvo::Support::talvo_wstring;
using TalvoTest::ErrorOf;
using TalvoTest::FormField;
using TalvoTest::FormNames;
using TalvoTest::OAuthRequest;

// Has to be the client that Script registers at the endpoint; the code is issued to it and
// redeemed by it.
const char* const CLIENT = "pkce-client";
const char* const REDIRECT = "http://localhost:8020";
// Consists of characters that need no form encoding, so CodeTable can put it into the expected
// request body as it stands.
const char* const VERIFIER = "dBjftJeZ4CVP-mB92K27uhbUJU1p1r_wW1gFWFOEjXk";

// The tests play the browser's part themselves: Authorize fetches a code, the test puts it into
// m_settings, and a provider from Make redeems it in SignIn. Provider and test work on the same
// m_settings, so a code set after Make is still used at the sign-in.
class PkceAuthTest : public TalvoTest::OAuthProviderFixture
{
protected:
    PkceAuthTest()
    {
        m_settings.m_browserClientId = CLIENT;
        // These two settings become form fields of the code request: Auth_Token_Secret is sent as
        // code_verifier and Auth_CompletedRedirectUri as redirect_uri. They have to fit the
        // challenge and the redirect URI the code was issued for.
        Set(L"Auth_Token_Secret", VERIFIER);
        Set(L"Auth_CompletedRedirectUri", REDIRECT);
        Script("");
    }

    /// The endpoint knows the client, without a secret; in_more are further script members.
    void Script(const std::string& in_more)
    {
        // The client is repeated in every script because each test starts from the endpoint
        // knowing it. The comma is added only when members follow, so that the text stays a valid
        // list of JSON members.
        m_endpoint.Script(std::string(R"("clients": {"pkce-client": ""})") + (in_more.empty() ? "" : ", ") + in_more);
    }

    /// What the browser sign-in does: asks the authorize endpoint for a code for the S256
    /// challenge of in_verifier and reads it from the redirect; empty on failure.
    std::string Authorize(const std::string& in_verifier, const std::string& in_redirect = REDIRECT)
    {
        // The S256 challenge is the base64url text of the SHA-256 digest of the verifier. The
        // endpoint can work it out again from the code_verifier sent with the code, and a
        // different verifier gives a different challenge.
        unsigned char digest[SHA256_DIGEST_LENGTH];
        SHA256(reinterpret_cast<const unsigned char*>(in_verifier.data()), in_verifier.size(), digest);
        std::string challenge;
        Talvo::DriverSupport::DSEncryptionUtils::Base64UrlEncode(digest, sizeof(digest), challenge);
        CURL* curl = curl_easy_init();
        // A length of 0 lets curl measure the string. The result belongs to curl and goes back
        // through curl_free, once url holds its own copy. The challenge needs no escaping, since
        // base64url has no "+" or "/".
        char* redirect = curl_easy_escape(curl, in_redirect.c_str(), 0);
        const std::string url = m_endpoint.Url("https") + "/authorize?response_type=code&client_id=" + CLIENT +
            "&redirect_uri=" + redirect + "&code_challenge=" + challenge + "&code_challenge_method=S256&state=s1";
        curl_free(redirect);
        curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
        // The loopback endpoint's certificate is checked against the endpoint's own CA file.
        curl_easy_setopt(curl, CURLOPT_CAINFO, m_endpoint.CaFile().c_str());
        // Drops the body, which curl would otherwise write to stdout. Returning the full size says
        // that everything was taken; any other number makes curl fail the transfer. The unary plus
        // turns the lambda into a plain function pointer, which the variadic curl_easy_setopt
        // needs.
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, +[](char*, size_t in_size, size_t in_count, void*) {
            return in_size * in_count;
        });
        std::string code;
        char* location = nullptr;
        // curl does not follow redirects unless told to, so the redirect URI needs no listener:
        // curl reports where it would have gone, or nullptr if the reply was no redirect.
        if ((CURLE_OK == curl_easy_perform(curl)) && (CURLE_OK == curl_easy_getinfo(curl, CURLINFO_REDIRECT_URL, &location)) &&
            (nullptr != location))
        {
            // The location string belongs to the curl handle and is gone after curl_easy_cleanup,
            // hence the copy.
            const std::string target = location;
            const size_t start = target.find("code=");
            if (std::string::npos != start)
            {
                code = target.substr(start + 5, target.find('&', start) - start - 5);
            }
        }
        curl_easy_cleanup(curl);
        // Takes the authorize request off the endpoint's list, so that the tests count only what
        // the provider sends.
        NewRequests();
        return code;
    }

    AutoPtr<OAuthProvider> Make()
    {
        AutoPtr<OAuthProvider> provider = OAuthProvider::CreateOAuthProvider(OAUTH_BROWSER_PKCE, m_settings, &m_log);
        provider->SetClock([this] { return m_now; });
        return provider;
    }

    /// Result keys 5, 6 and 7 of one DoAuth, or the error.
    std::string SignIn(OAuthProvider& io_provider, std::map<talvo_uint16, std::string>& out_results)
    {
        // Cleared first, so that an entry found after a failed sign-in can only come from that
        // sign-in.
        out_results.clear();
        return ErrorOf([&] { io_provider.DoAuth(out_results); });
    }

    // Starts at the real time in seconds since 1970 and then moves only when a test moves it.
    // Expected expiries can thus be written as m_now plus the lifetime, with no allowance for the
    // time the test takes.
    talvo_uint64 m_now = static_cast<talvo_uint64>(time(nullptr));
};

// The code of each row is issued for VERIFIER and REDIRECT. m_verifier and m_redirect are what the
// provider sends with it, so any other value there has to be refused.
struct CodeCase
{
    const char* m_name;
    const char* m_reply;           // nullptr: the endpoint answers itself
    const char* m_verifier;        // the verifier the provider sends
    const char* m_redirect;        // the redirect URI the provider sends
    const char* m_emptyRefreshTest;  // "OAuth2EnableEmptyRefreshTokenTest", nullptr: absent
    const char* m_result;          // "tokens" or the error
    bool m_refreshToken;           // a refresh token is stored and in key 5
    // Seconds from m_now to the expiry in key 7; read only for the "tokens" rows.
    talvo_uint64 m_lifetime;
};

TEST_F(PkceAuthTest, CodeTable)
{
    // A refused request reports the reply's body with token values masked, so "rt-leak" reads
    // "*****" in the error. Only status 200 counts as success: a 201 with an access token is
    // refused. An expires_in given as text is taken like a number, "1800" giving m_now + 1800.
    const CodeCase cases[] = {
        { "code and verifier", nullptr, VERIFIER, REDIRECT, nullptr, "tokens", true, 3599 },
        { "empty refresh token test", nullptr, VERIFIER, REDIRECT, "1", "tokens", false, 3599 },
        { "empty refresh token test off", nullptr, VERIFIER, REDIRECT, "0", "tokens", true, 3599 },
        { "another verifier", nullptr, "another-verifier", REDIRECT, nullptr,
          R"(28000|870|OAuthCodetoTokenFailure|{"error": "invalid_grant"})", false, 0 },
        { "another redirect URI", nullptr, VERIFIER, "http://localhost:8021", nullptr,
          R"(28000|870|OAuthCodetoTokenFailure|{"error": "invalid_grant"})", false, 0 },
        { "400 with tokens in the body", R"({"status": 400, "json": {"error": "e", "refresh_token": "rt-leak"}})",
          VERIFIER, REDIRECT, nullptr, R"(28000|870|OAuthCodetoTokenFailure|{"error":"e","refresh_token":"*****"})",
          false, 0 },
        { "201 with tokens", R"({"status": 201, "json": {"access_token": "at-leak"}})", VERIFIER, REDIRECT, nullptr,
          R"(28000|870|OAuthCodetoTokenFailure|{"access_token":"*****"})", false, 0 },
        { "200 without an access token", R"({"json": {"refresh_token": "r"}})", VERIFIER, REDIRECT, nullptr,
          "28000|870|OAuthCodetoTokenFailure|", false, 0 },
        { "200 not JSON", R"({"body": "<html>"})", VERIFIER, REDIRECT, nullptr, "HY000|110|DSkParseErrorValueInvalid|200",
          false, 0 },
        { "expires_in as text", R"({"json": {"access_token": "at-text", "expires_in": "1800"}})", VERIFIER, REDIRECT,
          nullptr, "tokens", false, 1800 },
    };
    for (const CodeCase& c : cases)
    {
        SCOPED_TRACE(c.m_name);
        // The log is searched for this row's tokens and code further down, so it starts empty.
        m_log.ClearRecords();
        // Takes back the scripted reply of the row before, so that the authorize request gets the
        // endpoint's own answer. This row's reply is scripted only once the code is there, which
        // leaves it for the token request.
        Script("");
        m_settings.m_authorizationCode = Authorize(VERIFIER);
        ASSERT_FALSE(m_settings.m_authorizationCode.empty());
        Set(L"Auth_Token_Secret", c.m_verifier);
        Set(L"Auth_CompletedRedirectUri", c.m_redirect);
        // Otherwise the "0" set for the row "empty refresh token test off" would stay in force for
        // all rows after it, which expect the key to be absent.
        m_settings.m_settings.erase(talvo_wstring(CONN_AUTH_ENABLE_EMPTY_REFRESH_TOKEN_TEST_KEY));
        if (nullptr != c.m_emptyRefreshTest)
        {
            Set(CONN_AUTH_ENABLE_EMPTY_REFRESH_TOKEN_TEST_KEY, c.m_emptyRefreshTest);
        }
        if (nullptr != c.m_reply)
        {
            Script(std::string(R"("replies": [)") + c.m_reply + "]");
        }
        AutoPtr<OAuthProvider> provider = Make();
        std::map<talvo_uint16, std::string> results;
        const std::string error = SignIn(*provider, results);

        const std::vector<OAuthRequest> requests = NewRequests();
        // One request also for the refused rows: a code that fails is not sent a second time. The
        // ASSERT guards requests[0] below.
        ASSERT_EQ(1u, requests.size());
        const OAuthRequest& request = requests[0];
        EXPECT_EQ("/token", request.m_path);
        EXPECT_EQ("grant_type,code,client_id,redirect_uri,code_verifier", FormNames(request));
        EXPECT_EQ(m_settings.m_authorizationCode, FormField(request, "code"));
        EXPECT_EQ(c.m_redirect, FormField(request, "redirect_uri"));
        EXPECT_EQ(c.m_verifier, FormField(request, "code_verifier"));
        // The exact body pins the order and the encoding of the fields, and shows that no client
        // secret is sent. The redirect URI is the one value written here in encoded form; the code
        // is inserted as it was issued.
        EXPECT_EQ("grant_type=authorization_code&code=" + m_settings.m_authorizationCode + "&client_id=" + CLIENT +
                      "&redirect_uri=" + ((std::string(REDIRECT) == c.m_redirect) ? "http%3A%2F%2Flocalhost%3A8020"
                                                                                   : "http%3A%2F%2Flocalhost%3A8021") +
                      "&code_verifier=" + c.m_verifier,
                  request.m_body);
        if (std::string("tokens") == c.m_result)
        {
            ASSERT_EQ("no error", error);
            // Counted before the map is read with operator[], which would add a missing key. A
            // sign-in without a refresh token still has three entries, key 5 being there with an
            // empty value.
            EXPECT_EQ(3u, results.size());
            EXPECT_EQ(c.m_refreshToken, !results[5].empty());
            EXPECT_FALSE(results[6].empty());
            // Key 7 is the moment of the expiry in seconds since 1970, as decimal text, not the
            // lifetime.
            EXPECT_EQ(std::to_string(m_now + c.m_lifetime), results[7]);
            EXPECT_EQ(results[6], provider->GetAccessToken());
            EXPECT_EQ(std::string::npos, m_log.GetText().find(results[6])) << "the access token was logged";
            // An empty key 5 has to be left out: find("") matches at position 0 and would be taken
            // for a logged token.
            if (c.m_refreshToken)
            {
                EXPECT_EQ(std::string::npos, m_log.GetText().find(results[5])) << "the refresh token was logged";
            }
        }
        else
        {
            EXPECT_EQ(c.m_result, error);
            EXPECT_TRUE(results.empty());
            EXPECT_TRUE(provider->IsExpired());
        }
        // Checked for the failed rows too, where the reply's body goes into the error text:
        // neither its tokens nor the verifier or the code may reach the log.
        for (const char* secret : { "rt-leak", "at-leak", VERIFIER, m_settings.m_authorizationCode.c_str() })
        {
            EXPECT_EQ(std::string::npos, m_log.GetText().find(secret)) << secret << " was logged";
        }
    }

    // A code is taken once.
    AutoPtr<OAuthProvider> provider = Make();
    std::map<talvo_uint16, std::string> results;
    // The provider above already exists, and it takes this code from the shared settings at the
    // sign-in. The verifier and redirect URI are those the last table row left there, VERIFIER and
    // REDIRECT. Both providers then send the same code, and the second is refused.
    m_settings.m_authorizationCode = Authorize(VERIFIER);
    ASSERT_EQ("no error", SignIn(*provider, results));
    AutoPtr<OAuthProvider> again = Make();
    EXPECT_EQ(R"(28000|870|OAuthCodetoTokenFailure|{"error": "invalid_grant"})", SignIn(*again, results));
}

TEST_F(PkceAuthTest, ValuesThatNeedEncodingRoundTrip)
{
    // The endpoint decodes what it gets; a verifier or client id with "&", "=", "+" or "%" must
    // arrive as it was.
    const std::string verifier = "v&code=x+y%2F z~";
    // Unencoded, the "&" of these values would start a new field, the "+" would be read as a space
    // and "%2F" as a slash. The "code=" inside the verifier would even show up as a second code
    // field in the list of names.
    m_settings.m_browserClientId = "client&id=1";
    Script(R"("clients": {"client&id=1": ""})");
    Set(L"Auth_Token_Secret", verifier);
    // The endpoint did not issue this code, so invalid_grant is the expected end. What counts here
    // is the form as the endpoint decoded it.
    m_settings.m_authorizationCode = "c&d=e";
    AutoPtr<OAuthProvider> provider = Make();
    std::map<talvo_uint16, std::string> results;
    EXPECT_EQ(R"(28000|870|OAuthCodetoTokenFailure|{"error": "invalid_grant"})", SignIn(*provider, results));
    const std::vector<OAuthRequest> requests = NewRequests();
    ASSERT_EQ(1u, requests.size());
    // Empty when the endpoint could take the whole body apart as a form.
    EXPECT_EQ("", requests[0].m_formError);
    EXPECT_EQ("grant_type,code,client_id,redirect_uri,code_verifier", FormNames(requests[0]));
    EXPECT_EQ("c&d=e", FormField(requests[0], "code"));
    EXPECT_EQ("client&id=1", FormField(requests[0], "client_id"));
    EXPECT_EQ(verifier, FormField(requests[0], "code_verifier"));
}

// Walks through the order in which a sign-in looks for a token: a stored token that is still valid
// is used without a request, an expired one is renewed with the refresh token, and if that fails
// for whatever reason the authorization code is redeemed.
TEST_F(PkceAuthTest, RefreshAndRenewal)
{
    struct Case
    {
        const char* m_name;
        const char* m_accessToken;   // "Auth_AccessToken"
        const char* m_refreshToken;  // "Auth_RefreshToken"
        const char* m_expires;       // "Auth_Expires", relative to now ("-10", "+100") or as it is
        const char* m_replies;       // nullptr: the endpoint answers itself
        bool m_rotate;
        bool m_withCode;             // a fresh code is in the settings
        std::vector<const char*> m_grants;  // the grant of each request
        // Matched against the start of the error, so "HY000|3|" leaves the rest of the text open.
        const char* m_result;        // "tokens" or the error
        const char* m_key5;          // "<new>": a refresh token the endpoint issued; "<same>": unchanged
    };
    // A token with 20 seconds left is already renewed while one with 100 left is kept, so the
    // expiry buffer lies between the two. When both steps fail, the error is that of the code
    // request, not of the refresh. Without a refresh token the code is redeemed at once.
    const Case cases[] = {
        { "expired, refresh accepted: no code request", "old", "rt-known", "-10", nullptr, false, true,
          { "refresh_token" }, "tokens", "" },
        { "expired, refresh accepted with a new refresh token", "old", "rt-known", "-10", nullptr, true, true,
          { "refresh_token" }, "tokens", "<new>" },
        { "expired, refresh refused: the code signs in", "old", "rt-unknown", "-10", nullptr, false, true,
          { "refresh_token", "authorization_code" }, "tokens", "<new>" },
        { "expired, refresh refused, no code", "old", "rt-unknown", "-10", nullptr, false, false,
          { "refresh_token", "authorization_code" }, R"(28000|870|OAuthCodetoTokenFailure|{"error": "invalid_grant"})",
          "" },
        { "expired, refresh answers 201 with a token", "old", "rt-known", "-10",
          R"([{"status": 201, "json": {"access_token": "at-201"}}])", false, true,
          { "refresh_token", "authorization_code" }, "tokens", "<new>" },
        { "expired, refresh stalls", "old", "rt-known", "-10", R"([{"stall": 5}])", false, true,
          { "refresh_token", "authorization_code" }, "tokens", "<new>" },
        { "no expiry known, no refresh token", "old", "", "", nullptr, false, true, { "authorization_code" },
          "tokens", "<new>" },
        { "within the expiry buffer", "old", "rt-known", "+20", nullptr, false, true, { "refresh_token" }, "tokens",
          "" },
        { "valid token: nothing sent", "old", "rt-known", "+100", nullptr, false, true, {}, "tokens", "<same>" },
        { "an expiry before 1970 has passed", "old", "rt-known", "-2000000000000", nullptr, false, true,
          { "refresh_token" }, "tokens", "" },
        { "expiry not a number", "old", "rt-known", "soon", nullptr, false, true, {}, "HY000|3|", "" },
    };
    // Lets the row "expired, refresh stalls" give up on the refresh, so that the code can still
    // sign in.
    m_settings.m_restSettings.m_socketTimeout = 1;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_name);
        // "rt-unknown" is not in this list, which is why the endpoint refuses it. rotate_refresh
        // decides whether the answer to a refresh brings a new refresh token.
        const std::string known = std::string(R"("refresh_tokens": {"rt-known": "pkce-client"}, "rotate_refresh": )") +
            (c.m_rotate ? "true" : "false");
        // Scripted without the row's replies at first, since Authorize needs the endpoint's own
        // answer; the replies are added once the code has been fetched.
        Script(known);
        // "used-code" was not issued by the endpoint, so the request that redeems it is refused.
        m_settings.m_authorizationCode = c.m_withCode ? Authorize(VERIFIER) : std::string("used-code");
        if (nullptr != c.m_replies)
        {
            Script(known + R"(, "replies": )" + c.m_replies);
        }
        Set(L"Auth_AccessToken", c.m_accessToken);
        Set(L"Auth_RefreshToken", c.m_refreshToken);
        std::string expires = c.m_expires;
        // The length tells an offset from an absolute time: "-10" has three characters and becomes
        // m_now - 10, while "-2000000000000" has fourteen and is passed on unchanged. "soon" has
        // no sign and also stays as it is.
        if (!expires.empty() && (('+' == expires[0]) || ('-' == expires[0])) && (expires.size() < 6))
        {
            expires = std::to_string(static_cast<long long>(m_now) + std::stoll(expires));
        }
        Set(L"Auth_Expires", expires);

        AutoPtr<OAuthProvider> provider;
        // The expiry setting may be rejected while the provider is made or at the sign-in; both
        // are caught, and the row does not depend on which one it is.
        std::string error = ErrorOf([&] { provider = Make(); });
        std::map<talvo_uint16, std::string> results;
        if ("no error" == error)
        {
            error = SignIn(*provider, results);
        }
        const std::vector<OAuthRequest> requests = NewRequests();
        // An empty list of grants means that nothing may be sent. The ASSERT also keeps
        // m_grants[i] and m_grants[0] below within range.
        ASSERT_EQ(c.m_grants.size(), requests.size());
        for (size_t i = 0; i < requests.size(); ++i)
        {
            EXPECT_EQ(c.m_grants[i], FormField(requests[i], "grant_type"));
        }
        if (!requests.empty() && (std::string("refresh_token") == c.m_grants[0]))
        {
            // No secret and no extra field.
            EXPECT_EQ(std::string("client_id=pkce-client&refresh_token=") + c.m_refreshToken +
                          "&grant_type=refresh_token",
                      requests[0].m_body);
        }
        const std::string result = c.m_result;
        if ("tokens" != result)
        {
            EXPECT_EQ(result, error.substr(0, result.size()));
            continue;
        }
        ASSERT_EQ("no error", error);
        EXPECT_EQ(results[6], provider->GetAccessToken());
        const std::string key5 = c.m_key5;
        if ("<new>" == key5)
        {
            // Either a rotated refresh token or one that came with the redeemed code; in both
            // cases it replaces the one from the settings.
            EXPECT_FALSE(results[5].empty());
            EXPECT_NE(c.m_refreshToken, results[5]);
        }
        else if ("<same>" == key5)
        {
            EXPECT_EQ(c.m_refreshToken, results[5]);
            EXPECT_EQ(c.m_accessToken, results[6]);
            // A token that is still valid is reported with the values from the settings, the
            // expiry as the very text that was set.
            EXPECT_EQ(expires, results[7]);
        }
        else
        {
            // A refresh answer without a refresh token leaves none.
            EXPECT_EQ(key5, results[5]);
        }
        if (!requests.empty())
        {
            EXPECT_NE("old", results[6]);
            // The token in the 201 reply to the refresh must not be taken, although the sign-in
            // goes on and succeeds with the code.
            EXPECT_NE("at-201", results[6]);
            EXPECT_EQ(std::to_string(m_now + 3599), results[7]);
        }
        EXPECT_FALSE(provider->IsExpired());
        EXPECT_EQ(std::string::npos, m_log.GetText().find("rt-known")) << "the refresh token was logged";
    }
}

TEST_F(PkceAuthTest, RefreshOutsideTheSignIn)
{
    // The token handed out is renewed first once it has expired.
    Script(R"("refresh_tokens": {"rt-known": "pkce-client"}, "rotate_refresh": true)");
    Set(L"Auth_AccessToken", "old");
    Set(L"Auth_RefreshToken", "rt-known");
    // One second in the past, so the stored token "old" counts as expired from the start.
    Set(L"Auth_Expires", std::to_string(m_now - 1));
    AutoPtr<OAuthProvider> provider = Make();
    // No DoAuth came before: GetAccessToken sends the refresh itself. The second call below finds
    // the new token valid and sends nothing.
    const std::string renewed = provider->GetAccessToken();
    EXPECT_NE("old", renewed);
    EXPECT_EQ(1u, NewRequests().size());
    EXPECT_EQ(renewed, provider->GetAccessToken());
    EXPECT_TRUE(NewRequests().empty());

    // Refused: the error text with the status; the token is gone, the refresh token kept.
    m_now += 4000;
    // One reply for each of the two calls below. The 401 has no error in its body, so the text
    // before ". Server response code: 401" is empty; the 400 puts "invalid_grant" there.
    Script(R"("replies": [{"status": 401, "json": {}}, {"status": 400, "json": {"error": "invalid_grant"}}])");
    EXPECT_EQ("28000|870|OAuthAuthFail|. Server response code: 401", ErrorOf([&] { provider->GetAccessToken(); }));
    // Shows that the refusal before did not drop the refresh token: without one this call would
    // end in OAuthEmptyTokenError, as it does further down.
    EXPECT_EQ("28000|870|OAuthAuthFail|invalid_grant. Server response code: 400",
              ErrorOf([&] { provider->ObtainAccessTokenFromRefreshToken(); }));

    // Without a refresh token.
    Set(L"Auth_RefreshToken", "");
    AutoPtr<OAuthProvider> withoutRefresh = Make();
    // The same lack is reported differently by the two calls: OAuthNoRefreshToken when an expired
    // token is asked for, OAuthEmptyTokenError when the refresh is called directly.
    EXPECT_EQ("28000|870|OAuthNoRefreshToken", ErrorOf([&] { withoutRefresh->GetAccessToken(); }));
    EXPECT_EQ("28000|870|OAuthEmptyTokenError", ErrorOf([&] { withoutRefresh->ObtainAccessTokenFromRefreshToken(); }));
}
}
