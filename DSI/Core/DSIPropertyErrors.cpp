/*
 * Builds and throws the DSIException for property errors, either with a message key and one text
 * parameter or with the fixed key "FuncNotSupported". Neither function returns, and callers such
 * as DSIStatement::GetProperty rely on that to go on with a non-null value.
 */
#include "DSI/Core/DSIPropertyErrors.h"

#include "Support/Exceptions/AssertHelpers.h"
#include "Support/Exceptions/DSIException.h"
#include "Support/Exceptions/ErrorComponents.h"
#include "Support/Exceptions/LocalizableDiagnostic.h"
#include "Support/Exceptions/LocalizableStringVecBuilder.h"

using namespace Talvo::Support;

namespace Talvo
{
namespace DSI
{
void ThrowGeneralError(const wchar_t* in_messageKey, const talvo_wstring& in_parameter)
{
    LocalizableStringVecBuilder parameters(1);
    parameters.AddParameter(in_parameter);
    TALVO_THROW(DSIException(LocalizableDiagnostic(DSI_ERROR, in_messageKey, parameters.GetParameters())));
}

void ThrowFuncNotSupported()
{
    TALVO_THROW(DSIException(LocalizableDiagnostic(DSI_ERROR, L"FuncNotSupported")));
}
}
}
