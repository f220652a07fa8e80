/*
 * Builds and raises the exceptions of the typed value classes, so that their code needs just one
 * call per failure. In each function the error code is wrapped in a SupportError, message
 * parameters are collected by a LocalizableStringVecBuilder, and TALVO_THROW raises the result.
 * The functions are declared noreturn, so every path through them has to end in a throw.
 */
#include "Support/TypedDataWrapper/TDWValueErrors.h"

#include "Support/Exceptions/AssertHelpers.h"
#include "Support/Exceptions/InvalidArgumentException.h"
#include "Support/Exceptions/InvalidOperationException.h"
#include "Support/Exceptions/LocalizableStringVecBuilder.h"
#include "Support/Exceptions/SupportException.h"
#include "Support/PlatformAbstraction/EncodingType.h"
#include "Support/PlatformAbstraction/talvo_wstring.h"

namespace Talvo
{
namespace Support
{
namespace TDWErrors
{
void ThrowError(SupportErrorType in_error)
{
    TALVO_THROW(SupportException(SupportError(in_error)));
}

void ThrowError(SupportErrorType in_error, const talvo_wstring& in_parameter)
{
    // The builder is constructed with the number of parameters that follow; keep the two in step
    // when adding one.
    TALVO_THROW(SupportException(
        SupportError(in_error),
        LocalizableStringVecBuilder(1).AddParameter(in_parameter).GetParameters()));
}

void ThrowError(SupportErrorType in_error, const std::string& in_parameter)
{
    // The bytes are passed with their length and encoding, so the end of the text does not depend
    // on a NUL. The length must fit talvo_int32.
    TALVO_THROW(
        SupportException(SupportError(in_error),
                         LocalizableStringVecBuilder(1)
                             .AddParameter(in_parameter.data(),
                                           static_cast<talvo_int32>(in_parameter.size()), ENC_UTF8)
                             .GetParameters()));
}

void ThrowInvalidOperation(const char* in_operation, const char* in_file, int in_line)
{
    // Parameters carry no names, only their order: operation, file, line. File and line come from
    // the caller, because __FILE__ and __LINE__ used here would name this function.
    TALVO_THROW(InvalidOperationException(SupportError(QV_ERR_INVALID_OPR),
                                          LocalizableStringVecBuilder(3)
                                              .AddParameter(in_operation)
                                              .AddParameter(in_file)
                                              .AddParameter(std::to_string(in_line))
                                              .GetParameters()));
}

void ThrowInvalidArgument(const char* in_file, int in_line)
{
    // This is a different exception class from the one ThrowError raises, which matters to
    // handlers that catch by type.
    TALVO_THROW(InvalidArgumentException(SupportError(QV_ERR_INVALID_ARG),
                                         LocalizableStringVecBuilder(2)
                                             .AddParameter(in_file)
                                             .AddParameter(std::to_string(in_line))
                                             .GetParameters()));
}
}  // namespace TDWErrors
}  // namespace Support
}  // namespace Talvo
