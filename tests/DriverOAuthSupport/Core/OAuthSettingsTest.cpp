// The OAuth settings: the keys each flow lists and offers, what loading reads, the signing
// algorithm names and the typed getters.

#include "DriverOAuthSupport/Core/OAuthSettings.h"

#include "DSI/Client/ConnectionSetting.h"
#include "DriverSupport/Core/DSDriverSupportError.h"
#include "DriverSupport/GeneralUtils/DSEncryptionUtils.h"
#include "DriverSupport/DSTestSupport.h"
#include "common/RecordingLogger.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Talvo::DriverOAuthSupport;
using DSTest::Settings;
using Talvo::DriverSupport::DSConnectionSettingProperties;
using Talvo::DriverSupport::DSEncryptionProperties;
using Talvo::DriverSupport::DSResponseMap;
using Talvo::DriverSupport::DSSettingsMap;
using Talvo::DriverSupport::DSUidPwdProperties;
using Talvo::Support::SQLState;
using Talvo::Support::talvo_wstring;

namespace
{
    // Namespace scope keeps both arrays alive for the whole run, so the pointers that Encryption()
    // hands out never dangle.
    const unsigned char PASS_PHRASE[] = "test pass phrase";
    const unsigned char SALT[] = "8bytesal";

    // Test data is encrypted and later decrypted with properties built here. Encrypted() and the
    // fixture both call this function, and Load can only recover a plain text such as "tok2" while
    // the two agree.
    DSEncryptionProperties Encryption()
    {
        DSEncryptionProperties properties;
        properties.m_passPhrase = PASS_PHRASE;
        // sizeof counts the terminating zero of the literal, so one is taken off: 17 bytes become
        // a length of 16. No length goes with the salt.
        properties.m_passPhraseLength = static_cast<talvo_int16>(sizeof(PASS_PHRASE) - 1);
        properties.m_salt = SALT;
        return properties;
    }

    std::string Encrypted(const std::string& in_plain)
    {
        std::string hex;
        Talvo::DriverSupport::DSEncryptionUtils::EncryptToHex(in_plain, hex, Encryption(), false);
        return hex;
    }

    // Order and duplicates survive in the joined text, so comparing it with an expected string
    // checks the exact sequence of keys, not just which ones are present.
    std::string Join(const std::vector<talvo_wstring>& in_keys)
    {
        std::string text;
        for (const talvo_wstring& key : in_keys)
        {
            // The separator is chosen before the key is appended, so the first key gets none: Host
            // and TokenRenewLimit give "Host,TokenRenewLimit". An empty list gives "".
            text += (text.empty() ? "" : ",") + DSTest::Narrow(key);
        }
        return text;
    }

    /// "name" for each required and "name?" for each optional key offered.
    std::string Offered(const DSResponseMap& in_responses)
    {
        std::string text;
        // Entries come out in the map's own order, which need not be the order of the key lists.
        // Callers therefore search this text for single keys and don't compare it whole. Each
        // entry's pointer is dereferenced, so none may be null.
        for (const auto& entry : in_responses)
        {
            text += (text.empty() ? "" : ",") + DSTest::Narrow(entry.first) + (entry.second->IsRequired() ? "" : "?");
        }
        return text;
    }

    // Tells a key without an entry from a key whose entry is empty: the first gives "<absent>",
    // the second "". Tests rely on this to see whether a key was listed at all, because listing a
    // key writes an entry even when it has no default.
    std::string Value(const OAuthSettings& in_settings, const wchar_t* in_key)
    {
        const auto found = in_settings.m_settings.find(talvo_wstring(in_key));
        return (in_settings.m_settings.end() == found) ? "<absent>" : DSTest::Narrow(found->second);
    }

    class OAuthSettingsTest : public ::testing::Test
    {
    protected:
        // m_driverUidPwd is built from m_encryption, which works because members are initialised
        // in the order of their declaration. Declaring m_driverUidPwd first would pass it an
        // object not yet constructed.
        OAuthSettingsTest() :
            m_encryption(Encryption()),
            m_driverUidPwd(m_encryption, talvo_wstring(L"UID"), talvo_wstring(L"PWD"), talvo_wstring(L"EncryptedPWD"),
                           true)
        {
        }

        /// Verifies and loads in_settings for in_type, as a connect does.
        std::string VerifyAndLoad(OAuthType in_type, const DSSettingsMap& in_settings, DSResponseMap& io_responses)
        {
            // Verification comes first since it fills the key lists of m_oauth and adds the offers
            // to io_responses. It runs outside ErrorOf, so an exception thrown here isn't turned
            // into the returned text but fails the test directly.
            m_oauth.UpdateConnectionSettings(in_type, in_settings, io_responses, m_log, m_encryption, &m_driverUidPwd,
                                             m_props);
            // Gives "no error" on success, otherwise the error's fields joined by '|', as in
            // "28000|2|DSIReqSettingNotFound|Auth_Client_ID". The first field is the SQLState
            // passed to Load.
            return DSTest::ErrorOf([&] {
                m_oauth.Load(in_settings, m_log, m_encryption, &m_driverUidPwd, m_props, SQLState("28000"), nullptr,
                             OAuthUtils::GetSslProps());
            });
        }

        // Records pile up over all the loads of a test until ClearRecords is called, so a check at
        // the end of a test covers every earlier case too.
        TalvoTest::RecordingLogger m_log;
        DSEncryptionProperties m_encryption;
        DSUidPwdProperties m_driverUidPwd;
        DSConnectionSettingProperties m_props;
        // Keeps loaded values from one call to the next, even when the type changes. Tests that
        // loop over cases assign a fresh object first, or a key from one case would show up in the
        // next.
        OAuthSettings m_oauth;
    };
}

TEST_F(OAuthSettingsTest, KeysDefaultsAndLoadedCredentialsByType)
{
    // Each case's optional list starts with these four keys, including the types that have no flow
    // of their own.
    const std::string common = "Host,Identity_Federation_Client_Id,Return_Original_Token,Fallback_To_Original_Token";
    // Appended last for the types that list retry keys. For the browser type
    // OAuthRequestRetryDelay then stands in the expected text twice, once among that type's own
    // keys and once from here, and the exact comparison needs both.
    const std::string retry = "RetriableResponseCodes,OAuthRequestRetryTimeout,OAuthRequestRetryDelay";
    struct Case
    {
        const char* name;
        // A plain int, cast to OAuthType in the loop, so the table can also hold 1 and 9, which
        // list only the common keys and load no credentials.
        int type;
        DSSettingsMap settings;
        std::string required;
        std::string optional;
        /// One key offered in the response map, "?" marking an optional one; empty: not checked.
        std::string offered;
        /// The error of Load's first field, or "no error".
        std::string error;
        std::string clientId;
        std::string clientSecret;
        std::string accessToken;
    };
    const std::string clientCredentialKeys =
        "Auth_Scope,Auth_Client_Secret,Auth_Encrypted_Client_Secret,Auth_KID,Auth_JWT_Alg,Auth_JWT_Key_File,"
        "Auth_JWT_Key_Passphrase,Encrypted_Auth_JWT_Key_Passphrase," + retry;
    // For type 5, a UID in the settings moves Auth_Client_ID from the required list to the
    // optional one, right after the common keys. The UID then serves as client id only beside a
    // non-empty secret or a JWT key file: UID=user with secret s1 loads "user" and "s1", UID=user
    // with an empty secret loads nothing, and UID=user with a key file loads "user" and no secret.
    // The PWD value "pw" is never taken as the client secret.
    const std::vector<Case> cases = {
        { "0 service JWT", 0, Settings({}), "", common + "," + retry, "RetriableResponseCodes?", "no error", "", "", "" },
        { "2 access token given plainly", 2, Settings({ { "Auth_AccessToken", "tok1" } }), "",
          common + ",Auth_AccessToken,Auth_Encrypted_Access_Token", "", "no error", "", "", "tok1" },
        { "2 access token encrypted", 2, Settings({ { "Auth_Encrypted_Access_Token", Encrypted("tok2").c_str() } }), "",
          common + ",Auth_AccessToken,Auth_Encrypted_Access_Token", "", "no error", "", "", "tok2" },
        { "2 without a token reads none", 2, Settings({}), "",
          common + ",Auth_AccessToken,Auth_Encrypted_Access_Token", "", "no error", "", "", "" },
        { "5 with client id and secret", 5, Settings({ { "Auth_Client_ID", "cid" }, { "Auth_Client_Secret", "s1" } }),
          "Auth_Client_ID", common + "," + clientCredentialKeys, "", "no error", "cid", "s1", "" },
        { "5 encrypted secret", 5,
          Settings({ { "Auth_Client_ID", "cid" }, { "Auth_Encrypted_Client_Secret", Encrypted("s2").c_str() } }),
          "Auth_Client_ID", common + "," + clientCredentialKeys, "", "no error", "cid", "s2", "" },
        { "5 UID stands in for the client id", 5, Settings({ { "UID", "user" }, { "Auth_Client_Secret", "s1" } }), "",
          common + ",Auth_Client_ID," + clientCredentialKeys, "", "no error", "user", "s1", "" },
        { "5 an empty secret key reads no credentials", 5,
          Settings({ { "UID", "user" }, { "PWD", "pw" }, { "Auth_Client_Secret", "" } }), "",
          common + ",Auth_Client_ID," + clientCredentialKeys, "", "no error", "", "", "" },
        { "5 UID without any secret key reads no credentials", 5, Settings({ { "UID", "user" }, { "PWD", "pw" } }),
          "", common + ",Auth_Client_ID," + clientCredentialKeys, "", "no error", "", "", "" },
        // Without a secret the client id still loads: the assertion and a public client need it.
        { "5 JWT assertion without a secret", 5,
          Settings({ { "Auth_Client_ID", "jwt-cid" }, { "Auth_JWT_Key_File", "/keys/k.pem" } }), "Auth_Client_ID",
          common + "," + clientCredentialKeys, "", "no error", "jwt-cid", "", "" },
        { "5 JWT assertion with UID as its client id", 5,
          Settings({ { "UID", "user" }, { "PWD", "pw" }, { "Auth_JWT_Key_File", "/keys/k.pem" } }), "",
          common + ",Auth_Client_ID," + clientCredentialKeys, "", "no error", "user", "", "" },
        { "5 without UID or client id", 5, Settings({ { "Auth_Client_Secret", "s1" } }), "Auth_Client_ID",
          common + "," + clientCredentialKeys, "", "28000|2|DSIReqSettingNotFound|Auth_Client_ID", "", "", "" },
        { "6 browser", 6, Settings({}), "",
          common + ",OAuthWebserverTimeout,OAuthWebServerTimeoutTakesPrecedence,OAuthIgnoreDriverNoPrompt,"
                   "OAuthTrace4InternalDebugging,OAuthRequestRetryMaxTimes,OAuthRequestRetryDelay,EnableTokenCache," +
              retry,
          "", "no error", "", "", "" },
        { "7 managed identity", 7, Settings({ { "Auth_Client_ID", "ignored" } }), "", common, "OAuth_TrustedCerts?", "no error", "", "",
          "" },
        { "8 token exchange", 8,
          Settings({ { "Auth_AccessToken", "subject" }, { "Auth_Client_ID", "cid" }, { "Auth_Client_Secret", "s3" } }),
          "",
          common + ",TokenRenewLimit,Auth_AccessToken,Auth_Encrypted_Access_Token,Auth_Scope,Auth_Client_ID,"
                   "Auth_RefreshToken,Auth_Client_Secret," + retry,
          "Auth_RefreshToken?", "no error", "cid", "s3", "subject" },
        { "8 public client: the client id without a secret", 8,
          Settings({ { "Auth_AccessToken", "subject" }, { "Auth_Client_ID", "cid" }, { "Auth_RefreshToken", "r1" } }),
          "",
          common + ",TokenRenewLimit,Auth_AccessToken,Auth_Encrypted_Access_Token,Auth_Scope,Auth_Client_ID,"
                   "Auth_RefreshToken,Auth_Client_Secret," + retry,
          "", "no error", "cid", "", "subject" },
        { "1 has no flow", 1, Settings({ { "Auth_Client_ID", "cid" } }), "", common, "Host?", "no error", "", "", "" },
        { "9 has no flow", 9, Settings({}), "", common, "", "no error", "", "", "" },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Without the reset, client id "cid" from one case could remain for a later case that
        // expects "".
        m_oauth = OAuthSettings();
        DSResponseMap responses;
        const std::string error = VerifyAndLoad(static_cast<OAuthType>(c.type), c.settings, responses);
        EXPECT_EQ(c.required, Join(m_oauth.m_requiredKeys));
        EXPECT_EQ(c.optional, Join(m_oauth.m_optionalKeys));
        // An expected failure is compared only over its own length, so whatever follows the key
        // name in the actual text is ignored. If Load unexpectedly succeeds, the cut leaves "no
        // error", which still differs from the expected text.
        EXPECT_EQ(c.error, ("no error" == c.error) ? error : error.substr(0, c.error.size()));
        if (!c.offered.empty())
        {
            // Commas around both texts make the search match whole entries, including the first
            // and the last. ",Host?," can't match a longer key that ends in Host, nor a required
            // Host, which has no question mark.
            EXPECT_NE(std::string::npos, ("," + Offered(responses) + ",").find("," + c.offered + ","))
                << Offered(responses);
        }
        EXPECT_EQ(c.clientId, m_oauth.m_clientCredentials.m_uid);
        EXPECT_EQ(c.clientSecret, m_oauth.m_clientCredentials.m_pwd);
        EXPECT_EQ(c.accessToken, m_oauth.m_accessTokenCredentials.m_pwd);
        // Compares two truths: the SQLState given to Load must be stored exactly when loading
        // succeeded. In the case without UID or client id, Load fails and the state must not be
        // 28000.
        EXPECT_EQ(SQLState("28000") == m_oauth.m_tokenRefreshSqlState, "no error" == error);
    }
}

TEST_F(OAuthSettingsTest, DefaultsAreWrittenAndGivenKeysReplaceThem)
{
    DSResponseMap responses;
    // Only the retry delay is given, so 7 replaces its default while the other browser keys show
    // theirs.
    ASSERT_EQ("no error", VerifyAndLoad(OAUTH_BROWSER_PKCE, Settings({ { "OAuthRequestRetryDelay", "7" } }), responses));
    EXPECT_EQ("3", Value(m_oauth, L"OAuthRequestRetryMaxTimes"));
    EXPECT_EQ("7", Value(m_oauth, L"OAuthRequestRetryDelay"));
    EXPECT_EQ("120", Value(m_oauth, L"OAuthWebserverTimeout"));
    EXPECT_EQ("120", Value(m_oauth, L"OAuthRequestRetryTimeout"));
    EXPECT_EQ("408, 429, 502, 503, 504", Value(m_oauth, L"RetriableResponseCodes"));
    EXPECT_EQ("1", Value(m_oauth, L"EnableTokenCache"));
    // Host is listed but has no default value. It still gets an entry, so the result is "" and not
    // "<absent>".
    EXPECT_EQ("", Value(m_oauth, L"Host"));
    // Every optional key absent from the settings is offered as optional.
    const std::string offered = "," + Offered(responses) + ",";
    for (const char* key : { "Host?", "OAuthWebserverTimeout?", "EnableTokenCache?", "RetriableResponseCodes?" })
    {
        EXPECT_NE(std::string::npos, offered.find(std::string(",") + key + ",")) << key << " in " << offered;
    }
    // A key already given in the settings isn't offered again as optional.
    EXPECT_EQ(std::string::npos, offered.find(",OAuthRequestRetryDelay?,")) << offered;

    // Token exchange: the renew limit defaults to 0; the access-token and secret keys are offered.
    m_oauth = OAuthSettings();
    // A fresh map, because offers left from the browser call would satisfy the searches below.
    DSResponseMap exchange;
    ASSERT_EQ("no error", VerifyAndLoad(OAUTH_TOKEN_EXCHANGE, Settings({}), exchange));
    EXPECT_EQ("0", Value(m_oauth, L"TokenRenewLimit"));
    const std::string exchangeOffered = "," + Offered(exchange) + ",";
    // The closing comma is left off, so the key is found whether it is offered as required or as
    // optional. The next search accepts any offered key that begins with OAuth_.
    EXPECT_NE(std::string::npos, exchangeOffered.find(",Auth_AccessToken")) << exchangeOffered;
    EXPECT_NE(std::string::npos, exchangeOffered.find(",OAuth_")) << exchangeOffered;

    // Managed identity and access token list no retry keys.
    for (const OAuthType type : { OAUTH_MANAGED_IDENTITY, OAUTH_ACCESS_TOKEN })
    {
        m_oauth = OAuthSettings();
        // Listing the keys is enough to write defaults into m_settings, so no load is needed: a
        // listed RetriableResponseCodes would give its default codes here.
        m_oauth.UpdateRequiredAndOptionalKeys(type, Settings({}), m_log, &m_driverUidPwd);
        EXPECT_EQ("<absent>", Value(m_oauth, L"RetriableResponseCodes"));
    }

    // A later type's key lists replace the earlier ones; loaded values stay.
    m_oauth = OAuthSettings();
    DSResponseMap first;
    ASSERT_EQ("no error", VerifyAndLoad(OAUTH_CLIENT_CREDENTIALS,
                                        Settings({ { "Auth_Client_ID", "cid" }, { "Auth_Scope", "sql" } }), first));
    // The client credentials type had put Auth_Client_ID in the required list. Managed identity
    // requires nothing, so the list must be empty now and not extended.
    m_oauth.UpdateRequiredAndOptionalKeys(OAUTH_MANAGED_IDENTITY, Settings({}), m_log, &m_driverUidPwd);
    EXPECT_EQ("", Join(m_oauth.m_requiredKeys));
    EXPECT_EQ("sql", Value(m_oauth, L"Auth_Scope"));
}

TEST_F(OAuthSettingsTest, CredentialPropertiesFollowTheArgumentsOfEachCall)
{
    // Verified with a user name, loaded again (a refresh) with only a new secret: the client id
    // is required when loading, whatever verification asked for.
    DSResponseMap responses;
    // With a UID present, verification treats the client id as optional and asks for nothing more.
    m_oauth.UpdateConnectionSettings(OAUTH_CLIENT_CREDENTIALS, Settings({ { "UID", "user" } }), responses, m_log,
                                     m_encryption, &m_driverUidPwd, m_props);
    const std::string error = DSTest::ErrorOf([&] {
        // These settings hold neither UID nor client id. Load must judge by its own arguments and
        // fail, not reuse the optional client id that verification settled on.
        m_oauth.Load(Settings({ { "Auth_Client_Secret", "s2" } }), m_log, m_encryption, &m_driverUidPwd, m_props,
                     SQLState("08006"), nullptr, OAuthUtils::GetSslProps());
    });
    // Takes the text after the last '|', which is the name of the missing key. With no '|' at all,
    // npos + 1 wraps to 0 and the whole text is compared, so "no error" fails here as well.
    EXPECT_EQ("Auth_Client_ID", error.substr(error.rfind('|') + 1)) << error;
    EXPECT_NE("no error", error);

    // The last argument decides whether the client id is required. The alternate may be null, as
    // in the next call.
    const DSUidPwdProperties optional = OAuthUtils::GetClientSecretProps(m_encryption, &m_driverUidPwd, false);
    const DSUidPwdProperties required = OAuthUtils::GetClientSecretProps(m_encryption, nullptr, true);
    EXPECT_FALSE(optional.m_isUidRequired);
    EXPECT_TRUE(required.m_isUidRequired);
    // The result holds the address of the caller's object and no copy of it, so the driver's UID
    // and PWD properties must outlive the properties returned.
    EXPECT_EQ(&m_driverUidPwd, optional.m_alternate);
    EXPECT_EQ(nullptr, required.m_alternate);
    EXPECT_EQ("Auth_Encrypted_Client_Secret", DSTest::Narrow(required.EncryptedPwdKey()));
    const DSUidPwdProperties token = OAuthUtils::GetAccessTokenProps(m_encryption, &m_driverUidPwd);
    // An access token travels as the password half of a credential pair with no user name
    // demanded, which is why the type table checks it in m_accessTokenCredentials.m_pwd.
    EXPECT_TRUE(token.m_isPwdRequired);
    EXPECT_FALSE(token.m_isUidRequired);
    EXPECT_EQ("Auth_AccessToken", DSTest::Narrow(token.PwdKey()));
    EXPECT_EQ("Auth_Encrypted_Access_Token", DSTest::Narrow(token.EncryptedPwdKey()));
}

TEST_F(OAuthSettingsTest, JwtKeyPassPhraseIsDecryptedWithTheDriversProperties)
{
    struct Case
    {
        const char* name;
        DSSettingsMap settings;
        std::string passPhrase;
    };
    // The decrypted pass phrase ends up under the plain key, so later readers need only that one
    // name. When both keys are given the plain one is kept and the encrypted one has no effect.
    const std::vector<Case> cases = {
        { "encrypted", Settings({ { "Auth_Client_ID", "c" }, { "Encrypted_Auth_JWT_Key_Passphrase", Encrypted("pp&1").c_str() } }),
          "pp&1" },
        { "plain wins",
          Settings({ { "Auth_Client_ID", "c" }, { "Auth_JWT_Key_Passphrase", "plain" },
                     { "Encrypted_Auth_JWT_Key_Passphrase", Encrypted("other").c_str() } }),
          "plain" },
        { "plain only", Settings({ { "Auth_Client_ID", "c" }, { "Auth_JWT_Key_Passphrase", "plain" } }), "plain" },
        { "neither", Settings({ { "Auth_Client_ID", "c" } }), "" },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        m_oauth = OAuthSettings();
        DSResponseMap responses;
        ASSERT_EQ("no error", VerifyAndLoad(OAUTH_CLIENT_CREDENTIALS, c.settings, responses));
        // With neither key given the result is "", not "<absent>", because the key is listed for
        // this type and so gets an empty entry.
        EXPECT_EQ(c.passPhrase, Value(m_oauth, L"Auth_JWT_Key_Passphrase"));
    }
    // The log was never cleared, so this covers the records of all four loads. Only the decrypted
    // text "pp&1" is searched for.
    for (const std::string& record : m_log.GetRecords())
    {
        EXPECT_EQ(std::string::npos, record.find("pp&1")) << record;
    }
}

TEST_F(OAuthSettingsTest, TlsKeysUseThePrefixAndFallBackToThePlainName)
{
    struct Case
    {
        const char* name;
        DSSettingsMap settings;
        std::string trustedCerts;
        bool allowSelfSigned;
    };
    // A key is first looked up with the prefix OAuth_, then by its bare name: TrustedCerts alone
    // gives "/plain.pem", but beside OAuth_TrustedCerts it is ignored. Self-signed certificates
    // stay refused unless a key allows them.
    const std::vector<Case> cases = {
        { "prefixed", Settings({ { "OAuth_TrustedCerts", "/oauth.pem" }, { "OAuth_AllowSelfSignedServerCert", "1" } }),
          "/oauth.pem", true },
        { "plain name", Settings({ { "TrustedCerts", "/plain.pem" } }), "/plain.pem", false },
        { "prefixed wins", Settings({ { "OAuth_TrustedCerts", "/oauth.pem" }, { "TrustedCerts", "/plain.pem" } }),
          "/oauth.pem", false },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        m_oauth = OAuthSettings();
        DSResponseMap responses;
        ASSERT_EQ("no error", VerifyAndLoad(OAUTH_MANAGED_IDENTITY, c.settings, responses));
        // None of the cases has a key that asks for TLS, yet it must be on for each of them.
        EXPECT_TRUE(m_oauth.m_sslSettings.m_isSslEnabled);
        EXPECT_EQ(c.trustedCerts, m_oauth.m_sslSettings.m_trustedCerts);
        EXPECT_EQ(c.allowSelfSigned, m_oauth.m_sslSettings.m_allowSelfSignedServerCert);
    }
}

TEST_F(OAuthSettingsTest, SigningAlgorithmNames)
{
    // Searched for letter by letter in the logged warning, so it has to match the message exactly,
    // spelling included.
    const std::string deprecated = "The integer value of Auth_JWT_Alg is depracated";
    const std::string unsupported = "is not supported";
    struct Case
    {
        const char* value;
        std::string name;
        int deprecations;
        int rejections;
    };
    // Names match case-sensitively, so "rs384" is rejected and falls back to RS256. An integer
    // picks by position, 1 for RS384 and 2 for RS512, with a deprecation warning. 7 and -1 are
    // integers out of range, so they log both warnings. 2147483648 is one above the largest signed
    // 32-bit value and counts as no integer at all: it is rejected without the deprecation
    // warning.
    const std::vector<Case> cases = {
        { "RS256", "RS256", 0, 0 }, { "RS384", "RS384", 0, 0 }, { "RS512", "RS512", 0, 0 },
        { "rs384", "RS256", 0, 1 }, { "1", "RS384", 1, 0 },     { "2", "RS512", 1, 0 },
        { "7", "RS256", 1, 1 },     { "-1", "RS256", 1, 1 },    { "2147483648", "RS256", 0, 1 },
        { "", "RS256", 0, 1 },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.value);
        // The counts below must belong to this value alone.
        m_log.ClearRecords();
        EXPECT_EQ(c.name, OAuthSettings::RectifySigningAlgorithmName(c.value, m_log));
        int deprecations = 0;
        int rejections = 0;
        for (const std::string& record : m_log.GetRecords())
        {
            // rfind with position 0 is a starts-with test: only records that begin with WARN are
            // counted, and one record may count for both texts.
            if (0 == record.rfind("WARN", 0))
            {
                deprecations += (std::string::npos != record.find(deprecated)) ? 1 : 0;
                rejections += (std::string::npos != record.find(unsupported)) ? 1 : 0;
            }
        }
        EXPECT_EQ(c.deprecations, deprecations);
        EXPECT_EQ(c.rejections, rejections);
    }

    // Load rectifies the loaded value, an empty one too.
    DSResponseMap responses;
    ASSERT_EQ("no error", VerifyAndLoad(OAUTH_CLIENT_CREDENTIALS, Settings({ { "Auth_Client_ID", "c" }, { "Auth_JWT_Alg", "1" } }),
                                        responses));
    EXPECT_EQ("RS384", Value(m_oauth, L"Auth_JWT_Alg"));
    // Drops the RS384 loaded above, which would otherwise stay in m_settings and hide the
    // fallback.
    m_oauth = OAuthSettings();
    ASSERT_EQ("no error", VerifyAndLoad(OAUTH_CLIENT_CREDENTIALS, Settings({ { "Auth_Client_ID", "c" } }), responses));
    EXPECT_EQ("RS256", Value(m_oauth, L"Auth_JWT_Alg"));
}

TEST_F(OAuthSettingsTest, TypedGetters)
{
    struct BoolCase
    {
        const char* name;
        const wchar_t* key;
        const wchar_t* value;
        bool expected;
    };
    // A null value means the key has no entry. Absent and empty give the same default, which is
    // true for OAuthIgnoreDriverNoPrompt and false for the other keys tried. "TRUE" and "1" are
    // true, while other text such as "yes" is simply false and raises no error.
    const std::vector<BoolCase> booleans = {
        { "absent", L"EnableTokenCache", nullptr, false },
        { "absent, no-prompt key", L"OAuthIgnoreDriverNoPrompt", nullptr, true },
        { "empty", L"OAuthWebServerTimeoutTakesPrecedence", L"", false },
        { "empty, no-prompt key", L"OAuthIgnoreDriverNoPrompt", L"", true },
        { "TRUE", L"EnableTokenCache", L"TRUE", true },
        { "1", L"EnableTokenCache", L"1", true },
        { "0", L"OAuthIgnoreDriverNoPrompt", L"0", false },
        { "yes", L"EnableTokenCache", L"yes", false },
    };
    for (const BoolCase& c : booleans)
    {
        SCOPED_TRACE(c.name);
        OAuthSettings settings;
        if (nullptr != c.value)
        {
            settings.m_settings[talvo_wstring(c.key)] = talvo_wstring(c.value);
        }
        EXPECT_EQ(c.expected, settings.GetBooleanSetting(talvo_wstring(c.key)));
    }

    // The browser flow's defaults, without any browser key given.
    OAuthSettings browser;
    browser.UpdateRequiredAndOptionalKeys(OAUTH_BROWSER_PKCE, Settings({}), m_log, nullptr);
    // The getter alone gives false for a missing EnableTokenCache. It is true here because listing
    // the browser keys wrote the default "1".
    EXPECT_TRUE(browser.GetBooleanSetting(talvo_wstring(L"EnableTokenCache")));
    EXPECT_FALSE(browser.GetBooleanSetting(talvo_wstring(L"OAuthWebServerTimeoutTakesPrecedence")));

    OAuthSettings settings;
    const talvo_wstring timeout(L"OAuthWebserverTimeout");
    EXPECT_EQ(120u, settings.GetInt32Setting(timeout));
    // The getter's default is the one the browser type writes.
    EXPECT_EQ(Value(browser, L"OAuthWebserverTimeout"), std::to_string(settings.GetInt32Setting(timeout)));
    settings.m_settings[timeout] = talvo_wstring(L"");
    EXPECT_EQ(120u, settings.GetInt32Setting(timeout));
    settings.m_settings[timeout] = talvo_wstring(L"45");
    EXPECT_EQ(45u, settings.GetInt32Setting(timeout));
    settings.m_settings[timeout] = talvo_wstring(L"abc");
    // Only an absent or empty timeout falls back to 120; text that isn't a number throws.
    EXPECT_ANY_THROW(settings.GetInt32Setting(timeout));
    // The retry delay has no default in the getter, so a missing entry throws. Code that reads it
    // needs the key listed or set beforehand.
    EXPECT_ANY_THROW(settings.GetInt32Setting(talvo_wstring(L"OAuthRequestRetryDelay")));
    settings.m_settings[talvo_wstring(L"OAuthRequestRetryDelay")] = talvo_wstring(L"9");
    EXPECT_EQ(9u, settings.GetInt32Setting(talvo_wstring(L"OAuthRequestRetryDelay")));
}

TEST_F(OAuthSettingsTest, LoadingLogsNoSecret)
{
    // Distinctive texts, so that a match in a record can only come from a setting's value. The
    // client id is left out and may be logged.
    const std::vector<std::string> secrets = { "s-secret", "s-token", "s-refresh", "s-phrase", "s-encsecret" };
    const struct
    {
        OAuthType type;
        DSSettingsMap settings;
    } cases[] = {
        { OAUTH_TOKEN_EXCHANGE,
          Settings({ { "Auth_Client_ID", "cid" }, { "Auth_Client_Secret", "s-secret" }, { "Auth_AccessToken", "s-token" },
                     { "Auth_RefreshToken", "s-refresh" } }) },
        { OAUTH_CLIENT_CREDENTIALS,
          Settings({ { "Auth_Client_ID", "cid" }, { "Auth_Encrypted_Client_Secret", Encrypted("s-encsecret").c_str() },
                     { "Auth_JWT_Key_Passphrase", "s-phrase" } }) },
        { OAUTH_ACCESS_TOKEN, Settings({ { "Auth_Encrypted_Access_Token", Encrypted("s-token").c_str() } }) },
    };
    for (const auto& c : cases)
    {
        // Resets the settings but not the log, so the final loop sees the records of all three
        // loads.
        m_oauth = OAuthSettings();
        DSResponseMap responses;
        ASSERT_EQ("no error", VerifyAndLoad(c.type, c.settings, responses));
    }
    // Without any record the loop below would pass without checking anything.
    ASSERT_FALSE(m_log.GetRecords().empty());
    for (const std::string& record : m_log.GetRecords())
    {
        for (const std::string& secret : secrets)
        {
            EXPECT_EQ(std::string::npos, record.find(secret)) << record;
        }
    }
}
