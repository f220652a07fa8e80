#pragma once
// Raising the support errors of the typed value classes, with their message parameters.

#include "Support/Exceptions/SupportError.h"

#include <string>

namespace Talvo
{
namespace Support
{
class talvo_wstring;

namespace TDWErrors
{
/// SupportException without parameters.
[[noreturn]] void ThrowError(SupportErrorType in_error);

/// SupportException with one parameter.
[[noreturn]] void ThrowError(SupportErrorType in_error, const talvo_wstring& in_parameter);

/// SupportException with one parameter given as UTF-8 text.
[[noreturn]] void ThrowError(SupportErrorType in_error, const std::string& in_parameter);

/// InvalidOperationException QV_ERR_INVALID_OPR naming the operation and the place.
[[noreturn]] void ThrowInvalidOperation(const char* in_operation, const char* in_file, int in_line);

/// InvalidArgumentException QV_ERR_INVALID_ARG naming the place.
[[noreturn]] void ThrowInvalidArgument(const char* in_file, int in_line);
}  // namespace TDWErrors
}  // namespace Support
}  // namespace Talvo
