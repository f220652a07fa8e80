#pragma once
// What the interval functors share: each class's leading field and zero test, the fraction and
// leading-precision checks, and the number of a product or quotient as the interval operations
// take it.

#include "Support/TypedDataWrapper/SqlData.h"
#include "Support/TypedDataWrapper/TDWDayHourInterval.h"
#include "Support/TypedDataWrapper/TDWDayMinuteInterval.h"
#include "Support/TypedDataWrapper/TDWDaySecondInterval.h"
#include "Support/TypedDataWrapper/TDWExactNumericType.h"
#include "Support/TypedDataWrapper/TDWHourMinuteInterval.h"
#include "Support/TypedDataWrapper/TDWHourSecondInterval.h"
#include "Support/TypedDataWrapper/TDWMinuteSecondInterval.h"
#include "Support/TypedDataWrapper/TDWSecondInterval.h"
#include "Support/TypedDataWrapper/TDWSingleFieldInterval.h"
#include "Support/TypedDataWrapper/TDWYearMonthInterval.h"

#include <cmath>
#include <type_traits>

namespace Talvo
{
namespace Support
{
    class ErrorException;
}

namespace SQLEngine
{
    /// The leading field and the zero test of interval class I; HAS_FRACTION for the classes with
    /// seconds. IS_INTERVAL is false for every other type.
    template <typename I>
    struct ETIntervalShape
    {
        static constexpr bool IS_INTERVAL = false;
    };

    template <>
    struct ETIntervalShape<Support::TDWSingleFieldInterval>
    {
        static constexpr bool IS_INTERVAL = true;
        static constexpr bool HAS_FRACTION = false;
        static talvo_uint32 Leading(const Support::TDWSingleFieldInterval& in_i) { return in_i.GetValue(); }
        static bool IsZero(const Support::TDWSingleFieldInterval& in_i) { return 0 == in_i.GetValue(); }
    };

    template <>
    struct ETIntervalShape<Support::TDWYearMonthInterval>
    {
        static constexpr bool IS_INTERVAL = true;
        static constexpr bool HAS_FRACTION = false;
        static talvo_uint32 Leading(const Support::TDWYearMonthInterval& in_i) { return in_i.GetYear(); }
        static bool IsZero(const Support::TDWYearMonthInterval& in_i)
        {
            return (0 == in_i.GetYear()) && (0 == in_i.GetMonth());
        }
    };

    template <>
    struct ETIntervalShape<Support::TDWDayHourInterval>
    {
        static constexpr bool IS_INTERVAL = true;
        static constexpr bool HAS_FRACTION = false;
        static talvo_uint32 Leading(const Support::TDWDayHourInterval& in_i) { return in_i.GetDay(); }
        static bool IsZero(const Support::TDWDayHourInterval& in_i)
        {
            return (0 == in_i.GetDay()) && (0 == in_i.GetHour());
        }
    };

    template <>
    struct ETIntervalShape<Support::TDWDayMinuteInterval>
    {
        static constexpr bool IS_INTERVAL = true;
        static constexpr bool HAS_FRACTION = false;
        static talvo_uint32 Leading(const Support::TDWDayMinuteInterval& in_i) { return in_i.GetDay(); }
        static bool IsZero(const Support::TDWDayMinuteInterval& in_i)
        {
            return (0 == in_i.GetDay()) && (0 == in_i.GetHour()) && (0 == in_i.GetMinute());
        }
    };

    template <>
    struct ETIntervalShape<Support::TDWHourMinuteInterval>
    {
        static constexpr bool IS_INTERVAL = true;
        static constexpr bool HAS_FRACTION = false;
        static talvo_uint32 Leading(const Support::TDWHourMinuteInterval& in_i) { return in_i.GetHour(); }
        static bool IsZero(const Support::TDWHourMinuteInterval& in_i)
        {
            return (0 == in_i.GetHour()) && (0 == in_i.GetMinute());
        }
    };

    template <>
    struct ETIntervalShape<Support::TDWDaySecondInterval>
    {
        static constexpr bool IS_INTERVAL = true;
        static constexpr bool HAS_FRACTION = true;
        static talvo_uint32 Leading(const Support::TDWDaySecondInterval& in_i) { return in_i.GetDay(); }
        static bool IsZero(const Support::TDWDaySecondInterval& in_i)
        {
            return (0 == in_i.GetDay()) && (0 == in_i.GetHour()) && (0 == in_i.GetMinute()) &&
                   (0 == in_i.GetSecond()) && (0 == in_i.GetFraction());
        }
    };

    template <>
    struct ETIntervalShape<Support::TDWHourSecondInterval>
    {
        static constexpr bool IS_INTERVAL = true;
        static constexpr bool HAS_FRACTION = true;
        static talvo_uint32 Leading(const Support::TDWHourSecondInterval& in_i) { return in_i.GetHour(); }
        static bool IsZero(const Support::TDWHourSecondInterval& in_i)
        {
            return (0 == in_i.GetHour()) && (0 == in_i.GetMinute()) && (0 == in_i.GetSecond()) &&
                   (0 == in_i.GetFraction());
        }
    };

    template <>
    struct ETIntervalShape<Support::TDWMinuteSecondInterval>
    {
        static constexpr bool IS_INTERVAL = true;
        static constexpr bool HAS_FRACTION = true;
        static talvo_uint32 Leading(const Support::TDWMinuteSecondInterval& in_i) { return in_i.GetMinute(); }
        static bool IsZero(const Support::TDWMinuteSecondInterval& in_i)
        {
            return (0 == in_i.GetMinute()) && (0 == in_i.GetSecond()) && (0 == in_i.GetFraction());
        }
    };

    template <>
    struct ETIntervalShape<Support::TDWSecondInterval>
    {
        static constexpr bool IS_INTERVAL = true;
        static constexpr bool HAS_FRACTION = true;
        static talvo_uint32 Leading(const Support::TDWSecondInterval& in_i) { return in_i.GetSecond(); }
        static bool IsZero(const Support::TDWSecondInterval& in_i)
        {
            return (0 == in_i.GetSecond()) && (0 == in_i.GetFraction());
        }
    };

    /// A zero result is never negative: the value classes compare and hash a negative zero apart
    /// from zero, so -0 would not equal 0 in a comparison, a join or DISTINCT.
    template <typename I>
    void ETClearZeroSign(I& io_value)
    {
        if (io_value.IsNegative() && ETIntervalShape<I>::IsZero(io_value))
        {
            -io_value;
        }
    }

    /// A fraction of 10^in_precision units or more raises QV_ERR_FRACTIONAL_PRECISION_EXCEEDED:
    /// it is no fraction of one second at that precision.
    void ETCheckIntervalFraction(talvo_uint32 in_fraction, talvo_int16 in_precision);

    /// A leading field with more digits than the leading precision of in_result's type raises
    /// SE_ERR_LEADING_PRECISION_EXCEEDED with the field's digits.
    void ETCheckLeadingPrecision(talvo_uint32 in_leading, const Support::SqlData& in_result);

    /// Raises QV_ERR_INTERVAL_ARITH_OVERFLOW for the operation "*" or "/".
    [[noreturn]] void ETThrowIntervalOverflow(const char* in_operation);

    /// Whether in_error is the exact numeric's range error, which an interval product or quotient
    /// raises only when its leading field is far past the limit.
    bool ETIsNumericRangeError(const Support::ErrorException& in_error);

    /// A floating factor or divisor as the exact number of its shortest decimal text, so that
    /// 1.16 is 1.16 and not 1.15999999999999992; NaN and infinities raise the overflow error.
    template <typename F>
    Support::TDWExactNumericType ETExactOfFloating(F in_value, const char* in_operation)
    {
        if (!std::isfinite(in_value))
        {
            ETThrowIntervalOverflow(in_operation);
        }
        Support::TDWExactNumericType exact;
        exact.SetShortest(in_value);
        return exact;
    }

    /// The magnitude of an integer as unsigned 64 bits, the most negative value included.
    template <typename N>
    unsigned long long ETIntegerMagnitude(N in_value)
    {
        static_assert(std::is_integral<N>::value, "integers only");
        if constexpr (std::is_signed<N>::value)
        {
            const unsigned long long widened = static_cast<unsigned long long>(static_cast<long long>(in_value));
            return (in_value < 0) ? (0ULL - widened) : widened;
        }
        else
        {
            return in_value;
        }
    }

    /// A zero number of any of the eleven types: IEEE equality for floating values, so both
    /// zeros count and NaN does not.
    template <typename N>
    bool ETIsZeroNumber(const N& in_value)
    {
        if constexpr (std::is_same<N, Support::TDWExactNumericType>::value)
        {
            return in_value.IsZero();
        }
        else
        {
            return 0 == in_value;
        }
    }
}
}
