// SQL-to-SQL conversions of numbers into text: integer digits, approximate texts at 7 and 15
// digits with three-digit exponents, exact texts under the leading-zero switches, wide targets.

#include "SqlToSqlTestSupport.h"

#include "Support/TypedDataWrapper/Conversions/NumToCharCvt.h"

#include <gtest/gtest.h>
#include <sqlext.h>

#include <cmath>
#include <limits>

// The file's own names, apart from the other test files of its unity batch.
namespace NumToCharCvtTestScope
{

using namespace Talvo::Support;
using namespace ConvTest;

namespace
{
    class NumToCharCvtTest : public ::testing::Test, public ConversionFixture
    {
    public:
        template <typename S>
        std::string Text(talvo_int16 in_sourceType, const S& in_value, talvo_int16 in_targetType = SQL_VARCHAR, bool in_unsigned = false)
        {
            AutoPtr<SqlTypeMetadata> sourceMeta = SqlType(in_sourceType, in_unsigned);
            AutoPtr<SqlTypeMetadata> targetMeta = SqlType(in_targetType);
            AutoPtr<SqlData> source = Fixed(*sourceMeta, in_value);
            AutoPtr<SqlData> target = m_dataFactory.CreateNewSqlData(*targetMeta);
            AutoPtr<ISqlToSqlConverter> converter = m_converterFactory.CreateNewSqlToSqlConverter(*source, *target, &m_listener);
            AutoPtr<ConversionResult> result = converter->Convert(*source, *target);
            m_state = StateOf(result.Get());
            m_converted = target->GetConvertedLength();
            return std::string(static_cast<const char*>(target->GetBuffer()), target->GetLength());
        }

        std::string m_state;
        talvo_int64 m_converted = 0;
    };

    TDWExactNumericType Exact(const char* in_text) { return TDWExactNumericType(in_text, std::strlen(in_text), true); }
}

TEST_F(NumToCharCvtTest, Integers)
{
    EXPECT_EQ("-9223372036854775808", Text(SQL_BIGINT, std::numeric_limits<long long>::min()));
    EXPECT_EQ(20, m_converted);
    EXPECT_EQ("-128", Text(SQL_TINYINT, static_cast<signed char>(-128)));
    EXPECT_EQ("18446744073709551615", Text(SQL_BIGINT, std::numeric_limits<unsigned long long>::max(), SQL_VARCHAR, true));
    EXPECT_EQ("0", Text(SQL_INTEGER, 0));
    EXPECT_EQ(std::string("4\0" "2\0", 4), Text(SQL_INTEGER, 42, SQL_WVARCHAR));
    EXPECT_EQ(4, m_converted);
    EXPECT_EQ("", m_state);
}

TEST_F(NumToCharCvtTest, ApproximateNumbers)
{
    struct Case
    {
        double m_value;
        bool m_real;
        const char* m_text;
    };
    const Case cases[] = {
        { 0.1, false, "0.1" },
        { 100.0, false, "100" },
        { 1.0 / 3, false, "0.3333333333333333" },
        { 3.14159274, true, "3.1415927" },
        { -2.5, false, "-2.5" },
        { 1e20, false, "1e+020" },
        { 1.5e-20, false, "1.5e-020" },
        { 1.5e-7, false, "1.5e-007" },
        { 1.5041323464075795e-05, false, "1.5041323464075795e-005" },
        { 1.50413234e-05, true, "1.5041323e-005" },
        { 3000000000.0, false, "3000000000" },
        { 1e300, false, "1e+300" },
        { -0.0, false, "0" },
        { std::nan(""), false, "NaN" },
        { std::numeric_limits<double>::infinity(), false, "INFINITY" },
        { -std::numeric_limits<double>::infinity(), true, "-INFINITY" },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_text);
        const std::string text = c.m_real ? Text(SQL_REAL, static_cast<float>(c.m_value)) : Text(SQL_DOUBLE, c.m_value);
        EXPECT_EQ(c.m_text, text);
        EXPECT_EQ("", m_state);
        EXPECT_EQ(static_cast<talvo_int64>(text.size()), m_converted);
    }
    EXPECT_EQ(std::string("-\0" "2\0" ".\0" "5\0", 8), Text(SQL_DOUBLE, -2.5, SQL_WVARCHAR));
    EXPECT_EQ(8, m_converted);
}

TEST_F(NumToCharCvtTest, ExactNumbersFollowTheSwitches)
{
    m_converterFactory.AssociateConversionFlagsSource(m_flags);
    m_flags.m_keepLeadingZero = true;
    EXPECT_EQ("0.50", Text(SQL_NUMERIC, Exact("0.50")));
    EXPECT_EQ("0.00", Text(SQL_NUMERIC, Exact("0.00")));
    EXPECT_EQ("-123.45", Text(SQL_DECIMAL, Exact("-123.45")));
    EXPECT_EQ(std::string("-\0" "1\0", 4), Text(SQL_DECIMAL, Exact("-1"), SQL_WCHAR));
    m_flags.m_keepLeadingZero = false;
    EXPECT_EQ(".50", Text(SQL_NUMERIC, Exact("0.50")));
    EXPECT_EQ(".00", Text(SQL_NUMERIC, Exact("0.00")));
    m_flags.m_truncateZero = true;
    EXPECT_EQ("0", Text(SQL_NUMERIC, Exact("0.00")));
    EXPECT_EQ("", m_state);
}

// A target that grants less room than the text: fraction digits are cut with 01S07, digits
// before the point or an exponent's mantissa never; nothing is written past the room.
TEST_F(NumToCharCvtTest, TextCutToTheRoomTheTargetGrants)
{
    struct Case
    {
        const char* m_name;
        talvo_int16 m_sourceType;
        double m_value;
        talvo_int16 m_targetType;
        talvo_uint32 m_room;
        const char* m_result;
        std::string m_bytes;  // compared when there is no error
        talvo_int64 m_converted;
    };
    const Case cases[] = {
        { "fraction cut", SQL_DOUBLE, 123.456, SQL_VARCHAR, 4, "01S07 down", "123.", 7 },
        { "negative cut", SQL_DOUBLE, -123.456, SQL_VARCHAR, 4, "01S07 up", "-123", 8 },
        { "integer digits", SQL_DOUBLE, 12345.5, SQL_VARCHAR, 4, "22003 invalid", "", 7 },
        { "exponent form", SQL_DOUBLE, 1e20, SQL_VARCHAR, 3, "01S07 down", "1e+", 6 },
        { "special word", SQL_DOUBLE, std::numeric_limits<double>::infinity(), SQL_VARCHAR, 7, "22003 invalid", "", 0 },
        { "single", SQL_REAL, 3.14159274, SQL_VARCHAR, 5, "01S07 down", "3.141", 9 },
        { "whole code units", SQL_DOUBLE, 123.456, SQL_WVARCHAR, 9, "01S07 down", InEncoding("123.", ENC_UTF16_LE), 8 },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_name);
        AutoPtr<SqlTypeMetadata> sourceMeta = SqlType(c.m_sourceType);
        AutoPtr<SqlTypeMetadata> targetMeta = SqlType(c.m_targetType);
        const float single = static_cast<float>(c.m_value);
        AutoPtr<SqlData> source = (SQL_REAL == c.m_sourceType) ? Fixed(*sourceMeta, single) : Fixed(*sourceMeta, c.m_value);
        CappedSqlData target(*targetMeta, c.m_room);
        AutoPtr<SqlData> sizing = m_dataFactory.CreateNewSqlData(*targetMeta);
        AutoPtr<ISqlToSqlConverter> converter = m_converterFactory.CreateNewSqlToSqlConverter(*source, *sizing, &m_listener);
        AutoPtr<ConversionResult> result = converter->Convert(*source, target);
        EXPECT_EQ(c.m_result, Describe(result.Get()));
        EXPECT_EQ(c.m_converted, target.GetConvertedLength());
        if ('2' != c.m_result[0])
        {
            EXPECT_EQ(c.m_bytes, target.Bytes());
        }
        EXPECT_TRUE(target.GuardIntact());
    }

    // Integer and exact texts: integers are never cut; exact fractions are, never ending in a point.
    AutoPtr<SqlTypeMetadata> varchar = SqlType(SQL_VARCHAR);
    AutoPtr<SqlTypeMetadata> bigint = SqlType(SQL_BIGINT);
    AutoPtr<SqlTypeMetadata> decimal = SqlType(SQL_DECIMAL);
    AutoPtr<SqlData> integer = Fixed(*bigint, -12345LL);
    AutoPtr<SqlData> exact = Fixed(*decimal, Exact("123.45"));
    AutoPtr<SqlData> sizing = m_dataFactory.CreateNewSqlData(*varchar);
    CappedSqlData four(*varchar, 4);
    EXPECT_EQ("22003 invalid", Describe(m_converterFactory.CreateNewSqlToSqlConverter(*integer, *sizing, &m_listener)->Convert(*integer, four).Get()));
    EXPECT_TRUE(four.GuardIntact());
    AutoPtr<ISqlToSqlConverter> exactToText = m_converterFactory.CreateNewSqlToSqlConverter(*exact, *sizing, &m_listener);
    EXPECT_EQ("01004 StrRightTrunc", Describe(exactToText->Convert(*exact, four).Get()));
    EXPECT_EQ("123", four.Bytes());
    CappedSqlData two(*varchar, 2);
    EXPECT_EQ("22003 invalid", Describe(exactToText->Convert(*exact, two).Get()));
    EXPECT_TRUE(two.GuardIntact());
}

// The application-buffer entry of the approximate texts: the same text, a terminator after it
// (never counted), room for the terminator taken from the target.
TEST_F(NumToCharCvtTest, ApproximateNumbersFromApplicationBuffers)
{
    struct Case
    {
        const char* m_name;
        double m_value;
        bool m_wide;
        talvo_uint32 m_room;
        const char* m_result;
        std::string m_text;
        talvo_int64 m_converted;
    };
    const Case cases[] = {
        { "fits", 123.456, false, 8, "", "123.456", 7 },
        { "cut before the terminator", 123.456, false, 5, "01S07 down", "123.", 7 },
        { "integer digits need the room", 12345.5, false, 5, "22003 invalid", "", 7 },
        { "word with terminator", std::numeric_limits<double>::quiet_NaN(), false, 4, "", "NaN", 3 },
        { "word without room for it", std::numeric_limits<double>::quiet_NaN(), false, 3, "22003 invalid", "", 0 },
        { "wide fits", -2.5, true, 10, "", InEncoding("-2.5", ENC_UTF16_LE), 8 },
        { "wide cut", 123.456, true, 9, "01S07 down", InEncoding("123", ENC_UTF16_LE), 6 },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_name);
        AutoPtr<SqlCTypeMetadata> cMeta = CType(SQL_C_DOUBLE);
        AutoPtr<SqlTypeMetadata> targetMeta = SqlType(c.m_wide ? SQL_WVARCHAR : SQL_VARCHAR);
        double value = c.m_value;
        SqlCData source(m_cTypeFactory, *cMeta);
        source.SetDataPointer(&value);
        source.SetDataLength(sizeof(value));
        CappedSqlData target(*targetMeta, c.m_room);
        target.SetNull(true);
        AutoPtr<ConversionResult> result = c.m_wide ? ApproxNumToWCharCvt<double>().Convert(source, target) : ApproxNumToCharCvt<double>().Convert(source, target);
        EXPECT_EQ(c.m_result, Describe(result.Get()));
        EXPECT_EQ(c.m_converted, target.GetConvertedLength());
        EXPECT_FALSE(target.IsNull());
        if ('2' != c.m_result[0])
        {
            const size_t unit = c.m_wide ? 2 : 1;
            const std::string bytes = std::string(static_cast<const char*>(target.GetBuffer()), c.m_text.size() + unit);
            EXPECT_EQ(c.m_text + std::string(unit, '\0'), bytes);
        }
        EXPECT_TRUE(target.GuardIntact());
    }

    AutoPtr<SqlCTypeMetadata> cMeta = CType(SQL_C_FLOAT);
    AutoPtr<SqlTypeMetadata> targetMeta = SqlType(SQL_VARCHAR);
    SqlCData source(m_cTypeFactory, *cMeta);
    source.SetNull(true);
    AutoPtr<SqlData> target = m_dataFactory.CreateNewSqlData(*targetMeta);
    EXPECT_TRUE(ApproxNumToCharCvt<float>().Convert(source, *target).IsNull());
    EXPECT_TRUE(target->IsNull());
}
}  // namespace NumToCharCvtTestScope
