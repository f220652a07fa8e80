/*
 * Turns an exact numeric value into a BIT byte and tells exact, truncated and out-of-range input
 * apart by the result it returns.
 */
#include "Support/TypedDataWrapper/Conversions/BitNumCvt.h"

namespace Talvo
{
namespace Support
{
    AutoPtr<ConversionResult> NumToBitHelper(const TDWExactNumericType& in_value, unsigned char& out_bit)
    {
        if (in_value == 0)
        {
            out_bit = 0;
            return AutoPtr<ConversionResult>();
        }
        if (in_value == 1)
        {
            out_bit = 1;
            return AutoPtr<ConversionResult>();
        }
        // -0.5 ends here too, since the sign is tested before any fraction is cut, and out_bit
        // keeps its old value.
        if (!in_value.IsPositive())
        {
            return NumCvtImpl::OutOfRange(false);
        }
        if (!(in_value < 2))
        {
            return NumCvtImpl::OutOfRange(true);
        }
        // A value strictly between 0 and 1 is reported rounded up, one between 1 and 2 rounded down.
        const bool belowOne = in_value < 1;
        out_bit = belowOne ? 0 : 1;
        return NumCvtImpl::Truncated(!belowOne);
    }
}
}
