#pragma once
// Calendar and clock operations of the date and time functions. Years are signed and follow the
// proleptic Gregorian calendar without a year 0: year -1 is the year before year 1.

#include "Tools/TalvoTypes.h"

#include <ctime>

namespace Talvo
{
namespace Support
{
    class TDWDate;
    class TDWTime;
    class TDWTimestamp;
}

namespace SQLEngine
{
    class ETScalarUtils
    {
    public:
        /// 1 for 1 January to 365 or 366 for 31 December.
        static talvo_uint16 CalculateDayOfYear(talvo_int16 in_year, talvo_uint16 in_month, talvo_uint16 in_day);

        /// 0 for Sunday to 6 for Saturday; 1 January of year 1 is a Monday.
        static talvo_uint16 CalculateDayOfWeek(talvo_int16 in_year, talvo_uint16 in_month, talvo_uint16 in_day);

        /// Weeks that begin on Sunday, week 1 being the one that holds 1 January: 1 to 54.
        static talvo_int32 CalculateWeek(talvo_int16 in_year, talvo_uint16 in_month, talvo_uint16 in_day);

        /// The ISO 8601 week: weeks begin on Monday, week 1 holds the year's first Thursday.
        static talvo_int32 CalculateIsoWeek(talvo_int16 in_year, talvo_uint16 in_month, talvo_uint16 in_day);

        /// The local time now, and its microseconds as nanoseconds, from one reading of the clock
        /// so that the fraction belongs to the second it is written with.
        static void SampleLocalTime(std::tm& out_time, talvo_uint32& out_fraction);

        /// The date, time of day or both of a sampled local time; each field is checked against
        /// its range (an assertion, since the C library gives no other).
        static Support::TDWDate ToDate(const std::tm& in_time);
        static Support::TDWTime ToTime(const std::tm& in_time, talvo_uint32 in_fraction);
        static Support::TDWTimestamp ToTimestamp(const std::tm& in_time, talvo_uint32 in_fraction);

        /// The nanosecond fraction cut to in_precision decimal digits: below 0 counts as 0, above
        /// 8 keeps every digit.
        static talvo_uint32 CutFraction(talvo_uint32 in_fraction, talvo_int32 in_precision);

        /// The largest integer not above in_value / in_divisor (in_divisor > 0).
        static long long FloorDivide(long long in_value, long long in_divisor);

    private:
        static bool IsLeapYear(talvo_int16 in_year);
        static talvo_int32 GetDaysInYear(talvo_int16 in_year);
    };
}
}
