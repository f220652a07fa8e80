#include "Support/TypedDataWrapper/ConversionFunctors/IntervalToNumberFunctors.h"

#include "Support/PlatformAbstraction/talvo_pow.h"
#include "Support/TypedDataWrapper/TDWIntervalSupport.h"

#include <sqltypes.h>

namespace Talvo
{
namespace Support
{
namespace
{
    /// SQL_NUMERIC_STRUCT holds 38 digits; wider precisions and negative scales are read at the bound.
    constexpr talvo_int16 MAX_NUMERIC_PRECISION = 38;

    unsigned __int128 Pow10Wide(talvo_int32 in_exponent)
    {
        unsigned __int128 value = 1;
        for (talvo_int32 i = 0; i < in_exponent; ++i)
        {
            value *= 10;
        }
        return value;
    }
}

namespace IntervalNumberImpl
{
    void WriteNumeric(void* out_target, talvo_uint8 in_precision, talvo_int8 in_scale, bool in_isNegative, unsigned __int128 in_magnitude)
    {
        SQL_NUMERIC_STRUCT numeric;
        std::memset(&numeric, 0, sizeof(numeric));
        numeric.precision = in_precision;
        numeric.scale = in_scale;
        numeric.sign = in_isNegative ? 0 : 1;
        for (size_t i = 0; i < SQL_MAX_NUMERIC_LEN; ++i)
        {
            numeric.val[i] = static_cast<SQLCHAR>(in_magnitude & 0xFF);
            in_magnitude >>= 8;
        }
        std::memcpy(out_target, &numeric, sizeof(numeric));
    }

    talvo_int32 Digits(talvo_uint32 in_value)
    {
        return static_cast<talvo_int32>(IntervalImpl::DigitCount(in_value));
    }
}

    void IntervalToOtherTypesNumbers::ConvertSecondsToNumeric(
        const TDWSecondInterval& in_value,
        void* out_target,
        talvo_int64& io_targetLength,
        talvo_int16 in_sourcePrecision,
        talvo_int16 in_precision,
        talvo_int16 in_scale,
        IConversionListener& in_listener)
    {
        const bool negative = in_value.IsNegative();
        const talvo_int16 precision = (in_precision > MAX_NUMERIC_PRECISION) ? MAX_NUMERIC_PRECISION : in_precision;
        const talvo_int16 scale = (in_scale < 0) ? 0 : ((in_scale > precision) ? precision : in_scale);
        if (IntervalNumberImpl::Digits(in_value.GetSecond()) > in_precision - in_scale)
        {
            in_listener.Post(ConversionResult::MAKE_NUMERIC_OUT_OF_RANGE(negative ? CONV_OVERFLOW_TOO_SMALL : CONV_OVERFLOW_TOO_LARGE));
            return;
        }
        IntervalNumberImpl::WriteNumeric(out_target, static_cast<talvo_uint8>(in_precision), static_cast<talvo_int8>(in_scale), negative, 0);
        const unsigned __int128 whole = static_cast<unsigned __int128>(in_value.GetSecond()) * Pow10Wide(scale);
        talvo_uint32 fraction = in_value.GetFraction();
        if (0 == fraction)
        {
            IntervalNumberImpl::WriteNumeric(out_target, static_cast<talvo_uint8>(in_precision), static_cast<talvo_int8>(in_scale), negative, whole);
            io_targetLength = sizeof(SQL_NUMERIC_STRUCT);
            return;
        }
        const talvo_int16 p = (in_sourcePrecision < 0) ? 0 : in_sourcePrecision;
        if (IntervalNumberImpl::Digits(fraction) > p)
        {
            in_listener.Post(ConversionResult::MAKE_INTERVAL_FIELD_OVERFLOW(CONV_OVERFLOW_INVALID));
            return;
        }
        unsigned __int128 brought;
        if (p > scale)
        {
            const talvo_uint64 divisor = talvo_pow10(p - scale);
            brought = fraction / divisor;
            if (0 != fraction % divisor)
            {
                in_listener.Post(ConversionResult::MAKE_FRACTIONAL_TRUNCATION(negative ? CONV_FRAC_TRUNC_ROUNDED_UP : CONV_FRAC_TRUNC_ROUNDED_DOWN));
            }
        }
        else
        {
            brought = static_cast<unsigned __int128>(fraction) * Pow10Wide(scale - p);
        }
        IntervalNumberImpl::WriteNumeric(out_target, static_cast<talvo_uint8>(in_precision), static_cast<talvo_int8>(in_scale), negative, whole + brought);
        io_targetLength = sizeof(SQL_NUMERIC_STRUCT);
    }
}
}
