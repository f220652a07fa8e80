// The JWT-assertion flow against the loopback token endpoint, which checks each assertion's
// signature, audience, issuer, subject, expiry and identifier: the body it posts, the token and
// result keys or the error of each key file and reply, fresh assertions per sign-in, the token
// endpoint again after an exchange, and a pass phrase the settings hold encrypted.

#include "DriverOAuthSupport/ServiceAuthJWT/StandardizedServiceAuthJWT.h"

#include "DriverOAuthSupport/Core/OAuthSettings.h"
#include "DriverSupport/DSTestSupport.h"
#include "DriverSupport/GeneralUtils/DSEncryptionUtils.h"
#include "common/ErrorText.h"
#include "common/JwtTestKeys.h"
#include "common/OAuthProviderFixture.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <fstream>
#include <string>
#include <vector>

namespace StandardizedServiceAuthJWTTestScope
{
using namespace Talvo::DriverOAuthSupport;
using Talvo::Support::AutoPtr;
using Talvo::Support::talvo_wstring;
using TalvoTest::ErrorOf;
using TalvoTest::FormField;
using TalvoTest::OAuthRequest;

// Serves as the client id of the request and as issuer and subject of the assertion, which the
// endpoint expects to agree.
const char* const CLIENT = "jwt-client";
// Opens the expected request body. The colons stand unencoded, so this has to match the posted
// text byte for byte.
const std::string ASSERTION_TYPE = "client_assertion_type=urn:ietf:params:oauth:client-assertion-type:jwt-bearer";

/// The "alg" of an assertion's header; empty when it cannot be read.
std::string AlgorithmOf(const std::string& in_assertion)
{
    Talvo::Support::AutoArrayPtr<unsigned char> bytes;
    // The header is the part before the first dot: "aaa.bbb.ccc" gives "aaa". Text without a dot
    // is decoded whole.
    Talvo::DriverSupport::DSEncryptionUtils::Base64UrlDecode(in_assertion.substr(0, in_assertion.find('.')), bytes);
    rapidjson::Document header;
    header.Parse(reinterpret_cast<const char*>(bytes.Get()), bytes.GetLength() - 1);
    // The order of the checks matters: HasMember needs an object, and RapidJSON's operator[]
    // asserts on a member that is not there. The text is copied into the returned string before
    // the document that owns it goes away.
    return (!header.HasParseError() && header.IsObject() && header.HasMember("alg") && header["alg"].IsString())
        ? header["alg"].GetString()
        : std::string();
}

// Holds settings that sign in successfully as they stand, so a test changes only what it is about.
// The endpoint, settings and log come from the base fixture.
class StandardizedServiceAuthJWTTest : public TalvoTest::OAuthProviderFixture
{
protected:
    StandardizedServiceAuthJWTTest()
    {
        // The endpoint checks "aud" against the URL it was asked at.
        const std::string tokenEndpoint = m_endpoint.Url("https") + "/token";
        Set(CONN_AUTH_TOKEN_ENDPOINT_KEY, tokenEndpoint);
        // What the connection gives: the provider must not read the other flows' endpoint.
        Set(L"AuthorizationUrl", m_endpoint.Url("https") + "/not-the-token-endpoint");
        m_settings.m_clientCredentials.m_uid = CLIENT;
        // exp and jti are left empty so that each assertion gets a fresh expiry and identifier.
        // The audience has to be the same text as the token endpoint set above.
        m_settings.m_jwtClaims = { { "aud", tokenEndpoint }, { "iss", CLIENT }, { "sub", CLIENT }, { "exp", "" },
                                   { "jti", "" } };
        m_settings.m_jwtHeader = { { "kid", "k1" } };
        Set(CONN_AUTH_JWT_ALG_KEY, "RS256");
        Set(CONN_AUTH_JWT_KEY_FILE_PATH_KEY, m_endpoint.File("rsa-pkcs8.pem"));
    }

    // Builds a provider from the current settings, so a test makes its changes to them first.
    AutoPtr<OAuthProvider> Make()
    {
        AutoPtr<OAuthProvider> provider = OAuthProvider::CreateOAuthProvider(OAUTH_SERVICE_JWT, m_settings, &m_log);
        // The clock captures the fixture and reads m_now at each call, so a test moves time by
        // changing that field. The provider must therefore not outlive the fixture.
        provider->SetClock([this] { return m_now; });
        return provider;
    }

    /// A copy of the signing key under another file name.
    std::string CopyOfKey(const std::string& in_name)
    {
        const std::string path = m_endpoint.File(in_name);
        std::ifstream source(m_endpoint.File("rsa-pkcs8.pem"), std::ios::binary);
        // The temporary output stream is destroyed at the end of this statement, which flushes and
        // closes the copy before its path is handed out.
        std::ofstream(path, std::ios::binary) << source.rdbuf();
        return path;
    }

    // The provider's time, which stands still until a test moves it. The endpoint still checks the
    // assertion's expiry, which the builder takes from the real clock.
    talvo_uint64 m_now = 1000000;
};

// One sign-in: the settings it starts from, the reply the endpoint is told to give, and what must
// come of it.
struct FlowCase
{
    const char* m_name;
    // Either a full path in the endpoint's folder or a bare name that must not exist in the
    // working directory.
    std::string m_keyFile;
    const char* m_passPhrase;
    const char* m_algorithm;
    const char* m_scope;      // nullptr: absent
    const char* m_clientId;
    const char* m_reply;      // nullptr: the endpoint answers itself
    // False where the key fails locally; then nothing at all may reach the endpoint.
    bool m_sent;
    const char* m_result;     // "token" or the error, <key> standing for the key file's path
};

TEST_F(StandardizedServiceAuthJWTTest, FlowTable)
{
    const std::string capitals = CopyOfKey("key.PEM");
    const auto key = [this](const char* in_name) { return m_endpoint.File(in_name); };
    // The extension is judged before the file is opened: "key.p12" is refused for its format,
    // while "k.pem" and "keyfile" get as far as a failed open. Among the replies only status 200
    // with a token succeeds. Otherwise the error names the reply's "error" member, or quotes the
    // body when there is none, with a token in it masked.
    const FlowCase cases[] = {
        { "RS256, PKCS#8, default scope", key("rsa-pkcs8.pem"), "", "RS256", nullptr, CLIENT, nullptr, true, "token" },
        { "RS384, encrypted PKCS#8", key("rsa-pkcs8-encrypted.pem"), "jwt-pass", "RS384", "sql", CLIENT, nullptr, true,
          "token" },
        { "RS512, traditional RSA", key("rsa-traditional.pem"), "", "RS512", "sql", CLIENT, nullptr, true, "token" },
        { "encrypted traditional, scope to encode", key("rsa-traditional-encrypted.pem"), "jwt-pass", "RS256",
          "sql offline_access&x=1", CLIENT, nullptr, true, "token" },
        { "extension in capitals", capitals, "", "RS256", "sql", CLIENT, nullptr, true, "token" },
        { "one character before the dot", "k.pem", "", "RS256", "sql", CLIENT, nullptr, false,
          "28000|870|OAuthKeyOpenFail|k.pem" },
        { "no dot", "keyfile", "", "RS256", "sql", CLIENT, nullptr, false, "28000|870|OAuthKeyOpenFail|keyfile" },
        { "p12", "key.p12", "", "RS256", "sql", CLIENT, nullptr, false,
          "28000|870|OAuthUnsupportKeyFileFormat|key.p12" },
        { "missing file", key("missing.pem"), "", "RS256", "sql", CLIENT, nullptr, false,
          "28000|870|OAuthKeyOpenFail|<key>" },
        { "wrong pass phrase", key("rsa-pkcs8-encrypted.pem"), "wrong", "RS256", "sql", CLIENT, nullptr, false,
          "28000|870|OAuthPEMPrivateKeyParseFail|<key>" },
        { "no pass phrase", key("rsa-traditional-encrypted.pem"), "", "RS256", "sql", CLIENT, nullptr, false,
          "28000|870|OAuthPEMPrivateKeyParseFail|<key>" },
        { "EC key", key("ec.pem"), "", "RS256", "sql", CLIENT, nullptr, false,
          "28000|870|OAuthPEMPrivateKeyParseFail|<key>" },
        { "client id is not the assertion's issuer", key("rsa-pkcs8.pem"), "", "RS256", "sql", "someone-else", nullptr, true,
          "28000|870|OAuthAuthFail|invalid_client" },
        { "400 with error", key("rsa-pkcs8.pem"), "", "RS256", "sql", CLIENT,
          R"({"status": 400, "json": {"error": "invalid_scope", "error_description": "d"}})", true,
          "28000|870|OAuthAuthFail|invalid_scope" },
        { "500 with an empty object", key("rsa-pkcs8.pem"), "", "RS256", "sql", CLIENT, R"({"status": 500, "json": {}})",
          true, "28000|870|OAuthAuthFail|{}" },
        { "201 with a token", key("rsa-pkcs8.pem"), "", "RS256", "sql", CLIENT,
          R"({"status": 201, "json": {"access_token": "leaked-201", "token_type": "Bearer"}})", true,
          R"(28000|870|OAuthAuthFail|{"access_token":"*****","token_type":"Bearer"})" },
        { "200 without a token", key("rsa-pkcs8.pem"), "", "RS256", "sql", CLIENT,
          R"({"status": 200, "json": {"token_type": "Bearer"}})", true,
          R"(28000|870|OAuthAuthFail|{"token_type": "Bearer"})" },
        { "not JSON", key("rsa-pkcs8.pem"), "", "RS256", "sql", CLIENT, R"({"status": 200, "body": "<html>"})", true,
          "HY000|110|DSkParseErrorValueInvalid|200" },
    };
    for (const FlowCase& c : cases)
    {
        SCOPED_TRACE(c.m_name);
        // The log checks below must see this case's records only.
        m_log.ClearRecords();
        const std::string& keyFile = c.m_keyFile;
        Set(CONN_AUTH_JWT_KEY_FILE_PATH_KEY, keyFile);
        Set(CONN_AUTH_JWT_KEY_FILE_PASSPHRASE_KEY, c.m_passPhrase);
        Set(CONN_AUTH_JWT_ALG_KEY, c.m_algorithm);
        // The settings are shared by all the cases, so the scope of the previous one has to be
        // removed before a case without a scope can show the default.
        m_settings.m_settings.erase(talvo_wstring(L"Auth_Scope"));
        if (nullptr != c.m_scope)
        {
            Set(L"Auth_Scope", c.m_scope);
        }
        m_settings.m_clientCredentials.m_uid = c.m_clientId;
        // An empty script leaves the endpoint to check the assertion and answer by itself. A given
        // reply is wrapped as the single entry of a "replies" list.
        m_endpoint.Script((nullptr == c.m_reply) ? std::string() : (std::string(R"("replies": [)") + c.m_reply + "]"));
        // A new provider for each case, so a token from an earlier success cannot satisfy a later
        // one.
        AutoPtr<OAuthProvider> provider = Make();

        std::map<talvo_uint16, std::string> results;
        const std::string error = ErrorOf([&] { provider->DoAuth(results); });
        const std::vector<OAuthRequest> requests = NewRequests();
        // Stops the test on a wrong count, since the checks below read the first request.
        ASSERT_EQ(c.m_sent ? 1u : 0u, requests.size());
        const std::string scope = (nullptr == c.m_scope) ? "sql" : c.m_scope;
        std::string assertion;
        if (c.m_sent)
        {
            const OAuthRequest& request = requests[0];
            EXPECT_EQ("/token", request.m_path);
            EXPECT_EQ("application/x-www-form-urlencoded", request.Header("Content-Type"));
            EXPECT_EQ("", request.m_formError);
            EXPECT_EQ(c.m_clientId, FormField(request, "client_id"));
            EXPECT_EQ(scope, FormField(request, "scope"));
            assertion = FormField(request, "client_assertion");
            // Compares the algorithm in the header actually sent, so a silent fallback to RS256
            // would show for RS384 and RS512.
            EXPECT_EQ(c.m_algorithm, AlgorithmOf(assertion));
            // "sql offline_access&x=1" has to be encoded in the body, so it is checked only
            // through the decoded form field above.
            if (std::string::npos == scope.find(' '))
            {
                // Values of unreserved characters go out as they are.
                EXPECT_EQ(ASSERTION_TYPE + "&grant_type=client_credentials&client_id=" + c.m_clientId + "&scope=" +
                              scope + "&client_assertion=" + assertion,
                          request.m_body);
            }
            // The newline in the searched text shows that nothing of the assertion follows the
            // mask in the logged body.
            EXPECT_NE(std::string::npos, m_log.GetText().find("&client_assertion=***\n")) << m_log.GetText();
            // Only the part after the last dot is looked for; the header and claims may appear in
            // the log.
            EXPECT_EQ(std::string::npos, m_log.GetText().find(assertion.substr(assertion.rfind('.') + 1)))
                << "the assertion's signature was logged";
        }
        // Works in both directions: the message must appear when the scope is absent and must not
        // appear when one is set, even when that is also "sql".
        EXPECT_EQ(nullptr == c.m_scope,
                  std::string::npos != m_log.GetText().find("No Auth_Scope provided, using default value \"sql\""));
        if (std::string("token") == c.m_result)
        {
            ASSERT_EQ("no error", error);
            const std::string token = provider->GetAccessToken();
            EXPECT_FALSE(token.empty());
            // The whole map is compared, so an additional key fails as well. Key 10 must hold the
            // same token that GetAccessToken returns.
            EXPECT_EQ((std::map<talvo_uint16, std::string>{ { 9, "" }, { 10, token }, { 11, "3599" } }), results);
            EXPECT_EQ(std::string::npos, m_log.GetText().find(token)) << "the token was logged";
        }
        else
        {
            std::string expected = c.m_result;
            const size_t at = expected.find("<key>");
            if (std::string::npos != at)
            {
                // 5 is the length of "<key>". Cases with a bare file name spell it out in the
                // expected error and are left unchanged.
                expected.replace(at, 5, keyFile);
            }
            EXPECT_EQ(expected, error);
            // A failed sign-in must not leave some of the result keys filled in.
            EXPECT_TRUE(results.empty());
            // No token to hand out, and none to refresh with.
            EXPECT_EQ("28000|870|OAuthNoRefreshToken", ErrorOf([&] { provider->GetAccessToken(); }));
            // The token of the 201 reply must stay out of the log although the error quotes the
            // rest of that reply.
            EXPECT_EQ(std::string::npos, m_log.GetText().find("leaked-201"));
        }
        EXPECT_EQ(std::string::npos, m_log.GetText().find("jwt-pass")) << "the pass phrase was logged";
    }
}

TEST_F(StandardizedServiceAuthJWTTest, EachSignInSignsANewAssertionAndThereIsNoRefresh)
{
    AutoPtr<OAuthProvider> provider = Make();
    std::map<talvo_uint16, std::string> results;
    provider->DoAuth(results);
    const std::string first = provider->GetAccessToken();
    // The endpoint refuses an identifier it saw before.
    ASSERT_EQ("no error", ErrorOf([&] { provider->DoAuth(results); }));
    const std::vector<OAuthRequest> requests = NewRequests();
    ASSERT_EQ(2u, requests.size());
    // The settings do not change between the two sign-ins, so the difference comes from values
    // generated anew for each assertion.
    EXPECT_NE(FormField(requests[0], "client_assertion"), FormField(requests[1], "client_assertion"));
    EXPECT_NE(first, provider->GetAccessToken());

    // Past the expiry the token is still handed out; the caller asks IsExpired and signs in again.
    m_now += 4000;
    // IsExpired uses the clock set in Make, so moving m_now is enough and the test need not wait.
    EXPECT_TRUE(provider->IsExpired());
    EXPECT_EQ(results[10], provider->GetAccessToken());
    // Handing out the expired token must not contact the endpoint behind the caller's back.
    EXPECT_TRUE(NewRequests().empty());
    EXPECT_EQ("28000|870|OAuthNoRefreshToken", ErrorOf([&] { provider->RefreshAccessToken(true); }));
}

TEST_F(StandardizedServiceAuthJWTTest, AfterAnExchangeTheNextSignInPostsToTheTokenEndpoint)
{
    // The endpoint's tokens name "localhost:PORT" as issuer; the exchange host is 127.0.0.1:PORT.
    AutoPtr<OAuthProvider> provider = Make();
    // With the exchange enabled, each sign-in sends two requests: the assertion to the token
    // endpoint, then the token it received to the exchange.
    provider->EnableMandatoryTokenExchange();
    std::map<talvo_uint16, std::string> results;
    // The second round is the real check: an endpoint left pointing at the exchange after the
    // first sign-in would show up as a wrong first path.
    for (int signIn = 0; signIn < 2; ++signIn)
    {
        SCOPED_TRACE(signIn);
        ASSERT_EQ("no error", ErrorOf([&] { provider->DoAuth(results); }));
        const std::vector<OAuthRequest> requests = NewRequests();
        ASSERT_EQ(2u, requests.size());
        EXPECT_EQ("/token", requests[0].m_path);
        EXPECT_EQ("/oidc/v1/token", requests[1].m_path);
        // The result must hold the exchanged token, as the first one names a different issuer
        // host.
        EXPECT_TRUE(OAuthProvider::IsJWTIssuerSameAsHost(results[10], ExchangeHost(), nullptr));
    }
}

TEST_F(StandardizedServiceAuthJWTTest, EncryptedPassPhraseFromTheSettings)
{
    // Encrypted with the driver's encryption properties, as the client secret is.
    static const unsigned char passPhrase[] = "driver key material";
    static const unsigned char salt[] = "8bytesal";
    Talvo::DriverSupport::DSEncryptionProperties encryption;
    encryption.m_passPhrase = passPhrase;
    // sizeof counts the terminating zero of the literal, which is not part of the key material, so
    // 20 becomes 19.
    encryption.m_passPhraseLength = static_cast<talvo_int16>(sizeof(passPhrase) - 1);
    encryption.m_salt = salt;
    std::string hex;
    // The same encryption properties go to Load below; with others the stored text could not be
    // turned back into the pass phrase.
    Talvo::DriverSupport::DSEncryptionUtils::EncryptToHex(TalvoTest::JwtTestKeys::PASS_PHRASE, hex, encryption, false);

    OAuthSettings loaded;
    const Talvo::DriverSupport::DSSettingsMap connection =
        DSTest::Settings({ { "Auth_Client_ID", CLIENT },
                           { "Auth_JWT_Key_File", m_endpoint.File("rsa-pkcs8-encrypted.pem").c_str() },
                           { "Encrypted_Auth_JWT_Key_Passphrase", hex.c_str() },
                           { "Auth_JWT_Alg", "RS512" } });
    Talvo::DriverSupport::DSConnectionSettingProperties properties;
    // The settings load under the client credentials flow, while the provider below is made for
    // OAUTH_SERVICE_JWT.
    loaded.UpdateRequiredAndOptionalKeys(OAUTH_CLIENT_CREDENTIALS, connection, m_log, nullptr);
    loaded.Load(connection, m_log, encryption, nullptr, properties, Talvo::Support::SQLState("28000"), nullptr,
                OAuthUtils::GetSslProps());
    // The connection reads the client id of this flow itself.
    loaded.m_clientCredentials.m_uid = CLIENT;
    // The connection map above carries no TLS settings, claims or token endpoint, so these are
    // taken from the fixture to reach the loopback endpoint.
    loaded.m_sslSettings = m_settings.m_sslSettings;
    loaded.m_jwtClaims = m_settings.m_jwtClaims;
    loaded.m_settings[talvo_wstring(CONN_AUTH_TOKEN_ENDPOINT_KEY)] =
        m_settings.m_settings[talvo_wstring(CONN_AUTH_TOKEN_ENDPOINT_KEY)];

    // Created directly because Make would use the fixture's settings, not the loaded ones.
    AutoPtr<OAuthProvider> provider = OAuthProvider::CreateOAuthProvider(OAUTH_SERVICE_JWT, loaded, &m_log);
    std::map<talvo_uint16, std::string> results;
    // Success shows that the pass phrase was decrypted: with a wrong or empty one the encrypted
    // key file gives OAuthPEMPrivateKeyParseFail.
    ASSERT_EQ("no error", ErrorOf([&] { provider->DoAuth(results); }));
    EXPECT_FALSE(results[10].empty());
    const std::vector<OAuthRequest> requests = NewRequests();
    ASSERT_EQ(1u, requests.size());
    // The fixture's own settings say RS256, so RS512 shows that the algorithm came from the loaded
    // connection.
    EXPECT_EQ("RS512", AlgorithmOf(FormField(requests[0], "client_assertion")));
    EXPECT_EQ(std::string::npos, m_log.GetText().find(TalvoTest::JwtTestKeys::PASS_PHRASE));
}
}
