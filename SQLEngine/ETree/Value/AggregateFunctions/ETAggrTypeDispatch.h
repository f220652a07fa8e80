#pragma once
// Calls a generic function with the value type that holds an aggregate argument of a given SQL
// type, as the aggregate factories choose their instances. Only the factories include it.

#include "Support/TypedDataWrapper/SqlTypeMetadata.h"
#include "Support/TypedDataWrapper/TDWDate.h"
#include "Support/TypedDataWrapper/TDWTime.h"
#include "Support/TypedDataWrapper/TDWTimestamp.h"
#include "SQLEngine/ETree/Value/AggregateFunctions/ETAggrUtilities.h"

#include <sql.h>
#include <sqlext.h>

namespace Talvo
{
namespace SQLEngine
{
    template <typename T>
    struct ETAggrArgTag
    {
        typedef T Type;
    };

    /// The date-time classes, which only MIN and MAX take.
    template <typename T>
    struct ETIsDateTime
        : std::integral_constant<bool, std::is_same<T, Support::TDWDate>::value || std::is_same<T, Support::TDWTime>::value ||
                                           std::is_same<T, Support::TDWTimestamp>::value>
    {
    };

    /// The interval classes with a seconds field.
    template <typename T, bool IS_INTERVAL = ETIsInterval<T>::value>
    struct ETHasSeconds : std::false_type
    {
    };

    template <typename T>
    struct ETHasSeconds<T, true> : std::integral_constant<bool, ETIntervalUnits<T>::HAS_FRACTION>
    {
    };

    /// Calls in_make(ETAggrArgTag<T>()) for the numeric, exact, date-time and interval types and
    /// answers its result; any other type (character, binary, GUID) raises the invalid-argument
    /// error. Integers of either sign follow the unsigned flag; BIT is an unsigned byte.
    template <typename MakeT>
    auto ETDispatchAggrArgument(const Support::SqlTypeMetadata& in_metadata, MakeT&& in_make)
        -> decltype(in_make(ETAggrArgTag<int>()))
    {
        const bool isUnsigned = in_metadata.IsUnsigned();
        switch (in_metadata.GetSqlType())
        {
            case SQL_BIT:
                return in_make(ETAggrArgTag<unsigned char>());
            case SQL_TINYINT:
                return isUnsigned ? in_make(ETAggrArgTag<unsigned char>()) : in_make(ETAggrArgTag<signed char>());
            case SQL_SMALLINT:
                return isUnsigned ? in_make(ETAggrArgTag<unsigned short>()) : in_make(ETAggrArgTag<short>());
            case SQL_INTEGER:
                return isUnsigned ? in_make(ETAggrArgTag<unsigned int>()) : in_make(ETAggrArgTag<int>());
            case SQL_BIGINT:
                return isUnsigned ? in_make(ETAggrArgTag<unsigned long long>()) : in_make(ETAggrArgTag<long long>());
            case SQL_REAL:
                return in_make(ETAggrArgTag<float>());
            case SQL_FLOAT:
            case SQL_DOUBLE:
                return in_make(ETAggrArgTag<double>());
            case SQL_NUMERIC:
            case SQL_DECIMAL:
                return in_make(ETAggrArgTag<Support::TDWExactNumericType>());
            case SQL_DATE:
            case SQL_TYPE_DATE:
                return in_make(ETAggrArgTag<Support::TDWDate>());
            case SQL_TIME:
            case SQL_TYPE_TIME:
                return in_make(ETAggrArgTag<Support::TDWTime>());
            case SQL_TIMESTAMP:
            case SQL_TYPE_TIMESTAMP:
                return in_make(ETAggrArgTag<Support::TDWTimestamp>());
            case SQL_INTERVAL_YEAR:
            case SQL_INTERVAL_MONTH:
            case SQL_INTERVAL_DAY:
            case SQL_INTERVAL_HOUR:
            case SQL_INTERVAL_MINUTE:
                return in_make(ETAggrArgTag<Support::TDWSingleFieldInterval>());
            case SQL_INTERVAL_SECOND:
                return in_make(ETAggrArgTag<Support::TDWSecondInterval>());
            case SQL_INTERVAL_YEAR_TO_MONTH:
                return in_make(ETAggrArgTag<Support::TDWYearMonthInterval>());
            case SQL_INTERVAL_DAY_TO_HOUR:
                return in_make(ETAggrArgTag<Support::TDWDayHourInterval>());
            case SQL_INTERVAL_DAY_TO_MINUTE:
                return in_make(ETAggrArgTag<Support::TDWDayMinuteInterval>());
            case SQL_INTERVAL_DAY_TO_SECOND:
                return in_make(ETAggrArgTag<Support::TDWDaySecondInterval>());
            case SQL_INTERVAL_HOUR_TO_MINUTE:
                return in_make(ETAggrArgTag<Support::TDWHourMinuteInterval>());
            case SQL_INTERVAL_HOUR_TO_SECOND:
                return in_make(ETAggrArgTag<Support::TDWHourSecondInterval>());
            case SQL_INTERVAL_MINUTE_TO_SECOND:
                return in_make(ETAggrArgTag<Support::TDWMinuteSecondInterval>());
            default:
                SE_THROW_INVALID_ARG();
        }
    }
}
}
