/*
 * Checks the parser for SQL interval literals, through the facade and directly. A parse reports
 * success and fills an IntervalData with the interval type, the quoted text, the sign and the two
 * precisions, each with a flag that tells a written precision from a default. The parser checks
 * the shape of the literal and not the quoted text, so 'a\nb' is accepted for DAY. Parser and
 * output objects are reused across calls, which exposes state left over from an earlier parse.
 */
#include "Support/IntervalParser/IntervalParser.h"
#include "Support/IntervalParser/IntervalParserFacade.h"

#include "Support/Exceptions/ErrorException.h"
#include "Support/PlatformAbstraction/EncodingType.h"
#include "Support/PlatformAbstraction/talvo_wstring.h"

#include <gtest/gtest.h>

#include <string>

using Talvo::Support::IntervalData;
using Talvo::Support::IntervalParser;
using Talvo::Support::IntervalParserFacade;
using namespace Talvo::Support;

namespace
{
// The span covers the text by length and does not own it. Callers here often pass a temporary
// string that is gone when the call ends, so the string in out_data must not point into in_text.
bool ParseText(IntervalParserFacade& io_facade, const std::string& in_text, IntervalData& out_data)
{
    return io_facade.Parse(talvo_thirdparty_zrk::span<const char>(in_text.data(), in_text.size()),
                           out_data);
}

// Needs a result whose m_string is set. Copies by length, so a NUL inside the value is kept and
// the copy stays usable after the next parse.
std::string StringOf(const IntervalData& in_data)
{
    return std::string(in_data.m_string->data(), in_data.m_string->size());
}
}  // namespace

TEST(IntervalParserTest, ValidLiterals)
{
    struct Case
    {
        const char* text;
        IntervalType type;
        const char* string;
        bool negative;
        int leading;
        int fractional;
        bool leadingSpecified;
        bool fractionalSpecified;
    };
    // An unwritten leading precision is 2, and an unwritten fractional one is 6 when the interval
    // ends in SECOND and 0 otherwise. SECOND(4) sets the leading precision, but DAY TO SECOND(4)
    // the fractional one. A doubled quote stays doubled in the string. Field pairs that form no
    // interval, such as MONTH TO YEAR, still parse but yield INTERVAL_TYPE_NONE.
    const Case cases[] = {
        {"INTERVAL '1-2' YEAR TO MONTH", INTERVAL_TYPE_YEAR_TO_MONTH, "1-2", false, 2, 0, false,
         false},
        {"{INTERVAL -'3 04' DAY(3) TO HOUR}", INTERVAL_TYPE_DAY_TO_HOUR, "3 04", true, 3, 0, true,
         false},
        {"interval '5' second(2,3)", INTERVAL_TYPE_SECOND, "5", false, 2, 3, true, true},
        {"INTERVAL '5' SECOND(4)", INTERVAL_TYPE_SECOND, "5", false, 4, 6, true, false},
        {"INTERVAL '5' SECOND", INTERVAL_TYPE_SECOND, "5", false, 2, 6, false, false},
        {"INTERVAL '1 02:03:04.5' DAY TO SECOND(4)", INTERVAL_TYPE_DAY_TO_SECOND, "1 02:03:04.5",
         false, 2, 4, false, true},
        {"INTERVAL '1 02:03:04.5' DAY(9) TO SECOND", INTERVAL_TYPE_DAY_TO_SECOND, "1 02:03:04.5",
         false, 9, 6, true, false},
        {"INTERVAL +'10' MINUTE", INTERVAL_TYPE_MINUTE, "10", false, 2, 0, false, false},
        {"INTERVAL 'it''s' YEAR", INTERVAL_TYPE_YEAR, "it''s", false, 2, 0, false, false},
        {"INTERVAL '1' MONTH TO YEAR", INTERVAL_TYPE_NONE, "1", false, 2, 0, false, false},
        {"INTERVAL '1' DAY TO DAY", INTERVAL_TYPE_NONE, "1", false, 2, 0, false, false},
        {"INTERVAL '' MONTH", INTERVAL_TYPE_MONTH, "", false, 2, 0, false, false},
        {"\tINTERVAL\n'1:2'\tHOUR ( 5 ) TO MINUTE \n", INTERVAL_TYPE_HOUR_TO_MINUTE, "1:2", false,
         5, 0, true, false},
        {"INTERVAL '1' HOUR TO SECOND(0)", INTERVAL_TYPE_HOUR_TO_SECOND, "1", false, 2, 0, false,
         true},
        {"INTERVAL '1:2' MINUTE TO SECOND", INTERVAL_TYPE_MINUTE_TO_SECOND, "1:2", false, 2, 6,
         false, false},
        {"INTERVAL '1 2' DAY TO MINUTE", INTERVAL_TYPE_DAY_TO_MINUTE, "1 2", false, 2, 0, false,
         false},
        {"INTERVAL 'a\nb' DAY", INTERVAL_TYPE_DAY, "a\nb", false, 2, 0, false, false},
        {"INTERVAL -'1'HOUR", INTERVAL_TYPE_HOUR, "1", true, 2, 0, false, false},
    };
    // Shared by all rows, so a sign or precision left from one literal would show up in the next.
    IntervalParserFacade facade;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        IntervalData data;
        ASSERT_TRUE(ParseText(facade, c.text, data));
        EXPECT_EQ(c.type, data.m_type);
        ASSERT_TRUE(data.m_string.has_value());
        EXPECT_EQ(c.string, StringOf(data));
        EXPECT_EQ(c.negative, data.m_isNegative);
        EXPECT_EQ(c.leading, data.m_leadingPrecision);
        EXPECT_EQ(c.fractional, data.m_fractionalPrecision);
        // The flag matters where the value alone says nothing: SECOND(2,3) writes the same leading
        // 2 that a bare SECOND gets by default.
        EXPECT_EQ(c.leadingSpecified, data.m_leadingPrecisionSpecified);
        EXPECT_EQ(c.fractionalSpecified, data.m_fractionalPrecisionSpecified);
    }
}

TEST(IntervalParserTest, InvalidLiterals)
{
    // Near misses of the valid forms. A precision after TO is taken for SECOND alone and then as a
    // single number; two numbers need a lone SECOND. Braces must come in pairs, and one sign is
    // the limit. Tab and newline count as blanks, but carriage return and form feed do not. SECOND
    // TO SECOND is an error, although DAY TO DAY parses.
    const char* texts[] = {
        "INTERVAL '1' YEAR TO MONTH(2)",
        "INTERVAL '1' MINUTE TO SECOND(2,3)",
        "INTERVAL '1' DAY(2,3)",
        "INTERVAL '1' SECONDS",
        "INTERVAL 1 DAY",
        "INTERVAL '1' DAY '2'",
        "INTERVAL '1' DAY}",
        "{INTERVAL '1' DAY",
        "INTERVAL '1 DAY",
        "INTERVAL '1' DAY\r",
        "INTERVAL\f'1' DAY",
        "INTERVAL '1' DAY.",
        "INTERVAL '1' SECOND TO SECOND",
        "INTERVAL '1' DAY TO",
        "INTERVAL '1' DAY()",
        "INTERVAL +-'1' DAY",
        "'1' DAY",
        "INTERVAL '1'",
        "",
    };
    IntervalParserFacade facade;
    for (const char* text : texts)
    {
        SCOPED_TRACE(text);
        IntervalData data;
        EXPECT_FALSE(ParseText(facade, text, data));
        // A failed parse leaves no string, so callers can tell failure from an empty literal,
        // where the string is set and has length 0.
        EXPECT_FALSE(data.m_string.has_value());
    }
}

TEST(IntervalParserTest, ResultsAreResetAndStringsLiveUntilTheNextParse)
{
    IntervalParserFacade facade;
    IntervalData first;
    ASSERT_TRUE(ParseText(facade, "INTERVAL -'7' DAY(4)", first));
    EXPECT_EQ("7", StringOf(first));

    // The same output reused: every field starts afresh.
    ASSERT_TRUE(ParseText(facade, "INTERVAL '1-2' YEAR TO MONTH", first));
    // The first literal set the sign and a written precision of 4. The second has neither, so old
    // values here would mean that the output was not cleared.
    EXPECT_FALSE(first.m_isNegative);
    EXPECT_EQ(2, first.m_leadingPrecision);
    EXPECT_FALSE(first.m_leadingPrecisionSpecified);
    EXPECT_EQ("1-2", StringOf(first));

    IntervalData failed;
    // Set to a type that the text does not name, so the check at the end shows that the parser
    // wrote the field.
    failed.m_type = INTERVAL_TYPE_DAY;
    EXPECT_FALSE(ParseText(facade, "INTERVAL '1' YEAR TO MONTH(2)", failed));
    EXPECT_FALSE(failed.m_string.has_value());
    // The qualifier was complete before the error.
    EXPECT_EQ(INTERVAL_TYPE_YEAR_TO_MONTH, failed.m_type);
}

TEST(IntervalParserTest, PrecisionOverflowPassesThrough)
{
    IntervalParser parser;
    IntervalData data;
    // 2147483648 is one more than the largest int. The overflow is reported by an exception and
    // not by a false result, so a caller must expect both.
    const std::string text = "INTERVAL '1' YEAR(2147483648)";
    EXPECT_THROW(
        parser.Parse(talvo_thirdparty_zrk::span<const char>(text.data(), text.size()), data),
        Talvo::Support::ErrorException);
    // The parser is usable again afterwards.
    const std::string good = "INTERVAL '1' YEAR(2147483647)";
    ASSERT_TRUE(
        parser.Parse(talvo_thirdparty_zrk::span<const char>(good.data(), good.size()), data));
    EXPECT_EQ(2147483647, data.m_leadingPrecision);
}

TEST(IntervalParserTest, TextWithEmbeddedNulIsScannedToItsLength)
{
    IntervalParser parser;
    IntervalData data;
    // The explicit length of 18 is needed: built from the bare literal, the string would stop at
    // the NUL after "INTERVAL 'a".
    const std::string text("INTERVAL 'a\0b' DAY", 18);
    ASSERT_TRUE(
        parser.Parse(talvo_thirdparty_zrk::span<const char>(text.data(), text.size()), data));
    EXPECT_EQ(std::string("a\0b", 3), StringOf(data));
    // Outside the quotes a NUL ends the literal, as the end of the buffer does.
    const std::string trailing("INTERVAL '1' DAY\0junk", 21);
    EXPECT_TRUE(parser.Parse(
        talvo_thirdparty_zrk::span<const char>(trailing.data(), trailing.size()), data));
    EXPECT_EQ(INTERVAL_TYPE_DAY, data.m_type);
}
