/*
 * Puts interval values and interval kinds into one common form, so that a conversion can be
 * written once for all of them. ViewOf flattens a value at run time into fields, sign and
 * separators, while ShapeOfIntervalKind tells, usable at compile time, which unit each of those
 * fields counts. The two belong together: field i of a view is measured in unit i of the shape of
 * the same SQL kind, and a view alone cannot tell a number of days from a number of years.
 * SqlIntervalValue leads from a SQL kind to the class whose ViewOf applies.
 */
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
        // Leading field first; entries from m_wholeCount on are zero, because the aggregate
        // initialisers below leave them out.
        talvo_uint32 m_whole[4];
        size_t m_wholeCount;
        // Taken from the value class unscaled; a reader needs the value's precision to interpret
        // it.
        talvo_uint32 m_fraction;
        // Tells a fraction that is zero from a class that has none, as m_fraction is 0 in both
        // cases.
        bool m_hasFraction;
        bool m_isNegative;
        /// The separator before each whole field after the leading one.
        const char* m_separators;
    };

    // These overloads initialise the structure by position, so reordering its members means
    // changing every one of them. The separator string is one character shorter than the field
    // count, hence empty here, and being a literal it outlives the view.
    inline IntervalFieldsView ViewOf(const TDWSingleFieldInterval& in_v) { return { { in_v.GetValue() }, 1, 0, false, in_v.IsNegative(), "" }; }
    inline IntervalFieldsView ViewOf(const TDWSecondInterval& in_v) { return { { in_v.GetSecond() }, 1, in_v.GetFraction(), true, in_v.IsNegative(), "" }; }
    inline IntervalFieldsView ViewOf(const TDWYearMonthInterval& in_v) { return { { in_v.GetYear(), in_v.GetMonth() }, 2, 0, false, in_v.IsNegative(), "-" }; }
    inline IntervalFieldsView ViewOf(const TDWDayHourInterval& in_v) { return { { in_v.GetDay(), in_v.GetHour() }, 2, 0, false, in_v.IsNegative(), " " }; }
    inline IntervalFieldsView ViewOf(const TDWDayMinuteInterval& in_v) { return { { in_v.GetDay(), in_v.GetHour(), in_v.GetMinute() }, 3, 0, false, in_v.IsNegative(), " :" }; }
    // The separators " ::" go before hour, minute and second in turn, so 3, 4, 5, 6 reads as day
    // 3, a space, then 4:5:6.
    inline IntervalFieldsView ViewOf(const TDWDaySecondInterval& in_v) { return { { in_v.GetDay(), in_v.GetHour(), in_v.GetMinute(), in_v.GetSecond() }, 4, in_v.GetFraction(), true, in_v.IsNegative(), " ::" }; }
    inline IntervalFieldsView ViewOf(const TDWHourMinuteInterval& in_v) { return { { in_v.GetHour(), in_v.GetMinute() }, 2, 0, false, in_v.IsNegative(), ":" }; }
    inline IntervalFieldsView ViewOf(const TDWHourSecondInterval& in_v) { return { { in_v.GetHour(), in_v.GetMinute(), in_v.GetSecond() }, 3, in_v.GetFraction(), true, in_v.IsNegative(), "::" }; }
    inline IntervalFieldsView ViewOf(const TDWMinuteSecondInterval& in_v) { return { { in_v.GetMinute(), in_v.GetSecond() }, 2, in_v.GetFraction(), true, in_v.IsNegative(), ":" }; }

    /// The fields of an interval kind, SQL or C, as units of its family's smallest unit (months
    /// for year-month kinds, seconds for day-time kinds), leading first, and its ODBC code.
    struct IntervalKindShape
    {
        // Only the first m_count entries have meaning. A unit of 1 is a month in one family and a
        // second in the other, so the unit alone does not identify the field.
        talvo_uint32 m_units[4];
        size_t m_count;
        // True for kinds whose last field is seconds, the only ones that can carry a fraction.
        bool m_hasSecond;
        // Has the numbering of the SQL_IS_* constants, so it can be stored in interval_type
        // directly.
        talvo_int32 m_code;
    };

    // Day, hour and minute count seconds, but UNIT_YEAR counts months; arithmetic must not mix the
    // two. For example, 1 day 2 hours is 86400 + 2 * 3600 = 93600 seconds, and 2 years 3 months is
    // 2 * 12 + 3 = 27 months.
    constexpr talvo_uint32 UNIT_DAY = 86400;
    constexpr talvo_uint32 UNIT_HOUR = 3600;
    constexpr talvo_uint32 UNIT_MINUTE = 60;
    constexpr talvo_uint32 UNIT_YEAR = 12;

    // The SQL and C kinds of the same name share a case and so get identical shapes. Being
    // constexpr, the result can serve in static_assert and as a class constant.
    constexpr IntervalKindShape ShapeOfIntervalKind(TDWType in_type)
    {
        switch (in_type)
        {
            case TDW_SQL_INTERVAL_YEAR: case TDW_C_INTERVAL_YEAR: return { { UNIT_YEAR }, 1, false, 1 };
            case TDW_SQL_INTERVAL_MONTH: case TDW_C_INTERVAL_MONTH: return { { 1 }, 1, false, 2 };
            case TDW_SQL_INTERVAL_DAY: case TDW_C_INTERVAL_DAY: return { { UNIT_DAY }, 1, false, 3 };
            case TDW_SQL_INTERVAL_HOUR: case TDW_C_INTERVAL_HOUR: return { { UNIT_HOUR }, 1, false, 4 };
            case TDW_SQL_INTERVAL_MINUTE: case TDW_C_INTERVAL_MINUTE: return { { UNIT_MINUTE }, 1, false, 5 };
            case TDW_SQL_INTERVAL_SECOND: case TDW_C_INTERVAL_SECOND: return { { 1 }, 1, true, 6 };
            case TDW_SQL_INTERVAL_YEAR_TO_MONTH: case TDW_C_INTERVAL_YEAR_TO_MONTH: return { { UNIT_YEAR, 1 }, 2, false, 7 };
            case TDW_SQL_INTERVAL_DAY_TO_HOUR: case TDW_C_INTERVAL_DAY_TO_HOUR: return { { UNIT_DAY, UNIT_HOUR }, 2, false, 8 };
            case TDW_SQL_INTERVAL_DAY_TO_MINUTE: case TDW_C_INTERVAL_DAY_TO_MINUTE: return { { UNIT_DAY, UNIT_HOUR, UNIT_MINUTE }, 3, false, 9 };
            case TDW_SQL_INTERVAL_DAY_TO_SECOND: case TDW_C_INTERVAL_DAY_TO_SECOND: return { { UNIT_DAY, UNIT_HOUR, UNIT_MINUTE, 1 }, 4, true, 10 };
            case TDW_SQL_INTERVAL_HOUR_TO_MINUTE: case TDW_C_INTERVAL_HOUR_TO_MINUTE: return { { UNIT_HOUR, UNIT_MINUTE }, 2, false, 11 };
            case TDW_SQL_INTERVAL_HOUR_TO_SECOND: case TDW_C_INTERVAL_HOUR_TO_SECOND: return { { UNIT_HOUR, UNIT_MINUTE, 1 }, 3, true, 12 };
            case TDW_SQL_INTERVAL_MINUTE_TO_SECOND: case TDW_C_INTERVAL_MINUTE_TO_SECOND: return { { UNIT_MINUTE, 1 }, 2, true, 13 };
            // A count of 0 marks a type that is no interval kind; callers test m_count to detect
            // it.
            default: return { { 0 }, 0, false, 0 };
        }
    }

    /// The value class that holds each SQL interval type.
    template <TDWType S> struct SqlIntervalValue;
    // The primary template has no definition, so using a type without a specialisation fails to
    // compile. Day, hour, minute, month and year share one class, which is why the unit must come
    // from the kind and not from the value; second has its own class because of its fraction.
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
