// Encryption of configured text, Base64, and the cache that stores values sealed.

#include "DriverSupport/GeneralUtils/DSEncryptionUtils.h"

#include "DriverSupport/DSTestSupport.h"
#include "DriverSupport/DataConversion/DSConversionUtils.h"
#include "common/RecordingLogger.h"

#include <gtest/gtest.h>

#include <openssl/evp.h>

#include <cstring>
#include <string>
#include <vector>

using namespace Talvo::DriverSupport;
using DSTest::ErrorOf;

namespace
{
// The array also holds the literal's closing zero byte, which is why lengths are taken as sizeof
// minus one.
const unsigned char PASS_PHRASE[] = "correct horse battery staple";
// EVP_BytesToKey reads exactly 8 bytes of salt, so the array must not get shorter.
const unsigned char SALT[8] = {1, 2, 3, 4, 5, 6, 7, 8};

// Points at the constant arrays above and copies nothing, so the result stays usable after the
// call. The marker text is always filled in but takes effect only with m_useMarker.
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
    // The unsigned type matters: a byte like 0xFF in a signed char would be negative and index
    // before the table. As unsigned it gives 15 and 15, so "FF".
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
    // Key and IV both come from the pass phrase and salt, with 5 rounds of SHA-256. Nothing random
    // goes in, so equal texts always encrypt alike.
    EVP_BytesToKey(EVP_aes_256_ctr(), EVP_sha256(), SALT, PASS_PHRASE, sizeof(PASS_PHRASE) - 1, 5, key, iv);
    EVP_CIPHER_CTX* context = EVP_CIPHER_CTX_new();
    EVP_EncryptInit_ex(context, EVP_aes_256_ctr(), nullptr, key, iv);
    // CTR is a stream mode: the output is as long as the input, with no padding and no final block
    // to fetch.
    std::string out(in_plain.size(), '\0');
    int written = 0;
    EVP_EncryptUpdate(context, reinterpret_cast<unsigned char*>(&out[0]), &written,
                      reinterpret_cast<const unsigned char*>(in_plain.data()), static_cast<int>(in_plain.size()));
    EVP_CIPHER_CTX_free(context);
    return Hex(out);
}

TEST(DSEncryptionUtilsTest, RoundTripsInTheStoredFormat)
{
    // The last sample holds a zero byte and a byte above 127; its length of 4 is given because the
    // zero would otherwise end the literal at once.
    for (const std::string& plain : {std::string("a"), std::string("token value"), std::string(1000, 'x'),
                                    std::string("\0\xFF\n,", 4)})
    {
        std::string hex;
        DSEncryptionUtils::EncryptToHex(plain, hex, Properties(), false);
        EXPECT_EQ(OracleEncrypt(plain), hex);
        // Two digits for each byte, so the 1000-character sample gives 2000.
        EXPECT_EQ(2 * plain.size(), hex.size());
        EXPECT_EQ(std::string::npos, hex.find_first_not_of("0123456789ABCDEF"));
        std::string again;
        DSEncryptionUtils::EncryptToHex(plain, again, Properties(), false);
        EXPECT_EQ(hex, again);
        std::string back;
        DSEncryptionUtils::DecryptFromHex(hex, back, Properties());
        EXPECT_EQ(plain, back);
        // Stored text is written in upper case, but decryption must take lower-case digits as
        // well.
        std::string lower(hex);
        for (char& c : lower)
        {
            c = static_cast<char>(std::tolower(c));
        }
        DSEncryptionUtils::DecryptFromHex(lower, back, Properties());
        EXPECT_EQ(plain, back);
        // Output may be the input object.
        std::string inPlace(plain);
        // Here the input is a reference to the output string, so the code must not clear the
        // output before it has read the input.
        DSEncryptionUtils::EncryptToHex(inPlace, inPlace, Properties(), false);
        DSEncryptionUtils::DecryptFromHex(inPlace, inPlace, Properties());
        EXPECT_EQ(plain, inPlace);
    }
}

TEST(DSEncryptionUtilsTest, Marker)
{
    std::string hex;
    DSEncryptionUtils::EncryptToHex("abc", hex, Properties(true), false);
    // The marker goes before the hex as plain text and is not encrypted itself.
    EXPECT_EQ("ENC:" + OracleEncrypt("abc"), hex);
    std::string plain;
    // The marker is written in lower case here, so it has to be recognised whatever its case.
    DSEncryptionUtils::DecryptFromHex("enc:" + OracleEncrypt("abc"), plain, Properties(true));
    EXPECT_EQ("abc", plain);
    // Without the marker the text is plain hex.
    DSEncryptionUtils::DecryptFromHex("616263", plain, Properties(true));
    // 61, 62 and 63 are the character codes of a, b and c: without the marker the digits are only
    // converted, not decrypted.
    EXPECT_EQ("abc", plain);
    DSEncryptionProperties noMarker = Properties(true);
    // With this mode, encryption leaves the marker off although m_useMarker is set.
    noMarker.m_markerMode = 1;
    DSEncryptionUtils::EncryptToHex("abc", hex, noMarker, false);
    EXPECT_EQ(OracleEncrypt("abc"), hex);
}

TEST(DSEncryptionUtilsTest, MissingKeyMaterialAndBadText)
{
    DSEncryptionProperties none;
    // Starts as "x" so that the check after the call shows the output being emptied, not just left
    // alone.
    std::string out("x");
    // Empty text needs no key, so it must succeed before any key material is asked for.
    EXPECT_EQ("no error", ErrorOf([&] { DSEncryptionUtils::EncryptToHex("", out, none, false); }));
    EXPECT_EQ("", out);
    EXPECT_EQ("no error", ErrorOf([&] { DSEncryptionUtils::DecryptFromHex("", out, none); }));
    EXPECT_EQ("HY000|110|DSOpenSSLEncryptKeyMissingErr", ErrorOf([&] { DSEncryptionUtils::EncryptToHex("a", out, none, false); }));
    EXPECT_EQ("HY000|110|DSOpenSSLDecryptKeyMissingErr", ErrorOf([&] { DSEncryptionUtils::DecryptFromHex("AB", out, none); }));
    // A missing salt is an error only while m_isSaltRequired is set; with the flag off, the same
    // properties encrypt.
    DSEncryptionProperties noSalt = Properties();
    noSalt.m_salt = nullptr;
    EXPECT_EQ("HY000|110|DSOpenSSLEncryptSaltMissingErr", ErrorOf([&] { DSEncryptionUtils::EncryptToHex("a", out, noSalt, false); }));
    EXPECT_EQ("HY000|110|DSOpenSSLDecryptSaltMissingErr", ErrorOf([&] { DSEncryptionUtils::DecryptFromHex("AB", out, noSalt); }));
    noSalt.m_isSaltRequired = false;
    DSEncryptionUtils::EncryptToHex("a", out, noSalt, false);
    EXPECT_EQ(2u, out.size());
    // Three digits cannot make whole bytes. The error comes from the hex conversion, which reports
    // under 2 and not 110.
    EXPECT_EQ("HY000|2|DSIHexToBinaryConversionOddLengthError",
              ErrorOf([&] { DSEncryptionUtils::DecryptFromHex("ABC", out, Properties()); }));
}

TEST(DSEncryptionUtilsTest, Base64)
{
    std::string text;
    // 19 bytes are six groups of three and one left over, so the text ends in two padding
    // characters.
    DSEncryptionUtils::Base64Encode(reinterpret_cast<const unsigned char*>("any carnal pleasure"), 19, text);
    EXPECT_EQ("YW55IGNhcm5hbCBwbGVhc3VyZQ==", text);
    std::string long64;
    const std::string input(200, 'z');
    DSEncryptionUtils::Base64Encode(reinterpret_cast<const unsigned char*>(input.data()), 200, long64);
    // 200 bytes give 268 characters, long enough for a line-wrapping encoder to add breaks; the
    // result must be a single line.
    EXPECT_EQ(std::string::npos, long64.find('\n'));

    Talvo::Support::AutoArrayPtr<unsigned char> bytes;
    DSEncryptionUtils::Base64PadAndDecode("YW55IGNhcm5hbCBwbGVhc3VyZQ", bytes);
    // The 26 characters are padded to 28 and decode to 19 bytes. The length is 20 because it
    // counts the closing zero, which also makes the string comparisons possible.
    EXPECT_EQ(20u, bytes.GetLength());
    EXPECT_STREQ("any carnal pleasure", reinterpret_cast<const char*>(bytes.Get()));
    // The next three inputs have 4, 6 and 7 characters, needing no, two and one padding character.
    DSEncryptionUtils::Base64PadAndDecode("YWJj", bytes);
    EXPECT_STREQ("abc", reinterpret_cast<const char*>(bytes.Get()));
    DSEncryptionUtils::Base64PadAndDecode("YWJjZA", bytes);
    EXPECT_STREQ("abcd", reinterpret_cast<const char*>(bytes.Get()));
    DSEncryptionUtils::Base64PadAndDecode("YWJjZGU", bytes);
    EXPECT_STREQ("abcde", reinterpret_cast<const char*>(bytes.Get()));
    // One character over a multiple of four holds only 6 bits, less than a byte, so no padding can
    // complete it. The error carries the length, 5.
    EXPECT_EQ("HY000|110|DSInvalidBase64EncodedStringLenError|5",
              ErrorOf([&] { DSEncryptionUtils::Base64PadAndDecode("YWJjZ", bytes); }));
    EXPECT_EQ("HY000|110|DSInvalidBase64EncodedStringError",
              ErrorOf([&] { DSEncryptionUtils::Base64PadAndDecode("YW*j", bytes); }));
    // Padding is valid only at the end, so an equals sign inside a group is refused like a foreign
    // character.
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
        // The old content must be replaced, also in the first case, where the result is empty.
        std::string text = "stale";
        DSEncryptionUtils::Base64UrlEncode(reinterpret_cast<const unsigned char*>(c.m_bytes),
                                           static_cast<talvo_uint32>(std::strlen(c.m_bytes)), text);
        EXPECT_EQ(c.m_text, text);
        Talvo::Support::AutoArrayPtr<unsigned char> bytes;
        DSEncryptionUtils::Base64UrlDecode(text, bytes);
        // Relies on a zero byte after the decoded data, and works as a full comparison because no
        // sample contains a zero byte.
        EXPECT_STREQ(c.m_bytes, reinterpret_cast<const char*>(bytes.Get()));
    }
    Talvo::Support::AutoArrayPtr<unsigned char> bytes;
    // The URL form is strict: the standard alphabet's "/" and "+", padding, and a single leftover
    // character are each refused.
    for (const char* text : { "Pz8/", "Pj4+", "YQ==", "YWI=", "Y" })
    {
        EXPECT_NE("no error", ErrorOf([&] { DSEncryptionUtils::Base64UrlDecode(text, bytes); })) << text;
    }
}

// Opens a sealed value straight from OpenSSL, independent of the code under test; "<refused>"
// when the tag does not match.
std::string OracleOpen(const std::string& in_stored, const std::string& in_key)
{
    // A sealed value is this prefix followed by hex digits for a 12-byte nonce, the ciphertext and
    // a 16-byte tag, in that order.
    const std::string prefix = "AES256GCM:";
    if (0 != in_stored.compare(0, prefix.size(), prefix))
    {
        return "<not sealed>";
    }
    std::string bytes;
    for (size_t i = prefix.size(); i + 1 < in_stored.size(); i += 2)
    {
        bytes += static_cast<char>(std::stoi(in_stored.substr(i, 2), nullptr, 16));
    }
    unsigned char key[32];
    // Only the key is derived here, with 10000 rounds. The nonce travels with the value, unlike
    // the plain hex format, where the IV is derived too.
    PKCS5_PBKDF2_HMAC(reinterpret_cast<const char*>(PASS_PHRASE), sizeof(PASS_PHRASE) - 1, SALT, sizeof(SALT), 10000,
                      EVP_sha256(), sizeof(key), key);
    // Must come before the length is worked out, since fewer than 28 bytes would make it negative.
    if (bytes.size() < 12 + 16)
    {
        return "<too short>";
    }
    const unsigned char* raw = reinterpret_cast<const unsigned char*>(bytes.data());
    // For "the token" the stored part is 37 bytes, and 37 - 12 - 16 leaves the 9 bytes of text.
    const int length = static_cast<int>(bytes.size()) - 12 - 16;
    EVP_CIPHER_CTX* context = EVP_CIPHER_CTX_new();
    // The nonce is the first 12 bytes of raw, which is GCM's default length, so none has to be
    // set.
    EVP_DecryptInit_ex(context, EVP_aes_256_gcm(), nullptr, key, raw);
    int written = 0;
    // A null output makes this additional authenticated data: the cache key is not stored in the
    // value but goes into the tag, so the value opens only under the key it was sealed for.
    EVP_DecryptUpdate(context, nullptr, &written, reinterpret_cast<const unsigned char*>(in_key.data()),
                      static_cast<int>(in_key.size()));
    std::string out(length, '\0');
    EVP_DecryptUpdate(context, reinterpret_cast<unsigned char*>(&out[0]), &written, raw + 12, length);
    // The expected tag has to be set before the final call, which is the step that compares it.
    EVP_CIPHER_CTX_ctrl(context, EVP_CTRL_GCM_SET_TAG, 16, const_cast<unsigned char*>(raw + 12 + length));
    // The text was already decrypted above, but it counts only if this returns 1; otherwise it is
    // dropped for "<refused>".
    const bool isOpened = 1 == EVP_DecryptFinal_ex(context, nullptr, &written);
    EVP_CIPHER_CTX_free(context);
    return isOpened ? out : "<refused>";
}

/// The ciphertext bytes of a sealed value, without the nonce and the tag.
std::string CipherBytes(const std::string& in_stored)
{
    std::string bytes;
    // Skips 24 digits of nonce and stops before the 32 digits of tag. A 9-byte value has 84
    // characters, so i runs from 34 to 50 and takes nine pairs.
    for (size_t i = std::strlen("AES256GCM:") + 24; i + 32 + 1 < in_stored.size(); i += 2)
    {
        bytes += static_cast<char>(std::stoi(in_stored.substr(i, 2), nullptr, 16));
    }
    return bytes;
}

// Tests see an entry from two sides: Stored reads the raw text in the underlying store, and Read
// goes through the encrypting cache laid over it.
class DSEncryptedStringCacheTest : public ::testing::Test
{
protected:
    std::string Stored(const std::string& in_key)
    {
        std::string stored;
        talvo_uint64 expiry = 0;
        return m_store.GetValue(in_key, stored, expiry) ? stored : "<none>";
    }

    std::string Read(DSEncryptedStringCache& in_cache, const std::string& in_key)
    {
        std::string value;
        talvo_uint64 expiry = 0;
        return in_cache.GetValue(in_key, value, expiry) ? value : "<none>";
    }

    TalvoTest::RecordingLogger m_log;
    // Takes m_log, so it has to stay declared after it: members are built in the order of
    // declaration.
    DSStringMemoryCache m_store{m_log, false, false, true};
    const DSEncryptionProperties m_properties = Properties();
    // Lies 100 seconds ahead, so that entries do not run out during a test.
    const talvo_uint64 m_expiry = DSConversionUtils::GetCurrTimeAsUnixTimestamp(nullptr) + 100;
};

TEST_F(DSEncryptedStringCacheTest, StoresValuesSealedAndKeysPlain)
{
    {
        DSEncryptedStringCache cache(m_properties, m_store, m_log, false, false, true);
        ASSERT_TRUE(cache.SetValue("user", "the token", m_expiry));
        // Opened without the cache's own code, so a matching mistake in sealing and opening could
        // not hide.
        EXPECT_EQ("the token", OracleOpen(Stored("user"), "user"));
        std::string value;
        talvo_uint64 valueExpiry = 0;
        ASSERT_TRUE(cache.GetValue("user", value, valueExpiry));
        EXPECT_EQ("the token", value);
        EXPECT_EQ(m_expiry, valueExpiry);
        EXPECT_EQ("<none>", Read(cache, "nobody"));
        ASSERT_TRUE(cache.SetValue("empty", "", m_expiry));
        EXPECT_EQ("", Read(cache, "empty"));
    }
    // Runs after the cache is gone, so anything logged by its destructor is searched as well.
    // Neither the value nor the pass phrase may appear.
    for (const std::string& record : m_log.GetRecords())
    {
        EXPECT_EQ(std::string::npos, record.find("the token")) << record;
        EXPECT_EQ(std::string::npos, record.find("correct horse")) << record;
    }
}

TEST_F(DSEncryptedStringCacheTest, NoTwoValuesShareAKeyStream)
{
    // Two tokens with a known common start: under one key stream the XOR of the stored texts
    // would be the XOR of the tokens, giving one back from the other.
    const std::string first = "eyJhbGciOiJSUzI1NiJ9.first-refresh-token";
    // Has the same length as the first token, 40 characters, and differs from it only in the five
    // after the dot, so the two can be compared byte by byte.
    const std::string second = "eyJhbGciOiJSUzI1NiJ9.other-refresh-token";
    DSEncryptedStringCache cache(m_properties, m_store, m_log, false, false, true);
    ASSERT_TRUE(cache.SetValue("refresh", first, m_expiry));
    ASSERT_TRUE(cache.SetValue("access", second, m_expiry));
    const std::string a = CipherBytes(Stored("refresh"));
    const std::string b = CipherBytes(Stored("access"));
    // GCM ciphertext is as long as its text. A failure here would also make the loop below index
    // past an end.
    ASSERT_EQ(first.size(), a.size());
    ASSERT_EQ(second.size(), b.size());
    size_t sameStream = 0;
    for (size_t i = 0; i < a.size(); ++i)
    {
        // Adds 1 where the XOR of the stored bytes equals that of the tokens. One shared key
        // stream would score 40 out of 40; unrelated streams match at about one position in 256,
        // far below the limit of 20.
        sameStream += (a[i] ^ b[i]) == (first[i] ^ second[i]);
    }
    EXPECT_GT(a.size() / 2, sameStream);
    // The same value stored again is stored differently.
    const std::string before = Stored("refresh");
    // Stores the same text under the same key, so a difference can only come from a fresh nonce.
    // The expiry is one second later so that the new entry is not held back by the old one.
    ASSERT_TRUE(cache.SetValue("refresh", first, m_expiry + 1));
    EXPECT_NE(before, Stored("refresh"));
    EXPECT_EQ(first, Read(cache, "refresh"));
}

TEST_F(DSEncryptedStringCacheTest, AlteredMovedOrForeignValuesAreRefused)
{
    DSEncryptedStringCache cache(m_properties, m_store, m_log, false, false, true);
    ASSERT_TRUE(cache.SetValue("user", "the token", m_expiry));
    const std::string stored = Stored("user");
    const size_t prefix = std::strlen("AES256GCM:");
    ASSERT_EQ("the token", OracleOpen(stored, "user"));
    struct Case
    {
        const char* m_name;
        std::string m_stored;
    };
    // A changed digit becomes 1 if it was 0 and otherwise 0, so it always differs yet stays valid
    // hex. Offset 30 is past the 24 nonce digits, in the fourth ciphertext byte. Cutting two
    // digits keeps the count even, and 20 digits are 10 bytes, fewer than nonce and tag need.
    std::vector<Case> cases = {
        { "a nonce digit", stored.substr(0, prefix) + ((stored[prefix] == '0') ? "1" : "0") + stored.substr(prefix + 1) },
        { "a ciphertext digit", stored.substr(0, prefix + 30) + ((stored[prefix + 30] == '0') ? "1" : "0") +
              stored.substr(prefix + 31) },
        { "a tag digit", stored.substr(0, stored.size() - 1) + ((stored.back() == '0') ? "1" : "0") },
        { "cut short", stored.substr(0, stored.size() - 2) },
        { "too short for a tag", stored.substr(0, prefix + 20) },
        { "not hex", stored.substr(0, prefix) + "ZZ" + stored.substr(prefix + 2) },
        { "odd length", stored + "A" },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_name);
        // Written straight to the store, past the sealing, so the cache meets the text only when
        // it reads.
        m_store.SetValue("altered", c.m_stored, m_expiry);
        EXPECT_EQ("<none>", Read(cache, "altered"));
        // Clears the entry so that the next case starts from an empty slot; the store is given the
        // raw text it holds.
        m_store.RemoveValue("altered", c.m_stored);
    }
    // A value copied under another key is bound to its own.
    m_store.SetValue("other", stored, m_expiry);
    // The bytes are unchanged, but the tag was made with the key "user" and does not match for
    // "other".
    EXPECT_EQ("<none>", Read(cache, "other"));
    // Another pass phrase, and none.
    const unsigned char otherPhrase[] = "another phrase";
    DSEncryptionProperties other = Properties();
    other.m_passPhrase = otherPhrase;
    other.m_passPhraseLength = sizeof(otherPhrase) - 1;
    DSEncryptedStringCache wrong(other, m_store, m_log, false, false, true);
    // Another pass phrase derives another key, so the tag check fails.
    EXPECT_EQ("<none>", Read(wrong, "user"));
    DSEncryptionProperties none;
    DSEncryptedStringCache noKey(none, m_store, m_log, false, false, true);
    EXPECT_EQ("<none>", Read(noKey, "user"));
    // Without key material there is nothing to seal with, so storing reports failure instead of
    // success.
    EXPECT_FALSE(noKey.SetValue("k", "v", m_expiry));
    bool hasError = false;
    for (const std::string& record : m_log.GetRecords())
    {
        // A position of 0 means that the record begins with this text, so its level must be ERROR.
        // One such record is enough.
        hasError = hasError || (0 == record.find("ERROR Talvo::DriverSupport::DSEncryptedStringCache::GetValue: Failed to decrypt"));
    }
    EXPECT_TRUE(hasError);
    // What was refused is left as it was: it may be another connection's.
    EXPECT_EQ(stored, Stored("user"));
    // The right cache can still read the entry, although two others were refused it in between.
    EXPECT_EQ("the token", Read(cache, "user"));
}

TEST_F(DSEncryptedStringCacheTest, AValueInTheOlderFormIsDroppedAndTheNextStoreWins)
{
    // Lies well beyond the new value's expiry, so the store would prefer the old entry if it were
    // still there.
    const talvo_uint64 far = m_expiry + 100000;
    m_store.SetValue("user", OracleEncrypt("old token"), far);
    DSEncryptedStringCache cache(m_properties, m_store, m_log, false, false, true);
    // Plain hex without the prefix is not opened as a sealed value. Unlike a refused sealed value,
    // the entry is then gone from the store, as the next check shows.
    EXPECT_EQ("<none>", Read(cache, "user"));
    EXPECT_EQ("<none>", Stored("user"));
    // The older entry's later expiry no longer holds the new one out.
    ASSERT_TRUE(cache.SetValue("user", "new token", m_expiry));
    EXPECT_EQ("new token", Read(cache, "user"));
    EXPECT_EQ("new token", OracleOpen(Stored("user"), "user"));
}

TEST_F(DSEncryptedStringCacheTest, RemoveDropsOnlyTheValueGiven)
{
    DSEncryptedStringCache cache(m_properties, m_store, m_log, false, false, true);
    ASSERT_TRUE(cache.SetValue("user", "refused token", m_expiry));
    // The caller passes the plain value, while the store holds sealed text that differs with each
    // sealing. The entry must therefore be matched by its opened value, and a mismatch leaves it
    // in place.
    EXPECT_FALSE(cache.RemoveValue("user", "another token"));
    EXPECT_EQ("refused token", Read(cache, "user"));
    // With no entry under the key nothing is removed, so the result is false.
    EXPECT_FALSE(cache.RemoveValue("nobody", "refused token"));
    EXPECT_TRUE(cache.RemoveValue("user", "refused token"));
    // Looks in the underlying store, to show that the entry itself is gone and not merely
    // unreadable through the cache.
    EXPECT_EQ("<none>", Stored("user"));
}
}
