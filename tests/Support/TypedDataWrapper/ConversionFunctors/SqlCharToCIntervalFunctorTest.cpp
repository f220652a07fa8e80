// Interval literals and bare values into the C interval structures: folding into the target's
// fields, signs inside and outside the quotes, precisions, and values that must be refused.

#include "../ConversionTestSupport.h"

#include <gtest/gtest.h>
#include <sqlext.h>

// The file's own names, apart from the other test files of its unity batch.
namespace SqlCharToCIntervalFunctorTestScope
{

using namespace Talvo::Support;
using namespace ConvTest;

namespace
{
    // One conversion with optional precisions on the target. Fields left out of a row's braces are
    // zero, and the test compares them too, so a row also states which fields must stay empty.
    struct Case
    {
        const char* m_text;
        talvo_int16 m_cType;
        // Zero already means "leave the default", so a negative number is the way to ask for a
        // real precision of 0. At that precision even the text "0" is refused with 22015.
        talvo_int32 m_leading;  // 0: the default (2)
        talvo_int16 m_seconds;  // -1: the default (6)
        const char* m_state;
        // 1 for a negative interval, 0 otherwise. The magnitude stays positive in m_fields, and a
        // sign outside the quotes combines with one inside: -'-5' ends as 0.
        int m_sign;
        talvo_uint32 m_fields[5];  // day/hour/minute/second/fraction, or year/month
    };

    // Bare values are folded into the target's fields. In "1 30:75:80.5", 80.5 seconds give 1
    // minute and 20.5 seconds, 76 minutes give 1 hour and 16 minutes, and 31 hours give 1 day and
    // 7 hours, so 2 07:16:20.5 is stored. Literals are held to their stated fields: "5 24" becomes
    // 6 days, but INTERVAL '5 24' DAY TO HOUR is 22018. The leading precision is checked after
    // folding, so "1 00:00:01" into seconds is 86401, too long for two digits, and gives 22015.
    const Case CASES[] = {
        { "3 04:05:06.7", SQL_C_INTERVAL_DAY_TO_SECOND, 0, -1, "", 0, { 3, 4, 5, 6, 700000 } },
        { "INTERVAL '3 04:05:06.7' DAY TO SECOND", SQL_C_INTERVAL_DAY_TO_SECOND, 0, -1, "", 0, { 3, 4, 5, 6, 700000 } },
        { "{INTERVAL -'3 04:05:06.7' DAY TO SECOND}", SQL_C_INTERVAL_DAY_TO_SECOND, 0, -1, "", 1, { 3, 4, 5, 6, 700000 } },
        { "INTERVAL '-5' DAY", SQL_C_INTERVAL_DAY, 0, -1, "", 1, { 5 } },        // the sign inside the quotes counts
        { "INTERVAL -'-5' DAY", SQL_C_INTERVAL_DAY, 0, -1, "", 0, { 5 } },
        { " -5 ", SQL_C_INTERVAL_DAY, 0, -1, "", 1, { 5 } },
        { "- 5", SQL_C_INTERVAL_DAY, 0, -1, "22018", 0, {} },
        { "INTERVAL '5' HOUR", SQL_C_INTERVAL_DAY, 0, -1, "22018", 0, {} },
        { "5", SQL_C_INTERVAL_HOUR, 0, -1, "", 0, { 0, 5 } },
        { "1 12", SQL_C_INTERVAL_DAY, 0, -1, "01S07", 0, { 1 } },
        { "-1 12", SQL_C_INTERVAL_DAY, 0, -1, "01S07", 1, { 1 } },
        { "5 24", SQL_C_INTERVAL_DAY_TO_HOUR, 0, -1, "", 0, { 6, 0 } },
        { "INTERVAL '5 24' DAY TO HOUR", SQL_C_INTERVAL_DAY_TO_HOUR, 0, -1, "22018", 0, {} },
        { "1 30:75:80.5", SQL_C_INTERVAL_DAY_TO_SECOND, 0, -1, "", 0, { 2, 7, 16, 20, 500000 } },
        { "1 100:00", SQL_C_INTERVAL_HOUR_TO_MINUTE, 3, -1, "22018", 0, {} },  // later fields have two digits at most
        { "100", SQL_C_INTERVAL_DAY, 0, -1, "22015", 0, {} },
        { "100", SQL_C_INTERVAL_DAY, 3, -1, "", 0, { 100 } },
        { "INTERVAL '100' DAY(2)", SQL_C_INTERVAL_DAY, 3, -1, "22015", 0, {} },
        { "1000 12", SQL_C_INTERVAL_DAY, 0, -1, "22015", 0, {} },             // never stored past the precision
        { "1234567890", SQL_C_INTERVAL_DAY, 9, -1, "22015", 0, {} },
        { "0", SQL_C_INTERVAL_DAY, -5, -1, "22015", 0, {} },
        { "6.5", SQL_C_INTERVAL_SECOND, 0, -1, "", 0, { 0, 0, 0, 6, 500000 } },
        { "75", SQL_C_INTERVAL_SECOND, 0, -1, "", 0, { 0, 0, 0, 75 } },
        { "1:15", SQL_C_INTERVAL_SECOND, 0, -1, "", 0, { 0, 0, 0, 75 } },
        { "1 00:00:01", SQL_C_INTERVAL_SECOND, 0, -1, "22015", 0, {} },
        { "999999999 00:00:00", SQL_C_INTERVAL_SECOND, 9, -1, "22015", 0, {} },  // folding never wraps
        { "1:15", SQL_C_INTERVAL_MINUTE_TO_SECOND, 0, -1, "", 0, { 0, 0, 1, 15 } },
        { "1:15", SQL_C_INTERVAL_HOUR_TO_MINUTE, 0, -1, "", 0, { 0, 1, 15 } },
        { "00:00:01.0500000", SQL_C_INTERVAL_DAY_TO_SECOND, 0, -1, "", 0, { 0, 0, 0, 1, 50000 } },
        { "0 00:00:00.0123456", SQL_C_INTERVAL_DAY_TO_SECOND, 0, -1, "01S07", 0, { 0, 0, 0, 0, 12345 } },
        { "0 00:00:00.0123456789", SQL_C_INTERVAL_DAY_TO_SECOND, 0, -1, "22015", 0, {} },
        { "INTERVAL '1.5' SECOND(2,1)", SQL_C_INTERVAL_SECOND, 0, -1, "", 0, { 0, 0, 0, 1, 500000 } },
        { "1-6", SQL_C_INTERVAL_MONTH, 0, -1, "", 0, { 0, 18 } },
        { "1-6", SQL_C_INTERVAL_YEAR, 0, -1, "01S07", 0, { 1 } },
        { "INTERVAL '1-6' YEAR", SQL_C_INTERVAL_YEAR, 0, -1, "22018", 0, {} },
        { "5", SQL_C_INTERVAL_YEAR_TO_MONTH, 0, -1, "", 0, { 5, 0 } },
        { "1-12", SQL_C_INTERVAL_YEAR_TO_MONTH, 0, -1, "22018", 0, {} },
        { "18", SQL_C_INTERVAL_MONTH, 0, -1, "", 0, { 0, 18 } },
        { "INTERVAL '1' DAY extra", SQL_C_INTERVAL_DAY, 0, -1, "22018", 0, {} },
        { "", SQL_C_INTERVAL_DAY, 0, -1, "22018", 0, {} },
    };
}

TEST(SqlCharToCIntervalFunctorTest, Matrix)
{
    for (const Case& c : CASES)
    {
        for (const bool wide : { false, true })
        {
            SCOPED_TRACE(std::string(c.m_text) + " -> " + std::to_string(c.m_cType) + (wide ? " wide" : ""));
            ConversionFixture fx;
            AutoPtr<SqlTypeMetadata> meta = fx.SqlType(wide ? SQL_WVARCHAR : SQL_VARCHAR);
            std::string bytes;
            // Builds the bytes directly, adding a zero high byte after each character for the wide
            // run. Empty text leaves an empty string in both widths.
            for (const char* p = c.m_text; *p; ++p)
            {
                bytes.push_back(*p);
                if (wide) bytes.push_back('\0');
            }
            AutoPtr<SqlData> value = fx.Text(*meta, bytes);
            AutoPtr<SqlCTypeMetadata> cMeta = fx.CType(c.m_cType);
            // Turns the table's negative marker into a true 0; a row with 0 skips the call and
            // keeps the default.
            if (0 != c.m_leading) cMeta->SetIntervalPrecision(c.m_leading < 0 ? 0 : c.m_leading);
            if (c.m_seconds >= 0) cMeta->SetPrecision(c.m_seconds);
            // 28 is the size of SQL_INTERVAL_STRUCT: 8 bytes for the type, the sign and padding,
            // then a union of five 4-byte fields.
            Outcome out = fx.Convert(*value, *cMeta, 28);
            EXPECT_EQ(c.m_state, out.m_state);
            // The length is expected to be 28 for refused values as well, so this check stands
            // outside the condition below.
            EXPECT_EQ(28, out.m_length);
            SQL_INTERVAL_STRUCT is;
            std::memcpy(&is, out.m_bytes.data(), sizeof(is));
            // The fields mean something only when a value was stored. 01S07 counts as stored: "1
            // 12" into SQL_C_INTERVAL_DAY keeps the 1 and drops the 12 hours.
            if (std::string(c.m_state).empty() || ("01S07" == std::string(c.m_state)))
            {
                EXPECT_EQ(c.m_sign, is.interval_sign);
                // The structure holds a union, so the target type decides which member may be
                // read. A further year or month target would have to be added here, or its fields
                // would be read as days and hours.
                const bool ym = (SQL_C_INTERVAL_YEAR == c.m_cType) || (SQL_C_INTERVAL_MONTH == c.m_cType) || (SQL_C_INTERVAL_YEAR_TO_MONTH == c.m_cType);
                if (ym)
                {
                    EXPECT_EQ(c.m_fields[0], is.intval.year_month.year);
                    // "1-6" into SQL_C_INTERVAL_MONTH must leave the year at 0 and hold 18 here,
                    // since the year is folded into months.
                    EXPECT_EQ(c.m_fields[1], is.intval.year_month.month);
                }
                else
                {
                    EXPECT_EQ(c.m_fields[0], is.intval.day_second.day);
                    EXPECT_EQ(c.m_fields[1], is.intval.day_second.hour);
                    EXPECT_EQ(c.m_fields[2], is.intval.day_second.minute);
                    EXPECT_EQ(c.m_fields[3], is.intval.day_second.second);
                    // The fraction counts units of the seconds precision, which is millionths at
                    // the default of 6. ".0123456" therefore gives 12345 and 01S07 for the lost 6,
                    // while ".0500000" gives 50000 and no warning, because only a zero was
                    // dropped.
                    EXPECT_EQ(c.m_fields[4], is.intval.day_second.fraction);
                }
            }
        }
    }
}
}  // namespace SqlCharToCIntervalFunctorTestScope
