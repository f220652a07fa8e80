#pragma once
// Errors the ODBC layer carries up to its handle methods.

#include "Support/Exceptions/ODBCInternalException.h"

namespace Talvo
{
namespace ODBC
{
    /// An invalid C or SQL type (HY000, ODBC component).
    class InvalidTypeException : public ODBCInternalException
    {
    public:
        explicit InvalidTypeException(const Support::talvo_wstring& in_messageKey) : ODBCInternalException(in_messageKey) {}
    };

    class InvalidCTypeException : public InvalidTypeException
    {
    public:
        explicit InvalidCTypeException(const Support::talvo_wstring& in_messageKey) : InvalidTypeException(in_messageKey) {}
    };

    class InvalidSQLTypeException : public InvalidTypeException
    {
    public:
        explicit InvalidSQLTypeException(const Support::talvo_wstring& in_messageKey) : InvalidTypeException(in_messageKey) {}
    };

    /// A data problem that is posted as an error or as a warning (ODBC component).
    class DataWarningOrError : public Support::ErrorException
    {
    public:
        DataWarningOrError(
            bool in_isError,
            Support::DiagState in_diagState,
            const Support::talvo_wstring& in_messageKey,
            talvo_int64 in_rowNumber,
            talvo_int32 in_columnNumber)
            : ErrorException(in_diagState, Support::ODBC_ERROR, in_messageKey, in_rowNumber, in_columnNumber),
              m_isError(in_isError)
        {
        }

        bool IsError() const { return m_isError; }

    private:
        bool m_isError;
    };
}
}
