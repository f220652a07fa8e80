// The building blocks of the Plisk image: counts, bit vectors, length vectors and the Huffman
// coder, byte for byte and as round trips, with damaged input.

#include "Tools/Plisk/PliskBitVec.h"
#include "Tools/Plisk/PliskHuff.h"
#include "Tools/Plisk/PliskUlen.h"
#include "Tools/Plisk/PliskUlenVec.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

using namespace Talvo;
using Bytes = std::vector<unsigned char>;

namespace
{
    Bytes SaveUlen(talvo_uint32 in_value)
    {
        Bytes out(ULEN_MAX_SIZE);
        out.resize(static_cast<size_t>(ulen_save(out.data(), in_value) - out.data()));
        return out;
    }

    TEST(PliskUlenTest, CountsTakeOneToFiveBytes)
    {
        struct Case
        {
            talvo_uint32 m_value;
            Bytes m_bytes;
        };
        const Case cases[] = {
            {0, {0x00}},
            {1, {0x01}},
            {2, {0x05}},
            {3, {0x07}},
            {5, {0x0B}},
            {127, {0xFF}},
            {128, {0x02, 0x01}},
            {200, {0x02, 0x91}},
            {16383, {0xFE, 0xFF}},
            {16384, {0x02, 0x00, 0x01}},
            {0xFFFFFFFFu, {0x1E, 0xFE, 0xFE, 0xFE, 0xFF}},
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.m_value);
            EXPECT_EQ(c.m_bytes, SaveUlen(c.m_value));
            talvo_uint32 value = 12345;
            EXPECT_EQ(c.m_bytes.data() + c.m_bytes.size(), ulen_load(c.m_bytes.data(), c.m_bytes.data() + c.m_bytes.size(), &value));
            EXPECT_EQ(c.m_value, value);
            // Cut short, a count fails to read.
            if (c.m_bytes.size() > 1)
            {
                EXPECT_EQ(nullptr, ulen_load(c.m_bytes.data(), c.m_bytes.data() + c.m_bytes.size() - 1, &value));
            }
        }
        talvo_uint32 value = 0;
        const Bytes tooLong = {0x02, 0x00, 0x00, 0x00, 0x00, 0x01};
        EXPECT_EQ(nullptr, ulen_load(tooLong.data(), tooLong.data() + tooLong.size(), &value));
        const Bytes beyond32Bits = {0x20, 0x00, 0x00, 0x00, 0x01};
        EXPECT_EQ(nullptr, ulen_load(beyond32Bits.data(), beyond32Bits.data() + beyond32Bits.size(), &value));
        EXPECT_EQ(nullptr, ulen_load(tooLong.data(), tooLong.data(), &value));
    }

    TEST(PliskBitVecTest, SavedWithoutTrailingZeroBytes)
    {
        BITVEC vector = BITVEC_INIT;
        bitvec_set(&vector, 3);
        EXPECT_EQ(8u, vector.size);
        Bytes out(16, 0xEE);
        EXPECT_EQ(out.data() + 2, bitvec_save(&vector, out.data(), 20));
        EXPECT_EQ(0x01, out[0]);
        EXPECT_EQ(0x08, out[1]);
        EXPECT_EQ(1u, bitvec_count(&vector, 20));

        // Read back for 100 bits: 13 bytes, the last 12 zero.
        BITVEC loaded = BITVEC_INIT;
        EXPECT_EQ(out.data() + 2, bitvec_load(&loaded, out.data(), 2, 100));
        ASSERT_GE(loaded.size, 13u);
        EXPECT_EQ(0x08, loaded.bytes[0]);
        for (talvo_uint32 i = 1; i < 13; ++i)
        {
            EXPECT_EQ(0, loaded.bytes[i]);
        }
        EXPECT_TRUE(bitvec_get(&loaded, 3));
        EXPECT_FALSE(bitvec_get(&loaded, 99));

        // Bits past the ones named are dropped.
        const Bytes beyond = {0x01, 0xFF};
        EXPECT_EQ(beyond.data() + 2, bitvec_load(&loaded, beyond.data(), beyond.size(), 3));
        EXPECT_EQ(3u, bitvec_count(&loaded, 3));
        EXPECT_EQ(0x07, loaded.bytes[0]);

        // More bytes than the bits need, or than the input holds.
        const Bytes tooMany = {0x05, 0xFF, 0xFF};
        EXPECT_EQ(nullptr, bitvec_load(&loaded, tooMany.data(), tooMany.size(), 8));
        EXPECT_EQ(nullptr, bitvec_load(&loaded, tooMany.data(), 2, 16));
        EXPECT_EQ(nullptr, bitvec_load(&loaded, tooMany.data(), 0, 16));

        // Bits past 64 grow the vector to a power of two, zeroed.
        bitvec_set(&vector, 70);
        EXPECT_EQ(16u, vector.size);
        EXPECT_EQ(2u, bitvec_count(&vector, 71));
        EXPECT_EQ(1u, bitvec_count(&vector, 64));
        bitvec_exit(&vector);
        bitvec_exit(&loaded);
        EXPECT_EQ(nullptr, vector.bytes);
    }

    Bytes SaveVector(const std::vector<talvo_uint32>& in_entries)
    {
        ULENVEC vector = ULENVEC_INIT;
        for (talvo_uint32 entry : in_entries)
        {
            ulenvec_push(&vector, entry);
        }
        Bytes out(static_cast<size_t>(ulenvec_size(&vector)));
        out.resize(static_cast<size_t>(ulenvec_save(&vector, out.data()) - out.data()));
        ulenvec_exit(&vector);
        return out;
    }

    TEST(PliskUlenVecTest, EntriesAreBitFieldsAboveTheSmallest)
    {
        struct Case
        {
            std::vector<talvo_uint32> m_entries;
            Bytes m_bytes;
        };
        const Case cases[] = {
            {{5, 5, 5}, {0x07, 0x0B, 0x00}},
            {{3, 10}, {0x05, 0x07, 0x03, 0x38}},
            {{0, 1, 1, 0, 1, 0, 0, 0, 1}, {0x13, 0x00, 0x01, 0x16, 0x01}},
            {{7}, {0x01, 0x0F, 0x00}},
            {{0, 0x80000000u}, {0x05, 0x00, 0x20, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x80}},
            {{0xFFFFFFFFu, 0}, {0x05, 0x00, 0x20, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x00}},
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.m_entries.size());
            const Bytes saved = SaveVector(c.m_entries);
            EXPECT_EQ(c.m_bytes, saved);
            ULENVEC loaded = ULENVEC_INIT;
            ASSERT_EQ(saved.data() + saved.size(), ulenvec_load(&loaded, saved.data(), saved.size(), true));
            EXPECT_EQ(c.m_entries, std::vector<talvo_uint32>(loaded.entries, loaded.entries + loaded.count));
            // Every shorter image fails.
            for (size_t length = 0; length < saved.size(); ++length)
            {
                EXPECT_EQ(nullptr, ulenvec_load(&loaded, saved.data(), length, true)) << length;
            }
            ulenvec_exit(&loaded);
        }
    }

    TEST(PliskUlenVecTest, LoadingRefusesBadImages)
    {
        ULENVEC vector = ULENVEC_INIT;
        const Bytes zeroCount = {0x00};
        EXPECT_EQ(nullptr, ulenvec_load(&vector, zeroCount.data(), zeroCount.size(), true));
        const Bytes wide = {0x05, 0x00, 0x21, 0, 0, 0, 0, 0, 0, 0, 0, 0};
        EXPECT_EQ(nullptr, ulenvec_load(&vector, wide.data(), wide.size(), true));
        // min + field beyond 32 bits.
        const Bytes spread = {0x01, 0x1E, 0xFE, 0xFE, 0xFE, 0xFF, 0x01, 0x01};
        EXPECT_EQ(nullptr, ulenvec_load(&vector, spread.data(), spread.size(), true));
        ulenvec_exit(&vector);
        // No room and no growing.
        const Bytes three = SaveVector({1, 2, 3});
        EXPECT_EQ(nullptr, ulenvec_load(&vector, three.data(), three.size(), false));
        ulenvec_fit(&vector, 3);
        EXPECT_EQ(8u, vector.limit);
        EXPECT_EQ(three.data() + three.size(), ulenvec_load(&vector, three.data(), three.size(), false));
        EXPECT_THROW(ulenvec_fit(&vector, 1ULL << 30), std::bad_alloc);
        ulenvec_exit(&vector);
    }

    TEST(PliskUlenVecTest, RandomVectorsRoundTrip)
    {
        std::mt19937 random(7);
        for (int round = 0; round < 200; ++round)
        {
            const talvo_uint32 spreadBits = random() % 33;
            const talvo_uint32 base = random();
            std::vector<talvo_uint32> entries(1 + random() % 300);
            for (talvo_uint32& entry : entries)
            {
                const talvo_uint64 field = (32 == spreadBits) ? random() : (random() & ((1ULL << spreadBits) - 1));
                entry = static_cast<talvo_uint32>(std::min<talvo_uint64>(0xFFFFFFFFULL, static_cast<talvo_uint64>(base % 1000) + field));
            }
            const Bytes saved = SaveVector(entries);
            ULENVEC loaded = ULENVEC_INIT;
            ASSERT_EQ(saved.data() + saved.size(), ulenvec_load(&loaded, saved.data(), saved.size(), true));
            EXPECT_EQ(entries, std::vector<talvo_uint32>(loaded.entries, loaded.entries + loaded.count));
            ulenvec_exit(&loaded);
        }
    }

    Bytes Code(const Bytes& in_input, talvo_uint32 in_huffiness = 80)
    {
        Bytes out(std::max<size_t>(in_input.size(), 5) + 8, 0xEE);
        const unsigned char* end = enhuff(out.data(), in_input.data(), in_input.size(), in_huffiness);
        if (end == out.data() + in_input.size())
        {
            return Bytes();
        }
        out.resize(static_cast<size_t>(end - out.data()));
        return out;
    }

    TEST(PliskHuffTest, OneDistinctByteIsFiveBytes)
    {
        const Bytes input(20, 'q');
        EXPECT_EQ((Bytes{0, 0, 0, 0, 'q'}), Code(input));
        Bytes out(20);
        const Bytes block = {0, 0, 0, 0, 'q', 0x99};
        EXPECT_EQ(block.data() + 5, dehuff(out.data(), block.data(), block.size(), 20));
        EXPECT_EQ(input, out);
        EXPECT_EQ(nullptr, dehuff(out.data(), block.data(), 4, 20));
    }

    TEST(PliskHuffTest, InputThatDoesNotPayStaysPlain)
    {
        Bytes distinct(16);
        for (size_t i = 0; i < distinct.size(); ++i)
        {
            distinct[i] = static_cast<unsigned char>(i);
        }
        EXPECT_TRUE(Code(distinct).empty());
        EXPECT_TRUE(Code(Bytes(1000, 'a'), 0).empty());
        // Two symbols over few bytes: the header and the 56-bit margin outweigh the gain.
        EXPECT_TRUE(Code(Bytes{'a', 'b', 'a', 'a'}).empty());
    }

    TEST(PliskHuffTest, CodedBlocksRoundTripAndEndAtTheirLastByte)
    {
        std::mt19937 random(11);
        int codedRounds = 0;
        for (int round = 0; round < 300; ++round)
        {
            // Skewed text: few symbols often, many seldom.
            Bytes input(1 + random() % 5000);
            const talvo_uint32 alphabet = 2 + random() % 254;
            for (unsigned char& byte : input)
            {
                const talvo_uint32 roll = random() % 100;
                byte = static_cast<unsigned char>((roll < 70) ? (random() % 4) : (random() % alphabet));
            }
            const Bytes coded = Code(input);
            if (coded.empty())
            {
                continue;
            }
            ++codedRounds;
            EXPECT_LT(coded.size(), input.size());
            // Followed by other bytes, which the decoder leaves alone.
            Bytes block = coded;
            block.push_back(0x5A);
            block.push_back(0xA5);
            Bytes out(input.size(), 0);
            const unsigned char* end = dehuff(out.data(), block.data(), block.size(), input.size());
            ASSERT_EQ(block.data() + coded.size(), end) << round;
            EXPECT_EQ(input, out);
            // Cut anywhere inside, it fails or decodes no further than the cut.
            const size_t cut = random() % coded.size();
            Bytes shorter(input.size(), 0);
            EXPECT_EQ(nullptr, dehuff(shorter.data(), coded.data(), cut, input.size()));
        }
        EXPECT_GT(codedRounds, 200);
    }

    TEST(PliskHuffTest, DamagedHeadersAreRefused)
    {
        Bytes out(64);
        struct Case
        {
            const char* m_what;
            Bytes m_block;
            size_t m_outLength;
        };
        const Case cases[] = {
            {"short mask", {1, 0, 0}, 4},
            {"no output for a coded block", {1, 0, 0, 0, 0x03, 1, 1, 0}, 0},
            {"missing map byte", {1, 0, 0, 0}, 4},
            {"zero map byte", {1, 0, 0, 0, 0x00, 1}, 4},
            {"no code lengths after the map", {1, 0, 0, 0, 0x03}, 4},
            {"missing code length", {1, 0, 0, 0, 0x03, 1}, 4},
            {"zero code length", {1, 0, 0, 0, 0x03, 0, 1, 0}, 4},
            {"code length of 18", {1, 0, 0, 0, 0x03, 1, 18, 0}, 4},
            {"three codes of one bit", {1, 0, 0, 0, 0x07, 1, 1, 1, 0}, 4},
            {"an unused code is reached", {1, 0, 0, 0, 0x03, 2, 2, 0xFF}, 4},
            {"too few bits", {1, 0, 0, 0, 0x03, 1, 1, 0x0F}, 9},
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.m_what);
            EXPECT_EQ(nullptr, dehuff(out.data(), c.m_block.data(), c.m_block.size(), c.m_outLength));
        }
        // Two one-bit codes: symbol 0 is 0, symbol 1 is 1.
        const Bytes block = {1, 0, 0, 0, 0x03, 1, 1, 0x06};
        EXPECT_EQ(block.data() + block.size(), dehuff(out.data(), block.data(), block.size(), 4));
        EXPECT_EQ((Bytes{0, 1, 1, 0}), Bytes(out.begin(), out.begin() + 4));
    }

    TEST(PliskHuffTest, CanonicalCodesFollowLengthThenSymbol)
    {
        // RFC 1951's example: lengths 3 3 3 3 3 2 4 4 give 010 011 100 101 110 00 1110 1111.
        unsigned char lengths[8] = {3, 3, 3, 3, 3, 2, 4, 4};
        talvo_uint32 codes[8];
        ASSERT_TRUE(canonic(lengths, codes, 0, 7));
        const talvo_uint32 expected[8] = {0x2, 0x3, 0x4, 0x5, 0x6, 0x0, 0xE, 0xF};
        for (int s = 0; s < 8; ++s)
        {
            talvo_uint32 reversed = 0;
            for (int i = 0; i < lengths[s]; ++i)
            {
                reversed |= ((expected[s] >> i) & 1) << (lengths[s] - 1 - i);
            }
            EXPECT_EQ(reversed, codes[s]) << s;
        }
        unsigned char overfull[3] = {1, 1, 1};
        EXPECT_FALSE(canonic(overfull, codes, 0, 2));
    }
}
