// SQL-to-SQL conversions of interval text into the interval types: field positions, folding to
// the target kind, requirements refused as 22015 invalid, leading precision by sign, fractions.

#include "../ConversionTestSupport.h"

#include "Support/TypedDataWrapper/ConversionFunctors/IntervalFieldsView.h"

#include <gtest/gtest.h>
#include <sqlext.h>

using namespace Talvo::Support;
using namespace ConvTest;

namespace
{
    // Turns interval text into interval values and checks both the reported state and the stored
    // fields. Run sets the target's leading and fractional precision, converts one text and
    // returns a single string; Fields supplies the part after the bar by reading the target buffer
    // through a view that suits its kind. Refused conversions give the state alone, so an expected
    // value without a bar also says that the target was not looked at. The tests cover day-time
    // text, year-month text and two-byte text, and no state is carried from one Run to the next.
    class CharToIntervalCvtTest : public ::testing::Test, public ConversionFixture
    {
    public:
        /// "<state>|<fields>" where fields are the target's, fraction after a point, "-" for negative.
        std::string Run(talvo_int16 in_sourceType, const std::string& in_text, talvo_int16 in_targetType, talvo_int32 in_leading = 9,
                        talvo_int16 in_precision = 3)
        {
            AutoPtr<SqlTypeMetadata> sourceMeta = SqlType(in_sourceType);
            AutoPtr<SqlTypeMetadata> targetMeta = SqlType(in_targetType);
            // Both limits go onto the metadata before the target and the converter are created, so
            // that both are built with them in place.
            targetMeta->SetIntervalPrecision(in_leading);
            targetMeta->SetPrecision(in_precision);
            AutoPtr<SqlData> source = Text(*sourceMeta, in_text);
            AutoPtr<SqlData> target = m_dataFactory.CreateNewSqlData(*targetMeta);
            AutoPtr<ISqlToSqlConverter> converter = m_converterFactory.CreateNewSqlToSqlConverter(*source, *target, &m_listener);
            AutoPtr<ConversionResult> result = converter->Convert(*source, *target);
            std::string state = StateOf(result.Get());
            // A conversion with nothing to report returns a null result. StateOf makes that an
            // empty string, which is why plain successes start with the bar.
            if (!result.IsNull())
            {
                if (CONV_FRACTIONAL_TRUNCATION == result->GetConversionState())
                {
                    state += (CONV_FRAC_TRUNC_ROUNDED_UP == result->GetFractionalTruncationSpecifier()) ? " up" : " down";
                }
                else if (CONV_INTERVAL_FIELD_OVERFLOW == result->GetConversionState())
                {
                    const TypeConversionOverflowSpecifier s = result->GetOverflowSpecifier();
                    state += (CONV_OVERFLOW_TOO_LARGE == s) ? " large" : ((CONV_OVERFLOW_TOO_SMALL == s) ? " small" : " invalid");
                }
                // Errors leave here, before the target is read. A warning such as 01S07 has still
                // stored a value, so it goes on to print the fields.
                if (!result->IsWarning())
                {
                    return state;
                }
            }
            return state + "|" + Fields(*target, static_cast<TDWType>(targetMeta->GetTDWType()));
        }

        static std::string Fields(SqlData& in_target, TDWType in_type)
        {
            IntervalFieldsView v;
            const void* p = in_target.GetBuffer();
            // The buffer is untyped, so the cast must match the target's kind exactly. SECOND has
            // its own case because it carries a fraction; the default serves the other
            // single-field kinds, such as DAY or MONTH.
            switch (in_type)
            {
                case TDW_SQL_INTERVAL_DAY_TO_HOUR: v = ViewOf(*static_cast<const TDWDayHourInterval*>(p)); break;
                case TDW_SQL_INTERVAL_DAY_TO_MINUTE: v = ViewOf(*static_cast<const TDWDayMinuteInterval*>(p)); break;
                case TDW_SQL_INTERVAL_DAY_TO_SECOND: v = ViewOf(*static_cast<const TDWDaySecondInterval*>(p)); break;
                case TDW_SQL_INTERVAL_HOUR_TO_MINUTE: v = ViewOf(*static_cast<const TDWHourMinuteInterval*>(p)); break;
                case TDW_SQL_INTERVAL_HOUR_TO_SECOND: v = ViewOf(*static_cast<const TDWHourSecondInterval*>(p)); break;
                case TDW_SQL_INTERVAL_MINUTE_TO_SECOND: v = ViewOf(*static_cast<const TDWMinuteSecondInterval*>(p)); break;
                case TDW_SQL_INTERVAL_SECOND: v = ViewOf(*static_cast<const TDWSecondInterval*>(p)); break;
                case TDW_SQL_INTERVAL_YEAR_TO_MONTH: v = ViewOf(*static_cast<const TDWYearMonthInterval*>(p)); break;
                default: v = ViewOf(*static_cast<const TDWSingleFieldInterval*>(p));
            }
            // One sign covers the whole interval, so it is printed once, ahead of the first field.
            std::string text = v.m_isNegative ? "-" : "";
            for (size_t i = 0; i < v.m_wholeCount; ++i)
            {
                text += (i ? " " : "") + std::to_string(v.m_whole[i]);
            }
            // The fraction is a plain count in units of the target's precision, without leading
            // zeros: .5 at precision 3 prints as .500, while .05 at precision 3 would print as
            // .50.
            return v.m_hasFraction ? text + "." + std::to_string(v.m_fraction) : text;
        }
    };
}

// The target kind decides how ambiguous text is read. "12:30" is hours and minutes for HOUR TO
// MINUTE, but minutes and seconds for MINUTE TO SECOND, and a lone number fills the target's
// leading field.
TEST_F(CharToIntervalCvtTest, DayTimeText)
{
    struct Case
    {
        const char* m_text;
        talvo_int16 m_target;
        talvo_int32 m_leading;
        talvo_int16 m_precision;
        const char* m_expected;
    };
    // Fields are summed and then folded to the target: "1 24" is one day and 24 hours, so 2 days,
    // while "1 12" leaves half a day that DAY cannot hold and is refused. "12 30" to HOUR gives 12
    // * 24 + 30 = 318. Cutting -1.5 to -1 raises the value, hence "up".
    const Case cases[] = {
        { "5", SQL_INTERVAL_DAY, 9, 0, "|5" },
        { "-5", SQL_INTERVAL_DAY, 9, 0, "|-5" },
        { "1 24", SQL_INTERVAL_DAY, 9, 0, "|2" },
        { "1 12", SQL_INTERVAL_DAY, 9, 0, "22015 invalid" },
        { "1 25", SQL_INTERVAL_DAY_TO_HOUR, 9, 0, "|2 1" },
        { "3 4:05", SQL_INTERVAL_DAY_TO_MINUTE, 9, 0, "|3 4 5" },
        { "12:30", SQL_INTERVAL_HOUR_TO_MINUTE, 9, 0, "|12 30" },
        { "12:30", SQL_INTERVAL_MINUTE, 9, 0, "|750" },
        { "12:30", SQL_INTERVAL_MINUTE_TO_SECOND, 9, 3, "|12 30.0" },
        { "12:30", SQL_INTERVAL_SECOND, 9, 3, "|750.0" },
        { "5", SQL_INTERVAL_HOUR_TO_SECOND, 9, 3, "|5 0 0.0" },
        { "1:30.5", SQL_INTERVAL_SECOND, 9, 3, "|90.500" },
        { "1.05", SQL_INTERVAL_SECOND, 9, 1, "01S07 down|1.0" },
        { "1.50", SQL_INTERVAL_SECOND, 9, 1, "01S07 down|1.5" },
        { "-1.5", SQL_INTERVAL_SECOND, 9, 0, "01S07 up|-1.0" },
        { "3 04:05:06.7", SQL_INTERVAL_DAY_TO_SECOND, 9, 3, "|3 4 5 6.700" },
        { "1.1234567890", SQL_INTERVAL_SECOND, 9, 3, "22015 invalid" },
        { "1234567890", SQL_INTERVAL_DAY, 9, 0, "22015 large" },
        { "100", SQL_INTERVAL_DAY, 2, 0, "22015 large" },
        { "-100", SQL_INTERVAL_DAY, 2, 0, "22015 small" },
        { "99", SQL_INTERVAL_DAY, 2, 0, "|99" },
        { "1 123", SQL_INTERVAL_DAY_TO_HOUR, 9, 0, "22018" },
        { "5  3", SQL_INTERVAL_DAY_TO_HOUR, 9, 0, "22018" },
        { "INTERVAL '5' DAY", SQL_INTERVAL_DAY, 9, 0, "22018" },
        { "'5'", SQL_INTERVAL_DAY, 9, 0, "22018" },
        { "5\t", SQL_INTERVAL_DAY, 9, 0, "22018" },
        { "", SQL_INTERVAL_DAY, 9, 0, "22018" },
        { "12 30", SQL_INTERVAL_HOUR, 9, 0, "|318" },
        // 999,999,999 days are far more minutes than 32 bits hold: refused, never wrapped.
        { "999999999", SQL_INTERVAL_MINUTE, 9, 0, "|999999999" },
        { "999999999 0", SQL_INTERVAL_MINUTE, 9, 0, "22015 large" },
    };
    for (const Case& c : cases)
    {
        // The loop shares one assertion line, so the trace names the failing text. Rows with the
        // same text are told apart by their expected string.
        SCOPED_TRACE(c.m_text);
        EXPECT_EQ(c.m_expected, Run(SQL_VARCHAR, c.m_text, c.m_target, c.m_leading, c.m_precision));
    }
}

// Months after a year must be 0 to 11 and do not carry over, unlike the hours in day-time text, so
// "2-12" is malformed rather than three years.
TEST_F(CharToIntervalCvtTest, YearMonthText)
{
    EXPECT_EQ("|2 11", Run(SQL_CHAR, "2-11", SQL_INTERVAL_YEAR_TO_MONTH));
    EXPECT_EQ("22018", Run(SQL_CHAR, "2-12", SQL_INTERVAL_YEAR_TO_MONTH));
    EXPECT_EQ("22015 invalid", Run(SQL_CHAR, "2-6", SQL_INTERVAL_YEAR));
    // 2 * 12 + 6 = 30 months. The same text fails for YEAR above because the six months would be
    // lost.
    EXPECT_EQ("|30", Run(SQL_CHAR, "2-6", SQL_INTERVAL_MONTH));
    EXPECT_EQ("|-7", Run(SQL_CHAR, " -7 ", SQL_INTERVAL_YEAR));
    EXPECT_EQ("|7 0", Run(SQL_CHAR, "7", SQL_INTERVAL_YEAR_TO_MONTH));
    EXPECT_EQ("|7", Run(SQL_CHAR, "7", SQL_INTERVAL_MONTH));
}

TEST_F(CharToIntervalCvtTest, WideText)
{
    // The explicit length keeps the zero bytes in the string. The literal is split after "0\0"
    // because "\05" would be read as one octal escape.
    EXPECT_EQ("|3 4 5", Run(SQL_WVARCHAR, std::string("3\0 \0" "4\0:\0" "0\0" "5\0", 12), SQL_INTERVAL_DAY_TO_MINUTE));
    EXPECT_EQ("22018", Run(SQL_WVARCHAR, std::string("5\0\x01\x01", 4), SQL_INTERVAL_DAY));
}
