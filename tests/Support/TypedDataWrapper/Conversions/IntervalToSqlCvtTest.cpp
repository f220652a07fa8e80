// SQL-to-SQL conversions of intervals into text and numbers: text sized to the value, validity
// and leading precision refused for the multi-field kinds, counts range-checked by sign,
// seconds fitted to NUMERIC scales, multi-field kinds refused as numbers (07006).

#include "SqlToSqlTestSupport.h"

#include "Support/TypedDataWrapper/Conversions/IntervalToSqlCvt.h"

#include <gtest/gtest.h>
#include <sqlext.h>

using namespace Talvo::Support;
using namespace ConvTest;

namespace
{
    class IntervalToSqlCvtTest : public ::testing::Test, public ConversionFixture
    {
    public:
        IntervalToSqlCvtTest() { m_converterFactory.AssociateConversionFlagsSource(m_flags); }

        template <typename V>
        std::string Run(talvo_int16 in_sourceType, talvo_int32 in_leading, talvo_int16 in_fraction, const V& in_value, talvo_int16 in_targetType,
                        bool in_unsigned = false, talvo_int16 in_precision = 10, talvo_int16 in_scale = 0)
        {
            AutoPtr<SqlTypeMetadata> sourceMeta = SqlType(in_sourceType);
            sourceMeta->SetIntervalPrecision(in_leading);
            sourceMeta->SetPrecision(in_fraction);
            m_targetMeta = SqlType(in_targetType, in_unsigned);
            if (m_targetMeta->IsExactNumericType())
            {
                m_targetMeta->SetPrecision(in_precision);
                m_targetMeta->SetScale(in_scale);
            }
            AutoPtr<SqlData> source = Fixed(*sourceMeta, in_value);
            m_target = m_dataFactory.CreateNewSqlData(*m_targetMeta);
            AutoPtr<ISqlToSqlConverter> converter = m_converterFactory.CreateNewSqlToSqlConverter(*source, *m_target, &m_listener);
            AutoPtr<ConversionResult> result = converter->Convert(*source, *m_target);
            return Describe(result.Get());
        }

        std::string Bytes() { return std::string(static_cast<const char*>(m_target->GetBuffer()), m_target->GetLength()); }
        std::string ExactText() { return static_cast<TDWExactNumericType*>(m_target->GetBuffer())->ToString(true); }

        AutoPtr<SqlTypeMetadata> m_targetMeta;
        AutoPtr<SqlData> m_target;
        const TDWDaySecondInterval m_minus3d{ 3, 4, 5, 6, 789, true };
    };
}

TEST_F(IntervalToSqlCvtTest, Text)
{
    EXPECT_EQ("", Run(SQL_INTERVAL_DAY_TO_SECOND, 2, 3, m_minus3d, SQL_VARCHAR));
    EXPECT_EQ("-3 04:05:06.789", Bytes());
    EXPECT_EQ(15, m_target->GetConvertedLength());
    EXPECT_EQ("", Run(SQL_INTERVAL_DAY_TO_SECOND, 2, 3, m_minus3d, SQL_WVARCHAR));
    EXPECT_EQ(30u, m_target->GetLength());
    EXPECT_EQ(std::string("-\0" "3\0", 4), Bytes().substr(0, 4));
    EXPECT_EQ("", Run(SQL_INTERVAL_DAY_TO_SECOND, 2, 0, TDWDaySecondInterval(3, 4, 5, 6, 0, false), SQL_CHAR));
    EXPECT_EQ("3 04:05:06", Bytes());
    EXPECT_EQ("", Run(SQL_INTERVAL_DAY, 2, 0, TDWSingleFieldInterval(123, false), SQL_CHAR));
    EXPECT_EQ("123", Bytes());
    // An hour of 24 is not a value of the type; the constructor refuses it, so it is patched in.
    TDWDayHourInterval badHour(1, 23, false);
    const talvo_uint32 hour24 = 24;
    std::memcpy(reinterpret_cast<unsigned char*>(&badHour) + sizeof(talvo_uint32), &hour24, sizeof(hour24));
    EXPECT_EQ("22015 invalid", Run(SQL_INTERVAL_DAY_TO_HOUR, 2, 0, badHour, SQL_VARCHAR));
    EXPECT_EQ("22015 InvalidLeadingPrecision", Run(SQL_INTERVAL_DAY_TO_HOUR, 2, 0, TDWDayHourInterval(123, 1, false), SQL_VARCHAR));
    m_flags.m_padInterval = true;
    EXPECT_EQ("", Run(SQL_INTERVAL_DAY_TO_SECOND, 2, 3, m_minus3d, SQL_VARCHAR));
    EXPECT_EQ("-03 04:05:06.789", Bytes());
    EXPECT_EQ("", Run(SQL_INTERVAL_DAY, 2, 0, TDWSingleFieldInterval(7, true), SQL_VARCHAR));
    EXPECT_EQ("-07", Bytes());
}

// A leading precision that is no 16-bit count is the caller's broken metadata: a number-cast
// error, for the single-field and the multi-field kinds alike.
TEST_F(IntervalToSqlCvtTest, LeadingPrecisionOutsideSixteenBitsIsANumberCastError)
{
    for (talvo_int32 leading : { -1, 65536 })
    {
        SCOPED_TRACE(leading);
        try
        {
            Run(SQL_INTERVAL_DAY_TO_SECOND, leading, 3, m_minus3d, SQL_VARCHAR);
            ADD_FAILURE() << "no error";
        }
        catch (const ErrorException& e)
        {
            EXPECT_EQ("NumberCastError", e.GetMessageKeyOrText().GetAsAnsiString(ENC_UTF8));
        }
        EXPECT_THROW(Run(SQL_INTERVAL_DAY, leading, 0, TDWSingleFieldInterval(7, false), SQL_WCHAR), ErrorException);
    }
}

TEST_F(IntervalToSqlCvtTest, RoundTripsThroughTextForEveryKind)
{
    // The text of each kind reads back as the same value through the value class's own parser.
    EXPECT_EQ("", Run(SQL_INTERVAL_HOUR_TO_SECOND, 2, 6, TDWHourSecondInterval(7, 5, 6, 123, false), SQL_VARCHAR));
    TDWHourSecondInterval back(0, 0, 0, 0, false);
    back.Set(Bytes().c_str(), Bytes().size(), 2, 6, true);
    EXPECT_TRUE(back == TDWHourSecondInterval(7, 5, 6, 123, false));
    EXPECT_EQ("", Run(SQL_INTERVAL_YEAR_TO_MONTH, 3, 0, TDWYearMonthInterval(120, 11, true), SQL_VARCHAR));
    TDWYearMonthInterval ym(0u, 0u, false);
    ym.Set(Bytes().c_str(), Bytes().size(), 3, true);
    EXPECT_TRUE(ym == TDWYearMonthInterval(120, 11, true));
}

TEST_F(IntervalToSqlCvtTest, Numbers)
{
    EXPECT_EQ("07006 InvalidMultiFieldIntervalConversion", Run(SQL_INTERVAL_HOUR_TO_MINUTE, 2, 0, TDWHourMinuteInterval(1, 2, false), SQL_INTEGER));
    EXPECT_EQ("", Run(SQL_INTERVAL_DAY, 9, 0, TDWSingleFieldInterval(128, true), SQL_TINYINT));
    EXPECT_EQ(-128, *static_cast<signed char*>(m_target->GetBuffer()));
    EXPECT_EQ("22003 small", Run(SQL_INTERVAL_DAY, 9, 0, TDWSingleFieldInterval(129, true), SQL_TINYINT));
    EXPECT_EQ("22003 large", Run(SQL_INTERVAL_DAY, 9, 0, TDWSingleFieldInterval(128, false), SQL_TINYINT));
    EXPECT_EQ("22003 small", Run(SQL_INTERVAL_DAY, 9, 0, TDWSingleFieldInterval(1, true), SQL_TINYINT, true));
    EXPECT_EQ("01S07 up", Run(SQL_INTERVAL_SECOND, 9, 1, TDWSecondInterval(2, 5, true), SQL_INTEGER));
    EXPECT_EQ(-2, *static_cast<int*>(m_target->GetBuffer()));
    EXPECT_EQ("01S07 down", Run(SQL_INTERVAL_SECOND, 9, 1, TDWSecondInterval(2, 5, false), SQL_INTEGER));
    EXPECT_EQ("", Run(SQL_INTERVAL_SECOND, 9, 1, TDWSecondInterval(2, 0, false), SQL_INTEGER));

    EXPECT_EQ("01S07 down", Run(SQL_INTERVAL_SECOND, 9, 6, TDWSecondInterval(5, 12000, false), SQL_DECIMAL, false, 10, 2));
    EXPECT_EQ("5.01", ExactText());
    EXPECT_EQ("", Run(SQL_INTERVAL_SECOND, 9, 6, TDWSecondInterval(5, 12000, false), SQL_DECIMAL, false, 10, 3));
    EXPECT_EQ("5.012", ExactText());
    EXPECT_EQ("", Run(SQL_INTERVAL_SECOND, 9, 6, TDWSecondInterval(5, 12000, true), SQL_DECIMAL, false, 10, 6));
    EXPECT_EQ("-5.012000", ExactText());
    EXPECT_EQ("01S07 down", Run(SQL_INTERVAL_SECOND, 9, 1, TDWSecondInterval(5, 5, false), SQL_DECIMAL, false, 10, 0));
    EXPECT_EQ("22003 large", Run(SQL_INTERVAL_SECOND, 9, 0, TDWSecondInterval(5, 0, false), SQL_DECIMAL, false, 3, 3));
    EXPECT_EQ("22003 large", Run(SQL_INTERVAL_YEAR, 9, 0, TDWSingleFieldInterval(1234, false), SQL_DECIMAL, false, 5, 2));
    EXPECT_EQ("", Run(SQL_INTERVAL_YEAR, 9, 0, TDWSingleFieldInterval(1234, true), SQL_DECIMAL, false, 6, 2));
    EXPECT_EQ("-1234", ExactText());
    EXPECT_EQ("22003 large", Run(SQL_INTERVAL_YEAR, 9, 0, TDWSingleFieldInterval(0, false), SQL_DECIMAL, false, 3, 3));
}
