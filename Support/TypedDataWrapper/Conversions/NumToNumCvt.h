#pragma once
// SQL-to-SQL conversions among the integer and approximate numeric types. Every class is
// stateless; a value out of the target's range leaves the target value unwritten.

#include "Support/Exceptions/AssertHelpers.h"
#include "Support/TypedDataWrapper/ConversionResult.h"
#include "Support/TypedDataWrapper/ISqlToSqlConverter.h"
#include "Support/TypedDataWrapper/SqlData.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"

#include <cmath>
#include <limits>

namespace Talvo
{
namespace Support
{
    namespace NumCvtImpl
    {
        /// NULL handling shared by every converter: true when the source was NULL and the target
        /// now is; otherwise the target is marked not NULL.
        inline bool PropagateNull(SqlData& in_source, SqlData& io_target)
        {
            io_target.SetNull(in_source.IsNull());
            return in_source.IsNull();
        }

        inline AutoPtr<ConversionResult> OutOfRange(bool in_tooLarge)
        {
            return AutoPtr<ConversionResult>(ConversionResult::NUMERIC_OUT_OF_RANGE_CONV_RESULT(in_tooLarge ? CONV_OVERFLOW_TOO_LARGE : CONV_OVERFLOW_TOO_SMALL));
        }

        /// Digits dropped toward zero: rounded down for a value of zero or more, up for a negative one.
        inline AutoPtr<ConversionResult> Truncated(bool in_isPositive)
        {
            return AutoPtr<ConversionResult>(ConversionResult::FRACTIONAL_TRUNCATION_CONV_RESULT(in_isPositive ? CONV_FRAC_TRUNC_ROUNDED_DOWN : CONV_FRAC_TRUNC_ROUNDED_UP));
        }

        inline bool IsNumber(const SqlData& in_data)
        {
            return in_data.GetMetadata()->IsIntegerType() || in_data.GetMetadata()->IsApproximateNumericType();
        }
    }

    /// Every source value fits T: widened or converted to the floating type without a check.
    template <typename S, typename T>
    class NumToNumCvt : public ISqlToSqlConverter
    {
    public:
        AutoPtr<ConversionResult> Convert(SqlData& in_source, SqlData& io_target) override
        {
            TALVO_ASSERT(NumCvtImpl::IsNumber(in_source));
            TALVO_ASSERT(NumCvtImpl::IsNumber(io_target));
            if (!NumCvtImpl::PropagateNull(in_source, io_target))
            {
                io_target.SetConvertedLength(sizeof(T));
                *static_cast<T*>(io_target.GetBuffer()) = static_cast<T>(*static_cast<const S*>(in_source.GetBuffer()));
            }
            return AutoPtr<ConversionResult>();
        }
    };

    /// Integer to integer with the bounds the pair needs: the lower bound when the source can go
    /// below the target's least value, the upper bound when it can exceed the target's largest.
    template <typename S, typename T, bool CheckMin, bool CheckMax, bool SetsLength>
    class IntegerRangeCvt : public ISqlToSqlConverter
    {
    public:
        AutoPtr<ConversionResult> Convert(SqlData& in_source, SqlData& io_target) override
        {
            TALVO_ASSERT(in_source.GetMetadata()->IsIntegerType());
            TALVO_ASSERT(io_target.GetMetadata()->IsIntegerType());
            if (NumCvtImpl::PropagateNull(in_source, io_target))
            {
                return AutoPtr<ConversionResult>();
            }
            if (SetsLength)
            {
                io_target.SetConvertedLength(sizeof(T));
            }
            const S value = *static_cast<const S*>(in_source.GetBuffer());
            if constexpr (CheckMin)
            {
                if (static_cast<long long>(value) < static_cast<long long>(std::numeric_limits<T>::min()))
                {
                    return NumCvtImpl::OutOfRange(false);
                }
            }
            if constexpr (CheckMax)
            {
                if ((value > 0) && (static_cast<unsigned long long>(value) > static_cast<unsigned long long>(std::numeric_limits<T>::max())))
                {
                    return NumCvtImpl::OutOfRange(true);
                }
            }
            *static_cast<T*>(io_target.GetBuffer()) = static_cast<T>(value);
            return AutoPtr<ConversionResult>();
        }
    };

    template <typename S, typename T>
    class NumToNumRangeCvt : public IntegerRangeCvt<S, T, true, true, true> {};
    template <typename S, typename T>
    class NumToNumMinCvt : public IntegerRangeCvt<S, T, true, false, true> {};
    template <typename S, typename T>
    class NumToNumMaxCvt : public IntegerRangeCvt<S, T, false, true, true> {};

    /// REAL, FLOAT, DOUBLE to an integer type: exact bounds, the fraction cut toward zero (01S07).
    template <typename F, typename T>
    class ApproxNumToNumCvt : public ISqlToSqlConverter
    {
    public:
        AutoPtr<ConversionResult> Convert(SqlData& in_source, SqlData& io_target) override
        {
            TALVO_ASSERT(in_source.GetMetadata()->IsApproximateNumericType());
            TALVO_ASSERT(io_target.GetMetadata()->IsIntegerType());
            if (NumCvtImpl::PropagateNull(in_source, io_target))
            {
                return AutoPtr<ConversionResult>();
            }
            io_target.SetConvertedLength(sizeof(T));
            const F x = *static_cast<const F*>(in_source.GetBuffer());
            // long double holds every bound exactly, so 2^63 is above the SBIGINT maximum.
            if (static_cast<long double>(x) > static_cast<long double>(std::numeric_limits<T>::max()))
            {
                return NumCvtImpl::OutOfRange(true);
            }
            if (static_cast<long double>(x) < static_cast<long double>(std::numeric_limits<T>::min()))
            {
                return NumCvtImpl::OutOfRange(false);
            }
            AutoPtr<ConversionResult> result;
            if (!(x - std::floor(x) == 0))
            {
                result = NumCvtImpl::Truncated(!(x < 0));
            }
            *static_cast<T*>(io_target.GetBuffer()) = std::isnan(x) ? T(0) : static_cast<T>(x);
            return result;
        }
    };

    /// FLOAT, DOUBLE to REAL: the narrowed value is stored; magnitudes beyond REAL are 22003.
    class DoubleToSingleCvt : public ISqlToSqlConverter
    {
    public:
        AutoPtr<ConversionResult> Convert(SqlData& in_source, SqlData& io_target) override
        {
            TALVO_ASSERT((TDW_SQL_DOUBLE == in_source.GetMetadata()->GetTDWType()) || (TDW_SQL_FLOAT == in_source.GetMetadata()->GetTDWType()));
            TALVO_ASSERT(TDW_SQL_REAL == io_target.GetMetadata()->GetTDWType());
            if (NumCvtImpl::PropagateNull(in_source, io_target))
            {
                return AutoPtr<ConversionResult>();
            }
            io_target.SetConvertedLength(sizeof(float));
            const double x = *static_cast<const double*>(in_source.GetBuffer());
            *static_cast<float*>(io_target.GetBuffer()) = static_cast<float>(x);
            const double largest = std::numeric_limits<float>::max();
            if (x > largest)
            {
                return NumCvtImpl::OutOfRange(true);
            }
            if (x < -largest)
            {
                return NumCvtImpl::OutOfRange(false);
            }
            return AutoPtr<ConversionResult>();
        }
    };
}
}
