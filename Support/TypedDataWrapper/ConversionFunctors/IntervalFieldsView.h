#pragma once
// A uniform view of the nine interval value classes for the conversions: the whole fields
// leading first, the fraction where the class has one, the sign, and the text separators.

#include "Support/TypedDataWrapper/TDWDayHourInterval.h"
#include "Support/TypedDataWrapper/TDWDayMinuteInterval.h"
#include "Support/TypedDataWrapper/TDWDaySecondInterval.h"
#include "Support/TypedDataWrapper/TDWHourMinuteInterval.h"
#include "Support/TypedDataWrapper/TDWHourSecondInterval.h"
#include "Support/TypedDataWrapper/TDWMinuteSecondInterval.h"
#include "Support/TypedDataWrapper/TDWSecondInterval.h"
#include "Support/TypedDataWrapper/TDWSingleFieldInterval.h"
#include "Support/TypedDataWrapper/TDWType.h"
#include "Support/TypedDataWrapper/TDWYearMonthInterval.h"
#include "Tools/TalvoTypes.h"

#include <cstddef>

namespace Talvo
{
namespace Support
{
    /// The fields of one interval value.
    struct IntervalFieldsView
    {
        talvo_uint32 m_whole[4];
        size_t m_wholeCount;
        talvo_uint32 m_fraction;
        bool m_hasFraction;
        bool m_isNegative;
        /// The separator before each whole field after the leading one.
        const char* m_separators;
    };

    inline IntervalFieldsView ViewOf(const TDWSingleFieldInterval& in_v) { return { { in_v.GetValue() }, 1, 0, false, in_v.IsNegative(), "" }; }
    inline IntervalFieldsView ViewOf(const TDWSecondInterval& in_v) { return { { in_v.GetSecond() }, 1, in_v.GetFraction(), true, in_v.IsNegative(), "" }; }
    inline IntervalFieldsView ViewOf(const TDWYearMonthInterval& in_v) { return { { in_v.GetYear(), in_v.GetMonth() }, 2, 0, false, in_v.IsNegative(), "-" }; }
    inline IntervalFieldsView ViewOf(const TDWDayHourInterval& in_v) { return { { in_v.GetDay(), in_v.GetHour() }, 2, 0, false, in_v.IsNegative(), " " }; }
    inline IntervalFieldsView ViewOf(const TDWDayMinuteInterval& in_v) { return { { in_v.GetDay(), in_v.GetHour(), in_v.GetMinute() }, 3, 0, false, in_v.IsNegative(), " :" }; }
    inline IntervalFieldsView ViewOf(const TDWDaySecondInterval& in_v) { return { { in_v.GetDay(), in_v.GetHour(), in_v.GetMinute(), in_v.GetSecond() }, 4, in_v.GetFraction(), true, in_v.IsNegative(), " ::" }; }
    inline IntervalFieldsView ViewOf(const TDWHourMinuteInterval& in_v) { return { { in_v.GetHour(), in_v.GetMinute() }, 2, 0, false, in_v.IsNegative(), ":" }; }
    inline IntervalFieldsView ViewOf(const TDWHourSecondInterval& in_v) { return { { in_v.GetHour(), in_v.GetMinute(), in_v.GetSecond() }, 3, in_v.GetFraction(), true, in_v.IsNegative(), "::" }; }
    inline IntervalFieldsView ViewOf(const TDWMinuteSecondInterval& in_v) { return { { in_v.GetMinute(), in_v.GetSecond() }, 2, in_v.GetFraction(), true, in_v.IsNegative(), ":" }; }

    /// The value class that holds each SQL interval type.
    template <TDWType S> struct SqlIntervalValue;
    template <> struct SqlIntervalValue<TDW_SQL_INTERVAL_DAY> { typedef TDWSingleFieldInterval Type; };
    template <> struct SqlIntervalValue<TDW_SQL_INTERVAL_DAY_TO_HOUR> { typedef TDWDayHourInterval Type; };
    template <> struct SqlIntervalValue<TDW_SQL_INTERVAL_DAY_TO_MINUTE> { typedef TDWDayMinuteInterval Type; };
    template <> struct SqlIntervalValue<TDW_SQL_INTERVAL_DAY_TO_SECOND> { typedef TDWDaySecondInterval Type; };
    template <> struct SqlIntervalValue<TDW_SQL_INTERVAL_HOUR> { typedef TDWSingleFieldInterval Type; };
    template <> struct SqlIntervalValue<TDW_SQL_INTERVAL_HOUR_TO_MINUTE> { typedef TDWHourMinuteInterval Type; };
    template <> struct SqlIntervalValue<TDW_SQL_INTERVAL_HOUR_TO_SECOND> { typedef TDWHourSecondInterval Type; };
    template <> struct SqlIntervalValue<TDW_SQL_INTERVAL_MINUTE> { typedef TDWSingleFieldInterval Type; };
    template <> struct SqlIntervalValue<TDW_SQL_INTERVAL_MINUTE_TO_SECOND> { typedef TDWMinuteSecondInterval Type; };
    template <> struct SqlIntervalValue<TDW_SQL_INTERVAL_MONTH> { typedef TDWSingleFieldInterval Type; };
    template <> struct SqlIntervalValue<TDW_SQL_INTERVAL_SECOND> { typedef TDWSecondInterval Type; };
    template <> struct SqlIntervalValue<TDW_SQL_INTERVAL_YEAR> { typedef TDWSingleFieldInterval Type; };
    template <> struct SqlIntervalValue<TDW_SQL_INTERVAL_YEAR_TO_MONTH> { typedef TDWYearMonthInterval Type; };
}
}
