/*
 * Checks hashers that take a raw buffer and a byte length and return a 64-bit value mixed with a
 * seed. The tests compare a hasher's result with MurmurHashUtility, with the value class's own
 * hash, or with a second value that should or should not collide. A null buffer gives back the
 * seed whatever length comes with it, and the hashers for fixed-size values throw
 * std::runtime_error on a wrong length. Seed has to be called before Hash for a chosen seed to
 * count.
 */
#include "DSI/Client/DSIBinaryHasher.h"

#include "DSI/Client/DSIBinaryHasherWithRightTrimmer.h"
#include "DSI/Client/ExactNumericHasher.h"
#include "DSI/Client/FixedLenTypeHasher.h"
#include "DSI/Client/IntegerTypeHasher.h"
#include "Support/TypedDataWrapper/MurmurHashUtility.h"
#include "Support/TypedDataWrapper/TDWDate.h"
#include "Support/TypedDataWrapper/TDWExactNumericType.h"
#include "Support/TypedDataWrapper/TDWGuid.h"
#include "Support/TypedDataWrapper/TDWTime.h"
#include "Support/TypedDataWrapper/TDWTimestamp.h"

#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

// Helper names repeat those of other files of this folder's batch.
namespace DSIHasherTestScope
{

using namespace Talvo::DSI;
using namespace Talvo::Support;

namespace
{
    // The pointer aims into the string's own storage. A call such as Bytes("abc") builds a
    // temporary string that lives until the end of the full expression, which is long enough for
    // the Hash call around it.
    const unsigned char* Bytes(const std::string& in_text)
    {
        return reinterpret_cast<const unsigned char*>(in_text.data());
    }

    // Counts bytes, not characters: "abc" in UTF-16 gives 6.
    unsigned int Length(const std::string& in_text)
    {
        return static_cast<unsigned int>(in_text.size());
    }

    // Exposes the object representation of a value, because the typed hashers receive a pointer to
    // the value object itself and the object's size as length.
    template <typename T>
    const unsigned char* BytesOf(const T& in_value)
    {
        return reinterpret_cast<const unsigned char*>(&in_value);
    }

    TEST(DSIHasherTest, BinaryHasherIsMurmurUnderItsSeed)
    {
        DSIBinaryHasher hasher;
        const std::string value = "some bytes longer than sixteen";
        // No Seed call has been made yet, so this also pins the starting seed at 0.
        EXPECT_EQ(MurmurHashUtility::Hash(Bytes(value), Length(value), 0), hasher.Hash(Bytes(value), Length(value)));
        hasher.Seed(77);
        EXPECT_EQ(MurmurHashUtility::Hash(Bytes(value), Length(value), 77), hasher.Hash(Bytes(value), Length(value)));
        EXPECT_NE(MurmurHashUtility::Hash(Bytes(value), Length(value), 0), hasher.Hash(Bytes(value), Length(value)));
        // A null value hashes to the seed.
        EXPECT_EQ(77u, hasher.Hash(nullptr, 5));
        // Trailing blanks are part of the value for the plain hasher.
        EXPECT_NE(hasher.Hash(Bytes("abc"), 3), hasher.Hash(Bytes("abc  "), 5));
    }

    TEST(DSIHasherTest, RightTrimmingHasherHashesCollatorEqualValuesAlike)
    {
        struct Case
        {
            EncodingType m_encoding;
            std::string m_left;
            std::string m_right;
            bool m_same;
        };
        // The explicit length is needed because construction from a plain literal would stop at
        // the first zero byte and keep just "a".
        const std::string utf16Abc("a\0b\0c\0", 6);
        // Trimming has to work in whole code units. In UTF-16 LE the appended bytes 00 20 form the
        // unit 0x2000, which is not a blank, so that row must differ; a byte-wise trim would cut
        // the 0x20. Leading blanks count as part of the value.
        const Case cases[] = {
            { ENC_UTF8, "abc", "abc", true },
            { ENC_UTF8, "abc", "abc   ", true },
            { ENC_UTF8, "abc", "abc\t", true },
            { ENC_UTF8, "abc", "abc \t ", true },
            { ENC_UTF8, "abc", " abc", false },
            { ENC_UTF8, "abc", "abd", false },
            { ENC_UTF8, "", "   ", true },
            { ENC_UTF16_LE, utf16Abc, utf16Abc + std::string(" \0\t\0", 4), true },
            { ENC_UTF16_LE, utf16Abc, utf16Abc + std::string("\0 ", 2), false },
            { ENC_UTF16_BE, std::string("\0a", 2), std::string("\0a\0 ", 4), true },
            { ENC_UTF32_LE, std::string("a\0\0\0", 4), std::string("a\0\0\0\t\0\0\0", 8), true },
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(testing::Message() << "encoding " << c.m_encoding << " case " << (&c - cases));
            DSIBinaryHasherWithRightTrimmer hasher(c.m_encoding);
            hasher.Seed(5);
            // Both sides go through one hasher, so a call must leave nothing behind that changes
            // the next result.
            const talvo_uint64 left = hasher.Hash(Bytes(c.m_left), Length(c.m_left));
            const talvo_uint64 right = hasher.Hash(Bytes(c.m_right), Length(c.m_right));
            EXPECT_EQ(c.m_same, left == right);
        }

        // The trimmed value hashes like the plain bytes; blanks alone hash as the empty value,
        // not as NULL.
        DSIBinaryHasherWithRightTrimmer hasher(ENC_UTF8);
        hasher.Seed(9);
        EXPECT_EQ(MurmurHashUtility::Hash(Bytes("abc"), 3, 9), hasher.Hash(Bytes("abc  "), 5));
        EXPECT_EQ(MurmurHashUtility::Hash(Bytes(""), 0, 9), hasher.Hash(Bytes("  "), 2));
        EXPECT_NE(hasher.Hash(nullptr, 0), hasher.Hash(Bytes("  "), 2));

        // The bad encoding is refused on construction, before any value is hashed.
        EXPECT_THROW(DSIBinaryHasherWithRightTrimmer hasherForNothing(ENC_INVALID), std::runtime_error);
    }

    TEST(DSIHasherTest, IntegerHashersCheckTheirWidth)
    {
        // Eight different bytes, so the widths 1, 2, 4 and 8 each digest a different prefix.
        const talvo_int64 value = 0x0102030405060708LL;
        IntegerTypeHasher<1ul> one;
        IntegerTypeHasher<2ul> two;
        IntegerTypeHasher<4ul> four;
        IntegerTypeHasher<8ul> eight;
        IHasher* hashers[] = { &one, &two, &four, &eight };
        const unsigned int widths[] = { 1, 2, 4, 8 };
        for (size_t i = 0; i < 4; ++i)
        {
            SCOPED_TRACE(widths[i]);
            hashers[i]->Seed(3);
            EXPECT_EQ(MurmurHashUtility::Hash(BytesOf(value), widths[i], 3), hashers[i]->Hash(BytesOf(value), widths[i]));
            EXPECT_EQ(3u, hashers[i]->Hash(nullptr, 0));
            EXPECT_EQ(3u, hashers[i]->Hash(nullptr, 8));
            // The length must be checked before reading: for width 8 this passes 9, one byte past
            // the end of the 8-byte value.
            EXPECT_THROW(hashers[i]->Hash(BytesOf(value), widths[i] + 1), std::runtime_error);
        }
        try
        {
            four.Hash(BytesOf(value), 8);
            ADD_FAILURE() << "no assertion";
        }
        catch (const std::runtime_error& e)
        {
            // The message quotes the asserted condition, so renaming in_buffer, in_length or
            // LENGTH in the hasher breaks this expectation.
            EXPECT_NE(std::string::npos, std::string(e.what()).find("!in_buffer || (in_length == LENGTH)"));
        }
    }

    TEST(DSIHasherTest, ExactNumericsOfDifferentScaleHashAlike)
    {
        const TDWExactNumericType oneAndAHalf("1.5", 3, true);
        const TDWExactNumericType oneAndAHalfLonger("1.5000", 6, true);
        const TDWExactNumericType other("1.25", 4, true);
        ExactNumericHasher hasher;
        hasher.Seed(11);
        const unsigned int size = sizeof(TDWExactNumericType);
        // 1.5 and 1.5000 are the same number with different trailing zeros, so equal numbers must
        // hash alike even where their stored scale differs.
        EXPECT_EQ(hasher.Hash(BytesOf(oneAndAHalf), size), hasher.Hash(BytesOf(oneAndAHalfLonger), size));
        EXPECT_NE(hasher.Hash(BytesOf(oneAndAHalf), size), hasher.Hash(BytesOf(other), size));
        // The hasher adds nothing of its own: its result is the value's Hash under the same seed.
        EXPECT_EQ(oneAndAHalf.Hash(11), hasher.Hash(BytesOf(oneAndAHalf), size));
        EXPECT_EQ(11u, hasher.Hash(nullptr, 0));
        EXPECT_THROW(hasher.Hash(BytesOf(oneAndAHalf), size - 1), std::runtime_error);
    }

    TEST(DSIHasherTest, FixedLengthHashersDigestTheValueClassPrefix)
    {
        // Times differing only in their fraction are equal for hashing; timestamps are not.
        const TDWTime time1(10, 20, 30, 100);
        const TDWTime time2(10, 20, 30, 999);
        const TDWTime time3(10, 20, 31, 100);
        FixedLenTypeHasher<TDWTime> timeHasher;
        timeHasher.Seed(1);
        EXPECT_EQ(timeHasher.Hash(BytesOf(time1), sizeof(TDWTime)), timeHasher.Hash(BytesOf(time2), sizeof(TDWTime)));
        EXPECT_NE(timeHasher.Hash(BytesOf(time1), sizeof(TDWTime)), timeHasher.Hash(BytesOf(time3), sizeof(TDWTime)));

        const TDWTimestamp stamp1(2026, 12, 17, 10, 20, 30, 100);
        const TDWTimestamp stamp2(2026, 12, 17, 10, 20, 30, 999);
        FixedLenTypeHasher<TDWTimestamp> stampHasher;
        // This hasher is left unseeded; the stamps differ only in the last field, 100 against 999,
        // and that must change the hash.
        EXPECT_NE(stampHasher.Hash(BytesOf(stamp1), sizeof(TDWTimestamp)),
                  stampHasher.Hash(BytesOf(stamp2), sizeof(TDWTimestamp)));

        const TDWGuid guid("2AD49772-9E07-4671-8B5E-957A00EA36C7", true);
        const TDWGuid sameGuid("2ad49772-9e07-4671-8b5e-957a00ea36c7", true);
        FixedLenTypeHasher<TDWGuid> guidHasher;
        guidHasher.Seed(4);
        // The two texts differ only in letter case, so they must parse to the same GUID bytes.
        EXPECT_EQ(guidHasher.Hash(BytesOf(guid), sizeof(TDWGuid)), guidHasher.Hash(BytesOf(sameGuid), sizeof(TDWGuid)));
        EXPECT_EQ(TDWGuid::Hash(BytesOf(guid), 4), guidHasher.Hash(BytesOf(guid), sizeof(TDWGuid)));

        // A null value hashes to the seed; a wrong length is an assertion failure.
        EXPECT_EQ(4u, guidHasher.Hash(nullptr, 0));
        // The expected length is sizeof(TDWGuid), the whole object, so the 16 bytes of a bare GUID
        // are refused.
        EXPECT_THROW(guidHasher.Hash(BytesOf(guid), 16), std::runtime_error);
        FixedLenTypeHasher<TDWDate> dateHasher;
        const TDWDate date(2026, 12, 17);
        EXPECT_THROW(dateHasher.Hash(BytesOf(date), sizeof(TDWDate) + 1), std::runtime_error);
    }
}
}
