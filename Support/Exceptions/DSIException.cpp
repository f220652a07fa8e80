/*
 * Builds the data-store errors on top of ErrorException and throws the one for a missing required
 * setting.
 */
#include "Support/Exceptions/DSIException.h"

#include "Support/Exceptions/AssertHelpers.h"

namespace Talvo
{
namespace DSI
{
    using Support::DiagState;
    using Support::LocalizableDiagnostic;

    // The state is not a parameter here; a caller that needs another SQLSTATE uses the overload
    // below.
    DSIException::DSIException(
        const LocalizableDiagnostic& in_diagnostic,
        talvo_int64 in_rowNumber,
        talvo_int32 in_columnNumber) :
        ErrorException(Support::DIAG_GENERAL_ERROR, in_diagnostic, in_rowNumber, in_columnNumber)
    {
    }

    DSIException::DSIException(
        DiagState in_diagState,
        const LocalizableDiagnostic& in_diagnostic,
        talvo_int64 in_rowNumber,
        talvo_int32 in_columnNumber) :
        ErrorException(in_diagState, in_diagnostic, in_rowNumber, in_columnNumber)
    {
    }

    BadColumnException::BadColumnException(
        const LocalizableDiagnostic& in_diagnostic,
        talvo_int64 in_rowNumber,
        talvo_int32 in_columnNumber) :
        DSIException(in_diagnostic, in_rowNumber, in_columnNumber)
    {
    }

    // Goes through the overload that takes a state, since the shorter one would report the general
    // error.
    BadDefaultParamException::BadDefaultParamException(
        const LocalizableDiagnostic& in_diagnostic,
        talvo_int64 in_rowNumber,
        talvo_int32 in_columnNumber) :
        DSIException(Support::DIAG_INVALID_DFLT_PARAM, in_diagnostic, in_rowNumber, in_columnNumber)
    {
    }

    void DSIExceptionUtilities::DSIThrowRequiredSettingNotFoundException(const Support::talvo_wstring& in_settingKey)
    {
        std::vector<Support::LocalizableString> parameters;
        parameters.emplace_back(in_settingKey);
        // The trace line holds the source text of this expression, not the value of in_settingKey.
        // The macro ends in a throw, which is what keeps the [[noreturn]] promise of the
        // declaration.
        TALVO_THROW(DSIException(
            Support::DIAG_INVALID_AUTH_SPEC,
            LocalizableDiagnostic(Support::DSI_ERROR, Support::talvo_wstring(L"DSIReqSettingNotFound"), parameters)));
    }
}
}
