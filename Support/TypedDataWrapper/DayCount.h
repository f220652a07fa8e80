#pragma once
// Dates as counts of days since 1970-01-01 in the proleptic Gregorian calendar (the form of
// Arrow's date32), both ways, without the value classes' checks.

#include "Support/TypedDataWrapper/TDWDate.h"
#include "Tools/TalvoTypes.h"

namespace Talvo
{
namespace Support
{
    /// A calendar date whose year may lie outside the 16-bit field.
    struct CivilDay
    {
        talvo_int64 m_year;
        talvo_uint16 m_month;
        talvo_uint16 m_day;
    };

    /// The date in_days days after 1970-01-01 (eras of 400 years, years starting on March 1).
    /// Exact for |in_days| up to 10^15.
    constexpr CivilDay CivilFromDayCount(talvo_int64 in_days)
    {
        const talvo_int64 z = in_days + 719468;
        const talvo_int64 era = ((z >= 0) ? z : z - 146096) / 146097;
        const talvo_int64 dayOfEra = z - era * 146097;
        const talvo_int64 yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
        const talvo_int64 dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
        const talvo_int64 mp = (5 * dayOfYear + 2) / 153;
        const talvo_uint16 month = static_cast<talvo_uint16>((mp < 10) ? mp + 3 : mp - 9);
        return {yearOfEra + era * 400 + ((month <= 2) ? 1 : 0), month,
                static_cast<talvo_uint16>(dayOfYear - (153 * mp + 2) / 5 + 1)};
    }

    /// The days from 1970-01-01 to the date (negative before it); year 0 is the year before 1.
    constexpr talvo_int64 DayCountFromCivil(talvo_int64 in_year, unsigned in_month, unsigned in_day)
    {
        const talvo_int64 year = in_year - ((in_month <= 2) ? 1 : 0);
        const talvo_int64 era = ((year >= 0) ? year : year - 399) / 400;
        const talvo_int64 yearOfEra = year - era * 400;
        const talvo_int64 dayOfYear = (153 * ((in_month > 2) ? in_month - 3 : in_month + 9) + 2) / 5 + in_day - 1;
        const talvo_int64 dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
        return era * 146097 + dayOfEra - 719468;
    }

    /// Whether the date of the day count is one TDWDate holds: the years 1 to 9999, and the
    /// negative years down to -9999 whose date TDWDate::Validate accepts (its leap years there
    /// are not the counted calendar's, and year 0 is none).
    inline bool IsDateDayCount(talvo_int64 in_days)
    {
        if ((in_days < DayCountFromCivil(-9999, 1, 1)) || (in_days > DayCountFromCivil(9999, 12, 31)))
        {
            return false;
        }
        if (in_days >= DayCountFromCivil(1, 1, 1))
        {
            return true;
        }
        const CivilDay day = CivilFromDayCount(in_days);
        return TDWDate::Validate(static_cast<talvo_int16>(day.m_year), day.m_month, day.m_day);
    }

    /// The six bytes of a TDWDate (SQL_DATE_STRUCT's layout) for a day count that
    /// IsDateDayCount accepts.
    struct DayCountDate
    {
        talvo_int16 m_year;
        talvo_uint16 m_month;
        talvo_uint16 m_day;

        static DayCountDate Of(talvo_int64 in_days)
        {
            const CivilDay day = CivilFromDayCount(in_days);
            return {static_cast<talvo_int16>(day.m_year), day.m_month, day.m_day};
        }
    };

    static_assert(sizeof(DayCountDate) == sizeof(TDWDate), "laid out as TDWDate");
    static_assert(0 == DayCountFromCivil(1970, 1, 1), "the epoch is day 0");
    static_assert(-719162 == DayCountFromCivil(1, 1, 1), "0001-01-01");
    static_assert(2932896 == DayCountFromCivil(9999, 12, 31), "9999-12-31");
    static_assert(CivilFromDayCount(-719163).m_year == 0, "the day before 0001-01-01 is in year 0");
}
}
