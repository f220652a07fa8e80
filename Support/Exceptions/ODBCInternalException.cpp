/*
 * Fills in the fixed parts of an ODBC-layer error, namely the general error state and no row or
 * column number, and leaves the message to the caller.
 */
#include "Support/Exceptions/ODBCInternalException.h"

namespace Talvo
{
namespace ODBC
{
    ODBCInternalException::ODBCInternalException(const Support::talvo_wstring& in_messageKey) :
        ErrorException(
            Support::DIAG_GENERAL_ERROR,
            Support::ODBC_ERROR,
            in_messageKey,
            Support::NO_ROW_NUMBER,
            Support::NO_COLUMN_NUMBER)
    {
    }

    // The component comes from the diagnostic here, so it need not be ODBC_ERROR.
    ODBCInternalException::ODBCInternalException(const Support::LocalizableDiagnostic& in_diagnostic) :
        ErrorException(Support::DIAG_GENERAL_ERROR, in_diagnostic, Support::NO_ROW_NUMBER, Support::NO_COLUMN_NUMBER)
    {
    }

    NoDataException::NoDataException(const Support::talvo_wstring& in_messageKey) :
        ODBCInternalException(in_messageKey)
    {
    }
}
}
