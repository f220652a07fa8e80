/*
 * Checks how TDWGuid reads, prints, copies, orders and hashes guids, and how ISortKeyGetter
 * rewrites keys so that they hold no zero byte. Text goes into a guid, comes out as canonical text
 * or as a sort key, and that key builds an equal guid again. With a last constructor argument of
 * true, bad text throws; with false it leaves an object whose IsValid() is false. The encoding
 * tests use plain byte vectors through Encode and Decode and need no guid.
 */
#include "Support/TypedDataWrapper/TDWGuid.h"

#include "Support/TypedDataWrapper/ISortKeyGetter.h"
#include "TDWValueTestHelpers.h"

#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

using Talvo::Support::ISortKeyGetter;
using Talvo::Support::talvo_wstring;
using Talvo::Support::TDWGuid;
using TDWTest::ExpectError;

namespace
{
// The one printed form: upper case, no braces, no blanks. Whatever accepted spelling goes in,
// ToString() must give this back.
const char* const CANONICAL = "6F9619FF-8B86-D011-B42D-00C04FC964FF";

std::vector<unsigned char> Encode(const std::vector<unsigned char>& in_bytes)
{
    // The buffer is sized by the length query, then cut to the count EncodeNulls reports, so a
    // wrong return value shows up as a wrong vector size.
    std::vector<unsigned char> out(
        ISortKeyGetter::GetEncodeNullsBufferLength(in_bytes.data(), in_bytes.size()));
    out.resize(
        ISortKeyGetter::EncodeNulls(in_bytes.data(), in_bytes.size(), out.data(), out.size()));
    return out;
}

std::vector<unsigned char> Decode(const std::vector<unsigned char>& in_bytes)
{
    // Sized and trimmed in the same way as in Encode. A decoding error leaves through an
    // exception, which the callers below expect.
    std::vector<unsigned char> out(
        ISortKeyGetter::GetDecodeNullsBufferLength(in_bytes.data(), in_bytes.size()));
    out.resize(
        ISortKeyGetter::DecodeNulls(in_bytes.data(), in_bytes.size(), out.data(), out.size()));
    return out;
}
}  // namespace

TEST(TDWGuidTest, AcceptedTextForms)
{
    // Braces, outer blanks and letter case may vary, also together, and must not change the value.
    const char* texts[] = {
        "{6F9619FF-8B86-D011-B42D-00C04FC964FF}", " 6f9619ff-8b86-d011-b42d-00c04fc964ff ",
        "6F9619FF-8B86-D011-B42D-00C04FC964FF", "  {6F9619FF-8b86-D011-B42D-00C04FC964ff}"};
    // Key bytes stand in the order of the text, high byte first in each group: 8B86 gives 0x8B,
    // 0x86. That lets a bytewise comparison of keys follow the order of the printed guids.
    const unsigned char expectedKey[16] = {0x6F, 0x96, 0x19, 0xFF, 0x8B, 0x86, 0xD0, 0x11,
                                           0xB4, 0x2D, 0x00, 0xC0, 0x4F, 0xC9, 0x64, 0xFF};
    for (const char* text : texts)
    {
        SCOPED_TRACE(text);
        const TDWGuid guid(text, true);
        EXPECT_TRUE(guid.IsValid());
        EXPECT_EQ(CANONICAL, guid.ToString());
        // One spare byte after the key holds 0xAA, so a write past SORTKEY_LENGTH is noticed even
        // though the call is told the full buffer size.
        unsigned char key[TDWGuid::SORTKEY_LENGTH + 1];
        key[TDWGuid::SORTKEY_LENGTH] = 0xAA;
        ASSERT_EQ(TDWGuid::SORTKEY_LENGTH, guid.GetSortKey(key, sizeof(key)));
        EXPECT_EQ(0, std::memcmp(expectedKey, key, sizeof(expectedKey)));
        EXPECT_EQ(0xAA, key[TDWGuid::SORTKEY_LENGTH]);
        EXPECT_EQ(guid, TDWGuid(key, TDWGuid::SORTKEY_LENGTH, true));
        EXPECT_EQ(guid, TDWGuid(talvo_wstring(text), true));
    }
    // The text takes 36 characters and a terminator, indexes 0 to 36. The '#' at index 37 must
    // therefore survive.
    char buffer[38];
    std::memset(buffer, '#', sizeof(buffer));
    TDWGuid(CANONICAL, true).ToCharArray(buffer, true);
    EXPECT_STREQ(CANONICAL, buffer);
    EXPECT_EQ('#', buffer[37]);
}

TEST(TDWGuidTest, RejectedTexts)
{
    struct Case
    {
        const char* text;
        const char* parameter;
    };
    // In order: brace not closed, one digit short, wrong separator, a non-hex digit, one digit too
    // many, only blanks, empty. The error quotes the text without its outer blanks, as the second
    // case shows, but a text of blanks alone is quoted unchanged.
    const Case cases[] = {
        {"{6F9619FF-8B86-D011-B42D-00C04FC964FF", "{6F9619FF-8B86-D011-B42D-00C04FC964FF"},
        {" 6F9619FF-8B86-D011-B42D-00C04FC964F ", "6F9619FF-8B86-D011-B42D-00C04FC964F"},
        {"6F9619FF_8B86-D011-B42D-00C04FC964FF", "6F9619FF_8B86-D011-B42D-00C04FC964FF"},
        {"6F9619FF-8B86-D011-B42D-00C04FC964FG", "6F9619FF-8B86-D011-B42D-00C04FC964FG"},
        {"6F9619FF-8B86-D011-B42D-00C04FC964FF0", "6F9619FF-8B86-D011-B42D-00C04FC964FF0"},
        {"   ", "   "},
        {"", ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        // The same text is tried twice: once throwing with the quoted parameter, once quietly
        // yielding an invalid guid.
        ExpectError([&] { TDWGuid(c.text, true); }, "InvalidGuidValue", {c.parameter});
        EXPECT_FALSE(TDWGuid(c.text, false).IsValid());
    }
    // A null pointer is reported like an empty text, both from the constructor and from Set().
    ExpectError([] { TDWGuid(nullptr, true); }, "InvalidGuidValue", {""});
    TDWGuid guid;
    ExpectError([&] { guid.Set(nullptr, 0, true); }, "InvalidGuidValue", {""});
}

TEST(TDWGuidTest, ValidFlagFollowsCopyRules)
{
    // A default guid is invalid and refuses to give a sort key. Copy construction marks its result
    // valid even so, while assignment takes over the source's flag and turns a valid guid invalid.
    const TDWGuid empty;
    EXPECT_FALSE(empty.IsValid());
    unsigned char key[TDWGuid::SORTKEY_LENGTH];
    EXPECT_THROW(empty.GetSortKey(key, sizeof(key)), std::exception);
    const TDWGuid copy(empty);
    EXPECT_TRUE(copy.IsValid());
    TDWGuid assigned(CANONICAL, true);
    assigned = empty;
    EXPECT_FALSE(assigned.IsValid());
    // Equal bytes, different flags: neither equal nor ordered.
    EXPECT_FALSE(copy == empty);
    // Both comparisons are false here, so neither may be rewritten as the negation of its
    // opposite.
    EXPECT_FALSE(copy <= empty);
    EXPECT_FALSE(copy >= empty);
}

TEST(TDWGuidTest, OrderMatchesSortKeysAndHashesFollowEquality)
{
    // Ascending order. The neighbours show that an earlier group outweighs all later ones
    // (0000-FFFF is below 0001-0000) and that the first group compares as unsigned (7FFFFFFF is
    // below 80000000).
    const char* ordered[] = {
        "00000000-0000-0000-0000-000000000000", "00000000-0000-0000-0000-000000000001",
        "00000000-0000-0000-0100-000000000000", "00000000-0000-FFFF-0000-000000000000",
        "00000000-0001-0000-0000-000000000000", "7FFFFFFF-FFFF-FFFF-FFFF-FFFFFFFFFFFF",
        "80000000-0000-0000-0000-000000000000", "FFFFFFFF-FFFF-FFFF-FFFF-FFFFFFFFFFFF"};
    const size_t count = sizeof(ordered) / sizeof(ordered[0]);
    for (size_t i = 0; i < count; ++i)
    {
        const TDWGuid left(ordered[i], true);
        unsigned char leftKey[TDWGuid::SORTKEY_LENGTH];
        left.GetSortKey(leftKey, sizeof(leftKey));
        for (size_t j = 0; j < count; ++j)
        {
            SCOPED_TRACE(std::string(ordered[i]) + " vs " + ordered[j]);
            const TDWGuid right(ordered[j], true);
            unsigned char rightKey[TDWGuid::SORTKEY_LENGTH];
            right.GetSortKey(rightKey, sizeof(rightKey));
            // The index order is the expected result for keys and operators alike: i = 0 and j = 1
            // must give -1 from the keys and true from left < right.
            EXPECT_EQ((i < j) ? -1 : ((i > j) ? 1 : 0),
                      TDWTest::CompareKeys(leftKey, rightKey, sizeof(leftKey)));
            EXPECT_EQ(i < j, left < right);
            EXPECT_EQ(i > j, left > right);
            EXPECT_EQ(i <= j, left <= right);
            // This demands equal hashes for equal guids and also different hashes for different
            // ones. The second half holds for these eight values; a value added to the list could
            // collide and fail here without breaking equality.
            EXPECT_EQ(i == j, TDWGuid::Hash(reinterpret_cast<const unsigned char*>(&left), 5) ==
                                  TDWGuid::Hash(reinterpret_cast<const unsigned char*>(&right), 5));
        }
    }
}

TEST(TDWGuidTest, NullFreeEncoding)
{
    struct Case
    {
        std::vector<unsigned char> plain;
        std::vector<unsigned char> encoded;
    };
    // Each encoded byte carries seven payload bits under a set high bit, and the last one is
    // filled up with zero bits. For 0x01 0x02 the bits 0000000 1000000 10 become 0x80, 0xC0, 0xC0.
    // Seven plain bytes fill eight encoded ones exactly.
    const Case cases[] = {
        {{0x00}, {0x80, 0x80}},
        {{0xFF}, {0xFF, 0xC0}},
        {std::vector<unsigned char>(7, 0xFF), std::vector<unsigned char>(8, 0xFF)},
        {std::vector<unsigned char>(7, 0x00), std::vector<unsigned char>(8, 0x80)},
        {{0x01, 0x02}, {0x80, 0xC0, 0xC0}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.plain.size());
        EXPECT_EQ(c.encoded, Encode(c.plain));
        EXPECT_EQ(c.plain, Decode(c.encoded));
    }
    // A key longer than 7 bytes encodes as its 7-byte pieces.
    std::vector<unsigned char> eight = {1, 2, 3, 4, 5, 6, 7, 8};
    std::vector<unsigned char> pieces = Encode({1, 2, 3, 4, 5, 6, 7});
    const std::vector<unsigned char> last = Encode({8});
    pieces.insert(pieces.end(), last.begin(), last.end());
    EXPECT_EQ(10u, Encode(eight).size());
    EXPECT_EQ(pieces, Encode(eight));

    unsigned char dummy = 0;
    // The encoded length is 8n / 7 rounded up: 8 bytes are 64 bits, which need 10 groups of seven.
    // The pointer covers a single byte, so these length queries must work from the count and not
    // read the data.
    const size_t lengths[][2] = {{1, 2}, {6, 7}, {7, 8}, {8, 10}, {14, 16}};
    for (const auto& pair : lengths)
    {
        EXPECT_EQ(pair[1], ISortKeyGetter::GetEncodeNullsBufferLength(&dummy, pair[0]));
    }
    // The reverse is 7n / 8 rounded down: 10 encoded bytes hold 70 bits, thus 8 whole bytes and 6
    // fill bits.
    const size_t decodeLengths[][2] = {{2, 1}, {8, 7}, {10, 8}};
    for (const auto& pair : decodeLengths)
    {
        EXPECT_EQ(pair[1], ISortKeyGetter::GetDecodeNullsBufferLength(&dummy, pair[0]));
    }

    // Decoding ignores the high bit, so 0x7F 0x40 reads like 0xFF 0xC0. Fill bits do count: 0xC1
    // has one set and is refused.
    EXPECT_EQ(std::vector<unsigned char>{0xFF}, Decode({0x7F, 0x40}));
    ExpectError([] { Decode({0xFF, 0xC1}); }, "InvalidArgument");
    // 8q + 1 bytes cannot come from the encoder.
    EXPECT_THROW(Decode(std::vector<unsigned char>(9, 0x80)), std::exception);
}

TEST(TDWGuidTest, NullFreeEncodingKeepsOrderAndRoundTrips)
{
    // Keys of every length up to 20 with varied bytes: no zero byte, the order kept, decoding
    // exact.
    std::vector<std::vector<unsigned char>> keys;
    // Lengths up to 20 cover keys below, at and beyond one and two full 7-byte pieces.
    for (size_t length = 1; length <= 20; ++length)
    {
        for (unsigned seed = 0; seed < 4; ++seed)
        {
            std::vector<unsigned char> key(length);
            for (size_t i = 0; i < length; ++i)
            {
                // The cast keeps the low eight bits: length 3, seed 1, i = 2 gives (97 + 62 + 3) *
                // 2 = 324, stored as 68. The values are fixed, so a failure repeats.
                key[i] = static_cast<unsigned char>((seed * 97 + i * 31 + length) * (seed + 1));
            }
            keys.push_back(key);
        }
    }
    for (const auto& key : keys)
    {
        const std::vector<unsigned char> encoded = Encode(key);
        for (unsigned char byte : encoded)
        {
            EXPECT_NE(0, byte);
        }
        EXPECT_EQ(key, Decode(encoded));
    }
    for (const auto& a : keys)
    {
        for (const auto& b : keys)
        {
            // Order is asserted only between keys of equal length; nothing is claimed here for
            // mixed lengths.
            if (a.size() == b.size())
            {
                EXPECT_EQ(a < b, Encode(a) < Encode(b));
            }
        }
    }
}
