#pragma once
// An argument that breaks a callee's contract.

#include "Support/Exceptions/ErrorException.h"
#include "Support/Exceptions/SupportError.h"

#include <vector>

namespace Talvo
{
namespace Support
{
    /// A bad argument. Built from a support error (component SUPPORT_ERROR; with
    /// QV_ERR_INVALID_ARG the parameters are the source file and line) or from a state and a
    /// prepared diagnostic.
    class InvalidArgumentException : public ErrorException
    {
    public:
        explicit InvalidArgumentException(const SupportError& in_error);
        InvalidArgumentException(const SupportError& in_error, std::vector<LocalizableString> in_messageParams);
        InvalidArgumentException(DiagState in_diagState, const LocalizableDiagnostic& in_diagnostic);
    };
}
}
