#pragma once
// An operation the object does not support or does not allow now.

#include "Support/Exceptions/ErrorException.h"
#include "Support/Exceptions/SupportError.h"

#include <vector>

namespace Talvo
{
namespace Support
{
    /// A refused operation. Built from a support error (component SUPPORT_ERROR; with
    /// QV_ERR_INVALID_OPR the parameters are the operation's name, the source file and the
    /// line) or from a state and a prepared diagnostic.
    class InvalidOperationException : public ErrorException
    {
    public:
        explicit InvalidOperationException(const SupportError& in_error);
        InvalidOperationException(const SupportError& in_error, std::vector<LocalizableString> in_messageParams);
        InvalidOperationException(DiagState in_diagState, const LocalizableDiagnostic& in_diagnostic);
    };
}
}
