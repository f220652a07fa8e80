/*
 * Builds the start-up error by wrapping the caller's text in a preformatted diagnostic instead of
 * passing a message key.
 */
#include "Support/Exceptions/StartupInitException.h"

namespace Talvo
{
namespace Support
{
    StartupInitException::StartupInitException(const talvo_wstring& in_message) :
        ErrorException(
            DIAG_GENERAL_ERROR,
            LocalizableDiagnostic::CreatePreformatted(in_message, -1),
            NO_ROW_NUMBER,
            NO_COLUMN_NUMBER)
    {
    }
}
}
