#include "Support/TypedDataWrapper/ConversionFunctors/NumericTypesConversion.h"

#include "Support/TypedDataWrapper/ConversionResult.h"
#include "Support/TypedDataWrapper/IConversionListener.h"
#include "Support/TypedDataWrapper/TDWExactNumericType.h"

namespace Talvo
{
namespace Support
{
    template <> signed char NumericTypesConversion::GetIntegerPart<signed char>(const TDWExactNumericType& v, bool& o) { return v.GetInt8(o); }
    template <> short NumericTypesConversion::GetIntegerPart<short>(const TDWExactNumericType& v, bool& o) { return v.GetInt16(o); }
    template <> int NumericTypesConversion::GetIntegerPart<int>(const TDWExactNumericType& v, bool& o) { return v.GetInt32(o); }
    template <> long long NumericTypesConversion::GetIntegerPart<long long>(const TDWExactNumericType& v, bool& o) { return v.GetInt64(o); }
    template <> unsigned char NumericTypesConversion::GetIntegerPart<unsigned char>(const TDWExactNumericType& v, bool& o) { return v.GetUInt8(o); }
    template <> unsigned short NumericTypesConversion::GetIntegerPart<unsigned short>(const TDWExactNumericType& v, bool& o) { return v.GetUInt16(o); }
    template <> unsigned int NumericTypesConversion::GetIntegerPart<unsigned int>(const TDWExactNumericType& v, bool& o) { return v.GetUInt32(o); }
    template <> unsigned long long NumericTypesConversion::GetIntegerPart<unsigned long long>(const TDWExactNumericType& v, bool& o) { return v.GetUInt64(o); }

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
