#include "Support/PlatformAbstraction/StringUtilities.h"

#include "Support/PlatformAbstraction/talvo_pow.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

using namespace Talvo::Support;

TEST(StringUtilitiesTest, SplitKeepsEmptyPieces)
{
    struct Case
    {
        const char* text;
        std::vector<std::string> pieces;
    };
    const Case cases[] = {
        {"", {}},
        {"a", {"a"}},
        {"a;b;c", {"a", "b", "c"}},
        {";", {"", ""}},
        {"a;", {"a", ""}},
        {";a", {"", "a"}},
        {"a;;b", {"a", "", "b"}},
        {";;", {"", "", ""}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        std::vector<std::string> pieces;
        Split(c.text, ';', pieces);
        EXPECT_EQ(c.pieces, pieces);
    }

    // Pieces are appended to what the vector already holds.
    std::vector<std::string> pieces = {"kept"};
    Split("x,y", ',', pieces);
    EXPECT_EQ((std::vector<std::string>{"kept", "x", "y"}), pieces);
}

TEST(StringUtilitiesTest, TrimRemovesControlWhiteSpaceAndBlank)
{
    struct Case
    {
        std::string text;
        std::string left;
        std::string right;
    };
    const Case cases[] = {
        {"", "", ""},
        {"   ", "", ""},
        {"abc", "abc", "abc"},
        {" \t\n\v\f\rab c \t\n\v\f\r", "ab c \t\n\v\f\r", " \t\n\v\f\rab c"},
        // Bytes 8 and 14 are not white space; neither is a byte above 127.
        {"\x08x\x0e", "\x08x\x0e", "\x08x\x0e"},
        {"\xa0x\xa0", "\xa0x\xa0", "\xa0x\xa0"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        std::string left = c.text;
        std::string& leftResult = LTrim(left);
        EXPECT_EQ(&left, &leftResult);
        EXPECT_EQ(c.left, left);

        std::string right = c.text;
        std::string& rightResult = RTrim(right);
        EXPECT_EQ(&right, &rightResult);
        EXPECT_EQ(c.right, right);
    }
}

TEST(StringUtilitiesTest, ReplaceAllLeftToRightWithoutRescan)
{
    struct Case
    {
        std::string text;
        std::string what;
        std::string with;
        std::string result;
    };
    const Case cases[] = {
        {"a.b.c", ".", "::", "a::b::c"},
        {"aaa", "aa", "b", "ba"},           // left to right, no overlap
        {"abc", "b", "bb", "abbc"},         // inserted text is not searched again
        {"xx", "x", "xax", "xaxxax"},
        {"a'b''c", "'", "''", "a''b''''c"}, // the quoting use
        {"abcabc", "abc", "", ""},          // empty replacement deletes
        {"abc", "", "z", "abc"},            // empty pattern changes nothing
        {"", "a", "b", ""},
        {"ab", "abc", "z", "ab"},           // pattern longer than text
        {std::string("a\0b", 3), std::string("\0", 1), "0", "a0b"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text + " / " + c.what);
        std::string text = c.text;
        ReplaceAll(text, c.what, c.with);
        EXPECT_EQ(c.result, text);

        std::string counted = c.text;
        ReplaceAll(counted, c.what.data(), c.what.size(), c.with.data(), c.with.size());
        EXPECT_EQ(c.result, counted);
    }
}

TEST(StringUtilitiesTest, CaseInsensitiveComparisonsAreAsciiOnly)
{
    EXPECT_TRUE(IsEqualCI("DRIVER", "driver"));
    EXPECT_TRUE(IsEqualCI("", ""));
    EXPECT_FALSE(IsEqualCI("driver", "drivers"));
    EXPECT_FALSE(IsEqualCI("[", "{")); // differ by the case bit but are not letters
    EXPECT_FALSE(IsEqualCI("\xc4", "\xe4"));

    struct Case
    {
        const char* text;
        const char* prefix;
        bool begins;
    };
    const Case cases[] = {
        {"SELECT 1", "select", true},
        {"select", "SELECT", true},
        {"sel", "select", false},
        {"anything", "", true},
        {"", "", true},
        {"{fn x}", "[FN", false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.text) + " / " + c.prefix);
        EXPECT_EQ(c.begins, DoesStringBeginWithCI(c.text, c.prefix));
        const std::string text(c.text);
        const std::string prefix(c.prefix);
        EXPECT_EQ(c.begins, DoesStringBeginWithCI(text.data(), text.size(), prefix.data(), prefix.size()));
    }
    // The counted form reads only the given lengths.
    EXPECT_TRUE(DoesStringBeginWithCI("abXYZ", 2, "ABC", 2));
    EXPECT_FALSE(DoesStringBeginWithCI("abXYZ", 1, "AB", 2));
}

TEST(StringUtilitiesTest, CaseMappingIgnoresLocaleAndNonLetters)
{
    std::string upper = "abz AZ 09 [`{ \xe4\xff";
    StrToUpper(upper);
    EXPECT_EQ("ABZ AZ 09 [`{ \xe4\xff", upper);

    std::string lower = "ABZ az 09 @[ \xc4";
    StrToLower(lower);
    EXPECT_EQ("abz az 09 @[ \xc4", lower);
}

TEST(StringUtilitiesTest, FormatStringHandlesAnyLength)
{
    EXPECT_EQ("", FormatString("%s", ""));
    EXPECT_EQ("x=5 y=abc", FormatString("x=%d y=%s", 5, "abc"));
    const std::string big(3000, 'z');
    EXPECT_EQ(big + "!", FormatString("%s!", big.c_str()));
}

TEST(StringUtilitiesTest, SpanViewsWithoutOwning)
{
    char buffer[] = {'a', 'b', 'c', 'd'};
    talvo_thirdparty_zrk::span<char> whole(buffer);
    EXPECT_EQ(4u, whole.size());
    EXPECT_EQ(buffer, whole.data());
    whole[1] = 'B';
    EXPECT_EQ('B', buffer[1]);

    talvo_thirdparty_zrk::span<const char> readOnly = whole;
    EXPECT_EQ(std::string("Bc"), std::string(readOnly.subspan(1, 2).begin(), readOnly.subspan(1, 2).end()));
    EXPECT_EQ(3u, readOnly.subspan(1).size());
    EXPECT_EQ(2u, readOnly.subspan(2, 100).size());
    EXPECT_EQ('a', readOnly.first(1)[0]);
    EXPECT_EQ('d', readOnly.last(1)[0]);

    std::vector<int> values = {1, 2, 3};
    talvo_thirdparty_zrk::span<const int> fromVector(values);
    EXPECT_EQ(3u, fromVector.size());
    EXPECT_EQ(12u, fromVector.size_bytes());
    EXPECT_TRUE(talvo_thirdparty_zrk::span<int>().empty());
}

TEST(StringUtilitiesTest, PowersOfTen)
{
    EXPECT_EQ(1u, talvo_pow10<std::int16_t>(0));
    EXPECT_EQ(1000u, talvo_pow10<std::int16_t>(3));
    EXPECT_EQ(10000000000000000000ULL, talvo_pow10<std::int16_t>(19));
    EXPECT_EQ(10000000000000000000ULL, talvo_pow10<std::int16_t>(20));
    EXPECT_EQ(10000000000000000000ULL, talvo_pow10<unsigned>(400));
    for (int i = 1; i < 20; ++i)
    {
        EXPECT_EQ(POWERS_OF_TEN[i - 1] * 10, POWERS_OF_TEN[i]);
    }
    try
    {
        talvo_pow10<std::int16_t>(-1);
        FAIL() << "nothing thrown";
    }
    catch (const std::runtime_error& e)
    {
        const std::string text = e.what();
        EXPECT_EQ(0u, text.find("Assertion Failed at talvo_pow10:"));
        EXPECT_NE(std::string::npos, text.find(": 0 <= in_exponent"));
    }
}
