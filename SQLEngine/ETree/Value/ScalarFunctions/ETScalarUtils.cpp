/*
 * Provides calendar arithmetic and clock conversion for the date and time functions. Years have no
 * 0, so -1 is followed by 1, and the weekday and week numbers are all built on the day of the
 * year. For the clock, SampleLocalTime fills a std::tm and a fraction in nanoseconds, which the To
 * functions turn into engine values.
 */
#include "SQLEngine/ETree/Value/ScalarFunctions/ETScalarUtils.h"

#include "Support/Exceptions/AssertHelpers.h"
#include "Support/TypedDataWrapper/TDWDate.h"
#include "Support/TypedDataWrapper/TDWTime.h"
#include "Support/TypedDataWrapper/TDWTimestamp.h"

#include <sys/time.h>

#include <limits>

namespace Talvo
{
namespace SQLEngine
{
namespace
{
    // Indexed by month from 1, with slot 0 as padding, for a 365-day year: March has 31 + 28 = 59
    // days before it.
    const talvo_uint16 DAYS_BEFORE_MONTH[13] = {0, 0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};

    // The year before, skipping year 0; -9999's is computed as -10000, which only the leap rule reads.
    talvo_int16 PreviousYear(talvo_int16 in_year)
    {
        return static_cast<talvo_int16>((1 == in_year) ? -1 : in_year - 1);
    }
}

bool ETScalarUtils::IsLeapYear(talvo_int16 in_year)
{
    return 29 == Support::TDWDate::GetNumberDays(in_year, 2);
}

talvo_int32 ETScalarUtils::GetDaysInYear(talvo_int16 in_year)
{
    return IsLeapYear(in_year) ? 366 : 365;
}

long long ETScalarUtils::FloorDivide(long long in_value, long long in_divisor)
{
    // Division truncates toward zero, so a negative remainder needs one step down: -1 by 4 gives
    // 0, then -1. The divisor must be positive.
    const long long quotient = in_value / in_divisor;
    return ((in_value % in_divisor) < 0) ? quotient - 1 : quotient;
}

talvo_uint16 ETScalarUtils::CalculateDayOfYear(talvo_int16 in_year, talvo_uint16 in_month, talvo_uint16 in_day)
{
    TALVO_ASSERT((in_month >= 1) && (in_month <= 12));
    // The leap day counts only from March on: 1 March 2024 is 1 + 59 + 1 = 61.
    const talvo_uint16 leapDay = ((in_month > 2) && IsLeapYear(in_year)) ? 1 : 0;
    return static_cast<talvo_uint16>(in_day + DAYS_BEFORE_MONTH[in_month] + leapDay);
}

talvo_uint16 ETScalarUtils::CalculateDayOfWeek(talvo_int16 in_year, talvo_uint16 in_month, talvo_uint16 in_day)
{
    // Whole years before this one, counted from astronomical year 1 (the year before 1 is
    // astronomical 0); 365 days are 1 modulo 7, so each year moves the weekday by one and each
    // leap day by one more.
    const long long years = ((in_year < 0) ? in_year + 1 : in_year) - 1;
    // Sunday is 0. For 1 January 2024, 2023 + 505 - 20 + 5 + 1 = 2514, which is 1 modulo 7, a
    // Monday.
    const long long count = years + FloorDivide(years, 4) - FloorDivide(years, 100) + FloorDivide(years, 400) +
                            CalculateDayOfYear(in_year, in_month, in_day);
    const long long weekday = count % 7;
    return static_cast<talvo_uint16>((weekday < 0) ? weekday + 7 : weekday);
}

talvo_int32 ETScalarUtils::CalculateWeek(talvo_int16 in_year, talvo_uint16 in_month, talvo_uint16 in_day)
{
    const talvo_int32 firstWeekday = CalculateDayOfWeek(in_year, 1, 1);
    // Weeks start on Sunday and 1 January is always in week 1. In 2024, which starts on a Monday,
    // 6 January gives 6 / 7 + 1 = 1 and 7 January gives 2.
    return (CalculateDayOfYear(in_year, in_month, in_day) - 1 + firstWeekday) / 7 + 1;
}

talvo_int32 ETScalarUtils::CalculateIsoWeek(talvo_int16 in_year, talvo_uint16 in_month, talvo_uint16 in_day)
{
    // A week belongs to the year of its Thursday.
    const talvo_int32 weekday = CalculateDayOfWeek(in_year, in_month, in_day);
    const talvo_int32 isoWeekday = (0 == weekday) ? 7 : weekday;
    talvo_int32 thursday = CalculateDayOfYear(in_year, in_month, in_day) - isoWeekday + 4;
    // A Thursday before 1 January is recounted in the previous year: Sunday 1 January 2023 gives 1
    // - 7 + 4 = -2, then 363 in 2022, which is week 52.
    if (thursday < 1)
    {
        thursday += GetDaysInYear(PreviousYear(in_year));
    }
    else if (thursday > GetDaysInYear(in_year))
    {
        return 1;
    }
    return (thursday - 1) / 7 + 1;
}

void ETScalarUtils::SampleLocalTime(std::tm& out_time, talvo_uint32& out_fraction)
{
    timeval now = {};
    // One reading supplies both the seconds and the fraction, so they belong to the same instant.
    gettimeofday(&now, nullptr);
    const time_t seconds = now.tv_sec;
    localtime_r(&seconds, &out_time);
    out_fraction = static_cast<talvo_uint32>(now.tv_usec) * 1000;
}

Support::TDWDate ETScalarUtils::ToDate(const std::tm& in_time)
{
    // std::tm counts years from 1900 and months from 0, so 124 means 2024.
    const long long year = static_cast<long long>(in_time.tm_year) + 1900;
    TALVO_ASSERT((year >= std::numeric_limits<talvo_int16>::min()) &&
                 (year <= std::numeric_limits<talvo_int16>::max()));
    TALVO_ASSERT((in_time.tm_mon >= 0) && (in_time.tm_mon <= 11));
    TALVO_ASSERT((in_time.tm_mday >= 1) && (in_time.tm_mday <= 31));
    return Support::TDWDate(static_cast<talvo_int16>(year), static_cast<talvo_uint16>(in_time.tm_mon + 1),
                            static_cast<talvo_uint16>(in_time.tm_mday));
}

Support::TDWTime ETScalarUtils::ToTime(const std::tm& in_time, talvo_uint32 in_fraction)
{
    TALVO_ASSERT((in_time.tm_hour >= 0) && (in_time.tm_hour <= 23));
    TALVO_ASSERT((in_time.tm_min >= 0) && (in_time.tm_min <= 59));
    TALVO_ASSERT((in_time.tm_sec >= 0) && (in_time.tm_sec <= 59));
    return Support::TDWTime(static_cast<talvo_uint16>(in_time.tm_hour), static_cast<talvo_uint16>(in_time.tm_min),
                            static_cast<talvo_uint16>(in_time.tm_sec), in_fraction);
}

Support::TDWTimestamp ETScalarUtils::ToTimestamp(const std::tm& in_time, talvo_uint32 in_fraction)
{
    const Support::TDWDate date = ToDate(in_time);
    const Support::TDWTime time = ToTime(in_time, in_fraction);
    return Support::TDWTimestamp(date.GetYear(), date.GetMonth(), date.GetDay(), time.GetHour(), time.GetMinute(),
                                 time.GetSecond(), time.GetFraction());
}

talvo_uint32 ETScalarUtils::CutFraction(talvo_uint32 in_fraction, talvo_int32 in_precision)
{
    // Nine digits or more keep the whole fraction; at 10 the loop would bring unit to 0 and the
    // remainder would divide by zero.
    if (in_precision > 8)
    {
        return in_fraction;
    }
    talvo_uint32 unit = 1000000000;
    for (talvo_int32 digit = 0; digit < in_precision; ++digit)
    {
        unit /= 10;
    }
    // With precision 3 unit is 1000000, so 123456789 becomes 123000000. Precision 0 leaves unit at
    // a full second and gives 0.
    return in_fraction - (in_fraction % unit);
}
}
}
