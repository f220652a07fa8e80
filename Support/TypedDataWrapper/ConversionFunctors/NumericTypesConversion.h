#pragma once
// Exact numeric values into other SQL values.

namespace Talvo
{
namespace Support
{
    class IConversionListener;
    class TDWExactNumericType;

    class NumericTypesConversion
    {
    public:
        /// 0 and 1 as they are; between 0 and 2 the integer part with 01S07 (rounded up below
        /// 1, rounded down above 1); negative 22003 too small, 2 or more 22003 too large
        /// (nothing stored).
        /// The integer part of in_value as T (fraction dropped); out_outOfRange is set when it
        /// does not fit. T is one of the eight native integer types.
        template <typename T>
        static T GetIntegerPart(const TDWExactNumericType& in_value, bool& out_outOfRange);

        template <typename T>
        static void ConvertNumToBit(const T& in_value, unsigned char& out_bit, IConversionListener& in_listener);
    };
}
}
