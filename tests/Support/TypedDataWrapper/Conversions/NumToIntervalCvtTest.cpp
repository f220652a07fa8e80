// SQL-to-SQL conversions of numbers into intervals: counts fitted to the leading precision and
// the 999,999,999 limit by sign, fractions dropped (01S07) or kept in INTERVAL SECOND, and the
// multi-field kinds refused whatever the value.

#include "SqlToSqlTestSupport.h"

#include "Support/TypedDataWrapper/ConversionFunctors/IntervalFieldsView.h"
#include "Support/TypedDataWrapper/TDWExactNumericType.h"

#include <gtest/gtest.h>
#include <sqlext.h>

#include <limits>

// The file's own names, apart from the other test files of its unity batch.
namespace NumToIntervalCvtTestScope
{

using namespace Talvo::Support;
using namespace ConvTest;

namespace
{
    class NumToIntervalCvtTest : public ::testing::Test, public ConversionFixture
    {
    public:
        template <typename S>
        std::string Run(talvo_int16 in_sourceType, const S& in_value, talvo_int16 in_targetType, talvo_int32 in_leading = 2,
                        talvo_int16 in_precision = 6, bool in_unsigned = false)
        {
            AutoPtr<SqlTypeMetadata> sourceMeta = SqlType(in_sourceType, in_unsigned);
            m_targetMeta = SqlType(in_targetType);
            m_targetMeta->SetIntervalPrecision(in_leading);
            m_targetMeta->SetPrecision(in_precision);
            AutoPtr<SqlData> source = Fixed(*sourceMeta, in_value);
            m_target = m_dataFactory.CreateNewSqlData(*m_targetMeta);
            AutoPtr<ISqlToSqlConverter> converter = m_converterFactory.CreateNewSqlToSqlConverter(*source, *m_target, &m_listener);
            AutoPtr<ConversionResult> result = converter->Convert(*source, *m_target);
            return Describe(result.Get());
        }

        std::string Single()
        {
            const IntervalFieldsView v = ViewOf(*static_cast<const TDWSingleFieldInterval*>(m_target->GetBuffer()));
            return (v.m_isNegative ? "-" : "") + std::to_string(v.m_whole[0]);
        }

        std::string Seconds()
        {
            const IntervalFieldsView v = ViewOf(*static_cast<const TDWSecondInterval*>(m_target->GetBuffer()));
            return (v.m_isNegative ? "-" : "") + std::to_string(v.m_whole[0]) + "." + std::to_string(v.m_fraction);
        }

        AutoPtr<SqlTypeMetadata> m_targetMeta;
        AutoPtr<SqlData> m_target;
    };

    TDWExactNumericType Exact(const char* in_text) { return TDWExactNumericType(in_text, std::strlen(in_text), true); }
}

TEST_F(NumToIntervalCvtTest, Integers)
{
    EXPECT_EQ("", Run(SQL_INTEGER, 7, SQL_INTERVAL_DAY));
    EXPECT_EQ("7", Single());
    EXPECT_EQ(8, m_target->GetConvertedLength());
    EXPECT_EQ("", Run(SQL_INTEGER, -7, SQL_INTERVAL_DAY));
    EXPECT_EQ("-7", Single());
    EXPECT_EQ("22015 large", Run(SQL_INTEGER, 100, SQL_INTERVAL_HOUR));
    EXPECT_EQ("22015 small", Run(SQL_INTEGER, -100, SQL_INTERVAL_HOUR));
    EXPECT_EQ("22015 large", Run(SQL_INTEGER, 0, SQL_INTERVAL_HOUR, 0));
    EXPECT_EQ("22015 large", Run(SQL_BIGINT, 1000000000LL, SQL_INTERVAL_MINUTE, 10));
    EXPECT_EQ("22015 small", Run(SQL_BIGINT, -1000000000LL, SQL_INTERVAL_MINUTE, 10));
    EXPECT_EQ("22015 small", Run(SQL_BIGINT, std::numeric_limits<long long>::min(), SQL_INTERVAL_MINUTE, 10));
    const unsigned char one = 1;
    EXPECT_EQ("", Run(SQL_BIT, one, SQL_INTERVAL_YEAR));
    EXPECT_EQ("1", Single());
    EXPECT_EQ("22015 invalid", Run(SQL_BIT, one, SQL_INTERVAL_YEAR_TO_MONTH));
    EXPECT_EQ("", Run(SQL_BIGINT, 5ULL, SQL_INTERVAL_SECOND, 2, 6, true));
    EXPECT_EQ("5.0", Seconds());
    EXPECT_EQ(12, m_target->GetConvertedLength());
}

TEST_F(NumToIntervalCvtTest, ApproximateNumbers)
{
    EXPECT_EQ("01S07 down", Run(SQL_DOUBLE, 2.75, SQL_INTERVAL_DAY));
    EXPECT_EQ("2", Single());
    EXPECT_EQ("01S07 up", Run(SQL_DOUBLE, -2.75, SQL_INTERVAL_DAY));
    EXPECT_EQ("-2", Single());
    EXPECT_EQ("", Run(SQL_DOUBLE, 12.0, SQL_INTERVAL_DAY));
    EXPECT_EQ("", Run(SQL_DOUBLE, 1.25, SQL_INTERVAL_SECOND, 2, 3));
    EXPECT_EQ("1.250", Seconds());
    EXPECT_EQ("01S07 down", Run(SQL_DOUBLE, 1.2345, SQL_INTERVAL_SECOND, 2, 2));
    EXPECT_EQ("1.23", Seconds());
    EXPECT_EQ("22015 large", Run(SQL_DOUBLE, 999999999.5, SQL_INTERVAL_DAY, 9));
    EXPECT_EQ("22015 large", Run(SQL_REAL, 1e9f, SQL_INTERVAL_DAY, 9));
    EXPECT_EQ("22015 large", Run(SQL_DOUBLE, std::numeric_limits<double>::infinity(), SQL_INTERVAL_DAY, 9));
    EXPECT_EQ("22015 small", Run(SQL_DOUBLE, -std::numeric_limits<double>::infinity(), SQL_INTERVAL_DAY, 9));
    EXPECT_EQ("22015 invalid", Run(SQL_DOUBLE, std::numeric_limits<double>::quiet_NaN(), SQL_INTERVAL_DAY, 9));
}

TEST_F(NumToIntervalCvtTest, ExactNumbers)
{
    EXPECT_EQ("01S07 down", Run(SQL_NUMERIC, Exact("12.5"), SQL_INTERVAL_MONTH));
    EXPECT_EQ("12", Single());
    EXPECT_EQ("01S07 up", Run(SQL_NUMERIC, Exact("-12.5"), SQL_INTERVAL_MONTH));
    EXPECT_EQ("-12", Single());
    EXPECT_EQ("", Run(SQL_NUMERIC, Exact("3.000"), SQL_INTERVAL_HOUR));
    EXPECT_EQ("01S07 down", Run(SQL_NUMERIC, Exact("1.500"), SQL_INTERVAL_SECOND, 2, 1));
    EXPECT_EQ("1.5", Seconds());
    EXPECT_EQ("", Run(SQL_NUMERIC, Exact("1.5"), SQL_INTERVAL_SECOND, 2, 3));
    EXPECT_EQ("1.500", Seconds());
    EXPECT_EQ("", Run(SQL_DECIMAL, Exact("-0.25"), SQL_INTERVAL_SECOND, 2, 2));
    EXPECT_EQ("-0.25", Seconds());
    EXPECT_EQ("22015 large", Run(SQL_NUMERIC, Exact("5000000000"), SQL_INTERVAL_DAY, 9));
    EXPECT_EQ("22015 small", Run(SQL_NUMERIC, Exact("-5000000000"), SQL_INTERVAL_DAY, 9));
}
}  // namespace NumToIntervalCvtTestScope
