/*
 * Checks that the byte keys made from integers sort under memcmp as the integers themselves do,
 * and that reading a key gives the integer back. Keys are big-endian, and signed values have their
 * sign bit inverted so that negative ones come first. The 32-bit test compares all pairs of its
 * values, while the other ordered lists compare neighbours, through ExpectOrderedRoundTrip for the
 * 8-bit, 64-bit and bit keys. Fixed byte patterns pin the layout as well, since order and round
 * trip alone would also accept other encodings.
 */
#include "Support/TypedDataWrapper/IntegerSortKeyGetter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <string>
#include <vector>

using Talvo::Support::IntegerSortKeyGetter;

TEST(IntegerSortKeyGetterTest, SignedKeysOrderLikeValuesAndRoundTrip)
{
    // The list must stay in ascending order, because the loops below use the positions i and j in
    // place of the values. It includes steps where a lower byte wraps, as from 255 to 256, and the
    // change of sign from -1 (key 7F FF FF FF) to 0 (key 80 00 00 00).
    const std::vector<talvo_int32> values = {
        std::numeric_limits<talvo_int32>::min(), -65536, -256, -1, 0, 1, 255, 256,
        std::numeric_limits<talvo_int32>::max()};
    for (size_t i = 0; i < values.size(); ++i)
    {
        unsigned char left[4];
        IntegerSortKeyGetter::GetSortKeyFromTalvoInt32(values[i], left, 4);
        talvo_int32 decoded = 0;
        IntegerSortKeyGetter::GetTalvoInt32FromSortKey(decoded, left, 4);
        EXPECT_EQ(values[i], decoded);
        for (size_t j = 0; j < values.size(); ++j)
        {
            SCOPED_TRACE(std::to_string(values[i]) + " vs " + std::to_string(values[j]));
            unsigned char right[4];
            IntegerSortKeyGetter::GetSortKeyFromTalvoInt32(values[j], right, 4);
            const int order = std::memcmp(left, right, 4);
            // Comparing the two conditions for equality checks both directions at once: the key
            // must be smaller when the value is, and must not be when it isn't.
            EXPECT_EQ(i < j, order < 0);
            EXPECT_EQ(i == j, order == 0);
        }
    }
    // Neighbours are enough for this list, as byte order is transitive.
    const std::vector<talvo_int16> shorts = {-32768, -1, 0, 1, 32767};
    for (size_t i = 0; i + 1 < shorts.size(); ++i)
    {
        unsigned char left[2];
        unsigned char right[2];
        IntegerSortKeyGetter::GetSortKeyFromTalvoInt16(shorts[i], left, 2);
        IntegerSortKeyGetter::GetSortKeyFromTalvoInt16(shorts[i + 1], right, 2);
        EXPECT_LT(std::memcmp(left, right, 2), 0);
        talvo_int16 decoded = 0;
        IntegerSortKeyGetter::GetTalvoInt16FromSortKey(decoded, left, 2);
        EXPECT_EQ(shorts[i], decoded);
    }
}

TEST(IntegerSortKeyGetterTest, UnsignedKeysAreBigEndian)
{
    unsigned char key[4];
    IntegerSortKeyGetter::GetSortKeyFromTalvoUInt32(0x01020304u, key, 4);
    // A plain copy of the integer on a little-endian machine would give 04 03 02 01 and fail here.
    EXPECT_EQ(0, std::memcmp("\x01\x02\x03\x04", key, 4));
    talvo_uint32 value = 0;
    IntegerSortKeyGetter::GetTalvoUInt32FromSortKey(value, key, 4);
    EXPECT_EQ(0x01020304u, value);
    IntegerSortKeyGetter::GetSortKeyFromTalvoUInt16(0xA1B2u, key, 2);
    EXPECT_EQ(0, std::memcmp("\xA1\xB2", key, 2));
    talvo_int16 flipped = 0;
    IntegerSortKeyGetter::GetSortKeyFromTalvoInt16(0, key, 2);
    // Zero is 00 00 with the sign bit inverted. The length is given because the pattern contains a
    // zero byte.
    EXPECT_EQ(0, std::memcmp("\x80\x00", key, 2));
    IntegerSortKeyGetter::GetTalvoInt16FromSortKey(flipped, key, 2);
    EXPECT_EQ(0, flipped);
}

namespace
{
    // Keys of ascending values must be strictly ascending byte strings and read back unchanged.
    template <typename T, size_t N>
    void ExpectOrderedRoundTrip(const std::vector<T>& in_ascending,
                                void (*in_write)(T, unsigned char*, size_t),
                                void (*in_read)(T&, const unsigned char*, size_t))
    {
        // N is the key width in bytes and has to be named by the caller, since it can't be deduced
        // from the arguments. The list must be strictly ascending.
        for (size_t i = 0; i < in_ascending.size(); ++i)
        {
            SCOPED_TRACE(std::to_string(static_cast<long long>(in_ascending[i])));
            unsigned char key[N + 1];
            key[N] = 0xCD;  // guard byte: exactly the width is written
            in_write(in_ascending[i], key, N);
            EXPECT_EQ(0xCD, key[N]);
            T decoded = 0;
            in_read(decoded, key, N);
            EXPECT_EQ(in_ascending[i], decoded);
            if (i + 1 < in_ascending.size())
            {
                unsigned char next[N];
                in_write(in_ascending[i + 1], next, N);
                EXPECT_LT(std::memcmp(key, next, N), 0);
            }
        }
    }
}

TEST(IntegerSortKeyGetterTest, EightAndSixtyFourBitKeysOrderAndRoundTrip)
{
    ExpectOrderedRoundTrip<talvo_int8, 1>({-128, -1, 0, 1, 127},
                                          &IntegerSortKeyGetter::GetSortKeyFromTalvoInt8,
                                          &IntegerSortKeyGetter::GetTalvoInt8FromSortKey);
    // The values of plus and minus 2^32 reach into the upper four bytes, so exchanged halves would
    // break the order.
    ExpectOrderedRoundTrip<talvo_int64, 8>(
        {std::numeric_limits<talvo_int64>::min(), -4294967296LL, -1, 0, 1, 4294967296LL,
         std::numeric_limits<talvo_int64>::max()},
        &IntegerSortKeyGetter::GetSortKeyFromTalvoInt64, &IntegerSortKeyGetter::GetTalvoInt64FromSortKey);
    ExpectOrderedRoundTrip<talvo_uint64, 8>(
        {0, 1, 255, 256, 4294967296ULL, std::numeric_limits<talvo_uint64>::max()},
        &IntegerSortKeyGetter::GetSortKeyFromTalvoUInt64, &IntegerSortKeyGetter::GetTalvoUInt64FromSortKey);
    // A bit has two values, so this list is complete.
    ExpectOrderedRoundTrip<talvo_uint8, 1>({0, 1}, &IntegerSortKeyGetter::GetSortKeyFromTalvoBit,
                                           &IntegerSortKeyGetter::GetTalvoBitFromSortKey);

    unsigned char key[8];
    IntegerSortKeyGetter::GetSortKeyFromTalvoInt8(-1, key, 1);
    // -1 is the byte FF, and inverting its top bit leaves 7F, just below the 80 that stands for
    // zero.
    EXPECT_EQ(0x7F, key[0]);
    IntegerSortKeyGetter::GetSortKeyFromTalvoInt64(0, key, 8);
    EXPECT_EQ(0, std::memcmp("\x80\0\0\0\0\0\0\0", key, 8));
}
