// SQL interval values into SQL_INTERVAL_STRUCT: folding and splitting between kinds, dropped
// parts (01S07), fraction rescaling and the leading-precision check (22015).

#include "../ConversionTestSupport.h"

#include "Support/TypedDataWrapper/ConversionFunctors/IntervalFieldsView.h"

#include <functional>

#include <gtest/gtest.h>
#include <sqlext.h>

using namespace Talvo::Support;
using namespace ConvTest;

namespace
{
    struct Expected
    {
        SQLUINTEGER m_fields[5];  // year, month or day, hour, minute, second, fraction
    };

    // Combines the test base class with the conversion fixture, so each test starts with its own
    // factories. The Run template hides the fixture's function of the same name.
    class IntervalToCIntervalTest : public ::testing::Test, public ConversionFixture
    {
    public:
        /// Converts and returns the structure; out_state gets the SQLSTATE of the result.
        template <typename T>
        SQL_INTERVAL_STRUCT Run(talvo_int16 in_sqlType, talvo_int16 in_sourcePrecision, const T& in_value, talvo_int16 in_cType,
                                talvo_int32 in_targetLeading, talvo_int16 in_targetPrecision, std::string& out_state,
                                AutoPtr<ConversionResult>* out_result = nullptr)
        {
            AutoPtr<SqlTypeMetadata> meta = SqlType(in_sqlType);
            // Nine digits on the source side let large leading values such as 50000 days in, so an
            // overflow in these tests comes from the target's precision or the field's range.
            meta->SetIntervalPrecision(9);
            // The source precision gives the fraction its unit: 5 at precision 1 means .5, while 9
            // at precision 3 means .009.
            meta->SetPrecision(in_sourcePrecision);
            AutoPtr<SqlData> value = Fixed(*meta, in_value);
            AutoPtr<SqlCTypeMetadata> cMeta = CType(in_cType);
            cMeta->SetIntervalPrecision(in_targetLeading);
            cMeta->SetPrecision(in_targetPrecision);
            // The target and the converter are created after both precisions are set on the C
            // metadata, because they are built from it.
            SqlCData target(m_cTypeFactory, *cMeta);
            AutoPtr<ISqlToCConverter> converter = m_converterFactory.CreateNewSqlToCConverter(*value, target, &m_listener);
            SQL_INTERVAL_STRUCT out;
            // Fills the structure with a non-zero pattern, so that a byte the converter leaves
            // unwritten shows up in the tests that expect 0.
            std::memset(&out, 0xA5, sizeof(out));
            target.SetDataPointer(&out);
            target.SetBufferValid(true);
            AutoPtr<ConversionResult> result = converter->Convert(*value, target);
            // The structure takes 28 bytes: 4 for the type, 2 for the sign, 2 of padding and 20
            // for the union of fields.
            EXPECT_EQ(28, target.GetResultLength());
            // The state is read before the result is moved out to the caller, which would leave
            // nothing here to read.
            out_state = StateOf(result.Get());
            if (out_result)
            {
                *out_result = std::move(result);
            }
            return out;
        }
    };

    // Lists the day-time member of the union in a fixed order, so a whole structure can be
    // compared with one vector and fields outside the requested kind are checked as well.
    std::vector<SQLUINTEGER> DayTime(const SQL_INTERVAL_STRUCT& in_s)
    {
        const SQL_DAY_SECOND_STRUCT& d = in_s.intval.day_second;
        return { d.day, d.hour, d.minute, d.second, d.fraction };
    }
}

// Values are folded to months and split again for the target: 5 years become 60 months, and 26
// months become 2 years and 2 months. A lost remainder gives 01S07, as with 25 months into years.
TEST_F(IntervalToCIntervalTest, YearMonthFamily)
{
    struct Case
    {
        talvo_int16 m_sqlType;
        // The second number is used for YEAR TO MONTH sources alone; single-field sources ignore
        // it.
        talvo_uint32 m_a, m_b;
        bool m_negative;
        talvo_int16 m_cType;
        SQLINTERVAL m_code;
        SQLUINTEGER m_year, m_month;
        const char* m_state;
    };
    const Case cases[] = {
        { SQL_INTERVAL_YEAR, 5, 0, false, SQL_C_INTERVAL_MONTH, SQL_IS_MONTH, 0, 60, "" },
        { SQL_INTERVAL_MONTH, 26, 0, false, SQL_C_INTERVAL_YEAR_TO_MONTH, SQL_IS_YEAR_TO_MONTH, 2, 2, "" },
        { SQL_INTERVAL_MONTH, 24, 0, false, SQL_C_INTERVAL_YEAR, SQL_IS_YEAR, 2, 0, "" },
        { SQL_INTERVAL_MONTH, 25, 0, false, SQL_C_INTERVAL_YEAR, SQL_IS_YEAR, 2, 0, "01S07" },
        { SQL_INTERVAL_YEAR_TO_MONTH, 1, 11, true, SQL_C_INTERVAL_YEAR, SQL_IS_YEAR, 1, 0, "01S07" },
        { SQL_INTERVAL_YEAR_TO_MONTH, 100, 6, false, SQL_C_INTERVAL_YEAR, SQL_IS_YEAR, 100, 0, "22015" },
        { SQL_INTERVAL_YEAR_TO_MONTH, 3, 4, false, SQL_C_INTERVAL_MONTH, SQL_IS_MONTH, 0, 40, "" },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.m_sqlType) + "->" + std::to_string(c.m_cType) + " " + std::to_string(c.m_a));
        std::string state;
        SQL_INTERVAL_STRUCT out;
        // The stored form depends on the source kind: two fields and a sign for YEAR TO MONTH, one
        // field and a sign for the others.
        if (SQL_INTERVAL_YEAR_TO_MONTH == c.m_sqlType)
        {
            out = Run(c.m_sqlType, 0, TDWYearMonthInterval(c.m_a, c.m_b, c.m_negative), c.m_cType, 2, 0, state);
        }
        else
        {
            out = Run(c.m_sqlType, 0, TDWSingleFieldInterval(c.m_a, c.m_negative), c.m_cType, 2, 0, state);
        }
        EXPECT_EQ(c.m_state, state);
        EXPECT_EQ(c.m_code, out.interval_type);
        // The sign is kept apart from the fields, so those stay positive even for a negative
        // interval.
        EXPECT_EQ(c.m_negative ? 1 : 0, out.interval_sign);
        EXPECT_EQ(c.m_year, out.intval.year_month.year);
        EXPECT_EQ(c.m_month, out.intval.year_month.month);
        // Every byte after the year-month fields is written as 0.
        const unsigned char* bytes = reinterpret_cast<const unsigned char*>(&out);
        // Offset 16 is the 8 bytes of type, sign and padding plus two four-byte fields.
        for (size_t i = 16; i < sizeof(out); ++i)
        {
            EXPECT_EQ(0, bytes[i]) << i;
        }
        // Bytes 6 and 7 are the padding between the sign and the union, and they must be cleared
        // too.
        EXPECT_EQ(0, bytes[6] | bytes[7]);
    }
}

// Cutting moves a value towards zero, so the direction depends on the sign: minus 1 year 11 months
// becomes minus 1 year, which is larger and counts as rounded up, while the positive value is
// rounded down.
TEST_F(IntervalToCIntervalTest, NegativeDropIsRoundedUp)
{
    std::string state;
    AutoPtr<ConversionResult> result;
    Run(SQL_INTERVAL_YEAR_TO_MONTH, 0, TDWYearMonthInterval(1, 11, true), SQL_C_INTERVAL_YEAR, 2, 0, state, &result);
    ASSERT_FALSE(result.IsNull());
    EXPECT_EQ(CONV_FRAC_TRUNC_ROUNDED_UP, result->GetFractionalTruncationSpecifier());
    Run(SQL_INTERVAL_YEAR_TO_MONTH, 0, TDWYearMonthInterval(1, 11, false), SQL_C_INTERVAL_YEAR, 2, 0, state, &result);
    ASSERT_FALSE(result.IsNull());
    EXPECT_EQ(CONV_FRAC_TRUNC_ROUNDED_DOWN, result->GetFractionalTruncationSpecifier());
    // Both a drop and an overflow: the overflow is what the caller receives.
    Run(SQL_INTERVAL_YEAR_TO_MONTH, 0, TDWYearMonthInterval(100, 6, true), SQL_C_INTERVAL_YEAR, 2, 0, state, &result);
    ASSERT_FALSE(result.IsNull());
    EXPECT_EQ(CONV_INTERVAL_FIELD_OVERFLOW, result->GetConversionState());
    // The value is minus 100 years in a two-digit field, so it lies below the range rather than
    // above it.
    EXPECT_EQ(CONV_OVERFLOW_TOO_SMALL, result->GetOverflowSpecifier());
}

// Day-time values are folded and split across days, hours, minutes and seconds, with the fraction
// rescaled to the target's precision. The expected fields are compared in error rows too, so these
// also fix what is stored on overflow.
TEST_F(IntervalToCIntervalTest, DayTimeFamily)
{
    struct Case
    {
        const char* m_name;
        // The source value types differ from row to row, so each row carries its own call. The
        // lambdas capture nothing and receive the running test as an argument.
        std::function<SQL_INTERVAL_STRUCT(IntervalToCIntervalTest&, std::string&)> m_run;
        std::vector<SQLUINTEGER> m_fields;
        const char* m_state;
    };
    // Some sums behind the rows: 90061 seconds are 86400 + 3600 + 60 + 1, hence 1 day 1:01:01. 500
    // days and 3 hours are 12003 hours, which needs a leading precision of 5. 50000 days are
    // 4320000000 seconds, more than 32 bits hold, so the field stays at its maximum with 22015.
    // Fractions are cut, never rounded: 999999999 at nine digits becomes 999999 at six. Zero
    // counts as one digit, so it overflows a leading precision of 0.
    const Case cases[] = {
        { "HOUR 49 to DAY", [](auto& t, auto& s) { return t.Run(SQL_INTERVAL_HOUR, 0, TDWSingleFieldInterval(49, false), SQL_C_INTERVAL_DAY, 2, 0, s); },
          { 2, 0, 0, 0, 0 }, "01S07" },
        { "HOUR 48 to DAY", [](auto& t, auto& s) { return t.Run(SQL_INTERVAL_HOUR, 0, TDWSingleFieldInterval(48, false), SQL_C_INTERVAL_DAY, 2, 0, s); },
          { 2, 0, 0, 0, 0 }, "" },
        { "HOUR 49 to DAY_TO_HOUR", [](auto& t, auto& s) { return t.Run(SQL_INTERVAL_HOUR, 0, TDWSingleFieldInterval(49, false), SQL_C_INTERVAL_DAY_TO_HOUR, 2, 0, s); },
          { 2, 1, 0, 0, 0 }, "" },
        { "DAY_TO_HOUR 500 3 to HOUR lp2", [](auto& t, auto& s) { return t.Run(SQL_INTERVAL_DAY_TO_HOUR, 0, TDWDayHourInterval(500, 3, false), SQL_C_INTERVAL_HOUR, 2, 0, s); },
          { 0, 12003, 0, 0, 0 }, "22015" },
        { "DAY_TO_HOUR 500 3 to HOUR lp5", [](auto& t, auto& s) { return t.Run(SQL_INTERVAL_DAY_TO_HOUR, 0, TDWDayHourInterval(500, 3, false), SQL_C_INTERVAL_HOUR, 5, 0, s); },
          { 0, 12003, 0, 0, 0 }, "" },
        { "DAY 50000 to SECOND lp9", [](auto& t, auto& s) { return t.Run(SQL_INTERVAL_DAY, 0, TDWSingleFieldInterval(50000, false), SQL_C_INTERVAL_SECOND, 9, 6, s); },
          { 0, 0, 0, 4294967295u, 0 }, "22015" },
        { "DAY 1 to SECOND", [](auto& t, auto& s) { return t.Run(SQL_INTERVAL_DAY, 0, TDWSingleFieldInterval(1, false), SQL_C_INTERVAL_SECOND, 9, 6, s); },
          { 0, 0, 0, 86400, 0 }, "" },
        { "SECOND 90061.5 to DAY_TO_SECOND", [](auto& t, auto& s) { return t.Run(SQL_INTERVAL_SECOND, 1, TDWSecondInterval(90061, 5, false), SQL_C_INTERVAL_DAY_TO_SECOND, 2, 6, s); },
          { 1, 1, 1, 1, 500000 }, "" },
        { "DAY_TO_SECOND fraction cut", [](auto& t, auto& s) { return t.Run(SQL_INTERVAL_DAY_TO_SECOND, 6, TDWDaySecondInterval(1, 2, 3, 4, 123456, false), SQL_C_INTERVAL_DAY_TO_SECOND, 2, 3, s); },
          { 1, 2, 3, 4, 123 }, "01S07" },
        { "DAY_TO_SECOND fraction exact", [](auto& t, auto& s) { return t.Run(SQL_INTERVAL_DAY_TO_SECOND, 6, TDWDaySecondInterval(1, 2, 3, 4, 123000, false), SQL_C_INTERVAL_DAY_TO_SECOND, 2, 3, s); },
          { 1, 2, 3, 4, 123 }, "" },
        { "DAY_TO_SECOND nanoseconds to micro", [](auto& t, auto& s) { return t.Run(SQL_INTERVAL_DAY_TO_SECOND, 9, TDWDaySecondInterval(0, 0, 0, 1, 999999999, false), SQL_C_INTERVAL_SECOND, 2, 6, s); },
          { 0, 0, 0, 1, 999999 }, "01S07" },
        { "MINUTE_TO_SECOND fraction only to MINUTE", [](auto& t, auto& s) { return t.Run(SQL_INTERVAL_MINUTE_TO_SECOND, 3, TDWMinuteSecondInterval(5, 0, 1, false), SQL_C_INTERVAL_MINUTE, 2, 0, s); },
          { 0, 0, 5, 0, 0 }, "01S07" },
        { "HOUR_TO_SECOND to DAY_TO_SECOND", [](auto& t, auto& s) { return t.Run(SQL_INTERVAL_HOUR_TO_SECOND, 3, TDWHourSecondInterval(50, 7, 8, 9, false), SQL_C_INTERVAL_DAY_TO_SECOND, 2, 6, s); },
          { 2, 2, 7, 8, 9000 }, "" },
        { "DAY_TO_HOUR to HOUR_TO_SECOND", [](auto& t, auto& s) { return t.Run(SQL_INTERVAL_DAY_TO_HOUR, 0, TDWDayHourInterval(1, 5, false), SQL_C_INTERVAL_HOUR_TO_SECOND, 2, 6, s); },
          { 0, 29, 0, 0, 0 }, "" },
        { "SECOND to MINUTE_TO_SECOND", [](auto& t, auto& s) { return t.Run(SQL_INTERVAL_SECOND, 0, TDWSecondInterval(3725, 0, false), SQL_C_INTERVAL_MINUTE_TO_SECOND, 2, 6, s); },
          { 0, 0, 62, 5, 0 }, "" },
        { "MINUTE to DAY_TO_MINUTE", [](auto& t, auto& s) { return t.Run(SQL_INTERVAL_MINUTE, 0, TDWSingleFieldInterval(1501, false), SQL_C_INTERVAL_DAY_TO_MINUTE, 2, 0, s); },
          { 1, 1, 1, 0, 0 }, "" },
        { "zero at leading precision 0", [](auto& t, auto& s) { return t.Run(SQL_INTERVAL_DAY, 0, TDWSingleFieldInterval(0, false), SQL_C_INTERVAL_DAY, 0, 0, s); },
          { 0, 0, 0, 0, 0 }, "22015" },
        { "zero at leading precision 1", [](auto& t, auto& s) { return t.Run(SQL_INTERVAL_DAY, 0, TDWSingleFieldInterval(0, false), SQL_C_INTERVAL_DAY, 1, 0, s); },
          { 0, 0, 0, 0, 0 }, "" },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_name);
        std::string state;
        const SQL_INTERVAL_STRUCT out = c.m_run(*this, state);
        EXPECT_EQ(c.m_state, state);
        EXPECT_EQ(c.m_fields, DayTime(out));
    }
}

// Looks up builders without converting. An unsupported pair is expected to give a null builder, a
// supported one a non-null builder.
TEST_F(IntervalToCIntervalTest, PairTableFollowsTheFamilies)
{
    // Year-month kinds never meet day-time kinds; multi-field day-time kinds reach every day-time C kind.
    EXPECT_EQ(nullptr, m_converterFactory.GetSqlToCBuilder(TDW_SQL_INTERVAL_YEAR, TDW_C_INTERVAL_DAY));
    EXPECT_EQ(nullptr, m_converterFactory.GetSqlToCBuilder(TDW_SQL_INTERVAL_DAY, TDW_C_INTERVAL_MONTH));
    // Both loops rely on the interval types having consecutive values between these two ends. A
    // type added inside the range would be tested as a day-time kind unless it is also named in
    // the conditions below.
    for (int s = TDW_SQL_INTERVAL_DAY; s <= TDW_SQL_INTERVAL_YEAR_TO_MONTH; ++s)
    {
        const bool ym = (TDW_SQL_INTERVAL_YEAR == s) || (TDW_SQL_INTERVAL_MONTH == s) || (TDW_SQL_INTERVAL_YEAR_TO_MONTH == s);
        for (int c = TDW_C_INTERVAL_DAY; c <= TDW_C_INTERVAL_YEAR_TO_MONTH; ++c)
        {
            const bool cym = (TDW_C_INTERVAL_YEAR == c) || (TDW_C_INTERVAL_MONTH == c) || (TDW_C_INTERVAL_YEAR_TO_MONTH == c);
            // A builder must exist exactly when both sides belong to the same family, so a missing
            // pair and an unwanted one both fail.
            EXPECT_EQ(ym == cym, nullptr != m_converterFactory.GetSqlToCBuilder(static_cast<TDWType>(s), static_cast<TDWType>(c))) << s << "," << c;
        }
    }
}
