/*
 * Maps a support error, or a state with a ready diagnostic, onto the ErrorException base, which
 * holds all the data.
 */
#include "Support/Exceptions/InvalidOperationException.h"

namespace Talvo
{
namespace Support
{
    InvalidOperationException::InvalidOperationException(const SupportError& in_error) :
        InvalidOperationException(in_error, std::vector<LocalizableString>())
    {
    }

    // The parameter list is taken by value and moved into the diagnostic, in message order.
    InvalidOperationException::InvalidOperationException(
        const SupportError& in_error,
        std::vector<LocalizableString> in_messageParams) :
        ErrorException(
            in_error.GetDiagState(),
            LocalizableDiagnostic(SUPPORT_ERROR, in_error.GetMessageKey(), std::move(in_messageParams)),
            in_error.GetRowNumber(),
            in_error.GetColumnNumber())
    {
    }

    // Row and column start unset, so SetRowNumber can fill the row later without overwriting.
    InvalidOperationException::InvalidOperationException(DiagState in_diagState, const LocalizableDiagnostic& in_diagnostic) :
        ErrorException(in_diagState, in_diagnostic, NO_ROW_NUMBER, NO_COLUMN_NUMBER)
    {
    }
}
}
