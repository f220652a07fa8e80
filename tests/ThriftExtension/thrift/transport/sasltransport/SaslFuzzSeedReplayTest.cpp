// The SASL fuzz target's seeds, replayed through its own session: each completes the negotiation
// and reaches the data frames, so the fuzzer starts past the handshake (its peer once refused the
// client's first message, and every input ended there).

#include "fuzz/SaslFuzzSession.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

namespace
{
struct SeedCase
{
    const char* m_name;
    /// Bytes of data the client reads whole before the input ends.
    size_t m_dataLength;
    std::string m_dataStart;
};

const SeedCase kSeeds[] = {
    { "plain-frame", 1, "a" },
    { "layer-rounds", 1, "a" },
    { "server-completes-first", 8, "xyzxyzxy" },
    { "rounds-long-frames", 1008, std::string("\x00\x07\x0e\x15", 4) },
    { "layer-frames", 6015, std::string("abcdefgh\x00\x01\x02\x03", 12) },
};

std::string ReadSeed(const char* in_name)
{
    const char* source = std::getenv("TALVO_TEST_SOURCE_DIR");
    const std::string path = std::string((nullptr != source) ? source : ".") + "/fuzz/corpus/SaslFrameFuzz/" + in_name;
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

TEST(SaslFuzzSeedReplayTest, SeedsCompleteTheNegotiationAndReadDataFrames)
{
    for (const SeedCase& seed : kSeeds)
    {
        SCOPED_TRACE(seed.m_name);
        const std::string input = ReadSeed(seed.m_name);
        ASSERT_FALSE(input.empty());
        const SaslFuzz::Outcome outcome =
            SaslFuzz::RunSession(reinterpret_cast<const std::uint8_t*>(input.data()), input.size());
        EXPECT_TRUE(outcome.m_isOpen);
        EXPECT_EQ(seed.m_dataLength, outcome.m_data.size());
        EXPECT_EQ(seed.m_dataStart, outcome.m_data.substr(0, seed.m_dataStart.size()));
    }
}

TEST(SaslFuzzSeedReplayTest, AnInputCutShortEndsAsARefusal)
{
    // Cut inside the server's last negotiation message: no data, and nothing but a transport
    // exception on the way.
    const std::string input = ReadSeed("rounds-long-frames").substr(0, 14);
    const SaslFuzz::Outcome outcome =
        SaslFuzz::RunSession(reinterpret_cast<const std::uint8_t*>(input.data()), input.size());
    EXPECT_FALSE(outcome.m_isOpen);
    EXPECT_TRUE(outcome.m_data.empty());
}
}
