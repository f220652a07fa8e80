// SQL-to-SQL conversions of numbers into text: integer digits, approximate texts at 7 and 15
// digits with three-digit exponents, exact texts under the leading-zero switches, wide targets.

#include "../ConversionTestSupport.h"

#include "Support/TypedDataWrapper/Conversions/NumToCharCvt.h"

#include <gtest/gtest.h>
#include <sqlext.h>

#include <cmath>
#include <limits>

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
        { 1.0 / 3, false, "0.333333333333333" },
        { 3.14159274, true, "3.141593" },
        { -2.5, false, "-2.5" },
        { 1e20, false, "1e+020" },
        { 1.5e-20, false, "1.5e-020" },
        { 1.5e-7, false, "0.00000015" },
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
