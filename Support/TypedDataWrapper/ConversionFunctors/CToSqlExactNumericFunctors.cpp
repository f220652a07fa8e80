/*
 * Brings an exact numeric to a column's scale in place and posts an out-of-range result, directed
 * by sign, when digits would be lost; the scale step comes before the precision test.
 */
#include "Support/TypedDataWrapper/ConversionFunctors/CToSqlExactNumericFunctors.h"

#include "Support/Exceptions/ErrorException.h"

namespace Talvo
{
namespace Support
{
namespace Impl
{
    void PostOutOfRangeBySign(bool in_isPositive, IConversionListener& in_listener)
    {
        in_listener.Post(ConversionResult::MAKE_NUMERIC_OUT_OF_RANGE(in_isPositive ? CONV_OVERFLOW_TOO_LARGE : CONV_OVERFLOW_TOO_SMALL));
    }


    void FitExactNumeric(TDWExactNumericType& io_value, talvo_int16 in_sourcePrecision, talvo_int16 in_targetPrecision,
                         talvo_int16 in_targetScale, IConversionListener& in_listener)
    {
        if (io_value.GetScale() != in_targetScale)
        {
            bool dropped = false;
            try
            {
                dropped = io_value.SetScale(in_targetScale);
            }
            catch (const ErrorException&)
            {
                // A throw from SetScale counts as lost digits, so it becomes a posted result
                // instead of leaving this function.
                dropped = true;
            }
            if (dropped)
            {
                PostOutOfRangeBySign(io_value.IsPositive(), in_listener);
                // Returning here keeps one value from being posted twice, once for its scale and
                // again for its precision.
                return;
            }
        }
        // A column at least as wide as the application declares needs no test.
        if ((in_targetPrecision < in_sourcePrecision) && (static_cast<talvo_int32>(io_value.GetPrecision()) > in_targetPrecision))
        {
            PostOutOfRangeBySign(io_value.IsPositive(), in_listener);
        }
    }
}
}
}
