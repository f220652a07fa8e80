/*
 * Turns an error code and up to two texts into a SupportException and throws it, so no overload
 * returns to its caller. The texts go into a parameter vector in the order given, for the message
 * to pick up. The overload taking a numeric value only renders it as text and passes that to the
 * text overload, so both yield the same pair: value first, operation second.
 */
#include "Support/TypedDataWrapper/TDWExactNumericErrors.h"

#include "Support/Exceptions/AssertHelpers.h"
#include "Support/Exceptions/LocalizableStringVecBuilder.h"
#include "Support/Exceptions/NumberCast.h"
#include "Support/Exceptions/SupportException.h"
#include "Support/PlatformAbstraction/talvo_wstring.h"
#include "Support/TypedDataWrapper/TDWExactNumericType.h"

namespace Talvo
{
namespace Support
{
namespace ExactNumericErrors
{
void Throw(SupportErrorType in_error, const char* in_text, talvo_size_t in_length, const char* in_operation)
{
    std::vector<LocalizableString> parameters = LocalizableStringVecBuilder(2)
        .AddParameter(talvo_wstring(in_text, talvo_number_cast<talvo_int32>(in_length)))
        .AddParameter(in_operation)
        .GetParameters();
    TALVO_THROW(SupportException(SupportError(in_error), parameters));
}

void Throw(SupportErrorType in_error, const TDWExactNumericType& in_value, const char* in_operation)
{
    // True keeps the zero before the point, so 5 with exponent -1 is reported as 0.5 and not as
    // .5.
    const std::string text = in_value.ToString(true);
    Throw(in_error, text.data(), text.size(), in_operation);
}

void Throw(SupportErrorType in_error, const char* in_first, const char* in_second)
{
    std::vector<LocalizableString> parameters =
        LocalizableStringVecBuilder(2).AddParameter(in_first).AddParameter(in_second).GetParameters();
    TALVO_THROW(SupportException(SupportError(in_error), parameters));
}

void Throw(SupportErrorType in_error, const char* in_parameter)
{
    std::vector<LocalizableString> parameters = LocalizableStringVecBuilder(1).AddParameter(in_parameter).GetParameters();
    TALVO_THROW(SupportException(SupportError(in_error), parameters));
}

void Throw(SupportErrorType in_error)
{
    TALVO_THROW(SupportException(SupportError(in_error)));
}
}
}
}
