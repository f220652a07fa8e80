// The swap files' AES-256 cipher over the run-time libcrypto: known answers, positions and
// keys, refusals, the library versions accepted and the library-name setting.

#include "Support/PlatformAbstraction/OpenSslWrapper.h"

#include "Support/Exceptions/SupportException.h"
#include "Support/PlatformAbstraction/OpenSslAes256BlockEncryption.h"
#include "Support/PlatformAbstraction/Platform.h"
#include "common/ErrorText.h"
#include "common/NarrowText.h"
#include "common/RecordingLogger.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

using namespace Talvo::Support;
namespace
{
    using CipherBytes = std::vector<talvo_uint8>;

    // A cipher under a key of the test's choosing.
    class KnownKeyCipher : public OpenSslAes256BlockEncryption
    {
    public:
        // Passes a fixed key on in place of a drawn one, so the output can be compared with known
        // bytes. in_key must point to 32 bytes, the key length of AES-256.
        explicit KnownKeyCipher(const talvo_uint8* in_key) : OpenSslAes256BlockEncryption(nullptr, in_key) {}
    };

    // A platform of its own per test, so each test makes its own wrapper.
    class OpenSslWrapperTest : public ::testing::Test
    {
    protected:
        // The setting is cleared before the platform starts, so a value inherited from the
        // environment cannot decide which library the tests load.
        void SetUp() override
        {
            ::unsetenv("OPENSSLWRAPPER_LIB_NAME");
            Platform::InitializePlatform(false, Platform::ODBC_DRIVER);
        }

        // Clears the setting again because some tests set it and may end early on a failed
        // assertion.
        void TearDown() override
        {
            Platform::UninitializePlatform();
            ::unsetenv("OPENSSLWRAPPER_LIB_NAME");
        }
    };

    const CipherBytes PLAIN(reinterpret_cast<const talvo_uint8*>("swap block text, 32 bytes long.."),
                      reinterpret_cast<const talvo_uint8*>("swap block text, 32 bytes long..") + 32);

    TEST_F(OpenSslWrapperTest, SizesRoundUpToWholeBlocks)
    {
        OpenSslAes256BlockEncryption cipher(nullptr);
        // Each pair is a plain length and its encrypted length in whole 16-byte blocks. 4097 bytes
        // need 257 blocks, so 4112, while 16 stays 16 because no padding block is added.
        const talvo_uint64 cases[][2] = {{0, 0}, {1, 16}, {15, 16}, {16, 16}, {17, 32}, {4096, 4096}, {4097, 4112}};
        for (const auto& c : cases)
        {
            EXPECT_EQ(c[1], cipher.ComputeEncryptedSize(c[0])) << c[0];
        }
    }

    TEST_F(OpenSslWrapperTest, KnownAnswersAtTwoPositions)
    {
        talvo_uint8 key[32];
        for (int i = 0; i < 32; ++i)
        {
            key[i] = static_cast<talvo_uint8>(i);
        }
        // From `openssl enc -aes-256-cbc -nopad` with this key and the position's vector.
        const CipherBytes atZero = {0x14, 0xf3, 0xf9, 0xd6, 0x53, 0x03, 0x44, 0x31, 0xf0, 0xa5, 0x67, 0x75, 0xd0, 0x9a, 0x94, 0xb3,
                              0x95, 0x5e, 0x6b, 0x4e, 0xb9, 0xd5, 0x2f, 0x6e, 0xa8, 0x6f, 0xa5, 0x64, 0xfc, 0x65, 0xca, 0xa2};
        const CipherBytes at4096 = {0xb3, 0xc8, 0x43, 0x88, 0xef, 0x03, 0xeb, 0x41, 0x91, 0x59, 0xc3, 0xab, 0xbb, 0xbb, 0x1e, 0x5d,
                              0xa1, 0x3b, 0x5e, 0x55, 0xed, 0x80, 0x84, 0x29, 0x44, 0xc8, 0x21, 0xbd, 0x66, 0xab, 0x0a, 0x7a};
        // One cipher encrypts the same text at both positions, so the difference between the two
        // results can only come from the position, which selects the initialisation vector.
        KnownKeyCipher cipher(key);
        CipherBytes out(32);
        EXPECT_EQ(32u, cipher.EncryptBlock(0, PLAIN.data(), 32, out.data(), out.size()));
        EXPECT_EQ(atZero, out);
        EXPECT_EQ(32u, cipher.EncryptBlock(4096, PLAIN.data(), 32, out.data(), out.size()));
        EXPECT_EQ(at4096, out);
        CipherBytes back(32);
        // Decryption must be given the position used for encryption, as the vector is derived from
        // it and not stored with the data.
        EXPECT_EQ(32u, cipher.DecryptBlock(4096, out.data(), 32, back.data(), back.size()));
        EXPECT_EQ(PLAIN, back);
        // Another position garbles the first block only.
        EXPECT_EQ(32u, cipher.DecryptBlock(0, out.data(), 32, back.data(), back.size()));
        // CBC mixes the vector into the first block only. The second block is undone with the
        // first block of cipher text, which has not changed, so it still comes out right.
        EXPECT_NE(CipherBytes(PLAIN.begin(), PLAIN.begin() + 16), CipherBytes(back.begin(), back.begin() + 16));
        EXPECT_EQ(CipherBytes(PLAIN.begin() + 16, PLAIN.end()), CipherBytes(back.begin() + 16, back.end()));
    }

    TEST_F(OpenSslWrapperTest, EachCipherDrawsItsOwnKey)
    {
        OpenSslAes256BlockEncryption first(nullptr);
        OpenSslAes256BlockEncryption second(nullptr);
        // The 4096 bytes are all alike, so one 16-byte piece stands for every plain block in the
        // search through the cipher text below.
        CipherBytes one(4096, 0x5A);
        CipherBytes two(4096);
        CipherBytes three(4096);
        first.EncryptBlock(0, one.data(), one.size(), two.data(), two.size());
        second.EncryptBlock(0, one.data(), one.size(), three.data(), three.size());
        // Text and position are the same for both ciphers, which leaves the key as the only
        // difference.
        EXPECT_NE(two, three);
        // The plain text does not show through.
        EXPECT_EQ(two.end(), std::search(two.begin(), two.end(), one.begin(), one.begin() + 16));
        CipherBytes back(4096);
        // The first cipher still reads its own output after the second has been created and used,
        // so they share no key.
        first.DecryptBlock(0, two.data(), two.size(), back.data(), back.size());
        EXPECT_EQ(one, back);
    }

    TEST_F(OpenSslWrapperTest, BadLengthsAreRefused)
    {
        OpenSslAes256BlockEncryption cipher(nullptr);
        CipherBytes in(20, 1);
        CipherBytes out(32);
        // 20 bytes round up to 32, so room for 16 is refused with a message of its own.
        EXPECT_EQ("HY000|3|SwapEncryptionError|OpenSslAes256BlockEncryption::EncryptBlock|Output buffer too short",
                  TalvoTest::ErrorOf([&] { cipher.EncryptBlock(0, in.data(), 20, out.data(), 16); }));
        // Without padding the library refuses a partial block at the final step.
        EXPECT_THROW(cipher.EncryptBlock(0, in.data(), 20, out.data(), 32), SupportException);
        // Decryption takes whole blocks and at least one of them, so both an empty input and 20
        // bytes are refused. Encryption differs: it reports only the short output with this kind
        // of message.
        for (talvo_uint64 length : {0u, 20u})
        {
            EXPECT_EQ("HY000|3|SwapEncryptionError|OpenSslAes256BlockEncryption::DecryptBlock|Invalid input buffer length or "
                      "output buffer too short",
                      TalvoTest::ErrorOf([&] { cipher.DecryptBlock(0, in.data(), length, out.data(), 32); }))
                << length;
        }
        // Here the input is two whole blocks, so the short output room alone causes the refusal.
        EXPECT_THROW(cipher.DecryptBlock(0, out.data(), 32, in.data(), 16), SupportException);
    }

    TEST_F(OpenSslWrapperTest, OnlyLibcrypto3IsAccepted)
    {
        struct Case
        {
            const char* m_path;
            bool m_accepted;
        };
        const Case cases[] = {
            {TALVO_CRYPTO_STUB_V3, true},
            {TALVO_CRYPTO_STUB_V111, false},
            {TALVO_CRYPTO_STUB_V4, false},
            {TALVO_CRYPTO_STUB_NO_VERSION, false},
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.m_path);
            // The predicate keeps the version it read from the library, so each case gets a fresh
            // one and no earlier result can be mistaken for the current one.
            OpenSslWrapper::LibPred predicate(nullptr);
            if (c.m_accepted)
            {
                // The predicate judges the library while SharedLibrary is being constructed. A
                // rejected sole candidate therefore makes the constructor throw, as the other
                // branch expects.
                SharedLibrary library({talvo_wstring(c.m_path)}, predicate, nullptr);
                EXPECT_EQ(0x30100000u, predicate.GetVersion());
            }
            else
            {
                EXPECT_THROW(SharedLibrary({talvo_wstring(c.m_path)}, predicate, nullptr), SupportException);
            }
        }
    }

    TEST_F(OpenSslWrapperTest, TheSettingNamesTheOnlyLibraryByAnAbsolutePath)
    {
        ::setenv("OPENSSLWRAPPER_LIB_NAME", "libcrypto.so.3", 1);
        // A bare file name in the setting is refused. Only the start of the error is compared, so
        // position 0 means that it begins with the setting's name as its parameter.
        EXPECT_EQ(0u, TalvoTest::ErrorOf([] { OpenSslAes256BlockEncryption cipher(nullptr); })
                          .find("HY000|3|SwapEncryptionError|OPENSSLWRAPPER_LIB_NAME"));
        // An older library named: refused, and no default name is tried in its place.
        ::setenv("OPENSSLWRAPPER_LIB_NAME", TALVO_CRYPTO_STUB_V111, 1);
        // The library is loaded when a cipher is constructed, so this is where a refused version
        // is reported.
        EXPECT_THROW(OpenSslAes256BlockEncryption cipher(nullptr), SupportException);
        EXPECT_EQ(std::vector<talvo_wstring>{talvo_wstring(TALVO_CRYPTO_STUB_V111)}, OpenSslWrapper::GetCandidates(nullptr));
        ::unsetenv("OPENSSLWRAPPER_LIB_NAME");
        // Without the setting the default is a bare name, which the setting itself may not be. The
        // environment is read again on each call, since the same test sees both answers.
        EXPECT_EQ(std::vector<talvo_wstring>{talvo_wstring("libcrypto.so.3")}, OpenSslWrapper::GetCandidates(nullptr));
    }

    TEST_F(OpenSslWrapperTest, AFailedKeyDrawRefusesTheCipherAndLogsNoKeyByte)
    {
        ::setenv("OPENSSLWRAPPER_LIB_NAME", TALVO_CRYPTO_STUB_V3, 1);
        TalvoTest::RecordingLogger log;
        // This library passes the version check but its random draw fails. The constructor must
        // then throw instead of going on with an undrawn key, and the error carries the failed
        // expression.
        EXPECT_EQ("HY000|3|SwapEncryptionError|RAND_bytes(m_value, sizeof(m_value))|",
                  TalvoTest::ErrorOf([&] { OpenSslAes256BlockEncryption cipher(&log); }));
        // Without this check the loop below would pass on an empty log and prove nothing.
        ASSERT_FALSE(log.GetRecords().empty());
        for (const std::string& record : log.GetRecords())
        {
            // A run of four is searched for, so a record with a single K in an ordinary word does
            // not fail the test.
            EXPECT_EQ(std::string::npos, record.find("KKKK")) << record;
        }
    }
}
