#pragma once
// Internal errors of the ODBC layer.

#include "Support/Exceptions/ErrorException.h"

namespace Talvo
{
namespace ODBC
{
    /// An ODBC-layer error: DIAG_GENERAL_ERROR (HY000), component ODBC_ERROR, no row or column.
    class ODBCInternalException : public Support::ErrorException
    {
    public:
        explicit ODBCInternalException(const Support::talvo_wstring& in_messageKey);
        /// The diagnostic keeps its own component.
        explicit ODBCInternalException(const Support::LocalizableDiagnostic& in_diagnostic);
    };

    /// Signals SQL_NO_DATA to the handle methods that catch it.
    class NoDataException : public ODBCInternalException
    {
    public:
        explicit NoDataException(const Support::talvo_wstring& in_messageKey);
    };
}
}
