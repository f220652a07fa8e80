#pragma once
// What the aggregate families share: exact wide totals, the order MIN and MAX keep, the interval
// totals in the smallest unit, and the checks of a summed interval against its result type.

#include "SQLEngine/Core/SESqlEngineException.h"
#include "Support/TypedDataWrapper/DataRequest.h"
#include "Support/TypedDataWrapper/SqlData.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"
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
#include <cstring>
#include <type_traits>

namespace Talvo
{
namespace SQLEngine
{
    typedef __int128 ETWideInt;

    /// A signed 128-bit total kept as two words, so that a state holding one needs only 8-byte
    /// alignment and stays valid after a byte copy. Integer sums are exact in it: 2^64 values of
    /// 64 bits cannot leave it.
    struct ETWideTotal
    {
        talvo_uint64 m_words[2];

        ETWideInt Get() const
        {
            ETWideInt value;
            std::memcpy(&value, m_words, sizeof(value));
            return value;
        }

        void Set(ETWideInt in_value) { std::memcpy(m_words, &in_value, sizeof(in_value)); }

        void Add(ETWideInt in_value) { Set(Get() + in_value); }
    };

    /// The order MIN and MAX keep: NaN after every number and equal to NaN, so MAX is NaN when
    /// any value is and MIN passes over NaN unless every value is one.
    template <typename T>
    inline bool ETExtremeLess(const T& in_left, const T& in_right)
    {
        if constexpr (std::is_floating_point<T>::value)
        {
            if (std::isnan(in_left))
            {
                return false;
            }
            if (std::isnan(in_right))
            {
                return true;
            }
        }
        return in_left < in_right;
    }

    /// A double total plus a value; a sum of finite values that is no longer finite raises
    /// SE_ERR_RANGE_OVERFLOW, as + does. NaN and infinite values carry through.
    double ETAddDoubles(double in_total, double in_value);

    /// Raises SE_ERR_LEADING_PRECISION_EXCEEDED with the precision as its parameter.
    [[noreturn]] void ETThrowLeadingPrecisionExceeded(talvo_int32 in_leadingPrecision);

    /// Raises when the digits of in_leadingField are more than the leading precision of the
    /// request's type; the sign does not count, 0 has one digit.
    void ETCheckLeadingField(talvo_uint64 in_leadingField, const Support::DataRequest& in_request);

    /// 10 to the power in_precision (0 to 9; outside, clamped).
    talvo_uint64 ETPowerOfTen(talvo_int16 in_precision);

    /// An interval class as a signed count of its smallest unit (for the classes with seconds,
    /// of 10^-precision seconds), and back.
    template <typename T>
    struct ETIntervalUnits;

    /// The single-field classes (YEAR, MONTH, DAY, HOUR, MINUTE) count the one field.
    template <>
    struct ETIntervalUnits<Support::TDWSingleFieldInterval>
    {
        static constexpr bool HAS_FRACTION = false;
        static constexpr talvo_uint64 LEADING_UNIT = 1;
        static talvo_uint64 Magnitude(const Support::TDWSingleFieldInterval& in_value, talvo_uint64)
        {
            return in_value.GetValue();
        }
        static Support::TDWSingleFieldInterval Make(talvo_uint64 in_magnitude, talvo_uint64, bool in_isNegative)
        {
            return Support::TDWSingleFieldInterval(static_cast<talvo_uint32>(in_magnitude), in_isNegative);
        }
    };

    template <>
    struct ETIntervalUnits<Support::TDWYearMonthInterval>
    {
        static constexpr bool HAS_FRACTION = false;
        static constexpr talvo_uint64 LEADING_UNIT = 12;
        static talvo_uint64 Magnitude(const Support::TDWYearMonthInterval& in_value, talvo_uint64)
        {
            return in_value.GetYear() * 12ULL + in_value.GetMonth();
        }
        static Support::TDWYearMonthInterval Make(talvo_uint64 in_magnitude, talvo_uint64, bool in_isNegative)
        {
            return Support::TDWYearMonthInterval(static_cast<talvo_uint32>(in_magnitude / 12),
                                                 static_cast<talvo_uint32>(in_magnitude % 12), in_isNegative);
        }
    };

    template <>
    struct ETIntervalUnits<Support::TDWDayHourInterval>
    {
        static constexpr bool HAS_FRACTION = false;
        static constexpr talvo_uint64 LEADING_UNIT = 24;
        static talvo_uint64 Magnitude(const Support::TDWDayHourInterval& in_value, talvo_uint64)
        {
            return in_value.GetDay() * 24ULL + in_value.GetHour();
        }
        static Support::TDWDayHourInterval Make(talvo_uint64 in_magnitude, talvo_uint64, bool in_isNegative)
        {
            return Support::TDWDayHourInterval(static_cast<talvo_uint32>(in_magnitude / 24),
                                               static_cast<talvo_uint32>(in_magnitude % 24), in_isNegative);
        }
    };

    template <>
    struct ETIntervalUnits<Support::TDWDayMinuteInterval>
    {
        static constexpr bool HAS_FRACTION = false;
        static constexpr talvo_uint64 LEADING_UNIT = 1440;
        static talvo_uint64 Magnitude(const Support::TDWDayMinuteInterval& in_value, talvo_uint64)
        {
            return in_value.GetDay() * 1440ULL + in_value.GetHour() * 60ULL + in_value.GetMinute();
        }
        static Support::TDWDayMinuteInterval Make(talvo_uint64 in_magnitude, talvo_uint64, bool in_isNegative)
        {
            return Support::TDWDayMinuteInterval(static_cast<talvo_uint32>(in_magnitude / 1440),
                                                 static_cast<talvo_uint32>(in_magnitude / 60 % 24),
                                                 static_cast<talvo_uint32>(in_magnitude % 60), in_isNegative);
        }
    };

    template <>
    struct ETIntervalUnits<Support::TDWHourMinuteInterval>
    {
        static constexpr bool HAS_FRACTION = false;
        static constexpr talvo_uint64 LEADING_UNIT = 60;
        static talvo_uint64 Magnitude(const Support::TDWHourMinuteInterval& in_value, talvo_uint64)
        {
            return in_value.GetHour() * 60ULL + in_value.GetMinute();
        }
        static Support::TDWHourMinuteInterval Make(talvo_uint64 in_magnitude, talvo_uint64, bool in_isNegative)
        {
            return Support::TDWHourMinuteInterval(static_cast<talvo_uint32>(in_magnitude / 60),
                                                  static_cast<talvo_uint32>(in_magnitude % 60), in_isNegative);
        }
    };

    // The classes with seconds: in_scale is 10^precision, the fraction's units per second.
    template <>
    struct ETIntervalUnits<Support::TDWDaySecondInterval>
    {
        static constexpr bool HAS_FRACTION = true;
        static constexpr talvo_uint64 LEADING_UNIT = 86400;
        static talvo_uint64 Magnitude(const Support::TDWDaySecondInterval& in_value, talvo_uint64 in_scale)
        {
            const talvo_uint64 seconds = in_value.GetDay() * 86400ULL + in_value.GetHour() * 3600ULL +
                                         in_value.GetMinute() * 60ULL + in_value.GetSecond();
            return seconds * in_scale + in_value.GetFraction();
        }
        static Support::TDWDaySecondInterval Make(talvo_uint64 in_seconds, talvo_uint64 in_fraction, bool in_isNegative)
        {
            return Support::TDWDaySecondInterval(
                static_cast<talvo_uint32>(in_seconds / 86400), static_cast<talvo_uint32>(in_seconds / 3600 % 24),
                static_cast<talvo_uint32>(in_seconds / 60 % 60), static_cast<talvo_uint32>(in_seconds % 60),
                static_cast<talvo_uint32>(in_fraction), in_isNegative);
        }
    };

    template <>
    struct ETIntervalUnits<Support::TDWHourSecondInterval>
    {
        static constexpr bool HAS_FRACTION = true;
        static constexpr talvo_uint64 LEADING_UNIT = 3600;
        static talvo_uint64 Magnitude(const Support::TDWHourSecondInterval& in_value, talvo_uint64 in_scale)
        {
            const talvo_uint64 seconds =
                in_value.GetHour() * 3600ULL + in_value.GetMinute() * 60ULL + in_value.GetSecond();
            return seconds * in_scale + in_value.GetFraction();
        }
        static Support::TDWHourSecondInterval Make(talvo_uint64 in_seconds, talvo_uint64 in_fraction, bool in_isNegative)
        {
            return Support::TDWHourSecondInterval(
                static_cast<talvo_uint32>(in_seconds / 3600), static_cast<talvo_uint32>(in_seconds / 60 % 60),
                static_cast<talvo_uint32>(in_seconds % 60), static_cast<talvo_uint32>(in_fraction), in_isNegative);
        }
    };

    template <>
    struct ETIntervalUnits<Support::TDWMinuteSecondInterval>
    {
        static constexpr bool HAS_FRACTION = true;
        static constexpr talvo_uint64 LEADING_UNIT = 60;
        static talvo_uint64 Magnitude(const Support::TDWMinuteSecondInterval& in_value, talvo_uint64 in_scale)
        {
            return (in_value.GetMinute() * 60ULL + in_value.GetSecond()) * in_scale + in_value.GetFraction();
        }
        static Support::TDWMinuteSecondInterval Make(talvo_uint64 in_seconds, talvo_uint64 in_fraction, bool in_isNegative)
        {
            return Support::TDWMinuteSecondInterval(static_cast<talvo_uint32>(in_seconds / 60),
                                                    static_cast<talvo_uint32>(in_seconds % 60),
                                                    static_cast<talvo_uint32>(in_fraction), in_isNegative);
        }
    };

    template <>
    struct ETIntervalUnits<Support::TDWSecondInterval>
    {
        static constexpr bool HAS_FRACTION = true;
        static constexpr talvo_uint64 LEADING_UNIT = 1;
        static talvo_uint64 Magnitude(const Support::TDWSecondInterval& in_value, talvo_uint64 in_scale)
        {
            return in_value.GetSecond() * in_scale + in_value.GetFraction();
        }
        static Support::TDWSecondInterval Make(talvo_uint64 in_seconds, talvo_uint64 in_fraction, bool in_isNegative)
        {
            return Support::TDWSecondInterval(static_cast<talvo_uint32>(in_seconds),
                                              static_cast<talvo_uint32>(in_fraction), in_isNegative);
        }
    };

    /// Interval arithmetic on wide totals: values of the class T at the fractional precision
    /// in_precision (ignored by the classes without seconds).
    template <typename T>
    struct ETIntervalTotal
    {
        typedef ETIntervalUnits<T> Units;

        static talvo_uint64 Scale(talvo_int16 in_precision)
        {
            return Units::HAS_FRACTION ? ETPowerOfTen(in_precision) : 1;
        }

        static ETWideInt ToTotal(const T& in_value, talvo_int16 in_precision)
        {
            const ETWideInt magnitude = Units::Magnitude(in_value, Scale(in_precision));
            return in_value.IsNegative() ? -magnitude : magnitude;
        }

        /// The leading field of a total, as wide as it comes.
        static unsigned __int128 LeadingField(ETWideInt in_total, talvo_int16 in_precision)
        {
            const unsigned __int128 magnitude = (in_total < 0) ? -static_cast<unsigned __int128>(in_total) : in_total;
            return magnitude / Scale(in_precision) / Units::LEADING_UNIT;
        }

        /// A total whose leading field fits 999,999,999; a zero is not negative.
        static T FromTotal(ETWideInt in_total, talvo_int16 in_precision)
        {
            const bool isNegative = in_total < 0;
            const unsigned __int128 magnitude = isNegative ? -static_cast<unsigned __int128>(in_total) : in_total;
            const talvo_uint64 scale = Scale(in_precision);
            return Units::Make(static_cast<talvo_uint64>(magnitude / scale), static_cast<talvo_uint64>(magnitude % scale),
                               isNegative);
        }

        /// Writes a summed total into the request's interval, refusing one whose leading field
        /// has more digits than the request's type allows or more than 999,999,999.
        static void WriteSum(ETWideInt in_total, talvo_int16 in_precision, Support::DataRequest& io_request)
        {
            const unsigned __int128 leading = LeadingField(in_total, in_precision);
            if (leading > 999999999)
            {
                ETThrowLeadingPrecisionExceeded(io_request.GetSqlData()->GetMetadata()->GetIntervalPrecision());
            }
            ETCheckLeadingField(static_cast<talvo_uint64>(leading), io_request);
            *static_cast<T*>(io_request.GetSqlData()->GetBuffer()) = FromTotal(in_total, in_precision);
        }
    };

    /// The leading field of an interval of the class T and its check against the request's
    /// leading precision, the interval having been written into the request.
    template <typename T>
    void CheckLeadingPrecision(const T* in_interval, const Support::DataRequest& in_request)
    {
        const talvo_int16 precision = in_request.GetSqlData()->GetMetadata()->GetPrecision();
        ETCheckLeadingField(static_cast<talvo_uint64>(ETIntervalTotal<T>::LeadingField(
                                ETIntervalTotal<T>::ToTotal(*in_interval, precision), precision)),
                            in_request);
    }

    template <typename T>
    struct ETIsInterval : std::false_type
    {
    };
#define ET_AGGR_INTERVAL_CLASS(cls)              \
    template <>                                  \
    struct ETIsInterval<Support::cls> : std::true_type \
    {                                            \
    };
    ET_AGGR_INTERVAL_CLASS(TDWSingleFieldInterval)
    ET_AGGR_INTERVAL_CLASS(TDWYearMonthInterval)
    ET_AGGR_INTERVAL_CLASS(TDWDayHourInterval)
    ET_AGGR_INTERVAL_CLASS(TDWDayMinuteInterval)
    ET_AGGR_INTERVAL_CLASS(TDWHourMinuteInterval)
    ET_AGGR_INTERVAL_CLASS(TDWDaySecondInterval)
    ET_AGGR_INTERVAL_CLASS(TDWHourSecondInterval)
    ET_AGGR_INTERVAL_CLASS(TDWMinuteSecondInterval)
    ET_AGGR_INTERVAL_CLASS(TDWSecondInterval)
#undef ET_AGGR_INTERVAL_CLASS

    /// How SUM and AVG accumulate an argument of type A: integers exactly in 128 bits,
    /// floating values in double arithmetic, exact numerics exactly, intervals as wide totals of
    /// their smallest unit. Total() is the accumulator type.
    template <typename A, typename Enable = void>
    struct ETSumTraits;

    /// Totals of integers and of intervals.
    struct ETWideSumTraits
    {
        typedef ETWideTotal Total;
        static void Zero(Total& out_total) { out_total.Set(0); }
        static void Merge(Total& io_total, const Total& in_left, const Total& in_right)
        {
            io_total.Set(in_left.Get() + in_right.Get());
        }
    };

    template <typename A>
    struct ETSumTraits<A, typename std::enable_if<std::is_integral<A>::value>::type> : ETWideSumTraits
    {
        static void Add(Total& io_total, const A& in_value, talvo_int16) { io_total.Add(in_value); }
    };

    template <typename A>
    struct ETSumTraits<A, typename std::enable_if<std::is_floating_point<A>::value>::type>
    {
        typedef double Total;
        static void Zero(Total& out_total) { out_total = 0.0; }
        static void Add(Total& io_total, const A& in_value, talvo_int16)
        {
            io_total = ETAddDoubles(io_total, static_cast<double>(in_value));
        }
        static void Merge(Total& io_total, const Total& in_left, const Total& in_right)
        {
            io_total = ETAddDoubles(in_left, in_right);
        }
    };

    template <typename A>
    struct ETSumTraits<A, typename std::enable_if<std::is_same<A, Support::TDWExactNumericType>::value>::type>
    {
        typedef Support::TDWExactNumericType Total;
        static void Zero(Total& out_total) { out_total = Total(); }
        static void Add(Total& io_total, const A& in_value, talvo_int16) { io_total += in_value; }
        static void Merge(Total& io_total, const Total& in_left, const Total& in_right) { io_total = in_left + in_right; }
    };

    template <typename A>
    struct ETSumTraits<A, typename std::enable_if<ETIsInterval<A>::value>::type> : ETWideSumTraits
    {
        static void Add(Total& io_total, const A& in_value, talvo_int16 in_precision)
        {
            io_total.Add(ETIntervalTotal<A>::ToTotal(in_value, in_precision));
        }
    };

    /// A total of integers as the double its result type is; exact until then.
    inline double ETWideToDouble(const ETWideTotal& in_total)
    {
        return static_cast<double>(in_total.Get());
    }
}
}
