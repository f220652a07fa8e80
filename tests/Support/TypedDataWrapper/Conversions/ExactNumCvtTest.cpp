// SQL-to-SQL conversions into and out of NUMERIC and DECIMAL: getters and their range flags,
// rescaling with cut digits, the precision test that DECIMAL skips, and approximate sources.

#include "SqlToSqlTestSupport.h"

#include "Support/TypedDataWrapper/Conversions/ExactNumCvt.h"

#include <gtest/gtest.h>
#include <sqlext.h>

#include <limits>

// Helper names repeat those of other files of this folder's batch.
namespace ExactNumCvtTestScope
{

using namespace Talvo::Support;
using namespace ConvTest;

namespace
{
    // Converts values into and out of NUMERIC and DECIMAL and checks how range and lost digits are
    // reported. Exact builds a source from decimal text, which avoids the rounding that a double
    // literal would bring. Run converts it and keeps the target in m_target, which tests read
    // either through a native pointer or through TargetText. The state has to be checked first,
    // because a refused conversion leaves no value worth reading.
    TDWExactNumericType Exact(const char* in_text)
    {
        return TDWExactNumericType(in_text, std::strlen(in_text), true);
    }

    // Keeps the metadata of both sides and the target alive after Run, until the next Run replaces
    // them.
    class ExactNumCvtTest : public ::testing::Test, public ConversionFixture
    {
    public:
        /// Converts and returns "<state>[ up|down|large|small]"; the target stays in m_target.
        template <typename S>
        std::string Run(talvo_int16 in_sourceType, const S& in_value, talvo_int16 in_targetType, bool in_unsigned = false,
                        talvo_int16 in_precision = 38, talvo_int16 in_scale = 0)
        {
            m_sourceMeta = SqlType(in_sourceType);
            m_targetMeta = SqlType(in_targetType, in_unsigned);
            // Precision and scale apply to the target alone, and only to an exact one; for other
            // targets the two arguments have no effect.
            if (m_targetMeta->IsExactNumericType())
            {
                m_targetMeta->SetPrecision(in_precision);
                m_targetMeta->SetScale(in_scale);
            }
            AutoPtr<SqlData> source = Fixed(*m_sourceMeta, in_value);
            m_target = m_dataFactory.CreateNewSqlData(*m_targetMeta);
            AutoPtr<ISqlToSqlConverter> converter = m_converterFactory.CreateNewSqlToSqlConverter(*source, *m_target, &m_listener);
            AutoPtr<ConversionResult> result = converter->Convert(*source, *m_target);
            return Describe(result.Get());
        }

        // Valid only after a Run with a NUMERIC or DECIMAL target, since the buffer is cast
        // without a check.
        std::string TargetText()
        {
            return static_cast<TDWExactNumericType*>(m_target->GetBuffer())->ToString(true);
        }

        AutoPtr<SqlTypeMetadata> m_sourceMeta;
        AutoPtr<SqlTypeMetadata> m_targetMeta;
        AutoPtr<SqlData> m_target;
    };
}

// The fraction is cut toward zero before the range test, so -0.5 fits an unsigned target as 0. The
// direction tells how the value moved: 12.7 to 12 is down, -12.7 to -12 is up.
TEST_F(ExactNumCvtTest, ExactToNumbers)
{
    EXPECT_EQ("01S07 down", Run(SQL_NUMERIC, Exact("12.7"), SQL_INTEGER));
    EXPECT_EQ(12, *static_cast<int*>(m_target->GetBuffer()));
    EXPECT_EQ("01S07 up", Run(SQL_NUMERIC, Exact("-12.7"), SQL_INTEGER));
    EXPECT_EQ(-12, *static_cast<int*>(m_target->GetBuffer()));
    EXPECT_EQ("01S07 up", Run(SQL_NUMERIC, Exact("-0.5"), SQL_INTEGER, true));
    EXPECT_EQ(0u, *static_cast<unsigned int*>(m_target->GetBuffer()));
    EXPECT_EQ("", Run(SQL_NUMERIC, Exact("12.000"), SQL_INTEGER));
    EXPECT_EQ("22003 large", Run(SQL_NUMERIC, Exact("300"), SQL_TINYINT, true));
    EXPECT_EQ("22003 small", Run(SQL_DECIMAL, Exact("-300"), SQL_TINYINT));
    // The exact type can hold 1E+400, but the largest double is about 1.8e308.
    EXPECT_EQ("22003 large", Run(SQL_NUMERIC, Exact("1E+400"), SQL_DOUBLE));
    EXPECT_EQ("", Run(SQL_NUMERIC, Exact("2.5"), SQL_DOUBLE));
    EXPECT_EQ(2.5, *static_cast<double*>(m_target->GetBuffer()));
}

TEST_F(ExactNumCvtTest, NumbersToExact)
{
    // An integer source is not held to the target's precision: all six digits are stored although
    // the precision is 3.
    EXPECT_EQ("", Run(SQL_INTEGER, 123456, SQL_NUMERIC, false, 3, 0));
    EXPECT_EQ("123456", TargetText());
    // The double nearest to 0.1 is not exactly 0.1, yet the binary remainder beyond scale 2 is not
    // reported as lost digits.
    EXPECT_EQ("", Run(SQL_DOUBLE, 0.1, SQL_NUMERIC, false, 10, 2));
    EXPECT_EQ("0.10", TargetText());
    EXPECT_EQ("", Run(SQL_DOUBLE, 0.5, SQL_NUMERIC, false, 10, 2));
    EXPECT_EQ("0.50", TargetText());
    // Precision 4 with scale 1 leaves three digits before the point, and 1234.5 needs four. The
    // sign picks large or small, as it does for the infinities.
    EXPECT_EQ("22003 large", Run(SQL_DOUBLE, 1234.5, SQL_NUMERIC, false, 4, 1));
    EXPECT_EQ("22003 small", Run(SQL_DOUBLE, -1234.5, SQL_NUMERIC, false, 4, 1));
    EXPECT_EQ("22003 large", Run(SQL_DOUBLE, std::numeric_limits<double>::infinity(), SQL_NUMERIC, false, 10, 2));
    EXPECT_EQ("22003 small", Run(SQL_REAL, -std::numeric_limits<float>::infinity(), SQL_NUMERIC, false, 10, 2));
}

TEST_F(ExactNumCvtTest, ExactToExact)
{
    struct Case
    {
        const char* m_value;
        talvo_int16 m_type, m_precision, m_scale;
        const char* m_state;
        // Null for refused rows, whose target is not compared.
        const char* m_stored;
    };
    // NUMERIC refuses 12345.6 at precision 5 because it has six digits, while DECIMAL stores it.
    // DECIMAL still obeys the scale, so 12345.67 loses its last digit. Cutting -0.001 leaves a
    // zero without a sign, and that row reads "down" where the other cut negative reads "up".
    const Case cases[] = {
        { "123.456", SQL_NUMERIC, 10, 2, "01S07 down", "123.45" },
        { "-123.456", SQL_NUMERIC, 10, 2, "01S07 up", "-123.45" },
        { "-0.001", SQL_NUMERIC, 10, 2, "01S07 down", "0.00" },
        { "12345.6", SQL_NUMERIC, 5, 1, "22003 large", nullptr },
        { "-12345.6", SQL_NUMERIC, 5, 1, "22003 small", nullptr },
        { "12345.6", SQL_DECIMAL, 5, 1, "", "12345.6" },
        { "12345.67", SQL_DECIMAL, 5, 1, "01S07 down", "12345.6" },
        { "1.5", SQL_NUMERIC, 10, 3, "", "1.500" },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_value);
        EXPECT_EQ(c.m_state, Run(SQL_NUMERIC, Exact(c.m_value), c.m_type, false, c.m_precision, c.m_scale));
        if (c.m_stored)
        {
            EXPECT_EQ(c.m_stored, TargetText());
        }
    }
}
}
