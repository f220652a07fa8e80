/*
 * Checks how Variant judges boolean text, which type it reports for the value it was built from,
 * and how its numeric getters read text. W turns UTF-8 literals into the wide strings that text
 * values are built from, while StringToBool is handed plain char text. The tests share no state:
 * each builds its own Variant objects, and the table-driven ones name the failing text through
 * SCOPED_TRACE.
 */
#include "Support/PlatformAbstraction/Variant.h"

#include "Support/Exceptions/ProductException.h"

#include <gtest/gtest.h>

#include <string>

using namespace Talvo::Support;

namespace VariantTestScope
{

namespace
{
    // The length is passed explicitly, so W("") gives an empty string and not the NULL one that
    // talvo_wstring() gives; the null tests depend on that difference.
    talvo_wstring W(const std::string& in_text)
    {
        return talvo_wstring(in_text.data(), static_cast<talvo_int32>(in_text.size()), ENC_UTF8);
    }
}

TEST(VariantTest, StringToBool)
{
    struct Case
    {
        const char* m_text;
        bool m_expected;
    };
    // A false word must match whole, in either case and with nothing trimmed: "F" is false, but
    // "nope", "00" and " false" are true, as is unknown text such as "x".
    const Case cases[] = {
        { "", false },     { "false", false }, { "FALSE", false }, { "FaLsE", false }, { "no", false },
        { "NO", false },   { "0", false },     { "F", false },     { "f", false },     { "N", false },
        { "n", false },    { "1", true },      { "true", true },   { "yes", true },    { "T", true },
        { "00", true },    { "nope", true },   { " false", true }, { "x", true },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_text);
        EXPECT_EQ(c.m_expected, Variant::StringToBool(c.m_text));
    }
}

TEST(VariantTest, TypesAndNullHandling)
{
    EXPECT_EQ(Variant::TYPE_NULL, Variant().GetValueType());
    EXPECT_TRUE(Variant().GetWStringValue().IsNull());
    EXPECT_FALSE(Variant().GetBoolValue());

    // NULL text is no value; empty text is a string.
    EXPECT_EQ(Variant::TYPE_NULL, Variant(talvo_wstring()).GetValueType());
    const Variant empty(W(""));
    EXPECT_EQ(Variant::TYPE_WSTRING, empty.GetValueType());
    EXPECT_FALSE(empty.GetWStringValue().IsNull());
    EXPECT_LT(empty.GetValueType(), 2);

    // The cast selects the 16-bit type, as a bare -7 is an int.
    const Variant small(static_cast<talvo_int16>(-7));
    EXPECT_EQ(Variant::TYPE_INT16, small.GetValueType());
    EXPECT_EQ("-7", small.GetStringValue());
    EXPECT_EQ(-7, small.GetInt16Value());
    EXPECT_EQ(Variant::TYPE_UINT16, Variant(static_cast<talvo_uint16>(65535)).GetValueType());

    Variant assigned(static_cast<talvo_uint16>(3));
    assigned = W("text");
    EXPECT_EQ(Variant::TYPE_WSTRING, assigned.GetValueType());
    EXPECT_EQ("text", assigned.GetStringValue());

    // Equality needs the same type and the same text.
    EXPECT_NE(Variant(W("5")), Variant(static_cast<talvo_int16>(5)));
    EXPECT_EQ(Variant(W("5")), Variant(W("5")));
    EXPECT_NE(Variant(W("a")), Variant(W("A")));
}

TEST(VariantTest, NumericGettersParseTheText)
{
    EXPECT_EQ(32767, Variant(W("32767")).GetInt16Value());
    EXPECT_EQ(-32768, Variant(W("-32768")).GetInt16Value());
    EXPECT_EQ(65535, Variant(W(" 65535 ")).GetUInt16Value());
    // 2147483648 does not fit a 32-bit int, so the minimum is written as -2147483647 - 1.
    EXPECT_EQ(-2147483647 - 1, Variant(W("-2147483648")).GetInt32Value());
    EXPECT_EQ(4294967295u, Variant(W("+4294967295")).GetUInt32Value());
    EXPECT_EQ(static_cast<talvo_size_t>(18446744073709551615ull),
              Variant(W("18446744073709551615")).GetUIntNativeValue());
    EXPECT_EQ(0u, Variant(W("-0")).GetUInt16Value());

    struct Case
    {
        const char* m_text;
        bool m_isRange;  // false: not a number at all
    };
    // A whole number too large for 16 bits is a range error however many digits it has; text with
    // anything left over, as in "12x" or "1 2", is invalid data.
    const Case badInt16[] = {
        { "32768", true }, { "-32769", true }, { "99999999999999999999999", true },
        { "", false },     { "abc", false },   { "1.5", false },  { "-", false }, { "1 2", false },
        { "12x", false },
    };
    for (const Case& c : badInt16)
    {
        SCOPED_TRACE(c.m_text);
        if (c.m_isRange)
        {
            EXPECT_THROW(Variant(W(c.m_text)).GetInt16Value(), NumberConversionOutOfRangeException);
        }
        else
        {
            EXPECT_THROW(Variant(W(c.m_text)).GetInt16Value(), NumberConversionInvalidDataException);
        }
    }
    EXPECT_THROW(Variant(W("-1")).GetUInt32Value(), NumberConversionOutOfRangeException);
    EXPECT_THROW(Variant(W("65536")).GetUInt16Value(), NumberConversionOutOfRangeException);
    EXPECT_THROW(Variant().GetInt32Value(), NumberConversionInvalidDataException);
}
}
