#include "Support/TypedDataWrapper/ConversionFunctors/CToSqlApproxNumericFunctors.h"

#include "Support/Exceptions/ErrorException.h"
#include "Support/TypedDataWrapper/ConversionResult.h"
#include "Support/TypedDataWrapper/IConversionListener.h"
#include "Support/TypedDataWrapper/TDWExactNumericType.h"

namespace Talvo
{
namespace Support
{
    template <typename T>
    void ApproxNumTypesConversion::ConvertCApproxNumToSqlNumeric(
        const T& in_value,
        TDWExactNumericType* io_target,
        talvo_int64& io_length,
        const talvo_int16& in_scale,
        const talvo_int16& in_precision,
        IConversionListener& in_listener,
        bool in_shouldRound)
    {
        io_length = sizeof(TDWExactNumericType);
        TDWExactNumericType& target = *io_target;
        target = in_value;
        bool dropped = false;
        if (target.GetScale() != in_scale)
        {
            try
            {
                if (in_shouldRound)
                {
                    target.Round(in_scale);
                }
                else
                {
                    dropped = target.SetScale(in_scale);
                }
            }
            catch (const ErrorException&)
            {
                in_listener.Post(ConversionResult::MAKE_NUMERIC_OUT_OF_RANGE(target.IsPositive() ? CONV_OVERFLOW_TOO_LARGE : CONV_OVERFLOW_TOO_SMALL));
                return;
            }
        }
        if (static_cast<talvo_int32>(in_precision) < static_cast<talvo_int32>(target.GetPrecision()))
        {
            in_listener.Post(ConversionResult::MAKE_NUMERIC_OUT_OF_RANGE(target.IsPositive() ? CONV_OVERFLOW_TOO_LARGE : CONV_OVERFLOW_TOO_SMALL));
            return;
        }
        if (dropped)
        {
            in_listener.Post(ConversionResult::MAKE_FRACTIONAL_TRUNCATION(target.IsPositive() ? CONV_FRAC_TRUNC_ROUNDED_DOWN : CONV_FRAC_TRUNC_ROUNDED_UP));
        }
    }

    template void ApproxNumTypesConversion::ConvertCApproxNumToSqlNumeric<float>(
        const float&, TDWExactNumericType*, talvo_int64&, const talvo_int16&, const talvo_int16&, IConversionListener&, bool);
    template void ApproxNumTypesConversion::ConvertCApproxNumToSqlNumeric<double>(
        const double&, TDWExactNumericType*, talvo_int64&, const talvo_int16&, const talvo_int16&, IConversionListener&, bool);
}
}
