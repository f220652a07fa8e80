#pragma once
// Errors of the data-store interface layer.

#include "Support/Exceptions/ErrorException.h"

namespace Talvo
{
namespace DSI
{
    /// An error of the data-store interface; DIAG_GENERAL_ERROR unless a state is given.
    class DSIException : public Support::ErrorException
    {
    public:
        DSIException(
            const Support::LocalizableDiagnostic& in_diagnostic,
            talvo_int64 in_rowNumber = Support::NO_ROW_NUMBER,
            talvo_int32 in_columnNumber = Support::NO_COLUMN_NUMBER);

        DSIException(
            Support::DiagState in_diagState,
            const Support::LocalizableDiagnostic& in_diagnostic,
            talvo_int64 in_rowNumber = Support::NO_ROW_NUMBER,
            talvo_int32 in_columnNumber = Support::NO_COLUMN_NUMBER);
    };

    /// A bad column reference (index or name), DIAG_GENERAL_ERROR.
    class BadColumnException : public DSIException
    {
    public:
        BadColumnException(
            const Support::LocalizableDiagnostic& in_diagnostic,
            talvo_int64 in_rowNumber = Support::NO_ROW_NUMBER,
            talvo_int32 in_columnNumber = Support::NO_COLUMN_NUMBER);
    };

    /// The data store refused a parameter's DEFAULT value (DIAG_INVALID_DFLT_PARAM, 07S01).
    class BadDefaultParamException : public DSIException
    {
    public:
        BadDefaultParamException(
            const Support::LocalizableDiagnostic& in_diagnostic,
            talvo_int64 in_rowNumber,
            talvo_int32 in_columnNumber);
    };

    /// Throw helpers of the data-store interface.
    class DSIExceptionUtilities
    {
    public:
        /// Throws DSIException with DIAG_INVALID_AUTH_SPEC (28000), key
        /// "DSIReqSettingNotFound" of DSI_ERROR and the setting's key as the parameter.
        [[noreturn]] static void DSIThrowRequiredSettingNotFoundException(const Support::talvo_wstring& in_settingKey);
    };
}
}
