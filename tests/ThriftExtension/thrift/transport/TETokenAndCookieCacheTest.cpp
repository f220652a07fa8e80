// The token and cookie caches of the browser sign-ins over their process-wide file stores: entry
// keys and expiries, sharing between connections and processes, another pass phrase, values that
// decipher to garbage, what the file reveals, and the constructors' refusals.

#include "ThriftExtension/thrift/transport/TEOAuth2TokenCache.h"
#include "ThriftExtension/thrift/transport/TESamlSsoCookieCache.h"

#include "ThriftExtension/thrift/transport/CredentialCacheEnvironment.h"

#include "DriverSupport/DSTestSupport.h"
#include "Support/PlatformAbstraction/Platform.h"
#include "ThriftExtension/thrift/TESettings.h"
#include "common/FileText.h"
#include "common/RecordingLogger.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <cstring>
#include <sys/wait.h>
#include <unistd.h>


using Talvo::ThriftExtension::TEOAuth2TokenCache;
using Talvo::ThriftExtension::TESamlSsoCookieCache;
using Talvo::ThriftExtension::TESettings;

namespace
{
    /// A cookie-cache path that is not valid, so the cookies fall back to the default file in
    /// the swap folder.
    class TokenCacheEnvironment : public CredentialCacheTest::CacheEnvironment
    {
    public:
        TokenCacheEnvironment() : CredentialCacheTest::CacheEnvironment("SamlCookieCacheFilePath=relative/cookies\n") {}

        /// The text of the swap folder's file whose name ends in in_suffix; empty when none.
        std::string FileEndingIn(const std::string& in_suffix) const
        {
            const std::string folder = Dir().File("swap");
            std::string text;
            DIR* listing = ::opendir(folder.c_str());
            while (const dirent* entry = (nullptr == listing) ? nullptr : ::readdir(listing))
            {
                const std::string name = entry->d_name;
                if ((in_suffix.size() < name.size()) &&
                    (0 == name.compare(name.size() - in_suffix.size(), in_suffix.size(), in_suffix)))
                {
                    text = TalvoTest::ReadFileText(folder + "/" + name);
                }
            }
            if (nullptr != listing)
            {
                ::closedir(listing);
            }
            return text;
        }
    };

    TokenCacheEnvironment* const g_tokenCacheEnvironment =
        static_cast<TokenCacheEnvironment*>(::testing::AddGlobalTestEnvironment(new TokenCacheEnvironment()));

    const talvo_uint64 FAR_EXPIRY = 4102444800ull;

    std::string UserName()
    {
        return Talvo::Support::Platform::GetCurrentUserName().GetAsAnsiString(Talvo::Support::ENC_UTF8);
    }

    TESettings OAuthSettings(const std::string& in_host, const std::string& in_clientId, const std::string& in_passPhrase,
                             const std::string& in_tokenEndpoint = "https://idp.example/token")
    {
        TESettings settings;
        settings.m_transportHost = in_host;
        settings.m_oauthSettings.m_browserClientId = in_clientId;
        settings.m_oauthSettings.m_settings[Talvo::Support::talvo_wstring(L"AuthorizationUrl")] =
            Talvo::Support::talvo_wstring(in_tokenEndpoint);
        settings.m_password = in_passPhrase;
        return settings;
    }

    TESettings SamlSettings(const std::string& in_dsn, const std::string& in_uid = "alice",
                            const std::string& in_pwd = "Secr3t-Pw")
    {
        TESettings settings;
        settings.m_userName = in_uid;
        settings.m_password = in_pwd;
        settings.m_dsn = in_dsn;
        settings.m_transportHost = "spark.example";
        settings.m_transportPort = 443;
        settings.m_httpPath = "/cliservice";
        return settings;
    }

    /// The value the cache answers, or "<none>".
    template <typename Cache>
    std::string Read(Cache& in_cache, talvo_uint64* out_expiry = nullptr)
    {
        std::string value;
        talvo_uint64 expiry = 0;
        if (!in_cache.GetValue(value, expiry))
        {
            return "<none>";
        }
        if (nullptr != out_expiry)
        {
            *out_expiry = expiry;
        }
        return value;
    }
}

TEST(TETokenAndCookieCacheTest, EntryKeysAndExpiries)
{
    TalvoTest::RecordingLogger log;
    const TESettings settings = OAuthSettings("host-a.example", "client-1", "phrase");
    TEOAuth2TokenCache refresh(log, settings, "");
    TEOAuth2TokenCache access(log, settings, TEOAuth2TokenCache::ACCESS_TOKEN_KEY_SUFFIX);
    // Keyed hashes, one for each entry, the same for the same settings.
    for (const TEOAuth2TokenCache* cache : { &refresh, &access })
    {
        EXPECT_EQ(64u, cache->GetEntryKey().size());
        EXPECT_EQ(std::string::npos, cache->GetEntryKey().find_first_not_of("0123456789abcdef"));
    }
    EXPECT_NE(refresh.GetEntryKey(), access.GetEntryKey());
    EXPECT_EQ(refresh.GetEntryKey(), TEOAuth2TokenCache(log, settings, "").GetEntryKey());
    ASSERT_TRUE(refresh.SetValue("refresh-tok", FAR_EXPIRY));
    ASSERT_TRUE(access.SetValue("access-tok", 4000000000ull));
    talvo_uint64 expiry = 0;
    EXPECT_EQ("refresh-tok", Read(refresh, &expiry));
    EXPECT_EQ(FAR_EXPIRY, expiry);
    EXPECT_EQ("access-tok", Read(access, &expiry));
    EXPECT_EQ(4000000000ull, expiry);
    // An entry already expired is refused, and the live one stays.
    EXPECT_FALSE(access.SetValue("old-tok", 1000));
    EXPECT_EQ("access-tok", Read(access));

    TalvoTest::RecordingLogger samlLog;
    const TESettings cookieSettings = SamlSettings("dsn-keys");
    TESamlSsoCookieCache cookie(samlLog, cookieSettings);
    EXPECT_EQ(64u, cookie.GetEntryKey().size());
    EXPECT_EQ(std::string::npos, cookie.GetEntryKey().find_first_not_of("0123456789abcdef"));
    ASSERT_TRUE(cookie.SetValue("hive.server2.auth=c00kie; Path=/", FAR_EXPIRY - 20));
    EXPECT_EQ("hive.server2.auth=c00kie; Path=/", Read(cookie, &expiry));
    EXPECT_EQ(FAR_EXPIRY - 20, expiry);
    // The TRACE line shows the hash only.
    EXPECT_NE(std::string::npos,
              samlLog.GetText().find("Generated encrypted key for the cookie cache: " + cookie.GetEntryKey()));
    EXPECT_EQ(std::string::npos, samlLog.GetText().find("Secr3t-Pw"));
}

TEST(TETokenAndCookieCacheTest, SharingBetweenConnections)
{
    TalvoTest::RecordingLogger log;
    TESettings first = OAuthSettings("host-b.example", "client-1", "phrase");
    first.m_dsn = "one";
    first.m_userName = "u1";
    TESettings second = OAuthSettings("host-b.example", "client-1", "phrase");
    second.m_dsn = "two";
    second.m_userName = "u2";
    TEOAuth2TokenCache writer(log, first, "");
    ASSERT_TRUE(writer.SetValue("shared-refresh", FAR_EXPIRY));
    TEOAuth2TokenCache sameHost(log, second, "");
    EXPECT_EQ("shared-refresh", Read(sameHost));
    const TESettings otherClientSettings = OAuthSettings("host-b.example", "client-2", "phrase");
    TEOAuth2TokenCache otherClient(log, otherClientSettings, "");
    EXPECT_EQ("<none>", Read(otherClient));
    // A connection that names another token endpoint (one that would be handed the refresh
    // token) finds nothing; one whose endpoint holds the file's delimiter is still stored.
    for (const char* endpoint : { "https://attacker.example/token", "https://idp.example/token?a=1,2", "" })
    {
        SCOPED_TRACE(endpoint);
        const TESettings otherEndpointSettings = OAuthSettings("host-b.example", "client-1", "phrase", endpoint);
        TEOAuth2TokenCache otherEndpoint(log, otherEndpointSettings, "");
        EXPECT_EQ("<none>", Read(otherEndpoint));
        ASSERT_TRUE(otherEndpoint.SetValue(std::string("refresh of ") + endpoint, FAR_EXPIRY));
        EXPECT_EQ(std::string("refresh of ") + endpoint, Read(otherEndpoint));
    }
    EXPECT_EQ("shared-refresh", Read(sameHost));

    const TESettings cookieOneSettings = SamlSettings("dsn-one");
    TESamlSsoCookieCache cookieOne(log, cookieOneSettings);
    ASSERT_TRUE(cookieOne.SetValue("hive.server2.auth=one", FAR_EXPIRY));
    const TESettings cookieAgainSettings = SamlSettings("dsn-one");
    TESamlSsoCookieCache cookieAgain(log, cookieAgainSettings);
    EXPECT_EQ(cookieOne.GetEntryKey(), cookieAgain.GetEntryKey());
    EXPECT_EQ("hive.server2.auth=one", Read(cookieAgain));
    const TESettings cookieTwoSettings = SamlSettings("dsn-two");
    TESamlSsoCookieCache cookieTwo(log, cookieTwoSettings);
    EXPECT_NE(cookieOne.GetEntryKey(), cookieTwo.GetEntryKey());
    EXPECT_EQ("<none>", Read(cookieTwo));
    const TESettings otherUserSettings = SamlSettings("dsn-one", "bob");
    TESamlSsoCookieCache otherUser(log, otherUserSettings);
    EXPECT_EQ("<none>", Read(otherUser));
}

TEST(TETokenAndCookieCacheTest, TwoProcesses)
{
    const pid_t child = ::fork();
    ASSERT_LE(0, child);
    if (0 == child)
    {
        TalvoTest::RecordingLogger log;
        const TESettings refreshSettings = OAuthSettings("host-c.example", "client-1", "phrase");
        TEOAuth2TokenCache refresh(log, refreshSettings, "");
        const TESettings cookieSettings = SamlSettings("dsn-process");
        TESamlSsoCookieCache cookie(log, cookieSettings);
        const bool isStored = refresh.SetValue("from-child", FAR_EXPIRY) &&
            cookie.SetValue("hive.server2.auth=from-child", FAR_EXPIRY);
        ::_exit(isStored ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(child, ::waitpid(child, &status, 0));
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(0, WEXITSTATUS(status));
    TalvoTest::RecordingLogger log;
    const TESettings refreshSettings = OAuthSettings("host-c.example", "client-1", "phrase");
    TEOAuth2TokenCache refresh(log, refreshSettings, "");
    EXPECT_EQ("from-child", Read(refresh));
    const TESettings cookieSettings = SamlSettings("dsn-process");
    TESamlSsoCookieCache cookie(log, cookieSettings);
    EXPECT_EQ("hive.server2.auth=from-child", Read(cookie));
}

TEST(TETokenAndCookieCacheTest, AnotherPassPhraseFindsNothing)
{
    TalvoTest::RecordingLogger log;
    const TESettings firstSettings = OAuthSettings("host-d.example", "client-1", "phrase-one");
    TEOAuth2TokenCache first(log, firstSettings, "");
    ASSERT_TRUE(first.SetValue("eyJhbGciOiJSUzI1NiJ9.refresh-token-text-of-some-length", FAR_EXPIRY));
    const TESettings changedSettings = OAuthSettings("host-d.example", "client-1", "phrase-two");
    TEOAuth2TokenCache changed(log, changedSettings, "");
    EXPECT_EQ("<none>", Read(changed));
    // The pass phrase keys the entry as it enciphers it: each has an entry of its own.
    EXPECT_NE(first.GetEntryKey(), changed.GetEntryKey());
    ASSERT_TRUE(changed.SetValue("new-refresh", FAR_EXPIRY));
    EXPECT_EQ("new-refresh", Read(changed));
    EXPECT_EQ("eyJhbGciOiJSUzI1NiJ9.refresh-token-text-of-some-length", Read(first));
}

TEST(TETokenAndCookieCacheTest, ControlCharacterCountsAsNotFound)
{
    TalvoTest::RecordingLogger log;
    const TESettings cacheSettings = OAuthSettings("host-e.example", "client-1", "phrase");
    TEOAuth2TokenCache cache(log, cacheSettings, "");
    talvo_uint64 expiry = FAR_EXPIRY;
    for (const std::string& value : { std::string("a\x01z"), std::string("tab\there"), std::string("caf\xc3\xa9") })
    {
        ASSERT_TRUE(cache.SetValue(value, ++expiry));
        EXPECT_EQ("<none>", Read(cache));
    }
    ASSERT_TRUE(cache.SetValue("printable ~ value", ++expiry));
    EXPECT_EQ("printable ~ value", Read(cache));
}

namespace
{
    std::vector<unsigned char> HexBytes(const std::string& in_hex)
    {
        std::vector<unsigned char> bytes;
        for (size_t i = 0; i + 1 < in_hex.size(); i += 2)
        {
            bytes.push_back(static_cast<unsigned char>(std::stoi(in_hex.substr(i, 2), nullptr, 16)));
        }
        return bytes;
    }

    bool IsHex(const std::string& in_text)
    {
        return !in_text.empty() && (0 == in_text.size() % 2) &&
            (std::string::npos == in_text.find_first_not_of("0123456789abcdefABCDEF"));
    }
}

TEST(TETokenAndCookieCacheTest, FileGivesBackNoPassword)
{
    TalvoTest::RecordingLogger log;
    const std::string cookie = "hive.server2.auth=cookie-value-of-the-server; Path=/; Secure";
    const TESettings cacheSettings = SamlSettings("dsn-file", "carol", "Pa55-w0rd-long");
    TESamlSsoCookieCache cache(log, cacheSettings);
    ASSERT_TRUE(cache.SetValue(cookie, FAR_EXPIRY));
    const std::string file = g_tokenCacheEnvironment->FileEndingIn("_SamlCookieCache_" + UserName());
    // The invalid configured path was ignored for the default one.
    ASSERT_FALSE(file.empty());
    EXPECT_EQ(std::string::npos, file.find("Pa55-w0rd-long"));
    EXPECT_EQ(std::string::npos, file.find("carol"));
    EXPECT_EQ(std::string::npos, file.find("cookie-value"));
    // No hex field of the file, XORed with the known start of a cookie, reads as UID or PWD.
    std::vector<std::string> fields;
    std::string field;
    for (const char c : file + ",")
    {
        if ((',' == c) || ('\n' == c))
        {
            fields.push_back(field);
            field.clear();
        }
        else
        {
            field += c;
        }
    }
    // Every field, and every two fields, enciphered with one key stream would give the text
    // back when XORed with the known cookie text.
    std::vector<std::vector<unsigned char>> hexFields;
    for (std::string text : fields)
    {
        if (0 == text.rfind("AES256GCM:", 0))
        {
            text.erase(0, std::strlen("AES256GCM:"));
        }
        if (IsHex(text) && (16 <= text.size()))
        {
            hexFields.push_back(HexBytes(text));
        }
    }
    const std::vector<unsigned char> none;
    for (const std::vector<unsigned char>& first : hexFields)
    {
        for (const std::vector<unsigned char>* second : { &none, &first })
        {
            for (const std::vector<unsigned char>& other : hexFields)
            {
                const std::vector<unsigned char>& mask = (&none == second) ? none : other;
                std::string mixed;
                for (size_t i = 0; i < first.size(); ++i)
                {
                    const unsigned char byte = (i < mask.size()) ? mask[i] : 0;
                    mixed += static_cast<char>(first[i] ^ byte ^ static_cast<unsigned char>(cookie[i % cookie.size()]));
                }
                EXPECT_EQ(std::string::npos, mixed.find("carol"));
                EXPECT_EQ(std::string::npos, mixed.find("Pa55"));
            }
        }
    }
    EXPECT_LE(2u, hexFields.size()) << file;
}

// The token file names no host, client or token endpoint: the endpoint's URL may carry user
// information and a query.
TEST(TETokenAndCookieCacheTest, TokenFileGivesBackNoEndpoint)
{
    TalvoTest::RecordingLogger log;
    const std::string endpoint = "https://tokenuser:t0ken-pass@idp-of-the-file.example/token?tenant=q9";
    const TESettings cacheSettings = OAuthSettings("host-g.example", "client-of-the-file", "phrase", endpoint);
    TEOAuth2TokenCache refresh(log, cacheSettings, "");
    TEOAuth2TokenCache access(log, cacheSettings, TEOAuth2TokenCache::ACCESS_TOKEN_KEY_SUFFIX);
    ASSERT_TRUE(refresh.SetValue("refresh-of-the-file", FAR_EXPIRY));
    ASSERT_TRUE(access.SetValue("access-of-the-file", FAR_EXPIRY));
    EXPECT_EQ("refresh-of-the-file", Read(refresh));
    const std::string file = g_tokenCacheEnvironment->FileEndingIn("_OAuth2TokenCache_" + UserName());
    ASSERT_FALSE(file.empty());
    for (const char* part : { "host-g", "client-of-the-file", "tokenuser", "t0ken-pass", "idp-of-the-file",
                              "tenant", "q9", "acceskey", "of-the-file" })
    {
        EXPECT_EQ(std::string::npos, file.find(part)) << part;
    }
    // Nor do the log lines about its entries.
    EXPECT_EQ(std::string::npos, log.GetText().find("t0ken-pass"));
}

TEST(TETokenAndCookieCacheTest, ConstructorRefusals)
{
    TalvoTest::RecordingLogger log;
    const TESettings noPassPhrase = OAuthSettings("host-f.example", "client-1", "");
    EXPECT_EQ("HY000|200|TEEmptyPasswordWithOAuthTokenCacheErr",
              DSTest::ErrorOf([&]() { TEOAuth2TokenCache cache(log, noPassPhrase, ""); }));
    const TESettings noUser = SamlSettings("dsn", "", "pw");
    EXPECT_EQ("HY000|200|TEEmptyUserNameWithSamlSsoCookieCacheErr",
              DSTest::ErrorOf([&]() { TESamlSsoCookieCache cache(log, noUser); }));
    const TESettings noPassword = SamlSettings("dsn", "u", "");
    EXPECT_EQ("HY000|200|TEEmptyPasswordWithSamlSsoCookieCacheErr",
              DSTest::ErrorOf([&]() { TESamlSsoCookieCache cache(log, noPassword); }));
}
