/*
 * Builds general support-library errors along two parallel constructor chains, one from a message
 * key and one from a diagnostic. The number conversion classes only forward to their base, so
 * state and position are set in the ProductException constructors alone. Their types let a handler
 * catch invalid data and out-of-range numbers separately or together.
 */
#include "Support/Exceptions/ProductException.h"

namespace Talvo
{
namespace Support
{
    ProductException::ProductException(const talvo_wstring& in_messageKey) :
        ErrorException(DIAG_GENERAL_ERROR, SUPPORT_ERROR, in_messageKey, NO_ROW_NUMBER, NO_COLUMN_NUMBER)
    {
    }

    // Passes no component, unlike the key constructor: the diagnostic is handed on as given.
    ProductException::ProductException(const LocalizableDiagnostic& in_diagnostic) :
        ErrorException(DIAG_GENERAL_ERROR, in_diagnostic, NO_ROW_NUMBER, NO_COLUMN_NUMBER)
    {
    }

    NumberConversionException::NumberConversionException(const talvo_wstring& in_messageKey) :
        ProductException(in_messageKey)
    {
    }

    NumberConversionException::NumberConversionException(const LocalizableDiagnostic& in_diagnostic) :
        ProductException(in_diagnostic)
    {
    }

    NumberConversionInvalidDataException::NumberConversionInvalidDataException(const talvo_wstring& in_messageKey) :
        NumberConversionException(in_messageKey)
    {
    }

    NumberConversionInvalidDataException::NumberConversionInvalidDataException(
        const LocalizableDiagnostic& in_diagnostic) :
        NumberConversionException(in_diagnostic)
    {
    }

    // The state stays DIAG_GENERAL_ERROR here, whereas the support error code
    // QV_ERR_NUMERIC_VAL_OUT_OF_RANGE gives DIAG_NUMERIC_VAL_OUT_OF_RANGE.
    NumberConversionOutOfRangeException::NumberConversionOutOfRangeException(const talvo_wstring& in_messageKey) :
        NumberConversionException(in_messageKey)
    {
    }

    NumberConversionOutOfRangeException::NumberConversionOutOfRangeException(
        const LocalizableDiagnostic& in_diagnostic) :
        NumberConversionException(in_diagnostic)
    {
    }
}
}
