#pragma once
// The argument types each family is instantiated for, as lists X(result, argument), and the
// zero value a family starts a fold from.

#include "SQLEngine/ETree/Value/AggregateFunctions/ETAggrUtilities.h"

/// The integer, BIT and floating arguments, accumulated into a double result.
#define ET_AGGR_DOUBLE_ARGUMENTS(X) \
    X(double, signed char)          \
    X(double, unsigned char)        \
    X(double, short)                \
    X(double, unsigned short)       \
    X(double, int)                  \
    X(double, unsigned int)         \
    X(double, long long)            \
    X(double, unsigned long long)   \
    X(double, float)                \
    X(double, double)

/// The nine interval classes, each its own result.
#define ET_AGGR_INTERVAL_CLASSES(X)                                               \
    X(Support::TDWSingleFieldInterval, Support::TDWSingleFieldInterval)         \
    X(Support::TDWYearMonthInterval, Support::TDWYearMonthInterval)             \
    X(Support::TDWDayHourInterval, Support::TDWDayHourInterval)                 \
    X(Support::TDWDayMinuteInterval, Support::TDWDayMinuteInterval)             \
    X(Support::TDWHourMinuteInterval, Support::TDWHourMinuteInterval)           \
    X(Support::TDWDaySecondInterval, Support::TDWDaySecondInterval)             \
    X(Support::TDWHourSecondInterval, Support::TDWHourSecondInterval)           \
    X(Support::TDWMinuteSecondInterval, Support::TDWMinuteSecondInterval)       \
    X(Support::TDWSecondInterval, Support::TDWSecondInterval)

namespace Talvo
{
namespace SQLEngine
{
    /// A value of T to read a distinct value into; the interval classes have no default.
    template <typename T>
    struct ETAggrValue
    {
        static T Make() { return T(); }
    };

    template <typename T>
    struct ETAggrIntervalValue
    {
        static T Make() { return ETIntervalUnits<T>::Make(0, 0, false); }
    };

#define ET_AGGR_INTERVAL_VALUE(result, arg) \
    template <>                             \
    struct ETAggrValue<arg> : ETAggrIntervalValue<arg> \
    {                                       \
    };
    ET_AGGR_INTERVAL_CLASSES(ET_AGGR_INTERVAL_VALUE)
#undef ET_AGGR_INTERVAL_VALUE
}
}
