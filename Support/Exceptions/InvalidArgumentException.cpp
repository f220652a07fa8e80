/*
 * Forwards a support error, or a state with a prepared diagnostic, to the ErrorException base and
 * adds no state of its own.
 */
#include "Support/Exceptions/InvalidArgumentException.h"

namespace Talvo
{
namespace Support
{
    InvalidArgumentException::InvalidArgumentException(const SupportError& in_error) :
        InvalidArgumentException(in_error, std::vector<LocalizableString>())
    {
    }

    // State, key, row and column come from in_error; the component is fixed.
    InvalidArgumentException::InvalidArgumentException(
        const SupportError& in_error,
        std::vector<LocalizableString> in_messageParams) :
        ErrorException(
            in_error.GetDiagState(),
            LocalizableDiagnostic(SUPPORT_ERROR, in_error.GetMessageKey(), std::move(in_messageParams)),
            in_error.GetRowNumber(),
            in_error.GetColumnNumber())
    {
    }

    // The component comes from the diagnostic, and no position is set.
    InvalidArgumentException::InvalidArgumentException(DiagState in_diagState, const LocalizableDiagnostic& in_diagnostic) :
        ErrorException(in_diagState, in_diagnostic, NO_ROW_NUMBER, NO_COLUMN_NUMBER)
    {
    }
}
}
