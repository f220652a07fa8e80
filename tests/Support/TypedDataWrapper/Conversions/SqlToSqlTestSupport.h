#pragma once
// What a SQL-to-SQL conversion reported, as one comparable text.

#include "../ConversionTestSupport.h"

namespace ConvTest
{
    /// "" for no result; else the SQLSTATE and the specifier ("01S07 up", "22003 large",
    /// "22015 invalid") or, for results without one, the message key.
    inline std::string Describe(const ConversionResult* in_result)
    {
        if (nullptr == in_result)
        {
            return "";
        }
        const std::string state = StateOf(in_result);
        const std::string key = Narrow(in_result->GetMessageKey());
        if (CONV_FRACTIONAL_TRUNCATION == in_result->GetConversionState())
        {
            return state + ((CONV_FRAC_TRUNC_ROUNDED_UP == in_result->GetFractionalTruncationSpecifier()) ? " up" : " down");
        }
        if (("NumericValOutOfRange" == key) || ("IntervalFieldOverflow" == key))
        {
            const TypeConversionOverflowSpecifier s = in_result->GetOverflowSpecifier();
            return state + ((CONV_OVERFLOW_TOO_LARGE == s) ? " large" : ((CONV_OVERFLOW_TOO_SMALL == s) ? " small" : " invalid"));
        }
        return (CONV_INVALID_CHAR_VAL_FOR_CAST == in_result->GetConversionState()) ? state : state + " " + key;
    }
}
