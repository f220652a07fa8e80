#pragma once
// The data conversion error of the retrievers: a value that does not fit its target form.

#include "Fenro/HiveClient/FenroDataRetrieverTypes.h"

#include <string>

namespace Talvo
{
namespace Fenro
{
    /// Raises "DataConversionError" (HY000, component 100) with the value's text and the names
    /// of the two forms.
    [[noreturn]] void FenroThrowDataConversionError(const std::string& in_valueText, FenroCType in_source,
                                                    FenroCType in_target);

    /// The text of a value as the error shows it.
    std::string FenroValueText(bool in_value);
    std::string FenroValueText(talvo_int8 in_value);
    std::string FenroValueText(talvo_int16 in_value);
    std::string FenroValueText(talvo_int32 in_value);
    std::string FenroValueText(talvo_int64 in_value);
    std::string FenroValueText(double in_value);
    /// Text as it is; bytes (in_isBinary) as "0x" and two upper-case hex digits per byte.
    std::string FenroValueText(const std::string& in_value, bool in_isBinary);

    template <typename T, FenroCType Source, FenroCType Target>
    struct FenroDataConvertException
    {
        [[noreturn]] static void Throw(const T& in_value)
        {
            if constexpr (std::is_same<T, std::string>::value)
            {
                FenroThrowDataConversionError(FenroValueText(in_value, FENRO_C_BINARY == Source), Source, Target);
            }
            else
            {
                FenroThrowDataConversionError(FenroValueText(in_value), Source, Target);
            }
        }
    };
}
}
