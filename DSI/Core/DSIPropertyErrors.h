#pragma once
// Errors raised by the property stores of the data-store interface.

#include "Support/PlatformAbstraction/talvo_wstring.h"

namespace Talvo
{
namespace DSI
{
    /// Throws DSIException (general error, DSI component) with in_messageKey and one parameter
    /// (the key or name the error is about).
    [[noreturn]] void ThrowGeneralError(const wchar_t* in_messageKey, const Support::talvo_wstring& in_parameter);

    /// Throws DSIException (general error, DSI component) "FuncNotSupported" without parameters.
    [[noreturn]] void ThrowFuncNotSupported();
}
}
