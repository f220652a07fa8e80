// DATE, TIME and TIMESTAMP into text and the ODBC structures: buffer sizes around what the text
// needs, fraction digits dropped by a buffer or a precision (01S07), today's date in a pinned
// time zone.

#include "../ConversionTestSupport.h"

#include "Support/TypedDataWrapper/TDWDate.h"
#include "Support/TypedDataWrapper/TDWTime.h"
#include "Support/TypedDataWrapper/TDWTimestamp.h"

#include <gtest/gtest.h>
#include <sqlext.h>

#include <cstdlib>
#include <ctime>
#include <vector>

// The file's own names, apart from the other test files of its unity batch.
namespace SqlDateTimeToCFunctorTestScope
{

using namespace Talvo::Support;
using namespace ConvTest;

namespace
{
    // One source value, its column settings, the target buffer and the outcome expected. Several
    // rows differ only in capacity, to pin down the exact size at which a result changes.
    struct Case
    {
        talvo_int16 m_sqlType;
        SQL_TIMESTAMP_STRUCT m_value;  // the date or time part is used for DATE and TIME
        // The fraction digits of the column, not of the target. The test does not apply it to
        // DATE, whose rows carry 0.
        talvo_int16 m_precision;
        // Whether a fraction of zeros is written out. With precision 3, MORNING gives
        // "09:05:07.000" when set and "09:05:07" when not.
        bool m_keepZero;
        talvo_int16 m_cType;
        // In bytes, with room for the terminator. The 12 characters of "10:20:30.123" need 13
        // bytes narrow and 26 wide; 25 wide bytes hold only 12 whole units and so cut a digit.
        // Rows with -1 expect the full length and no truncation state, yet an invalid date is
        // still 22008.
        talvo_int64 m_capacity;
        const char* m_state;
        // For text this is the length in bytes of the whole result without its terminator, even
        // when less was stored. LEAP as a time with precision 3 reports 12 in a 12-byte buffer
        // that receives only "12:34:56.78".
        talvo_int64 m_length;
        // The narrow text that must be in the buffer, after any cut. Rows with nullptr name no
        // text and rest on the state and the length.
        const char* m_text;
    };

    // The layout of TDWTime, whose constructor refuses invalid fields.
    struct RawTime
    {
        talvo_uint16 m_hour;
        talvo_uint16 m_minute;
        talvo_uint16 m_second;
        // Two bytes of padding come before this field, as a 32-bit number is aligned to four,
        // which brings the structure to 12 bytes.
        talvo_uint32 m_fraction;
    };
    // MakeValue stores a RawTime where the converter expects a TDWTime. The assertion compares
    // sizes only, so the order of the fields has to be kept in step by hand.
    static_assert(sizeof(RawTime) == sizeof(TDWTime), "TDWTime layout");

    // Raw field values, so that invalid ones can be stored too (the value classes refuse them).
    AutoPtr<SqlData> MakeValue(ConversionFixture& fx, const SqlTypeMetadata& in_meta, const SQL_TIMESTAMP_STRUCT& in_value)
    {
        // Picks the layout that matches the column type, so one SQL_TIMESTAMP_STRUCT in a table
        // can feed all three source types. The fields a type has no room for are dropped here,
        // before any converter sees them.
        switch (in_meta.GetTDWType())
        {
        case TDW_SQL_TYPE_DATE:
        {
            const SQL_DATE_STRUCT date = { in_value.year, in_value.month, in_value.day };
            // The address is that of a local which ends with this return, so the value must not
            // hold on to the pointer.
            return fx.Value(in_meta, &date, sizeof(date));
        }
        case TDW_SQL_TYPE_TIME:
        {
            const RawTime time = { in_value.hour, in_value.minute, in_value.second, in_value.fraction };
            return fx.Value(in_meta, &time, sizeof(time));
        }
        // A timestamp column takes the structure as it is, including values such as month 13 that
        // rows below rely on.
        default: return fx.Value(in_meta, &in_value, sizeof(in_value));
        }
    }

    // A date that exists only in leap years, with a fraction whose three digits differ, so that
    // each cut shows: .789, .78 and .7 cannot be confused.
    const SQL_TIMESTAMP_STRUCT LEAP = { 2024, 2, 29, 12, 34, 56, 789000000 };
    // 2023 is not a leap year, so this day does not exist. Text conversion of the DATE refuses it
    // with 22008, while a copy to SQL_C_TYPE_DATE or SQL_C_BINARY passes it through.
    const SQL_TIMESTAMP_STRUCT BAD_DATE = { 2023, 2, 29, 0, 0, 0, 0 };
    // The minus sign adds a character: "-0044-03-15" has 11 and needs a 12-byte buffer.
    const SQL_TIMESTAMP_STRUCT ANCIENT = { -44, 3, 15, 9, 5, 7, 0 };
    // One-digit time fields show the padding with zeros, and the zero fraction shows when a
    // fraction is left out.
    const SQL_TIMESTAMP_STRUCT MORNING = { 2024, 1, 1, 9, 5, 7, 0 };

    // A short buffer first costs fraction digits. A 22-byte buffer holds 21 characters, so LEAP as
    // a timestamp with precision 3 ends in ".7" with 01S07 and a reported length of 23. If only
    // the point would fit, it is dropped too: 21 bytes end at the seconds. Below 20 bytes the
    // seconds themselves no longer fit and the result is 22003. A cut that loses only zeros posts
    // nothing, as when "10:20:30.123000" goes into 13 bytes.
    const Case CASES[] = {
        { SQL_TYPE_DATE, LEAP, 0, false, SQL_C_CHAR, 11, "", 10, "2024-02-29" },
        { SQL_TYPE_DATE, LEAP, 0, false, SQL_C_CHAR, 10, "22003", 0, nullptr },
        { SQL_TYPE_DATE, BAD_DATE, 0, false, SQL_C_CHAR, 11, "22008", 0, nullptr },
        { SQL_TYPE_DATE, ANCIENT, 0, false, SQL_C_CHAR, 12, "", 11, "-0044-03-15" },
        { SQL_TYPE_DATE, LEAP, 0, false, SQL_C_WCHAR, 22, "", 20, nullptr },
        { SQL_TYPE_DATE, LEAP, 0, false, SQL_C_WCHAR, 20, "22003", 0, nullptr },
        { SQL_TYPE_TIME, MORNING, 3, false, SQL_C_CHAR, 16, "", 8, "09:05:07" },
        { SQL_TYPE_TIME, MORNING, 3, true, SQL_C_CHAR, 16, "", 12, "09:05:07.000" },
        { SQL_TYPE_TIME, MORNING, 3, true, SQL_C_CHAR, 9, "", 12, "09:05:07" },     // only zeros dropped
        { SQL_TYPE_TIME, MORNING, 3, false, SQL_C_CHAR, 8, "22003", 0, nullptr },
        { SQL_TYPE_TIME, LEAP, 3, false, SQL_C_CHAR, 13, "", 12, "12:34:56.789" },
        { SQL_TYPE_TIME, LEAP, 3, false, SQL_C_CHAR, 12, "01S07", 12, "12:34:56.78" },
        { SQL_TYPE_TIME, LEAP, 3, false, SQL_C_CHAR, 10, "01S07", 12, "12:34:56" },  // never a silent drop
        { SQL_TYPE_TIME, LEAP, 3, false, SQL_C_CHAR, 8, "22003", 0, nullptr },
        { SQL_TYPE_TIMESTAMP, LEAP, 6, false, SQL_C_CHAR, 32, "", 26, "2024-02-29 12:34:56.789000" },
        { SQL_TYPE_TIMESTAMP, LEAP, 3, false, SQL_C_CHAR, 22, "01S07", 23, "2024-02-29 12:34:56.7" },
        { SQL_TYPE_TIMESTAMP, LEAP, 3, false, SQL_C_CHAR, 20, "01S07", 23, "2024-02-29 12:34:56" },
        { SQL_TYPE_TIMESTAMP, LEAP, 3, false, SQL_C_CHAR, 19, "22003", 0, nullptr },
        { SQL_TYPE_TIMESTAMP, MORNING, 3, false, SQL_C_CHAR, 20, "", 19, "2024-01-01 09:05:07" },
        { SQL_TYPE_TIMESTAMP, LEAP, 3, false, SQL_C_WCHAR, 48, "", 46, nullptr },
        { SQL_TYPE_TIMESTAMP, LEAP, 9, false, SQL_C_TYPE_DATE, 6, "01S07", 6, nullptr },
        { SQL_TYPE_TIMESTAMP, LEAP, 9, false, SQL_C_TYPE_TIME, 6, "01S07", 6, nullptr },
        { SQL_TYPE_TIMESTAMP, LEAP, 9, false, SQL_C_TYPE_TIMESTAMP, 16, "", 16, nullptr },
        { SQL_TYPE_TIMESTAMP, LEAP, 2, false, SQL_C_TYPE_TIMESTAMP, 16, "01S07", 16, nullptr },
        { SQL_TYPE_TIME, LEAP, 9, false, SQL_C_TYPE_TIME, 6, "01S07", 6, nullptr },
        { SQL_TYPE_DATE, LEAP, 0, false, SQL_C_TYPE_TIMESTAMP, 16, "", 16, nullptr },
        // Dates: the calendar's limits, leap years before year 1 (y + 1 follows the rule).
        { SQL_TYPE_DATE, { 2000, 2, 29, 0, 0, 0, 0 }, 0, false, SQL_C_CHAR, 11, "", 10, "2000-02-29" },
        { SQL_TYPE_DATE, { 1900, 2, 29, 0, 0, 0, 0 }, 0, false, SQL_C_CHAR, 11, "22008", 0, nullptr },
        { SQL_TYPE_DATE, { 2024, 4, 31, 0, 0, 0, 0 }, 0, false, SQL_C_CHAR, 11, "22008", 0, nullptr },
        { SQL_TYPE_DATE, { 2024, 0, 1, 0, 0, 0, 0 }, 0, false, SQL_C_CHAR, 11, "22008", 0, nullptr },
        { SQL_TYPE_DATE, { 2024, 13, 1, 0, 0, 0, 0 }, 0, false, SQL_C_CHAR, 11, "22008", 0, nullptr },
        { SQL_TYPE_DATE, { 2024, 1, 0, 0, 0, 0, 0 }, 0, false, SQL_C_CHAR, 11, "22008", 0, nullptr },
        { SQL_TYPE_DATE, { 0, 1, 1, 0, 0, 0, 0 }, 0, false, SQL_C_CHAR, 11, "22008", 0, nullptr },
        { SQL_TYPE_DATE, { 10000, 1, 1, 0, 0, 0, 0 }, 0, false, SQL_C_CHAR, 12, "22008", 0, nullptr },
        { SQL_TYPE_DATE, { 5, 1, 2, 0, 0, 0, 0 }, 0, false, SQL_C_CHAR, 11, "", 10, "0005-01-02" },
        { SQL_TYPE_DATE, { -1, 2, 29, 0, 0, 0, 0 }, 0, false, SQL_C_CHAR, 12, "", 11, "-0001-02-29" },
        { SQL_TYPE_DATE, { -4, 2, 29, 0, 0, 0, 0 }, 0, false, SQL_C_CHAR, 12, "22008", 0, nullptr },
        { SQL_TYPE_DATE, { 9999, 12, 31, 0, 0, 0, 0 }, 0, false, SQL_C_CHAR, 11, "", 10, "9999-12-31" },
        { SQL_TYPE_DATE, { -9999, 1, 1, 0, 0, 0, 0 }, 0, false, SQL_C_CHAR, 12, "", 11, "-9999-01-01" },
        { SQL_TYPE_DATE, LEAP, 0, false, SQL_C_CHAR, -1, "", 10, nullptr },
        { SQL_TYPE_DATE, BAD_DATE, 0, false, SQL_C_CHAR, -1, "22008", 0, nullptr },
        { SQL_TYPE_DATE, LEAP, 0, false, SQL_C_WCHAR, 21, "22003", 0, nullptr },
        { SQL_TYPE_DATE, LEAP, 0, false, SQL_C_WCHAR, -1, "", 20, nullptr },
        // Times: digits beyond the column's precision are not shown and not reported; a cut
        // that drops non-zero digits to fit the buffer is 01S07, also of the whole fraction.
        { SQL_TYPE_TIME, { 0, 0, 0, 10, 20, 30, 123456789 }, 3, false, SQL_C_CHAR, 13, "", 12, "10:20:30.123" },
        { SQL_TYPE_TIME, { 0, 0, 0, 10, 20, 30, 120000000 }, 3, false, SQL_C_CHAR, 13, "", 12, "10:20:30.120" },
        { SQL_TYPE_TIME, { 0, 0, 0, 10, 20, 30, 500000000 }, 0, false, SQL_C_CHAR, 13, "", 8, "10:20:30" },
        { SQL_TYPE_TIME, { 0, 0, 0, 10, 20, 30, 123000000 }, 6, false, SQL_C_CHAR, 16, "", 15, "10:20:30.123000" },
        { SQL_TYPE_TIME, { 0, 0, 0, 10, 20, 30, 123000000 }, 6, false, SQL_C_CHAR, 13, "", 15, "10:20:30.123" },
        { SQL_TYPE_TIME, { 0, 0, 0, 10, 20, 30, 123000000 }, 6, false, SQL_C_CHAR, 12, "01S07", 15, "10:20:30.12" },
        { SQL_TYPE_TIME, { 0, 0, 0, 10, 20, 30, 123000000 }, 6, false, SQL_C_CHAR, 9, "01S07", 15, "10:20:30" },
        { SQL_TYPE_TIME, { 0, 0, 0, 10, 20, 30, 0 }, 6, false, SQL_C_CHAR, 9, "", 8, "10:20:30" },
        { SQL_TYPE_TIME, { 0, 0, 0, 10, 20, 30, 0 }, 6, false, SQL_C_CHAR, 8, "22003", 0, nullptr },
        { SQL_TYPE_TIME, { 0, 0, 0, 24, 0, 0, 0 }, 3, false, SQL_C_CHAR, 16, "22008", 0, nullptr },
        { SQL_TYPE_TIME, { 0, 0, 0, 12, 60, 0, 0 }, 3, false, SQL_C_CHAR, 16, "22008", 0, nullptr },
        { SQL_TYPE_TIME, { 0, 0, 0, 12, 0, 62, 0 }, 3, false, SQL_C_CHAR, 16, "22008", 0, nullptr },
        { SQL_TYPE_TIME, { 0, 0, 0, 12, 0, 0, 1000000000 }, 3, false, SQL_C_CHAR, 16, "22008", 0, nullptr },
        { SQL_TYPE_TIME, { 0, 0, 0, 23, 59, 61, 0 }, 3, false, SQL_C_CHAR, 16, "", 8, "23:59:61" },
        { SQL_TYPE_TIME, { 0, 0, 0, 10, 20, 30, 123456789 }, 3, false, SQL_C_WCHAR, 26, "", 24, nullptr },
        { SQL_TYPE_TIME, { 0, 0, 0, 10, 20, 30, 123456789 }, 3, false, SQL_C_WCHAR, 25, "01S07", 24, nullptr },
        { SQL_TYPE_TIME, { 0, 0, 0, 10, 20, 30, 123456789 }, 3, false, SQL_C_WCHAR, 17, "22003", 0, nullptr },
        { SQL_TYPE_TIME, { 0, 0, 0, 10, 20, 30, 123456789 }, 3, false, SQL_C_WCHAR, -1, "", 24, nullptr },
        { SQL_TYPE_TIME, { 0, 0, 0, 24, 0, 0, 0 }, 3, false, SQL_C_WCHAR, -1, "22008", 0, nullptr },
        // Timestamps: not validated; a field too wide for its digits is 22008.
        { SQL_TYPE_TIMESTAMP, { 2024, 1, 2, 3, 4, 5, 123456789 }, 6, false, SQL_C_CHAR, 27, "", 26, "2024-01-02 03:04:05.123456" },
        { SQL_TYPE_TIMESTAMP, { 2024, 1, 2, 3, 4, 5, 0 }, 6, false, SQL_C_CHAR, 27, "", 19, "2024-01-02 03:04:05" },
        { SQL_TYPE_TIMESTAMP, { 2024, 1, 2, 3, 4, 5, 0 }, 6, true, SQL_C_CHAR, 27, "", 26, "2024-01-02 03:04:05.000000" },
        { SQL_TYPE_TIMESTAMP, { 2024, 1, 2, 3, 4, 5, 123456789 }, 6, false, SQL_C_CHAR, 22, "01S07", 26, "2024-01-02 03:04:05.1" },
        { SQL_TYPE_TIMESTAMP, { 2024, 1, 2, 3, 4, 5, 123456789 }, 6, false, SQL_C_CHAR, 21, "01S07", 26, "2024-01-02 03:04:05" },
        { SQL_TYPE_TIMESTAMP, { -1, 1, 2, 3, 4, 5, 123456789 }, 6, false, SQL_C_CHAR, 28, "", 27, "-0001-01-02 03:04:05.123456" },
        { SQL_TYPE_TIMESTAMP, { 2024, 13, 2, 3, 4, 5, 0 }, 6, false, SQL_C_CHAR, 27, "", 19, "2024-13-02 03:04:05" },
        { SQL_TYPE_TIMESTAMP, { 12345, 1, 2, 3, 4, 5, 0 }, 6, false, SQL_C_CHAR, 27, "22008", 0, nullptr },
        { SQL_TYPE_TIMESTAMP, { 2024, 1, 2, 100, 4, 5, 0 }, 6, false, SQL_C_WCHAR, 64, "22008", 0, nullptr },
        { SQL_TYPE_TIMESTAMP, { 2024, 1, 2, 3, 4, 5, 123456789 }, 6, false, SQL_C_WCHAR, 54, "", 52, nullptr },
        { SQL_TYPE_TIMESTAMP, { 2024, 1, 2, 3, 4, 5, 123456789 }, 6, false, SQL_C_WCHAR, -1, "", 52, nullptr },
        // Binary images take the capacity at hand; the value is not validated.
        { SQL_TYPE_DATE, LEAP, 0, false, SQL_C_BINARY, 6, "", 6, nullptr },
        { SQL_TYPE_DATE, BAD_DATE, 0, false, SQL_C_BINARY, 6, "", 6, nullptr },
        { SQL_TYPE_DATE, LEAP, 0, false, SQL_C_BINARY, 5, "22003", 5, nullptr },
        { SQL_TYPE_TIME, LEAP, 0, false, SQL_C_BINARY, 12, "", 10, nullptr },
        { SQL_TYPE_TIME, LEAP, 0, false, SQL_C_BINARY, 9, "22003", 9, nullptr },
        { SQL_TYPE_TIMESTAMP, LEAP, 9, false, SQL_C_BINARY, 16, "", 16, nullptr },
        { SQL_TYPE_TIMESTAMP, LEAP, 9, false, SQL_C_BINARY, 15, "22003", 15, nullptr },
        // Structures.
        { SQL_TYPE_TIME, { 0, 0, 0, 24, 0, 0, 0 }, 9, false, SQL_C_TYPE_TIME, 6, "22008", 0, nullptr },
        { SQL_TYPE_TIME, { 0, 0, 0, 10, 20, 30, 2000000000 }, 9, false, SQL_C_TYPE_TIME, 6, "01S07", 6, nullptr },
        { SQL_TYPE_TIMESTAMP, { 2024, 1, 2, 0, 0, 0, 0 }, 9, false, SQL_C_TYPE_DATE, 6, "", 6, nullptr },
        { SQL_TYPE_TIMESTAMP, { 2024, 1, 2, 0, 0, 0, 1 }, 9, false, SQL_C_TYPE_DATE, 6, "01S07", 6, nullptr },
        { SQL_TYPE_TIMESTAMP, { 2024, 1, 2, 3, 0, 0, 0 }, 9, false, SQL_C_TYPE_TIME, 6, "", 6, nullptr },
        { SQL_TYPE_DATE, BAD_DATE, 0, false, SQL_C_TYPE_DATE, 6, "", 6, nullptr },
    };
}

TEST(SqlDateTimeToCFunctorTest, Matrix)
{
    for (const Case& c : CASES)
    {
        // The capacity is part of the trace because many rows share both types and differ only
        // there.
        SCOPED_TRACE(std::to_string(c.m_sqlType) + " -> " + std::to_string(c.m_cType) + " cap " + std::to_string(c.m_capacity));
        ConversionFixture fx;
        // Both switches get the same value, so a row need not say which one applies to its type.
        // EachTextAsksItsOwnZeroFractionSwitch tells them apart.
        fx.m_flags.m_keepTimeZero = c.m_keepZero;
        fx.m_flags.m_keepTimestampZero = c.m_keepZero;
        AutoPtr<SqlTypeMetadata> meta = fx.SqlType(c.m_sqlType);
        // A DATE has no fraction, so its metadata is left as the fixture made it.
        if (SQL_TYPE_DATE != c.m_sqlType)
        {
            meta->SetPrecision(c.m_precision);
        }
        AutoPtr<SqlData> value = MakeValue(fx, *meta, c.m_value);
        AutoPtr<SqlCTypeMetadata> cMeta = fx.CType(c.m_cType);
        ExpectOutcome(fx.Convert(*value, *cMeta, c.m_capacity), c.m_state, c.m_length, c.m_text);
    }
}

// The matrix checks structure targets by state and length only; this test looks at the fields
// themselves.
TEST(SqlDateTimeToCFunctorTest, StructuresCarryTheirFields)
{
    ConversionFixture fx;
    AutoPtr<SqlTypeMetadata> meta = fx.SqlType(SQL_TYPE_TIMESTAMP);
    // The column's precision limits the fraction here, although the target has nine digits of
    // room.
    meta->SetPrecision(2);
    AutoPtr<SqlData> value = MakeValue(fx, *meta, LEAP);
    AutoPtr<SqlCTypeMetadata> ts = fx.CType(SQL_C_TYPE_TIMESTAMP);
    // 16 bytes is the size of SQL_TIMESTAMP_STRUCT: six 2-byte fields and a 4-byte fraction.
    Outcome out = fx.Convert(*value, *ts, 16);
    SQL_TIMESTAMP_STRUCT t;
    std::memcpy(&t, out.m_bytes.data(), sizeof(t));
    EXPECT_EQ(2024, t.year);
    EXPECT_EQ(29, t.day);
    EXPECT_EQ(56, t.second);
    // .789 at two digits is cut to .78 and not rounded to .79. The field counts billionths of a
    // second, hence 780000000.
    EXPECT_EQ(780000000u, t.fraction);
}

// A TIME has no date, so the converter fills in the current one. The test pins the zone, works out
// the local date itself and compares the two.
TEST(SqlDateTimeToCFunctorTest, TimeToTimestampTakesTodayInTheLocalZone)
{
    const char* old = std::getenv("TZ");
    // The text is copied before setenv runs, because the pointer from getenv may no longer be
    // valid once the variable changes.
    const std::string saved = old ? old : "";
    setenv("TZ", "Pacific/Kiritimati", 1);  // UTC+14: local date often differs from UTC's
    // Needed after the change: localtime_r is not required to look at TZ again by itself. The
    // variable and the zone data belong to the whole process, so other threads would see the
    // change too.
    tzset();
    ConversionFixture fx;
    AutoPtr<SqlTypeMetadata> meta = fx.SqlType(SQL_TYPE_TIME);
    AutoPtr<SqlData> value = fx.Fixed(*meta, TDWTime(10, 20, 30, 123456789));
    AutoPtr<SqlCTypeMetadata> ts = fx.CType(SQL_C_TYPE_TIMESTAMP);
    // Cuts .123456789 to .123, which is the cause of the 01S07 below; filling in the date posts
    // nothing of its own.
    ts->SetPrecision(3);
    const std::time_t now = std::time(nullptr);
    std::tm local;
    // Must come after the zone switch, or the expected date would be that of the previous zone.
    localtime_r(&now, &local);
    Outcome out = fx.Convert(*value, *ts, 16);
    EXPECT_EQ("01S07", out.m_state);
    SQL_TIMESTAMP_STRUCT t;
    std::memcpy(&t, out.m_bytes.data(), sizeof(t));
    // The tm structure counts years from 1900 and months from 0, while the ODBC structure holds
    // the plain calendar numbers.
    EXPECT_EQ(local.tm_year + 1900, t.year);
    EXPECT_EQ(local.tm_mon + 1, t.month);
    EXPECT_EQ(local.tm_mday, t.day);
    EXPECT_EQ(10, t.hour);
    EXPECT_EQ(123000000u, t.fraction);
    // Puts the zone back for the tests that follow. The checks above are all EXPECT, which carry
    // on after a failure; an ASSERT would return early and leave the changed zone in place.
    if (saved.empty()) unsetenv("TZ"); else setenv("TZ", saved.c_str(), 1);
    tzset();
}

namespace
{
    // One fraction with a precision on each side, to show which of the two a source type obeys.
    struct FractionCase
    {
        talvo_int16 m_sqlType;
        talvo_int16 m_sqlPrecision;
        talvo_int16 m_cPrecision;
        talvo_uint32 m_fraction;
        // 01S07 depends on non-zero digits being lost, not on the cut itself: at precision 6,
        // 123456789 posts it and 123456000 does not.
        const char* m_state;
        // The fraction expected in the buffer, still in billionths. A TIMESTAMP with precisions 3
        // and 9 writes 123000000, but with 9 and 0 it writes all of 123456789, since the target's
        // precision plays no part. A TIME with 9 and 0 writes 0.
        talvo_uint32 m_written;
    };

    // TIME cuts to the buffer's precision, TIMESTAMP to the column's; precisions outside 0 to 9
    // count as the nearest of them.
    const FractionCase FRACTION_CASES[] = {
        { SQL_TYPE_TIME, 9, 6, 123456789, "01S07", 123456000 },
        { SQL_TYPE_TIME, 9, 6, 123456000, "", 123456000 },
        { SQL_TYPE_TIME, 9, 9, 123456789, "", 123456789 },
        { SQL_TYPE_TIME, 9, 0, 123456789, "01S07", 0 },
        { SQL_TYPE_TIME, 9, 0, 0, "", 0 },
        { SQL_TYPE_TIME, 9, 12, 123456789, "", 123456789 },
        { SQL_TYPE_TIME, 9, -1, 123456789, "01S07", 0 },
        { SQL_TYPE_TIMESTAMP, 3, 9, 123456789, "01S07", 123000000 },
        { SQL_TYPE_TIMESTAMP, 9, 0, 123456789, "", 123456789 },
        { SQL_TYPE_TIMESTAMP, 0, 9, 5, "01S07", 0 },
    };
}

TEST(SqlDateTimeToCFunctorTest, TimestampFractionsAreCutToTheirPrecision)
{
    for (const FractionCase& c : FRACTION_CASES)
    {
        SCOPED_TRACE(std::to_string(c.m_sqlType) + " precisions " + std::to_string(c.m_sqlPrecision) + "/" + std::to_string(c.m_cPrecision) +
                     " fraction " + std::to_string(c.m_fraction));
        ConversionFixture fx;
        AutoPtr<SqlTypeMetadata> meta = fx.SqlType(c.m_sqlType);
        // Both sides are set in each run, so a converter that obeyed the wrong one would write
        // another fraction.
        meta->SetPrecision(c.m_sqlPrecision);
        // The date part matters only to TIMESTAMP rows; for TIME, MakeValue passes on just the
        // time fields.
        const SQL_TIMESTAMP_STRUCT source = { 2024, 1, 2, 3, 4, 5, c.m_fraction };
        AutoPtr<SqlData> value = MakeValue(fx, *meta, source);
        AutoPtr<SqlCTypeMetadata> ts = fx.CType(SQL_C_TYPE_TIMESTAMP);
        ts->SetPrecision(c.m_cPrecision);
        Outcome out = fx.Convert(*value, *ts, 16);
        EXPECT_EQ(c.m_state, out.m_state);
        // The length is that of the whole structure, whether or not digits were cut.
        EXPECT_EQ(16, out.m_length);
        SQL_TIMESTAMP_STRUCT t;
        std::memcpy(&t, out.m_bytes.data(), sizeof(t));
        EXPECT_EQ(c.m_written, t.fraction);
        // Only time fields are compared, because a TIME source takes today's date and not the
        // 2024-01-02 given above.
        EXPECT_EQ(3, t.hour);
        EXPECT_EQ(5, t.second);
    }
}

// The time text asks the connection's time switch, the timestamp text its timestamp switch.
TEST(SqlDateTimeToCFunctorTest, EachTextAsksItsOwnZeroFractionSwitch)
{
    // The switches are set to opposite values, and both orders are tried. A text that asked the
    // wrong switch would show or hide ".000" in the wrong pass, which equal settings could not
    // reveal.
    for (bool keepTime : { false, true })
    {
        ConversionFixture fx;
        fx.m_flags.m_keepTimeZero = keepTime;
        fx.m_flags.m_keepTimestampZero = !keepTime;
        AutoPtr<SqlTypeMetadata> time = fx.SqlType(SQL_TYPE_TIME);
        time->SetPrecision(3);
        AutoPtr<SqlTypeMetadata> stamp = fx.SqlType(SQL_TYPE_TIMESTAMP);
        // Three digits make the kept fraction visible as ".000"; the same precision on both
        // columns leaves the switch as the only difference.
        stamp->SetPrecision(3);
        AutoPtr<SqlCTypeMetadata> text = fx.CType(SQL_C_CHAR);
        // 32 bytes exceed the longest text, 23 characters and a terminator, so a missing fraction
        // cannot be the work of a short buffer.
        EXPECT_EQ(keepTime ? "09:05:07.000" : "09:05:07", fx.Convert(*MakeValue(fx, *time, MORNING), *text, 32).Text());
        EXPECT_EQ(keepTime ? "2024-01-01 09:05:07" : "2024-01-01 09:05:07.000", fx.Convert(*MakeValue(fx, *stamp, MORNING), *text, 32).Text());
    }
}

// Every date-time pair, given no buffer.
TEST(SqlDateTimeToCFunctorTest, NullOutputPostsAsWithABuffer)
{
    // The mix gives each source type both accepted and refused values. Hour 24 is invalid for a
    // TIME but leaves its date usable, and year 12345 is too wide for a timestamp's text while its
    // time part is fine.
    const SQL_TIMESTAMP_STRUCT values[] = { LEAP, BAD_DATE, ANCIENT, MORNING, { 2024, 1, 2, 24, 0, 0, 0 }, { 12345, 1, 2, 3, 4, 5, 0 } };
    const struct
    {
        talvo_int16 m_sqlType;
        // A vector, as the lists differ in length. SQL_TYPE_DATE has no SQL_C_TYPE_TIME target and
        // SQL_TYPE_TIME has no SQL_C_TYPE_DATE target.
        std::vector<talvo_int16> m_cTypes;
    } pairs[] = {
        { SQL_TYPE_DATE, { SQL_C_CHAR, SQL_C_WCHAR, SQL_C_TYPE_DATE, SQL_C_TYPE_TIMESTAMP } },
        { SQL_TYPE_TIME, { SQL_C_CHAR, SQL_C_WCHAR, SQL_C_TYPE_TIME, SQL_C_TYPE_TIMESTAMP } },
        { SQL_TYPE_TIMESTAMP, { SQL_C_CHAR, SQL_C_WCHAR, SQL_C_TYPE_DATE, SQL_C_TYPE_TIME, SQL_C_TYPE_TIMESTAMP } },
    };
    for (const auto& pair : pairs)
    {
        for (talvo_int16 cType : pair.m_cTypes)
        {
            for (const SQL_TIMESTAMP_STRUCT& v : values)
            {
                SCOPED_TRACE(std::to_string(pair.m_sqlType) + " -> " + std::to_string(cType) + " year " + std::to_string(v.year) + " hour " +
                             std::to_string(v.hour));
                ConversionFixture fx;
                AutoPtr<SqlTypeMetadata> meta = fx.SqlType(pair.m_sqlType);
                if (SQL_TYPE_DATE != pair.m_sqlType)
                {
                    // Three digits, so that LEAP keeps its whole .789 when it is written as text.
                    meta->SetPrecision(3);
                }
                AutoPtr<SqlData> value = MakeValue(fx, *meta, v);
                // Each pair is first converted into 128 bytes, more than any of these results
                // needs, so a 22008 there comes from the value and not from lack of room. That
                // outcome then tells the null-output check whether a length is to be expected.
                AutoPtr<SqlCTypeMetadata> cMeta = fx.CType(cType);
                // A date-time refused as invalid leaves the length as it came in.
                ExpectNullOutputAsWithBuffer(fx, *value, *cMeta, "22008" != fx.Convert(*value, *cMeta, 128).m_state);
            }
        }
    }
}
}  // namespace SqlDateTimeToCFunctorTestScope
