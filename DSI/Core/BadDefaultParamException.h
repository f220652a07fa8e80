#pragma once
// Raised by a data store that cannot use the DEFAULT value given for a parameter.

#include "Support/Exceptions/ErrorException.h"

namespace Talvo
{
namespace DSI
{
    /// The ODBC layer reports it as 07S01 with the data store's diagnostic, row and column.
    class BadDefaultParamException : public Support::ErrorException
    {
    public:
        BadDefaultParamException(const Support::LocalizableDiagnostic& in_diagnostic, talvo_int64 in_rowNumber,
                                 talvo_int32 in_columnNumber)
            : ErrorException(Support::DIAG_GENERAL_ERROR, in_diagnostic, in_rowNumber, in_columnNumber)
        {
        }
    };
}
}
