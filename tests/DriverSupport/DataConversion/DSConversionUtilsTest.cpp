// Day and microsecond counts to dates and timestamps, hex text and the clock.

#include "DriverSupport/DataConversion/DSConversionUtils.h"

#include "DriverSupport/DSTestSupport.h"
#include "Support/TypedDataWrapper/DayCount.h"
#include "Support/TypedDataWrapper/TDWDate.h"
#include "Support/TypedDataWrapper/TDWTimestamp.h"

#include <gtest/gtest.h>

#include <chrono>
#include <vector>
#include <cstdio>

using namespace Talvo::DriverSupport;
using Talvo::Support::TDWDate;
using Talvo::Support::TDWTimestamp;

namespace
{
// The year is signed and not padded, so year 0 prints as 0 and the year before it as -1. Expected
// strings in the tables have to follow that form.
std::string Text(const TDWDate& in_date)
{
    char text[32];
    std::snprintf(text, sizeof(text), "%d-%02u-%02u", in_date.GetYear(), in_date.GetMonth(), in_date.GetDay());
    return text;
}

std::string Text(const TDWTimestamp& in_value)
{
    char text[64];
    // The fraction is printed as nine digits of nanoseconds, so one microsecond reads 000001000.
    std::snprintf(text, sizeof(text), "%d-%02u-%02u %02u:%02u:%02u.%09u", in_value.GetYear(), in_value.GetMonth(),
                  in_value.GetDay(), in_value.GetHour(), in_value.GetMinute(), in_value.GetSecond(),
                  in_value.GetFraction());
    return text;
}

// Independent oracle: the C library's breakdown of non-negative seconds.
std::string GmTime(time_t in_seconds)
{
    struct tm parts;
    gmtime_r(&in_seconds, &parts);
    char text[32];
    std::snprintf(text, sizeof(text), "%d-%02d-%02d", parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday);
    return text;
}

// Day 0 is 1970-01-01 and the count runs both ways. Fixed cases cover leap days and year 0; a
// sweep then compares with the C library.
TEST(DSConversionUtilsTest, DaysToDate)
{
    // Year 0 exists and is a leap year: -719469 gives 0-02-29 and the next day 0-03-01. Day 59 is
    // 31 days of January plus 28 of February, so it falls on 1 March.
    const std::pair<talvo_int64, const char*> cases[] = {
        {0, "1970-01-01"}, {-1, "1969-12-31"}, {59, "1970-03-01"}, {-719468, "0-03-01"}, {2932896, "9999-12-31"},
        {11016, "2000-02-29"}, {-719469, "0-02-29"}, {-719529, "-1-12-31"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.first);
        TDWDate date(1, 1, 1);
        DSConversionUtils::ConvertDaysToDate(c.first, date);
        EXPECT_EQ(c.second, Text(date));
    }
    // The step is a prime number, so the samples drift through months and leap cycles instead of
    // hitting the same dates. The end lies beyond the year 9999.
    for (talvo_int64 day = 0; day < 3000000; day += 997)
    {
        TDWDate date(1, 1, 1);
        DSConversionUtils::ConvertDaysToDate(day, date);
        // Asserted so that a broad failure stops at the first wrong day instead of reporting
        // thousands.
        ASSERT_EQ(GmTime(static_cast<time_t>(day) * 86400), Text(date)) << day;
    }
}

TEST(DSConversionUtilsTest, DayCountsOfTheDateRangeAndBack)
{
    // Around each edge of the years -9999 to 9999 and of year 0, and across the range: a count
    // names a date TDWDate holds exactly when its date is valid, and the date gives the count back.
    std::vector<talvo_int64> days;
    // -4371588 is the day before -9999-01-01, -719528 is 0-01-01, -719162 is 1-01-01 and 2932896
    // is 9999-12-31. Three days on either side catch a limit that is off by one.
    for (talvo_int64 edge : {-4371588LL, -719528LL, -719163LL, -719162LL, 0LL, 2932896LL})
    {
        for (talvo_int64 d = edge - 3; d <= edge + 3; ++d)
        {
            days.push_back(d);
        }
    }
    for (talvo_int64 d = -4400000; d < 3000000; d += 9973)
    {
        days.push_back(d);
    }
    for (talvo_int64 d : days)
    {
        SCOPED_TRACE(d);
        TDWDate date(1, 1, 1);
        DSConversionUtils::ConvertDaysToDate(d, date);
        // Both checks must agree in both directions, so a change to the range in one of them has
        // to be made in the other.
        EXPECT_EQ(date.IsValid(), Talvo::Support::IsDateDayCount(d)) << Text(date);
        // The way back is checked for dates outside the valid range too, as the fields are still
        // filled there.
        EXPECT_EQ(d, Talvo::Support::DayCountFromCivil(date.GetYear(), date.GetMonth(), date.GetDay()));
        // The second conversion is compared only for valid dates, the range both are meant to
        // cover.
        if (date.IsValid())
        {
            const Talvo::Support::DayCountDate fields = Talvo::Support::DayCountDate::Of(d);
            EXPECT_EQ(Text(date), Text(TDWDate(fields.m_year, fields.m_month, fields.m_day)));
        }
    }
}

// The year field holds -32768 to 32767. Counts beyond that must raise an error, because a year cut
// to the field would look like a real date.
TEST(DSConversionUtilsTest, YearsOutsideTheFieldAreErrors)
{
    TDWDate date(1, 1, 1);
    // 32767-12-31 is the last day the field holds.
    EXPECT_EQ("no error", DSTest::ErrorOf([&] { DSConversionUtils::ConvertDaysToDate(11248737, date); }));
    EXPECT_EQ("32767-12-31", Text(date));
    DSConversionUtils::ConvertDaysToDate(-12687794, date);
    EXPECT_EQ("-32768-01-01", Text(date));
    // The first two are one day past each end. The 64-bit extremes would overflow if an offset
    // were added before the range check.
    for (talvo_int64 days : std::initializer_list<talvo_int64>{11248738, -12687795, INT64_MAX, INT64_MIN})
    {
        SCOPED_TRACE(days);
        EXPECT_EQ("HY000|110|DSDateYearOutOfRangeError",
                  DSTest::ErrorOf([&] { DSConversionUtils::ConvertDaysToDate(days, date); }));
    }
    TDWTimestamp stamp(1, 1, 1, 0, 0, 0, 0);
    // Even counted in microseconds the largest value is about 106.7 million days, far more than
    // the 11248737 the field allows.
    EXPECT_EQ("HY000|110|DSDateYearOutOfRangeError",
              DSTest::ErrorOf([&] { DSConversionUtils::ConvertMicroSecondToTimestamp(INT64_MAX, stamp); }));
    EXPECT_EQ("HY000|110|DSDateYearOutOfRangeError",
              DSTest::ErrorOf([&] { DSConversionUtils::ConvertMicroSecondToTimestamp(INT64_MIN, stamp); }));
}

// Negative counts must round down to the earlier day, so that the time of day is never negative.
TEST(DSConversionUtilsTest, MicrosecondsToTimestamp)
{
    // -1 becomes day -1 with 86399999999 microseconds left, hence 23:59:59.999999. An exact
    // -86400000000 is midnight of that day and must not borrow another. 951782400 seconds is 11016
    // days, the leap day from the earlier table.
    const std::pair<talvo_int64, const char*> cases[] = {
        {0, "1970-01-01 00:00:00.000000000"},
        {1, "1970-01-01 00:00:00.000001000"},
        {-1, "1969-12-31 23:59:59.999999000"},
        {-1000000, "1969-12-31 23:59:59.000000000"},
        {-1000001, "1969-12-31 23:59:58.999999000"},
        {-86400000000LL, "1969-12-31 00:00:00.000000000"},
        {951782400123456LL, "2000-02-29 00:00:00.123456000"},
        {253402300799999999LL, "9999-12-31 23:59:59.999999000"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.first);
        TDWTimestamp stamp(1, 1, 1, 0, 0, 0, 0);
        DSConversionUtils::ConvertMicroSecondToTimestamp(c.first, stamp);
        EXPECT_EQ(c.second, Text(stamp));
    }
}

TEST(DSConversionUtilsTest, EncodeToHex)
{
    std::string out("untouched");
    // Empty input leaves the output as it was instead of clearing it, so a caller who reuses a
    // string has to clear it first.
    DSConversionUtils::EncodeToHex("", out);
    EXPECT_EQ("untouched", out);
    // The length is given because the data starts with a null byte, at which a plain C string
    // would end. Each byte gives two lower-case digits, with a leading zero where needed.
    DSConversionUtils::EncodeToHex(std::string("\x00\xAB\x7F", 3), out);
    EXPECT_EQ("00ab7f", out);
}

// The reading is held between two readings of the system clock, so no fixed tolerance is needed.
// It relies on the clock not being set back during the test.
TEST(DSConversionUtilsTest, Clock)
{
    const auto before = std::chrono::duration_cast<std::chrono::milliseconds>(
                            std::chrono::system_clock::now().time_since_epoch()).count();
    const talvo_uint64 now = DSConversionUtils::GetCurrTimeAsNumMsSinceEpochUTC(nullptr);
    const auto after = std::chrono::duration_cast<std::chrono::milliseconds>(
                           std::chrono::system_clock::now().time_since_epoch()).count();
    EXPECT_LE(static_cast<talvo_uint64>(before), now);
    EXPECT_GE(static_cast<talvo_uint64>(after), now);
    // The two values come from separate readings that may fall on either side of a full second,
    // hence the tolerance of one.
    EXPECT_NEAR(static_cast<double>(now / 1000), static_cast<double>(DSConversionUtils::GetCurrTimeAsUnixTimestamp(nullptr)), 1.0);
}
}
