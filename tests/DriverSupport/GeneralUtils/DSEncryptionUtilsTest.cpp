// Encryption of cached text, Base64, and the cache that stores values encrypted.

#include "DriverSupport/GeneralUtils/DSEncryptionUtils.h"

#include "DriverSupport/DSTestSupport.h"
#include "DriverSupport/DataConversion/DSConversionUtils.h"
#include "common/RecordingLogger.h"

#include <gtest/gtest.h>

#include <openssl/evp.h>

#include <cstring>

using namespace Talvo::DriverSupport;
using DSTest::ErrorOf;

namespace
{
const unsigned char PASS_PHRASE[] = "correct horse battery staple";
const unsigned char SALT[8] = {1, 2, 3, 4, 5, 6, 7, 8};

DSEncryptionProperties Properties(bool in_useMarker = false)
{
    DSEncryptionProperties properties;
    properties.m_passPhrase = PASS_PHRASE;
    properties.m_passPhraseLength = sizeof(PASS_PHRASE) - 1;
    properties.m_salt = SALT;
    properties.m_isSaltRequired = true;
    properties.m_marker = "ENC:";
    properties.m_useMarker = in_useMarker;
    return properties;
}

std::string Hex(const std::string& in_bytes)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string hex;
    for (unsigned char c : in_bytes)
    {
        hex += digits[c >> 4];
        hex += digits[c & 15];
    }
    return hex;
}

// The stored format built straight from OpenSSL, independent of the code under test.
std::string OracleEncrypt(const std::string& in_plain)
{
    unsigned char key[32];
    unsigned char iv[16];
    EVP_BytesToKey(EVP_aes_256_ctr(), EVP_sha256(), SALT, PASS_PHRASE, sizeof(PASS_PHRASE) - 1, 5, key, iv);
    EVP_CIPHER_CTX* context = EVP_CIPHER_CTX_new();
    EVP_EncryptInit_ex(context, EVP_aes_256_ctr(), nullptr, key, iv);
    std::string out(in_plain.size(), '\0');
    int written = 0;
    EVP_EncryptUpdate(context, reinterpret_cast<unsigned char*>(&out[0]), &written,
                      reinterpret_cast<const unsigned char*>(in_plain.data()), static_cast<int>(in_plain.size()));
    EVP_CIPHER_CTX_free(context);
    return Hex(out);
}

TEST(DSEncryptionUtilsTest, RoundTripsInTheStoredFormat)
{
    for (const std::string& plain : {std::string("a"), std::string("token value"), std::string(1000, 'x'),
                                    std::string("\0\xFF\n,", 4)})
    {
        std::string hex;
        DSEncryptionUtils::EncryptToHex(plain, hex, Properties(), false);
        EXPECT_EQ(OracleEncrypt(plain), hex);
        EXPECT_EQ(2 * plain.size(), hex.size());
        EXPECT_EQ(std::string::npos, hex.find_first_not_of("0123456789ABCDEF"));
        std::string again;
        DSEncryptionUtils::EncryptToHex(plain, again, Properties(), false);
        EXPECT_EQ(hex, again);
        std::string back;
        DSEncryptionUtils::DecryptFromHex(hex, back, Properties());
        EXPECT_EQ(plain, back);
        std::string lower(hex);
        for (char& c : lower)
        {
            c = static_cast<char>(std::tolower(c));
        }
        DSEncryptionUtils::DecryptFromHex(lower, back, Properties());
        EXPECT_EQ(plain, back);
        // Output may be the input object.
        std::string inPlace(plain);
        DSEncryptionUtils::EncryptToHex(inPlace, inPlace, Properties(), false);
        DSEncryptionUtils::DecryptFromHex(inPlace, inPlace, Properties());
        EXPECT_EQ(plain, inPlace);
    }
}

TEST(DSEncryptionUtilsTest, Marker)
{
    std::string hex;
    DSEncryptionUtils::EncryptToHex("abc", hex, Properties(true), false);
    EXPECT_EQ("ENC:" + OracleEncrypt("abc"), hex);
    std::string plain;
    DSEncryptionUtils::DecryptFromHex("enc:" + OracleEncrypt("abc"), plain, Properties(true));
    EXPECT_EQ("abc", plain);
    // Without the marker the text is plain hex.
    DSEncryptionUtils::DecryptFromHex("616263", plain, Properties(true));
    EXPECT_EQ("abc", plain);
    DSEncryptionProperties noMarker = Properties(true);
    noMarker.m_markerMode = 1;
    DSEncryptionUtils::EncryptToHex("abc", hex, noMarker, false);
    EXPECT_EQ(OracleEncrypt("abc"), hex);
}

TEST(DSEncryptionUtilsTest, MissingKeyMaterialAndBadText)
{
    DSEncryptionProperties none;
    std::string out("x");
    EXPECT_EQ("no error", ErrorOf([&] { DSEncryptionUtils::EncryptToHex("", out, none, false); }));
    EXPECT_EQ("", out);
    EXPECT_EQ("no error", ErrorOf([&] { DSEncryptionUtils::DecryptFromHex("", out, none); }));
    EXPECT_EQ("HY000|110|DSOpenSSLEncryptKeyMissingErr", ErrorOf([&] { DSEncryptionUtils::EncryptToHex("a", out, none, false); }));
    EXPECT_EQ("HY000|110|DSOpenSSLDecryptKeyMissingErr", ErrorOf([&] { DSEncryptionUtils::DecryptFromHex("AB", out, none); }));
    DSEncryptionProperties noSalt = Properties();
    noSalt.m_salt = nullptr;
    EXPECT_EQ("HY000|110|DSOpenSSLEncryptSaltMissingErr", ErrorOf([&] { DSEncryptionUtils::EncryptToHex("a", out, noSalt, false); }));
    EXPECT_EQ("HY000|110|DSOpenSSLDecryptSaltMissingErr", ErrorOf([&] { DSEncryptionUtils::DecryptFromHex("AB", out, noSalt); }));
    noSalt.m_isSaltRequired = false;
    DSEncryptionUtils::EncryptToHex("a", out, noSalt, false);
    EXPECT_EQ(2u, out.size());
    EXPECT_EQ("HY000|2|DSIHexToBinaryConversionOddLengthError",
              ErrorOf([&] { DSEncryptionUtils::DecryptFromHex("ABC", out, Properties()); }));
}

TEST(DSEncryptionUtilsTest, Base64)
{
    std::string text;
    DSEncryptionUtils::Base64Encode(reinterpret_cast<const unsigned char*>("any carnal pleasure"), 19, text);
    EXPECT_EQ("YW55IGNhcm5hbCBwbGVhc3VyZQ==", text);
    std::string long64;
    const std::string input(200, 'z');
    DSEncryptionUtils::Base64Encode(reinterpret_cast<const unsigned char*>(input.data()), 200, long64);
    EXPECT_EQ(std::string::npos, long64.find('\n'));

    Talvo::Support::AutoArrayPtr<unsigned char> bytes;
    DSEncryptionUtils::Base64PadAndDecode("YW55IGNhcm5hbCBwbGVhc3VyZQ", bytes);
    EXPECT_EQ(20u, bytes.GetLength());
    EXPECT_STREQ("any carnal pleasure", reinterpret_cast<const char*>(bytes.Get()));
    DSEncryptionUtils::Base64PadAndDecode("YWJj", bytes);
    EXPECT_STREQ("abc", reinterpret_cast<const char*>(bytes.Get()));
    DSEncryptionUtils::Base64PadAndDecode("YWJjZA", bytes);
    EXPECT_STREQ("abcd", reinterpret_cast<const char*>(bytes.Get()));
    DSEncryptionUtils::Base64PadAndDecode("YWJjZGU", bytes);
    EXPECT_STREQ("abcde", reinterpret_cast<const char*>(bytes.Get()));
    EXPECT_EQ("HY000|110|DSInvalidBase64EncodedStringLenError|5",
              ErrorOf([&] { DSEncryptionUtils::Base64PadAndDecode("YWJjZ", bytes); }));
    EXPECT_EQ("HY000|110|DSInvalidBase64EncodedStringError",
              ErrorOf([&] { DSEncryptionUtils::Base64PadAndDecode("YW*j", bytes); }));
    EXPECT_EQ("HY000|110|DSInvalidBase64EncodedStringError",
              ErrorOf([&] { DSEncryptionUtils::Base64PadAndDecode("YW=j", bytes); }));
}

TEST(DSEncryptionUtilsTest, Base64Url)
{
    // Each remainder of the length, and bytes whose standard Base64 holds "+" and "/".
    const struct
    {
        const char* m_bytes;
        const char* m_text;
    } cases[] = { { "", "" }, { "a", "YQ" }, { "ab", "YWI" }, { "abc", "YWJj" }, { "???", "Pz8_" }, { ">>>", "Pj4-" },
                  { "\xFB\xFF", "-_8" } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.m_text);
        std::string text = "stale";
        DSEncryptionUtils::Base64UrlEncode(reinterpret_cast<const unsigned char*>(c.m_bytes),
                                           static_cast<talvo_uint32>(std::strlen(c.m_bytes)), text);
        EXPECT_EQ(c.m_text, text);
        Talvo::Support::AutoArrayPtr<unsigned char> bytes;
        DSEncryptionUtils::Base64UrlDecode(text, bytes);
        EXPECT_STREQ(c.m_bytes, reinterpret_cast<const char*>(bytes.Get()));
    }
    Talvo::Support::AutoArrayPtr<unsigned char> bytes;
    for (const char* text : { "Pz8/", "Pj4+", "YQ==", "YWI=", "Y" })
    {
        EXPECT_NE("no error", ErrorOf([&] { DSEncryptionUtils::Base64UrlDecode(text, bytes); })) << text;
    }
}

TEST(DSEncryptedStringCacheTest, StoresValuesEncryptedAndKeysPlain)
{
    TalvoTest::RecordingLogger log;
    DSStringMemoryCache store(log, false, false, true);
    const DSEncryptionProperties properties = Properties();
    const talvo_uint64 expiry = DSConversionUtils::GetCurrTimeAsUnixTimestamp(nullptr) + 100;
    {
        DSEncryptedStringCache cache(properties, store, log, false, false, true);
        ASSERT_TRUE(cache.SetValue("user", "the token", expiry));
        std::string stored;
        talvo_uint64 storedExpiry;
        ASSERT_TRUE(store.GetValue("user", stored, storedExpiry));
        EXPECT_EQ(OracleEncrypt("the token"), stored);
        std::string value;
        talvo_uint64 valueExpiry = 0;
        ASSERT_TRUE(cache.GetValue("user", value, valueExpiry));
        EXPECT_EQ("the token", value);
        EXPECT_EQ(expiry, valueExpiry);
        EXPECT_FALSE(cache.GetValue("nobody", value, valueExpiry));
    }
    for (const std::string& record : log.GetRecords())
    {
        EXPECT_EQ(std::string::npos, record.find("the token")) << record;
        EXPECT_EQ(std::string::npos, record.find("correct horse")) << record;
    }
}

TEST(DSEncryptedStringCacheTest, UndecryptableValuesAreMisses)
{
    TalvoTest::RecordingLogger log;
    DSStringMemoryCache store(log, false, false, true);
    const talvo_uint64 expiry = DSConversionUtils::GetCurrTimeAsUnixTimestamp(nullptr) + 100;
    store.SetValue("bad", "ABC", expiry);
    DSEncryptionProperties none;
    DSEncryptedStringCache cache(none, store, log, false, false, true);
    std::string value("kept");
    talvo_uint64 valueExpiry;
    EXPECT_FALSE(cache.GetValue("bad", value, valueExpiry));
    EXPECT_EQ("kept", value);
    bool hasError = false;
    for (const std::string& record : log.GetRecords())
    {
        hasError = hasError || (0 == record.find("ERROR Talvo::DriverSupport::DSEncryptedStringCache::GetValue: Failed to decrypt"));
    }
    EXPECT_TRUE(hasError);
    EXPECT_FALSE(cache.SetValue("k", "v", expiry));
}
}
