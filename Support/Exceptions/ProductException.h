#pragma once
// General errors of the support library keyed by message alone, and number conversion errors.

#include "Support/Exceptions/ErrorException.h"

namespace Talvo
{
namespace Support
{
    /// A general error (DIAG_GENERAL_ERROR) of the support library, no row or column.
    class ProductException : public ErrorException
    {
    public:
        /// Key of the support library's messages, no parameters.
        explicit ProductException(const talvo_wstring& in_messageKey);
        explicit ProductException(const LocalizableDiagnostic& in_diagnostic);
    };

    /// Base of the errors of number-to-text and text-to-number conversion.
    class NumberConversionException : public ProductException
    {
    public:
        explicit NumberConversionException(const talvo_wstring& in_messageKey);
        explicit NumberConversionException(const LocalizableDiagnostic& in_diagnostic);
    };

    /// Text that is not a number of the wanted kind.
    class NumberConversionInvalidDataException : public NumberConversionException
    {
    public:
        explicit NumberConversionInvalidDataException(const talvo_wstring& in_messageKey);
        explicit NumberConversionInvalidDataException(const LocalizableDiagnostic& in_diagnostic);
    };

    /// A number outside the range of the wanted type.
    class NumberConversionOutOfRangeException : public NumberConversionException
    {
    public:
        explicit NumberConversionOutOfRangeException(const talvo_wstring& in_messageKey);
        explicit NumberConversionOutOfRangeException(const LocalizableDiagnostic& in_diagnostic);
    };
}
}
