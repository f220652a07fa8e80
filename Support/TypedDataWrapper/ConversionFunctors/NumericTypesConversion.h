#pragma once
// Exact numeric values into other SQL values.

namespace Talvo
{
namespace Support
{
    class IConversionListener;

    class NumericTypesConversion
    {
    public:
        /// 0 and 1 as they are; between 0 and 2 the integer part with 01S07 (rounded up below
        /// 1, rounded down above 1); negative 22003 too small, 2 or more 22003 too large
        /// (nothing stored).
        template <typename T>
        static void ConvertNumToBit(const T& in_value, unsigned char& out_bit, IConversionListener& in_listener);
    };
}
}
