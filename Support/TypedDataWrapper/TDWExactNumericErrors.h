#pragma once
// Raising the support errors of the exact numeric type (internal to TypedDataWrapper).

#include "Support/Exceptions/SupportError.h"
#include "Tools/TalvoTypes.h"

namespace Talvo
{
namespace Support
{
    class TDWExactNumericType;

namespace ExactNumericErrors
{
    /// SupportException with the given text (narrow, of the given length) and the operation.
    [[noreturn]] void Throw(SupportErrorType in_error, const char* in_text, talvo_size_t in_length, const char* in_operation);

    /// SupportException naming a value by its text with the leading zero kept, and the operation.
    [[noreturn]] void Throw(SupportErrorType in_error, const TDWExactNumericType& in_value, const char* in_operation);

    /// SupportException with two fixed texts.
    [[noreturn]] void Throw(SupportErrorType in_error, const char* in_first, const char* in_second);

    /// SupportException with one fixed text.
    [[noreturn]] void Throw(SupportErrorType in_error, const char* in_parameter);

    /// SupportException without parameters.
    [[noreturn]] void Throw(SupportErrorType in_error);
}
}
}
