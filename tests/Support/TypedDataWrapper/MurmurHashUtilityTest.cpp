#include "Support/TypedDataWrapper/MurmurHashUtility.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

using Talvo::Support::MurmurHashUtility;

namespace
{
talvo_uint64 HashText(const std::string& in_text, unsigned int in_seed)
{
    return MurmurHashUtility::Hash(reinterpret_cast<const unsigned char*>(in_text.data()),
                                   static_cast<unsigned int>(in_text.size()), in_seed);
}
}  // namespace

TEST(MurmurHashUtilityTest, MatchesPublishedVectors)
{
    // MurmurHash3_x64_128("hello", 0) = cbd8a7b341bd9b02 5b1e906a48ae1d19; the result is the first
    // word.
    EXPECT_EQ(0xcbd8a7b341bd9b02ULL, HashText("hello", 0));
    // The empty input with seed 0 gives two zero halves.
    EXPECT_EQ(0u, HashText("", 0));
}

TEST(MurmurHashUtilityTest, NullDataGivesTheSeed)
{
    EXPECT_EQ(1234u, MurmurHashUtility::Hash(nullptr, 10, 1234));
}

TEST(MurmurHashUtilityTest, EveryTailLengthAndSeedMatters)
{
    // Every length from 0 to 33 covers the block loop and each tail size; each byte must change the
    // hash.
    const std::string text = "abcdefghijklmnopqrstuvwxyz0123456";
    for (size_t length = 1; length <= text.size(); ++length)
    {
        SCOPED_TRACE(length);
        std::string changed = text.substr(0, length);
        changed[length - 1] ^= 1;
        EXPECT_NE(HashText(text.substr(0, length), 7), HashText(changed, 7));
        EXPECT_NE(HashText(text.substr(0, length), 7), HashText(text.substr(0, length - 1), 7));
        EXPECT_NE(HashText(text.substr(0, length), 7), HashText(text.substr(0, length), 8));
    }
}
