// Every flow's requests (client credentials, token exchange, refresh, mandatory exchange, JWT
// assertion, authorization code, managed identity), succeeding and failing, through a proxy that
// asks for credentials, logged at TRACE with libcurl's debug trace: no secret, token, refresh
// token, assertion, code, verifier or pass phrase reaches the log or an error text.

#include "DriverOAuthSupport/ClientCredentialAuth/ClientCredentialAuth.h"
#include "DriverOAuthSupport/Core/OAuthForm.h"
#include "DriverOAuthSupport/ManagedIdentityAuth/ManagedIdentityAuth.h"
#include "DriverOAuthSupport/PkceAuth/PkceAuth.h"
#include "DriverOAuthSupport/ServiceAuthJWT/StandardizedServiceAuthJWT.h"
#include "DriverOAuthSupport/TokenExchange/TokenExchange.h"

#include "DriverSupport/GeneralUtils/DSEncryptionUtils.h"
#include "DriverSupport/Network/Uri.h"
#include "common/ErrorText.h"
#include "common/OAuthProviderFixture.h"
#include "common/TinyProxy.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <string>

namespace OAuthFlowSecretsTestScope
{
using namespace Talvo::DriverOAuthSupport;
using TalvoTest::ErrorOf;
using TalvoTest::OAuthRequest;
using TalvoTest::UnsignedJwt;

// Gathers two things while a test runs: m_errors, each error text Run caught, and m_secrets, the
// values that must stay out of sight. Run and Collect fill them as the flows go, CollectSent adds
// what the endpoint recorded, and ExpectNoSecretFound searches the log and the errors at the end.
// The search comes last because some secrets, such as signed assertions, are known only after they
// were sent.
class OAuthFlowSecretsTest : public TalvoTest::OAuthProviderFixture
{
protected:
    /// Runs in_call; its error text, if any, is kept for the search.
    void Run(const std::function<void()>& in_call, bool in_fails)
    {
        // ErrorOf answers "no error" when the call throws nothing, so comparing with that text
        // tells success from failure. An unexpected success fails the check just as an unexpected
        // error does.
        const std::string error = ErrorOf(in_call);
        EXPECT_EQ(in_fails, "no error" != error) << error;
        // Appended rather than assigned, so one search at the end covers the errors of every
        // earlier run since the last clear. The newline keeps two neighbouring texts from joining
        // into a false match.
        m_errors += error + "\n";
    }

    void Collect(const std::string& in_secret)
    {
        // Short values are dropped: an empty string is found in any text, and one like "5" turns
        // up in a log by chance. "jwt-pass", with exactly eight characters, is just long enough to
        // be searched for.
        if (8 <= in_secret.size())
        {
            // A set, so the count ExpectNoSecretFound checks is of distinct values, however often
            // one was collected.
            m_secrets.insert(in_secret);
        }
    }

    /// Every credential field and header of every request the endpoint saw.
    void CollectSent()
    {
        // The endpoint keeps its requests across calls to Script, so one call at the end of a test
        // reaches back to the first flow.
        for (const OAuthRequest& request : m_endpoint.Requests())
        {
            for (const auto& field : request.m_form)
            {
                if (("client_secret" == field.first) || ("refresh_token" == field.first) ||
                    ("assertion" == field.first) || ("client_assertion" == field.first) || ("code" == field.first) ||
                    ("code_verifier" == field.first))
                {
                    // The whole value goes in first, then the part after its last dot:
                    // "head.claims.sig" also gives "sig". Without a dot, npos + 1 wraps to 0, so
                    // the same whole value is offered again and the set ignores it.
                    Collect(field.second);
                    // A signature alone is a secret too.
                    Collect(field.second.substr(field.second.rfind('.') + 1));
                }
            }
            const std::string authorization = request.Header("Authorization");
            // The header is collected whole and again without its first six characters, the length
            // of "Basic ", so the Base64 pair is found even when it is logged without its scheme.
            // The std::min is needed because substr throws when its start lies past the end of a
            // shorter header.
            Collect(authorization);
            Collect(authorization.substr(std::min<size_t>(6, authorization.size())));
            Collect(request.Header("X-Velmora-Azure-SP-Management-Token"));
        }
    }

    /// None of the secrets collected is in the log or an error text.
    void ExpectNoSecretFound(size_t in_atLeast)
    {
        const std::string log = m_log.GetText();
        // Two guards against a search that passes because there was nothing to search: the log
        // must hold at least one request line, and the set must hold more than in_atLeast values.
        // With 20, at least 21 distinct secrets are needed. Either guard failing ends this helper
        // before the search.
        ASSERT_NE(std::string::npos, log.find("request to"));
        ASSERT_LT(in_atLeast, m_secrets.size());
        for (const std::string& secret : m_secrets)
        {
            EXPECT_EQ(std::string::npos, log.find(secret)) << "in the log: " << secret;
            EXPECT_EQ(std::string::npos, m_errors.find(secret)) << "in an error: " << secret;
        }
    }

    /// Token requests through a proxy that asks for credentials.
    void UseProxy(const TalvoTest::TinyProxy& in_proxy)
    {
        // User and password must equal those the TinyProxy was built with in the test. The
        // password is collected here because it travels to the proxy, where CollectSent, which
        // reads only the endpoint's requests, does not see it.
        m_settings.m_restSettings.m_proxy = std::make_shared<Talvo::DriverSupport::Proxy>(
            "127.0.0.1", in_proxy.Port(), Talvo::DriverSupport::DSUidPwdSettings{ "puser", "pr0xy-pass-word" });
        Collect("pr0xy-pass-word");
    }

    // Holds the texts of all runs of a test; tests that loop over cases clear it for each one.
    std::string m_errors;
    std::set<std::string> m_secrets;
};

// Each block scripts the endpoint, runs one flow to success or failure and collects the token it
// ends up with at once, since the next run may replace it. Values that exist only in scripted
// replies are added by hand before the search.
TEST_F(OAuthFlowSecretsTest, NoSecretReachesALogOrAnError)
{
    TalvoTest::TinyProxy proxy(m_endpoint.Port("https"), "puser", "pr0xy-pass-word");
    UseProxy(proxy);
    m_settings.m_clientCredentials = { "client-one", "s3cr3t-client-secret" };
    // The subject is collected on its own further down as well, because the encoded token does not
    // contain it as readable text: a log that showed the decoded claims would otherwise go
    // unnoticed.
    const std::string given = UnsignedJwt(R"({"iss":"https://idp.example","sub":"given-token-owner"})");
    Set(L"Auth_RefreshToken", "r3fr3sh-token-one");
    m_endpoint.Script(R"("clients": {"client-one": "s3cr3t-client-secret"}, "rotate_refresh": true,
                         "refresh_tokens": {"r3fr3sh-token-one": "client-one"})");
    // Status 201, not 200: the runs that get this reply are expected to fail although it carries
    // tokens. That is the case where a whole body full of tokens could be quoted in an error text.
    const char* const leaking = R"("replies": [{"status": 201, "json": {"access_token": "l3aked-access-token",
        "refresh_token": "l3aked-refresh-token", "id_token": "l3aked-id-token"}}])";
    std::map<talvo_uint16, std::string> results;

    // The secret travels in the form in the first pass and in the Authorization header in the
    // second, so both ways are logged. The setting stays true after the loop.
    for (bool basic : { false, true })
    {
        m_settings.m_useBasicClientAuth = basic;
        ClientCredentialAuth flow(m_settings, &m_log);
        // With the exchange on, the first token is sent on as the assertion of a second request.
        // GetAccessToken then gives only the exchanged token; the first one reaches the set
        // through CollectSent.
        flow.EnableMandatoryTokenExchange();
        Run([&] { flow.DoAuth(results); }, false);
        Collect(flow.GetAccessToken());
    }
    {
        ClientCredentialAuth flow(m_settings, &m_log);
        m_endpoint.Script(std::string(R"("clients": {"client-one": "s3cr3t-client-secret"}, )") + leaking);
        Run([&] { flow.DoAuth(results); }, true);
        // The echoed value is not one of the connection's own secrets, so comparing the reply with
        // those would not find it. Its field name is what marks it as one to hide.
        m_endpoint.Script(R"("replies": [{"status": 401, "json": {"error": "invalid_client",
                             "client_secret": "l3aked-secret-echo"}}])");
        Run([&] { flow.DoAuth(results); }, true);
    }

    // The reply scripted just before knew no client, so the client and its refresh token are given
    // to the endpoint again for the grants below.
    m_endpoint.Script(R"("clients": {"client-one": "s3cr3t-client-secret"}, "rotate_refresh": true,
                         "refresh_tokens": {"r3fr3sh-token-one": "client-one"})");
    {
        // Refresh twice (the second with the rotated token), exchanged each time.
        TokenExchange flow(m_settings, &m_log);
        // The exchange is switched on before the token is handed over, and the token is read back
        // right after. Whether the flow keeps the given token or replaces it, the one it holds is
        // collected.
        flow.EnableMandatoryTokenExchange();
        Run([&] { flow.SetAccessToken(given); }, false);
        Collect(flow.GetAccessToken());
        for (int i = 0; i < 2; ++i)
        {
            Run([&] { flow.DoAuth(results); }, false);
            Collect(flow.GetAccessToken());
        }
        // The same flow goes on with the refresh token it got last, so this failure happens with
        // rotated credentials in its state.
        m_endpoint.Script(leaking);
        Run([&] { flow.DoAuth(results); }, true);
    }
    {
        Set(L"Auth_RefreshToken", "");
        // With no refresh token and a renew limit set, the flow sends the given token itself as an
        // assertion instead of using the refresh grant.
        Set(CONN_AUTH_TOKEN_RENEW_LIMIT_KEY, "5");
        m_endpoint.Script("");
        TokenExchange flow(m_settings, &m_log);
        flow.SetAccessToken(given);
        Run([&] { flow.DoAuth(results); }, false);
        Collect(flow.GetAccessToken());
    }
    {
        // The base's refresh grant, and an exchange that fails into an error.
        TalvoTest::BareOAuthProvider bare(m_settings, NO_REFRESH, &m_log);
        // The bare provider is driven through its own members, without a DoAuth that would fill
        // them, so endpoint, client and refresh token are set by hand. The second refresh token
        // differs from the first so that a match tells which flow let it out.
        bare.m_tokenEndpoint = m_endpoint.Url("https") + "/token";
        bare.m_clientId = "client-one";
        bare.m_clientSecret = "s3cr3t-client-secret";
        bare.m_refreshToken = "r3fr3sh-token-two";
        m_endpoint.Script(R"("clients": {"client-one": "s3cr3t-client-secret"},
                             "refresh_tokens": {"r3fr3sh-token-two": "client-one"})");
        Run([&] { bare.ObtainAccessTokenFromRefreshToken(); }, false);
        Collect(bare.m_accessToken);
        // Without this setting at "0", a refused exchange could end with the original token kept
        // and no error, and there would be no text to search.
        Set(CONN_AUTH_FALLBACK_TO_ORIGINAL_TOKEN_KEY, "0");
        bare.EnableMandatoryTokenExchange();
        m_endpoint.Script(R"("replies": [{"status": 401, "json": {"error": "denied", "access_token": "l3aked-access-token"}}])");
        Run([&] { bare.ExchangeTokenIfNeeded(ExchangeHost()); }, true);
    }
    // Shows that requests did go through the proxy. If they went straight to the endpoint, the
    // proxy password would never be used and its absence from the log would prove nothing.
    EXPECT_LT(0, proxy.ConnectCount());

    CollectSent();
    // The l3aked values come only in replies, so CollectSent cannot find them. Values it did find
    // already are simply ignored by the set.
    for (const char* secret : { "s3cr3t-client-secret", "pr0xy-pass-word", "r3fr3sh-token-one", "r3fr3sh-token-two",
                                "l3aked-access-token", "l3aked-refresh-token", "l3aked-id-token", "l3aked-secret-echo",
                                "given-token-owner" })
    {
        Collect(secret);
    }
    Collect(given);
    ExpectNoSecretFound(20);
}

// All flows share m_settings, so what one part sets is still there for the next: each part
// overwrites or empties what would steer its flow the wrong way. The order of the parts therefore
// matters.
TEST_F(OAuthFlowSecretsTest, NoSecretOfTheAssertionCodeAndManagedIdentityFlowsReachesALogOrAnError)
{
    TalvoTest::TinyProxy proxy(m_endpoint.Port("https"), "puser", "pr0xy-pass-word");
    UseProxy(proxy);
    const std::string tokenEndpoint = m_endpoint.Url("https") + "/token";
    const char* const leaking = R"("replies": [{"status": 201, "json": {"access_token": "l3aked-access-token",
        "refresh_token": "l3aked-refresh-token", "id_token": "l3aked-id-token"}}])";
    std::map<talvo_uint16, std::string> results;
    m_endpoint.Script(R"("clients": {"pkce-client": ""}, "rotate_refresh": true)");

    // The JWT assertion, with an encrypted key: signed in and exchanged, then refused and leaking.
    Set(CONN_AUTH_TOKEN_ENDPOINT_KEY, tokenEndpoint);
    Set(CONN_AUTH_JWT_KEY_FILE_PATH_KEY, m_endpoint.File("rsa-pkcs8-encrypted.pem"));
    // The pass phrase only opens the key file and is no field of a request, so it has to be
    // collected by hand.
    Set(CONN_AUTH_JWT_KEY_FILE_PASSPHRASE_KEY, "jwt-pass");
    Collect("jwt-pass");
    m_settings.m_clientCredentials.m_uid = "jwt-client";
    // Issuer and subject repeat the client id set above, as the endpoint accepts an assertion only
    // when its issuer matches the client id of the request.
    m_settings.m_jwtClaims = { { "aud", tokenEndpoint }, { "iss", "jwt-client" }, { "sub", "jwt-client" },
                               { "exp", "" }, { "jti", "" } };
    {
        StandardizedServiceAuthJWT flow(m_settings, &m_log);
        flow.EnableMandatoryTokenExchange();
        Run([&] { flow.DoAuth(results); }, false);
        Collect(flow.GetAccessToken());
        m_endpoint.Script(leaking);
        Run([&] { flow.DoAuth(results); }, true);
        m_endpoint.Script(R"("replies": [{"status": 401, "json": {"error_description": "bad",
                             "client_assertion": "l3aked-assertion-echo"}}])");
        Collect("l3aked-assertion-echo");
        Run([&] { flow.DoAuth(results); }, true);
        // A new flow is built for the changed pass phrase. Its failure comes from opening the key,
        // not from a reply, and a mistyped pass phrase must stay out of that error as well.
        Set(CONN_AUTH_JWT_KEY_FILE_PASSPHRASE_KEY, "wrong-jwt-pass");
        Collect("wrong-jwt-pass");
        StandardizedServiceAuthJWT wrongPassPhrase(m_settings, &m_log);
        Run([&] { wrongPassPhrase.DoAuth(results); }, true);
    }

    // The authorization code: redeemed, refreshed, then a code refused with tokens in the body.
    m_endpoint.Script(R"("clients": {"pkce-client": ""}, "rotate_refresh": true)");
    m_settings.m_browserClientId = "pkce-client";
    Set(L"AuthorizationUrl", tokenEndpoint);
    Set(L"Auth_CompletedRedirectUri", "http://localhost:8020");
    // This setting is sent as the code_verifier of the code request.
    Set(L"Auth_Token_Secret", "v3rifier-of-the-sign-in");
    Collect("v3rifier-of-the-sign-in");
    {
        PkceAuth flow(m_settings, &m_log);
        // An unknown code is refused; the refusal shows the body, masked.
        m_settings.m_authorizationCode = "c0de-never-issued";
        Collect(m_settings.m_authorizationCode);
        Run([&] { flow.DoAuth(results); }, true);
        // The client stays known while the reply is replaced, so the code request now fails on a
        // 201 with tokens in it rather than on a refusal.
        m_endpoint.Script(std::string(R"("clients": {"pkce-client": ""}, )") + leaking);
        Run([&] { flow.DoAuth(results); }, true);
    }
    m_endpoint.Script(R"("clients": {"pkce-client": ""}, "rotate_refresh": true,
                         "refresh_tokens": {"r3fr3sh-of-the-browser": "pkce-client"})");
    // With a refresh token present, PkceAuth uses the refresh grant and leaves the authorization
    // code from above alone.
    Set(L"Auth_RefreshToken", "r3fr3sh-of-the-browser");
    Set(L"Auth_AccessToken", "0ld-access-token-of-the-browser");
    Set(L"Auth_Expires", "1");
    Collect("0ld-access-token-of-the-browser");
    {
        PkceAuth flow(m_settings, &m_log);
        flow.EnableMandatoryTokenExchange();
        Run([&] { flow.DoAuth(results); }, false);
        // Indexing the map adds an empty string when the flow returned no such entry. Collect
        // drops an empty value, so a missing result does not disturb the search.
        Collect(results[5]);
        Collect(results[6]);
        m_endpoint.Script(R"("replies": [{"status": 400, "json": {"error": "invalid_grant",
                             "refresh_token": "l3aked-refresh-token"}}])");
        // Called directly instead of through DoAuth, so the refusal is met in the refresh grant
        // itself, whatever DoAuth would do with the token it has just obtained.
        Run([&] { flow.ObtainAccessTokenFromRefreshToken(); }, true);
    }

    // The managed identity with a workspace: both tokens, exchanged with the management token.
    m_endpoint.Script("");
    Set(CONN_AUTH_TOKEN_ENDPOINT_KEY, m_endpoint.Url("https") + "/metadata/identity/oauth2/token");
    Set(L"Auth_Scope", "2ff814a6-3304-4ab8-85cb-cd0e6f879c1d");
    Set(CONN_AUTH_AZURE_WORKSPACE_RESOURCE_ID_KEY, "/subscriptions/s/ws");
    Set(CONN_AUTH_AZURE_MANAGEMENT_ENDPOINT_KEY, "https://management.core.windows.net/");
    // Clears the client id left by the JWT part, which the managed identity request would
    // otherwise carry in its query.
    m_settings.m_clientCredentials.m_uid = "";
    {
        ManagedIdentityAuth flow(m_settings, &m_log);
        flow.EnableMandatoryTokenExchange();
        Run([&] { flow.DoAuth(results); }, false);
        Collect(flow.GetAccessToken());
        // The second token is not what GetAccessToken returns; it is looked up in the settings
        // after the run, and converted because they hold wide strings.
        Collect(Talvo::DriverSupport::DSToUTF8(
            m_settings.m_settings[Talvo::Support::talvo_wstring(AZURE_SP_MANAGEMENT_TOKEN_KEY)]));
        m_endpoint.Script(leaking);
        Run([&] { flow.DoAuth(results); }, true);
    }
    EXPECT_LT(0, proxy.ConnectCount());

    CollectSent();
    for (const char* secret : { "l3aked-access-token", "l3aked-refresh-token", "l3aked-id-token" })
    {
        Collect(secret);
    }
    ExpectNoSecretFound(20);
}

// A reply that is not JSON, as a form body or an echoed request, shows in error texts and logs
// with its credential fields masked.
TEST_F(OAuthFlowSecretsTest, NoSecretOfAFormReplyReachesALogOrAnError)
{
    // access_token must stay first: the texts expected below look for it directly after
    // "error=denied".
    const std::string fields[] = { "access_token", "refresh_token", "id_token", "client_secret", "code",
                                   "code_verifier", "assertion", "client_assertion" };
    std::string form = "error=denied";
    for (const std::string& field : fields)
    {
        // For "code" this gives "f0rm-code-value". The value names its field, so a failed search
        // tells which field was not masked.
        const std::string secret = "f0rm-" + field + "-value";
        form += "&" + field + "=" + secret;
        Collect(secret);
    }
    // The form is pasted into a JSON string unescaped, which works because it holds no quote,
    // backslash or control character. A field value with one of these would break the script.
    const std::string reply = R"("replies": [{"status": 401, "content_type": "application/x-www-form-urlencoded",
        "body": ")" + form + R"("}])";
    std::map<talvo_uint16, std::string> results;
    // Makes the refused exchange below an error instead of a return to the original token.
    Set(CONN_AUTH_FALLBACK_TO_ORIGINAL_TOKEN_KEY, "0");
    // The connection's own secrets hold no word of the texts looked for below: any piece of them
    // in a text is masked.
    Set(L"Auth_RefreshToken", "r3fr3sh-t0k3n-one");
    Collect("r3fr3sh-t0k3n-one");
    m_settings.m_browserClientId = "pkce-client";
    m_settings.m_authorizationCode = "c0de-of-the-sign-in";
    Collect(m_settings.m_authorizationCode);

    // The reply is scripted again before each of the four flows, so each one meets the same
    // refusal.
    m_endpoint.Script(reply);
    TokenExchange refreshed(m_settings, &m_log);
    Run([&] { refreshed.DoAuth(results); }, true);
    m_endpoint.Script(reply);
    TalvoTest::BareOAuthProvider bare(m_settings, NO_REFRESH, &m_log);
    bare.m_accessToken = "0riginal-4cc3ss-t0k3n";
    Collect(bare.m_accessToken);
    bare.EnableMandatoryTokenExchange();
    Run([&] { bare.ExchangeTokenIfNeeded(ExchangeHost()); }, true);
    m_endpoint.Script(reply);
    // Emptied so that PkceAuth redeems the authorization code; with a refresh token it would send
    // the refresh grant and the OAuthCodetoTokenFailure text would not appear.
    Set(L"Auth_RefreshToken", "");
    PkceAuth codeOnly(m_settings, &m_log);
    Run([&] { codeOnly.DoAuth(results); }, true);
    m_endpoint.Script(reply);
    ClientCredentialAuth credentials(m_settings, &m_log);
    Run([&] { credentials.DoAuth(results); }, true);

    // The texts still tell what happened.
    EXPECT_NE(std::string::npos, m_errors.find("response code: 401. The server response is:error=denied&access_token=*****"));
    EXPECT_NE(std::string::npos, m_errors.find("OAuthCodetoTokenFailure|error=denied&access_token=*****"));
    // One request for each of the four flows, which also shows that none repeats its request after
    // the 401.
    EXPECT_EQ(4u, m_endpoint.Requests().size());
    // Eight form values and three collected by hand (refresh token, code, original access token)
    // make 11, just above the 10 required. Dropping any one of them makes the guard fail.
    ExpectNoSecretFound(10);
}

// A token endpoint that echoes the connection's client secret or refresh token anywhere in its
// error text, as written, form-encoded or escaped in its JSON, shows "*****" in their place, in
// the error and in the log; a bidirectional control in that text is escaped as control
// characters are.
TEST_F(OAuthFlowSecretsTest, EchoedSecretsAreMaskedAndBidirectionalControlsEscaped)
{
    // The quote changes the secret in JSON, and characters such as "&", "=" and "+" change it in a
    // form, so its written, escaped and encoded forms are different texts and each needs its own
    // search.
    const std::string secret = "s3cr3t/\"+&=secret";
    const std::string refresh = "r3fr3sh \"token\"";
    m_settings.m_clientCredentials = { "client-one", secret };
    Set(L"Auth_RefreshToken", refresh);
    // Escapes just the quote and the backslash, turning a"b into a\"b. That is enough for the
    // texts of this test, which hold no control characters below the space; UTF-8 bytes pass
    // through unchanged.
    const auto quoted = [](const std::string& in_text) {
        std::string json;
        for (const char c : in_text)
        {
            json += (('"' == c) || ('\\' == c)) ? std::string("\\") + c : std::string(1, c);
        }
        return json;
    };
    struct Case
    {
        const char* m_name;
        std::string m_description;
    };
    const Case cases[] = {
        { "the secret as written", "the secret " + secret + " is wrong" },
        { "the secret form-encoded", "client_id=client-one&secret=" + OAuthFormEncode(secret) },
        { "the secret inside other text", "wrong:" + secret + ":wrong" },
        { "the refresh token", "unknown refresh token " + refresh },
    };
    std::map<talvo_uint16, std::string> results;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_name);
        // The three bytes are U+202E, the right-to-left override, in UTF-8. Only the description
        // goes through quoted; the surrounding JSON is written by hand.
        const std::string reply = R"("replies": [{"status": 401, "json": {"error": "invalid_client",
            "error_description": ")" + quoted(c.m_description + " \xE2\x80\xAE" "txt.exe") + R"("}}])";
        // Errors and log are emptied for each case, so a match belongs to the case named in the
        // trace.
        m_errors.clear();
        m_log.ClearRecords();
        m_endpoint.Script(reply);
        // Both flows get every case, including the echo of a credential they did not send
        // themselves: a client-credentials request must also hide the connection's refresh token.
        ClientCredentialAuth credentials(m_settings, &m_log);
        Run([&] { credentials.DoAuth(results); }, true);
        m_endpoint.Script(reply);
        TokenExchange refreshed(m_settings, &m_log);
        Run([&] { refreshed.DoAuth(results); }, true);

        const std::string log = m_log.GetText();
        for (const std::string& form : { secret, OAuthFormEncode(secret), quoted(secret), refresh, quoted(refresh),
                                         OAuthFormEncode(refresh) })
        {
            EXPECT_EQ(std::string::npos, m_errors.find(form)) << form << " in " << m_errors;
            EXPECT_EQ(std::string::npos, log.find(form)) << form << " in the log";
        }
        // Dropping the whole reply would also satisfy the searches above. The asterisks and the
        // escaped control followed by "txt.exe" prove that the rest of the text is still shown.
        EXPECT_NE(std::string::npos, m_errors.find("*****")) << m_errors;
        EXPECT_NE(std::string::npos, m_errors.find("\\u202Etxt.exe")) << m_errors;
        EXPECT_EQ(std::string::npos, (m_errors + log).find("\xE2\x80\xAE"));
    }
}
}

namespace OAuthFlowSecretsTestScope
{
// A token endpoint that sends the client's secret back in other forms (the Base64 of the
// Authorization: Basic pair, the secret in another letter case, cut short), in its headers or its
// body, and a token endpoint whose URL carries a fragment: none of them reaches the log or an
// error text.
TEST_F(OAuthFlowSecretsTest, SecretsEchoedInOtherFormsAndTheEndpointsFragmentStayOut)
{
    const std::string secret = "Sup3r-Secret-Value-1";
    m_settings.m_clientCredentials = { "client-one", secret };
    m_settings.m_useBasicClientAuth = true;
    Set(L"AuthorizationUrl", m_endpoint.Url("https") + "/token#fr4gment-of-the-url");
    std::string basic;
    const std::string pair = "client-one:" + secret;
    // The same pair the client sends in its Basic header, "client-one:Sup3r-Secret-Value-1",
    // encoded here so that the endpoint can send it back. The length is passed along, so no
    // terminator is relied on.
    Talvo::DriverSupport::DSEncryptionUtils::Base64Encode(reinterpret_cast<const unsigned char*>(pair.data()),
                                                          static_cast<talvo_uint32>(pair.size()), basic);
    std::string upper = secret;
    std::string lower = secret;
    std::transform(upper.begin(), upper.end(), upper.begin(), ::toupper);
    std::transform(lower.begin(), lower.end(), lower.begin(), ::tolower);
    // Gives "Sup3r-Secret". The full secret begins with it, so searching for the prefix below
    // covers the unshortened secret too.
    const std::string prefix = secret.substr(0, 12);
    struct Case
    {
        const char* m_name;
        std::string m_headers;
        std::string m_body;
    };
    // m_headers is a whole JSON object, "{}" for none, while m_body is pasted between quotes and
    // so must hold no quote itself. Each body starts with "denied", which the check after the run
    // looks for.
    const Case cases[] = {
        { "the Basic pair in a header", R"({"X-Echo": "Basic )" + basic + R"("})", "denied" },
        { "the Basic pair in the body", "{}", "denied: Authorization: Basic " + basic },
        { "upper-cased and lower-cased", R"({"X-Lower": ")" + lower + R"("})", "denied: " + upper },
        { "cut short", R"({"X-Cut": ")" + prefix + R"(..."})", "denied: " + prefix + "..." },
    };
    std::map<talvo_uint16, std::string> results;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_name);
        m_errors.clear();
        m_log.ClearRecords();
        m_endpoint.Script(R"("replies": [{"status": 401, "headers": )" + c.m_headers +
                          R"(, "json": {"error": "invalid_client", "error_description": ")" + c.m_body + R"("}}])");
        ClientCredentialAuth credentials(m_settings, &m_log);
        Run([&] { credentials.DoAuth(results); }, true);
        const std::string log = m_log.GetText();
        // An ASSERT in the test body ends the whole test, not just this case: without a logged
        // request the later searches would mean nothing.
        ASSERT_NE(std::string::npos, log.find("request to"));
        EXPECT_NE(std::string::npos, (m_errors + log).find("denied")) << m_errors;
        // Only the first part of the URL's fragment is searched for, so a fragment that was merely
        // cut short is found as well.
        for (const std::string& form : { basic, upper, lower, prefix, std::string("fr4gment") })
        {
            EXPECT_EQ(std::string::npos, m_errors.find(form)) << form << " in " << m_errors;
            EXPECT_EQ(std::string::npos, log.find(form)) << form << " in the log";
        }
    }
}
}
