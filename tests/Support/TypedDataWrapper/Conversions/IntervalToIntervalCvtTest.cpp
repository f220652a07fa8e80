// SQL-to-SQL conversions between interval types: folds and splits, dropped parts (22015
// invalid), the leading precision re-checked without wrap-around, and fractions cut (01S07).

#include "SqlToSqlTestSupport.h"

#include "Support/TypedDataWrapper/ConversionFunctors/IntervalFieldsView.h"

#include <gtest/gtest.h>
#include <sqlext.h>

using namespace Talvo::Support;
using namespace ConvTest;

namespace
{
    class IntervalToIntervalCvtTest : public ::testing::Test, public ConversionFixture
    {
    public:
        /// Converts and returns "<state>[ large|small|invalid|up|down]"; the target stays in m_target.
        template <typename V>
        std::string Run(talvo_int16 in_sourceType, talvo_int16 in_sourcePrecision, const V& in_value, talvo_int16 in_targetType,
                        talvo_int32 in_targetLeading = 9, talvo_int16 in_targetPrecision = 6)
        {
            m_sourceMeta = SqlType(in_sourceType);
            m_sourceMeta->SetIntervalPrecision(9);
            m_sourceMeta->SetPrecision(in_sourcePrecision);
            m_targetMeta = SqlType(in_targetType);
            m_targetMeta->SetIntervalPrecision(in_targetLeading);
            m_targetMeta->SetPrecision(in_targetPrecision);
            AutoPtr<SqlData> source = Fixed(*m_sourceMeta, in_value);
            m_target = m_dataFactory.CreateNewSqlData(*m_targetMeta);
            AutoPtr<ISqlToSqlConverter> converter = m_converterFactory.CreateNewSqlToSqlConverter(*source, *m_target, &m_listener);
            AutoPtr<ConversionResult> result = converter->Convert(*source, *m_target);
            EXPECT_FALSE(m_target->IsNull());
            return Describe(result.Get());
        }

        /// The target's fields, fraction last, and its sign as "-" or "".
        template <typename V>
        std::string Target()
        {
            const IntervalFieldsView v = ViewOf(*static_cast<const V*>(m_target->GetBuffer()));
            std::string text = v.m_isNegative ? "-" : "";
            for (size_t i = 0; i < v.m_wholeCount; ++i)
            {
                text += (i ? " " : "") + std::to_string(v.m_whole[i]);
            }
            if (v.m_hasFraction)
            {
                text += "." + std::to_string(v.m_fraction);
            }
            return text;
        }

        AutoPtr<SqlTypeMetadata> m_sourceMeta;
        AutoPtr<SqlTypeMetadata> m_targetMeta;
        AutoPtr<SqlData> m_target;
    };
}

TEST_F(IntervalToIntervalCvtTest, DayTimeFoldsAndSplits)
{
    EXPECT_EQ("22015 invalid", Run(SQL_INTERVAL_DAY_TO_HOUR, 0, TDWDayHourInterval(1, 5, false), SQL_INTERVAL_DAY));
    EXPECT_EQ("1", Target<TDWSingleFieldInterval>());
    EXPECT_EQ("", Run(SQL_INTERVAL_DAY_TO_HOUR, 0, TDWDayHourInterval(1, 0, false), SQL_INTERVAL_DAY));
    EXPECT_EQ("", Run(SQL_INTERVAL_HOUR, 0, TDWSingleFieldInterval(48, false), SQL_INTERVAL_DAY));
    EXPECT_EQ("2", Target<TDWSingleFieldInterval>());
    EXPECT_EQ("22015 invalid", Run(SQL_INTERVAL_HOUR, 0, TDWSingleFieldInterval(49, false), SQL_INTERVAL_DAY));
    EXPECT_EQ("", Run(SQL_INTERVAL_HOUR, 0, TDWSingleFieldInterval(49, false), SQL_INTERVAL_DAY_TO_HOUR));
    EXPECT_EQ("2 1", Target<TDWDayHourInterval>());
    EXPECT_EQ("22015 invalid", Run(SQL_INTERVAL_MINUTE, 0, TDWSingleFieldInterval(1441, false), SQL_INTERVAL_DAY_TO_HOUR));
    EXPECT_EQ("1 0", Target<TDWDayHourInterval>());
    EXPECT_EQ("", Run(SQL_INTERVAL_MINUTE, 0, TDWSingleFieldInterval(1441, false), SQL_INTERVAL_DAY_TO_MINUTE));
    EXPECT_EQ("1 0 1", Target<TDWDayMinuteInterval>());
    EXPECT_EQ("", Run(SQL_INTERVAL_SECOND, 1, TDWSecondInterval(90061, 5, false), SQL_INTERVAL_DAY_TO_SECOND, 9, 1));
    EXPECT_EQ("1 1 1 1.5", Target<TDWDaySecondInterval>());
    EXPECT_EQ("22015 invalid", Run(SQL_INTERVAL_SECOND, 1, TDWSecondInterval(90061, 0, false), SQL_INTERVAL_DAY_TO_MINUTE));
    EXPECT_EQ("1 1 1", Target<TDWDayMinuteInterval>());
    EXPECT_EQ("", Run(SQL_INTERVAL_HOUR_TO_SECOND, 3, TDWHourSecondInterval(50, 7, 8, 9, false), SQL_INTERVAL_DAY_TO_SECOND, 9, 6));
    EXPECT_EQ("2 2 7 8.9000", Target<TDWDaySecondInterval>());
    EXPECT_EQ("22015 invalid", Run(SQL_INTERVAL_DAY_TO_SECOND, 0, TDWDaySecondInterval(1, 2, 3, 4, 0, false), SQL_INTERVAL_HOUR_TO_MINUTE));
    EXPECT_EQ("26 3", Target<TDWHourMinuteInterval>());
    EXPECT_EQ("", Run(SQL_INTERVAL_DAY_TO_HOUR, 0, TDWDayHourInterval(1, 5, true), SQL_INTERVAL_HOUR));
    EXPECT_EQ("-29", Target<TDWSingleFieldInterval>());
}

TEST_F(IntervalToIntervalCvtTest, LeadingPrecisionNeverWraps)
{
    EXPECT_EQ("22015 large", Run(SQL_INTERVAL_DAY, 0, TDWSingleFieldInterval(100, false), SQL_INTERVAL_DAY, 2));
    EXPECT_EQ("22015 small", Run(SQL_INTERVAL_DAY, 0, TDWSingleFieldInterval(100, true), SQL_INTERVAL_DAY, 2));
    EXPECT_EQ("22015 large", Run(SQL_INTERVAL_DAY_TO_HOUR, 0, TDWDayHourInterval(100, 5, false), SQL_INTERVAL_DAY, 2));
    EXPECT_EQ("22015 large", Run(SQL_INTERVAL_DAY_TO_SECOND, 6, TDWDaySecondInterval(123, 0, 0, 0, 0, false), SQL_INTERVAL_DAY_TO_SECOND, 2));
    EXPECT_EQ("", Run(SQL_INTERVAL_DAY, 0, TDWSingleFieldInterval(11574, false), SQL_INTERVAL_SECOND, 9));
    EXPECT_EQ("999993600.0", Target<TDWSecondInterval>());
    EXPECT_EQ("22015 large", Run(SQL_INTERVAL_DAY, 0, TDWSingleFieldInterval(11575, false), SQL_INTERVAL_SECOND, 9));
    EXPECT_EQ("22015 large", Run(SQL_INTERVAL_DAY, 0, TDWSingleFieldInterval(50000, false), SQL_INTERVAL_SECOND, 9));
    EXPECT_NE("4320000000.0", Target<TDWSecondInterval>());
    EXPECT_EQ("22015 large", Run(SQL_INTERVAL_YEAR, 0, TDWSingleFieldInterval(400000000, false), SQL_INTERVAL_MONTH, 9));
}

TEST_F(IntervalToIntervalCvtTest, Fractions)
{
    EXPECT_EQ("01S07 down", Run(SQL_INTERVAL_SECOND, 6, TDWSecondInterval(1, 123456, false), SQL_INTERVAL_SECOND, 9, 3));
    EXPECT_EQ("1.123", Target<TDWSecondInterval>());
    EXPECT_EQ("01S07 up", Run(SQL_INTERVAL_SECOND, 6, TDWSecondInterval(1, 123456, true), SQL_INTERVAL_SECOND, 9, 3));
    EXPECT_EQ("-1.123", Target<TDWSecondInterval>());
    EXPECT_EQ("", Run(SQL_INTERVAL_SECOND, 1, TDWSecondInterval(1, 5, false), SQL_INTERVAL_SECOND, 9, 6));
    EXPECT_EQ("1.500000", Target<TDWSecondInterval>());
    EXPECT_EQ("", Run(SQL_INTERVAL_SECOND, 6, TDWSecondInterval(1, 0, false), SQL_INTERVAL_SECOND, 9, 0));
    EXPECT_EQ("01S07 down", Run(SQL_INTERVAL_SECOND, 3, TDWSecondInterval(1, 1234, false), SQL_INTERVAL_SECOND, 9, 3));
    EXPECT_EQ("1.1234", Target<TDWSecondInterval>());
    // Nanoseconds, as the day-second holder keeps them from server text, into microseconds.
    EXPECT_EQ("01S07 down", Run(SQL_INTERVAL_DAY_TO_SECOND, 9, TDWDaySecondInterval(0, 0, 0, 1, 999999999, false), SQL_INTERVAL_MINUTE_TO_SECOND, 9, 6));
    EXPECT_EQ("0 1.999999", Target<TDWMinuteSecondInterval>());
}

TEST_F(IntervalToIntervalCvtTest, YearMonth)
{
    EXPECT_EQ("22015 invalid", Run(SQL_INTERVAL_MONTH, 0, TDWSingleFieldInterval(25, false), SQL_INTERVAL_YEAR));
    EXPECT_EQ("2", Target<TDWSingleFieldInterval>());
    EXPECT_EQ("", Run(SQL_INTERVAL_MONTH, 0, TDWSingleFieldInterval(25, false), SQL_INTERVAL_YEAR_TO_MONTH));
    EXPECT_EQ("2 1", Target<TDWYearMonthInterval>());
    EXPECT_EQ("", Run(SQL_INTERVAL_YEAR_TO_MONTH, 0, TDWYearMonthInterval(2, 1, false), SQL_INTERVAL_MONTH));
    EXPECT_EQ("25", Target<TDWSingleFieldInterval>());
    EXPECT_EQ("22015 invalid", Run(SQL_INTERVAL_YEAR_TO_MONTH, 0, TDWYearMonthInterval(2, 1, false), SQL_INTERVAL_YEAR));
    EXPECT_EQ("", Run(SQL_INTERVAL_YEAR, 0, TDWSingleFieldInterval(3, false), SQL_INTERVAL_MONTH));
    EXPECT_EQ("36", Target<TDWSingleFieldInterval>());
    EXPECT_EQ(nullptr, m_converterFactory.GetSqlToSqlBuilder(TDW_SQL_INTERVAL_YEAR, TDW_SQL_INTERVAL_DAY));
    EXPECT_EQ(nullptr, m_converterFactory.GetSqlToSqlBuilder(TDW_SQL_INTERVAL_SECOND, TDW_SQL_INTERVAL_MONTH));
}
