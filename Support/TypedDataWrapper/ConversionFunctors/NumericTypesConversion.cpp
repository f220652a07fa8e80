#include "Support/TypedDataWrapper/ConversionFunctors/NumericTypesConversion.h"

#include "Support/TypedDataWrapper/ConversionResult.h"
#include "Support/TypedDataWrapper/IConversionListener.h"
#include "Support/TypedDataWrapper/TDWExactNumericType.h"

namespace Talvo
{
namespace Support
{
    template <>
    void NumericTypesConversion::ConvertNumToBit<TDWExactNumericType>(const TDWExactNumericType& in_value, unsigned char& out_bit, IConversionListener& in_listener)
    {
        if (in_value == 0)
        {
            out_bit = 0;
        }
        else if (in_value == 1)
        {
            out_bit = 1;
        }
        else if (in_value < 0)
        {
            in_listener.Post(ConversionResult::MAKE_NUMERIC_OUT_OF_RANGE(CONV_OVERFLOW_TOO_SMALL));
        }
        else if (in_value >= 2)
        {
            in_listener.Post(ConversionResult::MAKE_NUMERIC_OUT_OF_RANGE(CONV_OVERFLOW_TOO_LARGE));
        }
        else if (in_value < 1)
        {
            out_bit = 0;
            in_listener.Post(ConversionResult::MAKE_FRACTIONAL_TRUNCATION(CONV_FRAC_TRUNC_ROUNDED_UP));
        }
        else
        {
            out_bit = 1;
            in_listener.Post(ConversionResult::MAKE_FRACTIONAL_TRUNCATION(CONV_FRAC_TRUNC_ROUNDED_DOWN));
        }
    }
}
}
